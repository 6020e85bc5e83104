/*
 * Walks a fixed chain of checks, from the PC's cable link to an HTTP fetch, and reports the first
 * one that fails as a DiagnosisVerdict. Walk::run does the PC-side steps on the adapter that
 * currentAdapter finds. routerSteps does the router steps inside context.call, on the open session
 * or a temporary one, and hostSteps pings and fetches the configured hosts. context.closing() is
 * checked between stages to stop early. diagnose wraps a Walk and stores the verdict in the router
 * data, and DiagnosingPage runs diagnose before it forwards a failure message.
 */
#include "diagnosis.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

#include "router_tasks.h"
#include "session_log.h"

namespace orvane::tasks {
namespace {

// The connection index passed to both WAN link queries.
constexpr int32_t kConnectionIndex = 1;
// Short on purpose: the user is waiting for the failure box.
constexpr int32_t kDiagnosisReplyMs = 3000;
// The ping walk's result when no name of the list resolved.
constexpr int32_t kPingNoNameResolved = 1;

// On success, address holds the value in network byte order as inet_pton stores it; on failure it
// is left untouched.
bool parseAddress(const char *text, uint32_t &address) {
    in_addr value{};
    if (text == nullptr || inet_pton(AF_INET, text, &value) != 1) {
        return false;
    }
    address = value.s_addr;
    return true;
}

// An address the PC can talk to the router with: not empty, not 0.0.0.0 and
// not one the PC gave itself for want of a lease (169.254.0.0/16).
bool usableAddress(const char *text) {
    uint32_t address = 0;
    if (!parseAddress(text, address)) {
        return false;
    }
    // ntohl puts the address in host order, so the shift reads its first two octets.
    const uint32_t host = ntohl(address);
    return host != 0 && (host >> 16) != 0xA9FEu;
}

bool isWired(const AdapterRecord &record) {
    return record.wireless == 0 && record.isVirtual == 0;
}

// The adapter facing the router as the system reports it now: the selected one
// when there is one, else the first wired adapter. False when there is none.
bool currentAdapter(RouterContext &context, AdapterRecord &out) {
    // The stored selection only names the adapter to look for. The entry copied out comes from the
    // fresh table, so its link, address and gateway are current.
    const AdapterRecord &selected = context.adapters().selected[1];
    detect::AdapterTable table;
    const RouterApi &api = context.api();
    if (api.takeAdapterTable) {
        api.takeAdapterTable(table);
    }
    for (int i = 0; i < detect::filledEntries(table); ++i) {
        const AdapterRecord &entry = table.entries[i];
        // With a selected name, only that adapter matches, even when wired adapters exist. Without
        // a name, the first wired, non-virtual entry is taken.
        if (selected.adapterName[0] != '\0'
                ? std::strcmp(entry.adapterName, selected.adapterName) == 0
                : isWired(entry)) {
            out = entry;
            return true;
        }
    }
    // The stored record is the last resort, used when the fresh table has no match, for example
    // when takeAdapterTable is absent.
    if (selected.valid == 1) {
        out = selected;
        return true;
    }
    return false;
}

DomainList oneHost(const char *name) {
    DomainList list{};
    list.count = 1;
    // snprintf cuts a name that does not fit and always ends it with a NUL.
    std::snprintf(list.names[0], sizeof list.names[0], "%s", name);
    return list;
}

DomainList configuredHosts(const TaskSettings &settings) {
    DomainList list{};
    for (const std::string &host : settings.domains) {
        // A host needs room for its NUL, so a name of sizeof names[0] characters or more is
        // skipped, like an empty one.
        if (!host.empty() && host.size() < sizeof list.names[0]) {
            std::memcpy(list.names[list.count++], host.c_str(), host.size() + 1);
        }
    }
    return list;
}

// One ping walk; -1 when the probe's socket could not be opened (nothing can
// be said then).
int32_t pingWalk(const RouterApi &api, const DomainList &list) {
    int32_t handle = -1;
    // A missing init function leaves opened at 0, so result stays -1.
    const int32_t opened = api.chkInitCheckInetByPing ? api.chkInitCheckInetByPing(&handle) : 0;
    int32_t result = -1;
    if (opened == 1 && api.chkConnectInetByPing) {
        result = api.chkConnectInetByPing(handle, &list);
    }
    if (api.chkCleanCheckInetByPing) {
        // Cleanup runs even when opening failed, and is then given the handle -1.
        api.chkCleanCheckInetByPing(opened == 1 ? handle : -1);
    }
    return result;
}

// The router's LAN address: the adapter's gateway, else the LAN address the
// router reported. Empty when neither is known.
std::string routerAddress(RouterContext &context, const AdapterRecord &adapter) {
    if (usableAddress(adapter.gateway)) {
        return adapter.gateway;
    }
    // lanIp is used as an address in network byte order, as s_addr expects.
    const uint32_t lan = context.data().lanStatus.lanIp;
    if (lan == 0) {
        return {};
    }
    in_addr value{};
    value.s_addr = lan;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &value, text, sizeof text);
    return text;
}

class Walk {
public:
    Walk(RouterContext &context, const TaskSettings &settings, DiagnosisScope scope)
        : context_(context), settings_(settings), scope_(scope) {}

