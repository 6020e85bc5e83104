// A stand-in protocol plug-in that answers without a network and records how
// it was called, so the tests can see what the access library forwarded. It
// declares itself through the real plug-in header, so its exports keep the
// signatures the library calls.
#include "fake_plugin.h"
#include "vkcp_wlsg.h"

#include <cstring>

// C linkage keeps the exported names unmangled, and WLSG_API is the plug-in header's own export
// marking.
#define FAKE_API extern "C" WLSG_API

namespace {

// The single record that every export writes; tests read it through FakePluginState, and
// InitModule resets it.
FakePluginCalls gCalls{};

// Counts the call and keeps its index and export name, then returns gCalls.result, so a test sets
// result to choose what every recorded export returns. strncpy copies at most one byte fewer than
// the field, which leaves the field's last byte as it was.
std::int32_t Record(const char *name, std::int32_t index) {
    ++gCalls.calls;
    gCalls.lastIndex = index;
    std::strncpy(gCalls.lastExport, name, sizeof gCalls.lastExport - 1);
    return gCalls.result;
}

} // namespace

FAKE_API FakePluginCalls *FakePluginState() {
    return &gCalls;
}

FAKE_API int GetDllInfo(NetDllInfo *entry) {
    // With a null entry there is nothing to describe, so the call reports failure.
    if (entry == nullptr) {
        return 0;
    }
    entry->dllId = FAKE_FAMILY;
    entry->loaded = 0;
    entry->module = nullptr;
#ifdef FAKE_DECLINES
    // The entry is still filled, so the library meets a plug-in that names its family and then
    // refuses.
    return 0; // describes itself, then declines
#else
    return 1;
#endif
}

// Variants that fail their start-up leave out an export or refuse.
#ifndef FAKE_NO_INIT_MODULE
FAKE_API int InitModule() {
    // Resetting first makes each load start from zero counts, with result 1 so that recorded calls
    // report success until a test changes it.
    gCalls = FakePluginCalls{};
    gCalls.family = FAKE_FAMILY;
    gCalls.result = 1;
    ++gCalls.initModule;
#ifdef FAKE_INIT_FAILS
    // The call is counted even in this failing build, so a test can see that InitModule was tried.
    return 0;
#else
    return 1;
#endif
}
#endif

#ifndef FAKE_NO_SET_STATUS
FAKE_API int VkcpSetNetWorkStatus(std::int32_t initialised, std::uint32_t routerPort,
                                  std::uint32_t routerAddr, std::uint32_t localPort,
                                  std::uint32_t localAddr, std::int32_t socket) {
    // Keeps all six arguments as one NetWorkStatus for tests to compare; a socket of -1 returns 0
    // and any other value returns 1.
    ++gCalls.setStatus;
    gCalls.lastStatus =
        NetWorkStatus{initialised, routerPort, routerAddr, localPort, localAddr, socket};
    return socket == -1 ? 0 : 1;
}
#endif

FAKE_API int VkcpHeartBeat(std::int32_t) {
    return Record("VkcpHeartBeat", 0);
}
FAKE_API int VkcpReboot(std::int32_t) {
    return Record("VkcpReboot", 0);
}
#ifndef FAKE_NO_SAVE
FAKE_API int VkcpSave(std::int32_t) {
    return Record("VkcpSave", 0);
}
#endif
FAKE_API int VkcpSetConfigEnd(std::int32_t) {
    return Record("VkcpSetConfigEnd", 0);
}
FAKE_API int VkcpGetBasicInfo(std::int32_t i, BasicInfo *, std::int32_t) {
    return Record("VkcpGetBasicInfo", i);
}
FAKE_API int VkcpSetBasicInfo(std::int32_t i, BasicInfo *, std::int32_t) {
    return Record("VkcpSetBasicInfo", i);
}
FAKE_API int VkcpGetWlsBasicInfo(std::int32_t i, WlsBasicInfo *, std::int32_t) {
    return Record("VkcpGetWlsBasicInfo", i);
}
FAKE_API int VkcpSetWlsBasicInfo(std::int32_t i, WlsBasicInfo *, std::int32_t) {
    return Record("VkcpSetWlsBasicInfo", i);
}
FAKE_API int VkcpGetWlsAllInfo(std::int32_t i, WlsAllInfo *, std::int32_t) {
    return Record("VkcpGetWlsAllInfo", i);
}
FAKE_API int VkcpSetWlsAllInfo(std::int32_t i, WlsAllInfo *, std::int32_t) {
    return Record("VkcpSetWlsAllInfo", i);
}
// Writes PPPoE before recording, so a test can check that the value comes back through the
// library; out is written without a null check.
FAKE_API int VkcpGetWanStatus(std::int32_t i, std::int32_t *out, std::int32_t) {
    *out = CONN_TYPE_PPPOE;
    return Record("VkcpGetWanStatus", i);
}
FAKE_API int VkcpGetLanStatus(LanStatus *, std::int32_t) {
    return Record("VkcpGetLanStatus", 0);
}
FAKE_API int VkcpGetMacAddr(std::int32_t i, std::int32_t factory, char *, std::int32_t) {
    // lastFlag keeps the one argument besides the index that tests check here, as VkcpSetWanConn
    // does with its value.
    gCalls.lastFlag = factory;
    return Record("VkcpGetMacAddr", i);
}
FAKE_API int VkcpCloneMacAddr(std::int32_t i, const char *, std::int32_t) {
    return Record("VkcpCloneMacAddr", i);
}
FAKE_API int VkcpSetWanConn(std::int32_t i, std::int32_t value, std::int32_t) {
    gCalls.lastFlag = value;
    return Record("VkcpSetWanConn", i);
}
FAKE_API int VkcpGetPhLinkStatus(std::int32_t i, std::int32_t *, std::int32_t) {
    return Record("VkcpGetPhLinkStatus", i);
}
FAKE_API int VkcpGetLogicLinkStatus(std::int32_t i, std::int32_t *, std::int32_t) {
    return Record("VkcpGetLogicLinkStatus", i);
}
