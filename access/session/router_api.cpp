// Router operations: each one forwards to the export of the same name, with
// the protocol prefix, of the plug-in in use. The export is looked up at every
// call because the plug-in may have been unloaded and loaded again meanwhile.
#include "registry_internal.h"
#include "zrai_api.h"

namespace {

// Looks up the export by name at each call and calls it through the signature Fn given explicitly;
// Args are deduced from the call, so they are converted to Fn's parameters at the call. With no
// plug-in held or no such export it returns 0 without calling anything.
template <typename Fn, typename... Args>
std::int32_t Forward(const char *exportName, Args... args) {
    auto fn = reinterpret_cast<Fn>(zrai::CurrentPluginExport(exportName));
    if (fn == nullptr) {
        return 0;
    }
    // The plug-in's result is folded to 0 or 1: a plug-in returning 7 or -1 gives 1, so callers
    // can compare against 1 as the benchmarks do.
    return fn(args...) != 0 ? 1 : 0;
}

using TimeoutFn = std::int32_t (*)(std::int32_t);
// One signature serves the three record families (basic, wireless basic, wireless all): index,
// record pointer, timeout.
template <typename Record>
using RecordFn = std::int32_t (*)(std::int32_t, Record *, std::int32_t);
using IndexOutFn = std::int32_t (*)(std::int32_t, std::int32_t *, std::int32_t);
using LanFn = std::int32_t (*)(LanStatus *, std::int32_t);
using MacFn = std::int32_t (*)(std::int32_t, std::int32_t, char *, std::int32_t);
using CloneFn = std::int32_t (*)(std::int32_t, const char *, std::int32_t);
using WanConnFn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t);

// The wizard only ever works on the router's first WAN connection.
constexpr std::int32_t kWanStatusIndex = 1;

} // namespace

extern "C" {

// The four timeout-only operations pass the caller's timeout unchanged and differ only in the
// export name.
ZRAI_API std::int32_t HeartBeat(std::int32_t timeoutMs) {
    return Forward<TimeoutFn>("VkcpHeartBeat", timeoutMs);
}

ZRAI_API std::int32_t RouterReboot(std::int32_t timeoutMs) {
    return Forward<TimeoutFn>("VkcpReboot", timeoutMs);
}

ZRAI_API std::int32_t RouterSave(std::int32_t timeoutMs) {
    return Forward<TimeoutFn>("VkcpSave", timeoutMs);
}

ZRAI_API std::int32_t SetConfigEnd(std::int32_t timeoutMs) {
    return Forward<TimeoutFn>("VkcpSetConfigEnd", timeoutMs);
}

// A null record returns 0 before any lookup, so the plug-in never receives a null pointer; the
// caller gets the same 0 as when the export is missing and cannot tell the two apart.
ZRAI_API std::int32_t GetBasicInfo(std::int32_t index, BasicInfo *info, std::int32_t timeoutMs) {
    if (info == nullptr) {
        return 0;
    }
    return Forward<RecordFn<BasicInfo>>("VkcpGetBasicInfo", index, info, timeoutMs);
}

ZRAI_API std::int32_t SetBasicInfo(std::int32_t index, BasicInfo *info, std::int32_t timeoutMs) {
    if (info == nullptr) {
        return 0;
    }
    return Forward<RecordFn<BasicInfo>>("VkcpSetBasicInfo", index, info, timeoutMs);
}

ZRAI_API std::int32_t GetWlsBasicInfo(std::int32_t index, WlsBasicInfo *info,
                                      std::int32_t timeoutMs) {
    if (info == nullptr) {
        return 0;
    }
    return Forward<RecordFn<WlsBasicInfo>>("VkcpGetWlsBasicInfo", index, info, timeoutMs);
}

ZRAI_API std::int32_t SetWlsBasicInfo(std::int32_t index, WlsBasicInfo *info,
                                      std::int32_t timeoutMs) {
    if (info == nullptr) {
        return 0;
    }
    return Forward<RecordFn<WlsBasicInfo>>("VkcpSetWlsBasicInfo", index, info, timeoutMs);
}

ZRAI_API std::int32_t GetWlsAllInfo(std::int32_t index, WlsAllInfo *info, std::int32_t timeoutMs) {
    if (info == nullptr) {
        return 0;
    }
    return Forward<RecordFn<WlsAllInfo>>("VkcpGetWlsAllInfo", index, info, timeoutMs);
}

ZRAI_API std::int32_t SetWlsAllInfo(std::int32_t index, WlsAllInfo *info, std::int32_t timeoutMs) {
    if (info == nullptr) {
        return 0;
    }
    return Forward<RecordFn<WlsAllInfo>>("VkcpSetWlsAllInfo", index, info, timeoutMs);
}

// The caller's index is ignored: GetWanStatus(2, &type, t) still asks the plug-in about connection
// 1, the value of kWanStatusIndex.
ZRAI_API std::int32_t GetWanStatus(std::int32_t /*index*/, std::int32_t *outConnType,
                                   std::int32_t timeoutMs) {
    if (outConnType == nullptr) {
        return 0;
    }
    return Forward<IndexOutFn>("VkcpGetWanStatus", kWanStatusIndex, outConnType, timeoutMs);
}

// The LAN status has no index; only the record and the timeout reach the plug-in.
ZRAI_API std::int32_t GetLanStatus(LanStatus *status, std::int32_t timeoutMs) {
    if (status == nullptr) {
        return 0;
    }
    return Forward<LanFn>("VkcpGetLanStatus", status, timeoutMs);
}

// No buffer size travels with outMac, so the caller must supply one as large as the plug-in
// writes; the benchmark uses MAC_TEXT_SIZE. The factory flag is passed through untouched.
ZRAI_API std::int32_t GetMacAddr(std::int32_t index, std::int32_t factory, char *outMac,
                                 std::int32_t timeoutMs) {
    if (outMac == nullptr) {
        return 0;
    }
    return Forward<MacFn>("VkcpGetMacAddr", index, factory, outMac, timeoutMs);
}

ZRAI_API std::int32_t CloneMacAddr(std::int32_t index, const char *mac, std::int32_t timeoutMs) {
    if (mac == nullptr) {
        return 0;
    }
    return Forward<CloneFn>("VkcpCloneMacAddr", index, mac, timeoutMs);
}

// Here the guard is on the value, not a pointer: a value of 0 returns 0 and never reaches the
// plug-in.
ZRAI_API std::int32_t SetWanConn(std::int32_t index, std::int32_t value, std::int32_t timeoutMs) {
    if (value == 0) {
        return 0;
    }
    return Forward<WanConnFn>("VkcpSetWanConn", index, value, timeoutMs);
}

// The physical and logical link reads share the index-and-out-pointer signature and, unlike the
// WAN status, forward the caller's index as given.
ZRAI_API std::int32_t GetPhLinkStatus(std::int32_t index, std::int32_t *outLink,
                                      std::int32_t timeoutMs) {
    if (outLink == nullptr) {
        return 0;
    }
    return Forward<IndexOutFn>("VkcpGetPhLinkStatus", index, outLink, timeoutMs);
}

ZRAI_API std::int32_t GetLogicLinkStatus(std::int32_t index, std::int32_t *outLink,
                                         std::int32_t timeoutMs) {
    if (outLink == nullptr) {
        return 0;
    }
    return Forward<IndexOutFn>("VkcpGetLogicLinkStatus", index, outLink, timeoutMs);
}

} // extern "C"