    DiagnosisVerdict run() {
        AdapterRecord adapter{};
        if (!currentAdapter(context_, adapter)) {
            logEvent("diagnosis: no wired adapter");
            return DiagnosisVerdict::Link;
        }
        const RouterApi &api = context_.api();
        // A missing link query counts as no link.
        const int32_t link =
            api.checkNetworkAliveByIndex ? api.checkNetworkAliveByIndex(adapter.interfaceIndex) : 0;
        logEvent("diagnosis step 1 (cable link), passed", link != 0 ? 1 : 0);
        if (link == 0) {
            return DiagnosisVerdict::Link;
        }
        const bool addressed = usableAddress(adapter.ipAddress);
        logEvent("diagnosis step 2 (address), passed", addressed ? 1 : 0);
        if (!addressed || context_.closing()) {
            return DiagnosisVerdict::Address;
        }

        const std::string router = routerAddress(context_, adapter);
        if (router.empty()) {
            logEvent("diagnosis step 3 (router ping) skipped: no router address");
        } else {
            const int32_t result = pingWalk(api, oneHost(router.c_str()));
            // A host that answered at all (0 clean, 3 with losses) is there.
            logEvent("diagnosis step 3 (router ping), result", result);
            // A result of -1, meaning no ping socket, passes like an answer, so a PC that cannot
            // ping still goes on to the router steps.
            if (result != -1 && result != 0 && result != 3) {
                return DiagnosisVerdict::RouterSilent;
            }
        }
        if (context_.closing()) {
            return DiagnosisVerdict::None;
        }
        const DiagnosisVerdict routerSide = routerSteps(adapter);
        // With scope UpToWanPort, the host steps never run even when the router steps pass.
        if (routerSide != DiagnosisVerdict::None || scope_ == DiagnosisScope::UpToWanPort ||
            context_.closing()) {
            return routerSide;
        }
        return hostSteps();
    }

private:
    // Steps 4 to 6 on the router session (the open one, or one of our own
    // that is closed again afterwards).
    DiagnosisVerdict routerSteps(const AdapterRecord &adapter) {
        // If the session never comes free, the router steps are skipped with no verdict rather
        // than blamed.
        if (!context_.waitForSessionReleased()) {
            return DiagnosisVerdict::None;
        }
        // The clock scales this wait, so test runs with a divisor wait less.
        const int32_t replyMs = context_.clock().replyTimeout(kDiagnosisReplyMs);
        bool opened = false;
        const DiagnosisVerdict verdict = context_.call([&](RouterApi &api) {
            // A session that is already initialised is reused and left open. Otherwise one is
            // opened here on the adapter's own address.
            if (!(api.isNetWorkInit && api.isNetWorkInit() != 0)) {
                uint32_t address = 0;
                const bool init = parseAddress(adapter.ipAddress, address) && api.netWorkInit &&
                                  api.netWorkInit(address, htons(kLocalPort)) == 1;
                // opened records only a successful netWorkInit, so a failed init leaves nothing to
                // close.
                opened = init;
                uint32_t id = 0;
                const bool answered = init && api.getRouterID && api.getRouterID(&id, replyMs) != 0;
                // Each call runs only if the one before it succeeded. Any missing function or zero
                // reply fails step 4 with RouterProtocol.
                const bool loaded = answered && api.initDllInfos && api.initDllInfos() != 0 &&
                                    api.searchSupportedProID && api.searchSupportedProID() != 0 &&
                                    api.loadLibraryByCommID &&
                                    api.loadLibraryByCommID(settings_.commId) != 0;
                logEvent("diagnosis step 4 (router protocol), passed", loaded ? 1 : 0);
                if (!loaded) {
                    return DiagnosisVerdict::RouterProtocol;
                }
            } else {
                logEvent("diagnosis step 4 (router protocol): session open, passed", 1);
            }
            int32_t phys = 0;
            // A missing query or no reply is a protocol failure, not a WAN one. phys must be
            // exactly 1 to count as a link.
            if (!api.getPhLinkStatus ||
                api.getPhLinkStatus(kConnectionIndex, &phys, replyMs) == 0) {
                logEvent("diagnosis step 5 (WAN link): no answer");
                return DiagnosisVerdict::RouterProtocol;
            }
            logEvent("diagnosis step 5 (WAN link), passed", phys == 1 ? 1 : 0);
            if (phys != 1) {
                return DiagnosisVerdict::WanLink;
            }
            // Returns inside the session, so the network check never queries the logical link.
            if (scope_ == DiagnosisScope::UpToWanPort) {
                return DiagnosisVerdict::None;
            }
            int32_t logic = 0;
            if (!api.getLogicLinkStatus ||
                api.getLogicLinkStatus(kConnectionIndex, &logic, replyMs) == 0) {
                logEvent("diagnosis step 6 (logical link): no answer");
                return DiagnosisVerdict::RouterProtocol;
            }
            logEvent("diagnosis step 6 (logical link), passed", logic == 1 ? 1 : 0);
            return logic == 1 ? DiagnosisVerdict::None : DiagnosisVerdict::LogicalLink;
        });
        if (opened) {
            // Leave the session as the failure left it: closed.
            context_.closeRouterSession();
        }
        return verdict;
    }

    // Steps 7 to 9 against the configured hosts; none configured, nothing to
    // say about them.
    DiagnosisVerdict hostSteps() {
        const DomainList hosts = configuredHosts(settings_);
        if (hosts.count == 0) {
            logEvent("diagnosis steps 7-9 skipped: no hosts configured");
            return DiagnosisVerdict::None;
        }
        const RouterApi &api = context_.api();
        const int32_t result = pingWalk(api, hosts);
        logEvent("diagnosis steps 7-8 (names, ping), result", result);
        // This is checked before the -1 case: a result of 1 means no name resolved, so no host
        // could be pinged.
        if (result == kPingNoNameResolved) {
            return DiagnosisVerdict::Names;
        }
        // Without a ping socket nothing is known about the hosts, so the walk goes on to the HTTP
        // fetch instead of failing.
        if (result == -1) {
            logEvent("diagnosis: no ping socket, ping steps skipped");
        } else if (result != 0) {
            return DiagnosisVerdict::HostsPing;
        }
        if (context_.closing()) {
            return DiagnosisVerdict::None;
        }
        // A missing fetch function gives -1, which passes; only 0 fails.
        const int32_t fetched = api.chkConnectInetByHttp ? api.chkConnectInetByHttp(&hosts) : -1;
        logEvent("diagnosis step 9 (HTTP fetch), result", fetched);
        return fetched == 0 ? DiagnosisVerdict::HttpFetch : DiagnosisVerdict::None;
    }

    RouterContext &context_;
    const TaskSettings &settings_;
    DiagnosisScope scope_;
};

} // namespace

DiagnosisVerdict diagnose(RouterContext &context, const TaskSettings &settings,
                          DiagnosisScope scope) {
    // The log records 1 for Internet and 0 for UpToWanPort.
    logEvent("diagnosis start, scope", scope == DiagnosisScope::Internet ? 1 : 0);
    const DiagnosisVerdict verdict = Walk(context, settings, scope).run();
    // The verdict is stored even when it is None, so the page never reads one left over from
    // earlier.
    context.data().diagnosis = verdict;
    logEvent("diagnosis verdict", static_cast<long long>(verdict));
    return verdict;
}

DiagnosingPage::DiagnosingPage(Notifier &page, RouterContext &context, const TaskSettings &settings,
                               DiagnosisScope scope, Trigger trigger)
    : page_(page), context_(context), settings_(settings), scope_(scope), trigger_(trigger) {
    context_.data().diagnosis = DiagnosisVerdict::None;
}

void DiagnosingPage::send(int message, intptr_t wParam, intptr_t lParam) {
    // The diagnosis runs before forwarding because send blocks until the page has handled the
    // message, box included. The message is forwarded whether or not a diagnosis ran, and no
    // diagnosis starts once the context is closing.
    if (trigger_ != nullptr && trigger_(message, wParam, lParam) && !context_.closing()) {
        diagnose(context_, settings_, scope_);
    }
    page_.send(message, wParam, lParam);
}

int diagnosisLineId(DiagnosisVerdict verdict) {
    switch (verdict) {
    case DiagnosisVerdict::None:
        return 0;
    case DiagnosisVerdict::Link:
        return 10234;
    case DiagnosisVerdict::Address:
        return 10235;
    case DiagnosisVerdict::RouterSilent:
        return 10236;
    case DiagnosisVerdict::RouterProtocol:
        return 10237;
    case DiagnosisVerdict::WanLink:
        return 10239;
    case DiagnosisVerdict::LogicalLink:
        return 10241;
    case DiagnosisVerdict::Names:
        return 10243;
    case DiagnosisVerdict::HostsPing:
        return 10245;
    case DiagnosisVerdict::HttpFetch:
        return 10247;
    }
    // Reached only by a value outside the enumerators, which maps to 0 like None.
    return 0;
}

bool isCheckFailure(int message, intptr_t wParam, intptr_t /*lParam*/) {
    switch (message) {
    case kNotifyHostAddress:
        // A host-address notification is a failure only with wParam 0; the other listed messages
        // always are.
        return wParam == 0;
    case kNotifyRouterNotFound:
    case kNotifyReadLanFailed:
    case kNotifyReadWanFailed:
    case kNotifyReadMacFailed:
    case kNotifyReadBasicFailed:
    case kNotifyReadWirelessFailed:
    case kNotifyWanNoLink:
        return true;
    default:
        return false;
    }
}

bool isVerifyFailure(int message, intptr_t wParam, intptr_t /*lParam*/) {
    return message == kNotifySubmitVerify && wParam == 0;
}

} // namespace orvane::tasks
