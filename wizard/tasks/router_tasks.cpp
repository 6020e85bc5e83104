/*
 * Carries out the wizard's router work on a worker thread. attempt runs one access-library call
 * under the context's session lock, logs it and captures the library's last error. runWithLogin
 * retries that call while the router refuses the key and reports failures to the page. The adapter
 * helpers refresh the adapter table, check link, assign the PC address and open the session on an
 * adapter's address; OpenRouterSession then identifies the router and loads the plug-in.
 * NetworkCheckTask chains the host address, the router search and the reads, then polls the WAN
 * link, and keeps the session, plug-in and heartbeat open only when it sees a link.
 */
#include "router_tasks.h"

#include <arpa/inet.h>
#include <cstring>

#include "diagnosis.h"
#include "session_log.h"
#include "validation.h"
#include "wpa_version.hpp"

namespace orvane::tasks {
namespace {

// The connection number that attempt passes first to every per-connection call.
constexpr int32_t kConnectionIndex = 1;
// Base reply timeouts: kReadTimeoutMs for reads and writes, kSaveTimeoutMs for save and reboot.
// attempt passes each through the clock's replyTimeout before using it.
constexpr int32_t kReadTimeoutMs = 8000;
constexpr int32_t kSaveTimeoutMs = 5000;
// Handed to AssignPcIpAddr, which bounds its wait for a lease with it. Not
// scaled with the clock: a real DHCP server does not answer faster in tests.
constexpr int32_t kAssignTimeoutMs = 8000;
// Written into the router identifier before GetRouterID, so the identifier holds this marker
// whenever the call does not fill it.
constexpr uint32_t kIdentifying = 0xFFFFFFFFu;

// One try of an operation under the session lock. The library's last error
// is per thread, so it is asked on this thread right after the failure.
int32_t attempt(RouterContext &context, RouterOperation operation, int32_t *lastError) {
    // The timeouts are computed before the lock is entered. d is the shared router data that reads
    // fill and writes send.
    RouterData &d = context.data();
    const int32_t readMs = context.clock().replyTimeout(kReadTimeoutMs);
    const int32_t saveMs = context.clock().replyTimeout(kSaveTimeoutMs);
    return context.call([&](RouterApi &api) -> int32_t {
        LogName name = "?";
        int32_t result = 0;
        // run stores the export's return value in result, or 0 when the export is missing, so a
        // missing export fails like any other zero result. Throughout this function, nonzero means
        // success.
        auto run = [&result](const auto &fn, auto... args) { result = fn ? fn(args...) : 0; };
        switch (operation) {
        case RouterOperation::ReadLanStatus:
            name = "GetLanStatus";
            run(api.getLanStatus, &d.lanStatus, readMs);
            break;
        case RouterOperation::ReadWanStatus:
            name = "GetWanStatus";
            run(api.getWanStatus, kConnectionIndex, &d.basicRead.connType, readMs);
            break;
        case RouterOperation::ReadWanMac:
            name = "GetMacAddr current";
            run(api.getMacAddr, kConnectionIndex, 0, d.wanMac, readMs);
            break;
        case RouterOperation::ReadFactoryMac:
            name = "GetMacAddr factory";
            run(api.getMacAddr, kConnectionIndex, 1, d.factoryMac, readMs);
            break;
        case RouterOperation::ReadBasic:
            name = "GetBasicInfo";
            run(api.getBasicInfo, kConnectionIndex, &d.basicRead, readMs);
            // Only a successful read seeds the working copy. The copy the pages edit, and that
            // WriteBasic sends, therefore starts from the router's values; a failed read leaves
            // the previous working copy untouched.
            if (result != 0) {
                d.basicWork = d.basicRead;
            }
            break;
        case RouterOperation::ReadWireless:
            name = "GetWlsBasicInfo";
            run(api.getWlsBasicInfo, kConnectionIndex, &d.wlsRead, readMs);
            if (result != 0) {
                d.wlsWork = d.wlsRead;
            }
            break;
        case RouterOperation::ReadPhysicalLink:
            name = "GetPhLinkStatus";
            run(api.getPhLinkStatus, kConnectionIndex, &d.physicalLink, readMs);
            break;
        case RouterOperation::ReadLogicalLink:
            name = "GetLogicLinkStatus";
            run(api.getLogicLinkStatus, kConnectionIndex, &d.logicalLink, readMs);
            break;
        case RouterOperation::IdentifyRouter:
            name = "GetRouterID";
            d.routerId = kIdentifying;
            run(api.getRouterID, &d.routerId, readMs);
            break;
        case RouterOperation::WriteMacClone:
            name = "CloneMacAddr";
            run(api.cloneMacAddr, kConnectionIndex, static_cast<const char *>(d.cloneMac), readMs);
            break;
        case RouterOperation::WriteBasic:
            name = "SetBasicInfo";
            run(api.setBasicInfo, kConnectionIndex, &d.basicWork, readMs);
            break;
        case RouterOperation::WriteWireless:
            name = "SetWlsBasicInfo";
            run(api.setWlsBasicInfo, kConnectionIndex, &d.wlsWork, readMs);
            break;
        case RouterOperation::Save:
            name = "RouterSave";
            run(api.routerSave, saveMs);
            break;
        case RouterOperation::Reboot:
            name = "RouterReboot";
            run(api.routerReboot, saveMs);
            break;
        case RouterOperation::ConnectWan:
            name = "SetWanConn";
            run(api.setWanConn, kConnectionIndex, 1, readMs);
            break;
        case RouterOperation::EndConfiguration:
            name = "SetConfigEnd";
            run(api.setConfigEnd, readMs);
            break;
        case RouterOperation::RestoreMac:
            name = "CloneMacAddr restore";
            // Writes back the current WAN MAC as ReadWanMac stored it, which undoes a clone.
            run(api.cloneMacAddr, kConnectionIndex, static_cast<const char *>(d.wanMac), readMs);
            break;
        case RouterOperation::RestoreBasic:
            name = "SetBasicInfo restore";
            run(api.setBasicInfo, kConnectionIndex, &d.basicRead, readMs);
            break;
        case RouterOperation::RestoreWireless: {
            name = "SetWlsBasicInfo restore";
            // A local copy, so WpaVersionToWrite converts the WPA version for the write while the
            // read copy keeps the value the router returned.
            WlsBasicInfo info = d.wlsRead;
            info.wpaVersion = WpaVersionToWrite(info.wpaVersion);
            run(api.setWlsBasicInfo, kConnectionIndex, &info, readMs);
            break;
        }
        }
        // -1 means no error was fetched, either because the call succeeded or because the error
        // export is missing. logRouterOperation then leaves the error out of the line.
        int32_t error = -1;
        if (result == 0 && api.getQvLastError) {
            error = api.getQvLastError();
        }
        logRouterOperation(name, result, error);
        if (lastError != nullptr) {
            *lastError = error;
        }
        return result;
    });
}

// Repeats attempt while the router refuses the key. With kLoginTries at 4, refusals 1 to 3 each
// send kNotifyLoginNeeded and retry with the key the page set meanwhile; refusal 4 closes the
// session and sends kNotifyLoginRefused. Any other error ends the loop at once. finalError
// receives the error of the last failed try, which lets OpenRouterSession tell a refusal apart
// from a miss.
int runWithLogin(RouterContext &context, Notifier *notifier, RouterOperation operation, int message,
                 int step, int failureMessage, int32_t *finalError) {
    if (notifier == nullptr) {
        return -1;
    }
    for (int refusals = 0;;) {
        // Closing is checked before each try and again after a failure, so nothing is sent once
        // the wizard has begun closing.
        if (context.closing()) {
            return -1;
        }
        int32_t error = -1;
        if (attempt(context, operation, &error) != 0) {
            return 0;
        }
        if (finalError != nullptr) {
            *finalError = error;
        }
        if (context.closing()) {
            return -1;
        }
        if (error != kErrorKeyRefused) {
            // If any of the three values is zero, the caller does its own reporting and the
            // session stays open.
            if (message != 0 && step != 0 && failureMessage != 0) {
                context.closeRouterSession();
                if (context.send(notifier, failureMessage, 0, 0)) {
                    context.send(notifier, message, 0, step);
                }
            }
            return -1;
        }
        if (++refusals < kLoginTries) {
            // The page shows the login box; the key it sets is tried next.
            if (!context.send(notifier, kNotifyLoginNeeded, 0, 0)) {
                // A send that did not go out ends the retries with -1.
                return -1;
            }
            continue;
        }
        context.closeRouterSession();
        if (context.send(notifier, kNotifyLoginRefused, 0, 0) && message != 0 && step != 0) {
            context.send(notifier, message, 0, step);
        }
        return -1;
    }
}

// Refreshes the context's current adapter table in place. Without the export the table is emptied
// and 0 is returned, so callers' loops see no entries.
int takeCurrentTable(RouterContext &context) {
    detect::AdapterTable &table = context.adapters().currentTable;
    const RouterApi &api = context.api();
    if (!api.takeAdapterTable) {
        table = detect::AdapterTable{};
        return 0;
    }
    const int result = api.takeAdapterTable(table);
    logEvent("adapter table taken, entries", table.count);
    return result;
}

// Asks the library whether the interface has link; a missing export counts as no link.
bool hasLink(RouterContext &context, int32_t interfaceIndex) {
    const RouterApi &api = context.api();
    const int32_t link =
        api.checkNetworkAliveByIndex ? api.checkNetworkAliveByIndex(interfaceIndex) : 0;
    logRouterOperation("CheckNetworkAliveByIndex", link);
    return link != 0;
}

// Only physical wired adapters take part in the router search and the address assignment.
bool isWired(const AdapterRecord &record) {
    return record.wireless == 0 && record.isVirtual == 0;
}

// The adapter's address as the session wants it, network order. A text that
// is no address cannot open a session.
bool addressOf(const AdapterRecord &record, uint32_t &address) {
    in_addr value{};
    if (inet_pton(AF_INET, record.ipAddress, &value) != 1) {
        return false;
    }
    // s_addr is already in network order, which is the form netWorkInit is given.
    address = value.s_addr;
    return true;
}

// Opens the library's network session from this adapter's address and the fixed local port
// kLocalPort. Only a result of exactly 1 counts as opened.
bool openOn(RouterContext &context, const AdapterRecord &record) {
    uint32_t address = 0;
    if (!addressOf(record, address)) {
        logEvent("adapter without a usable address");
        return false;
    }
    return context.call([address](RouterApi &api) {
        const int32_t result = api.netWorkInit ? api.netWorkInit(address, htons(kLocalPort)) : 0;
        logRouterOperation("NetWorkInit", result);
        return result == 1;
    });
}

// Loads the router plug-in in three calls that run in this order under one lock: InitDllInfos,
// SearchSupportedProID, then LoadLibraryByCommID for the family commId. The first zero result
// stops the chain and the load fails.
bool loadPlugin(RouterContext &context, int32_t commId) {
    return context.call([commId](RouterApi &api) {
        const int32_t init = api.initDllInfos ? api.initDllInfos() : 0;
        logRouterOperation("InitDllInfos", init);
        if (init == 0) {
            return false;
        }
        const int32_t search = api.searchSupportedProID ? api.searchSupportedProID() : 0;
        logRouterOperation("SearchSupportedProID", search);
        if (search == 0) {
            return false;
        }
        const int32_t load = api.loadLibraryByCommID ? api.loadLibraryByCommID(commId) : 0;
        logRouterOperation("LoadLibraryByCommID", load);
        return load != 0;
    });
}

// Assigns the PC an address on the record's adapter: staticForm 1 asks for the static values, 0
// for DHCP. Result 0 is success, and a missing export gives -1. Afterwards the library's host
// note, if it has one, is logged.
int32_t assignAddress(RouterContext &context, int32_t staticForm, AdapterRecord &record) {
    const RouterApi &api = context.api();
    const int32_t result =
        api.assignPcIpAddr ? api.assignPcIpAddr(staticForm, &record, kAssignTimeoutMs) : -1;
    logRouterOperation("AssignPcIpAddr", result);
    if (api.hostAssignNote) {
        char note[256] = {};
        // The note is logged only when the export reports a positive length.
        if (api.hostAssignNote(note, sizeof note) > 0) {
            logHostNote(note);
        }
    }
    return result;
}

// Plays a fixed sequence of check messages with kDemonstrationStep pauses and makes no router
// call, ending with all buttons enabled.
void demonstrationCheck(RouterContext &context, Notifier *notifier) {
    logTaskStep("network check", "demonstration");
    // Each send is the next step only when the one before went out.
    context.pause(kDemonstrationStep) && context.send(notifier, kNotifyHostAddress, 1, 0) &&
        context.send(notifier, kNotifyCheckStep, 1, 1) && context.pause(kDemonstrationStep) &&
        context.send(notifier, kNotifyReadWirelessFailed, 1, 0) &&
        context.pause(kDemonstrationStep) && context.send(notifier, kNotifyCheckStep, 1, 2) &&
        context.send(notifier, kNotifyAskButtonState, 0, kButtonStateAllEnabled);
}

} // namespace

// Maps attempt's nonzero success to 0 and its zero to -1, with no login retry and no page message.
int runOperation(RouterContext &context, RouterOperation operation) {
    return attempt(context, operation, nullptr) != 0 ? 0 : -1;
}

int RunWithLogin(RouterContext &context, Notifier *notifier, RouterOperation operation, int message,
                 int step, int failureMessage) {
    return runWithLogin(context, notifier, operation, message, step, failureMessage, nullptr);
}

// Stores the login in the session credentials and hands the resulting key to the codec under the
// lock. The local key copy is zeroed afterwards, whatever the result.
int32_t applyLogin(RouterContext &context, std::string_view login, std::string_view password) {
    ProtocolKey key = storeLogin(context.data().credentials, login, password);
    const int32_t result = context.call([&key](RouterApi &api) {
        return api.setEncryptKey ? api.setEncryptKey(key.data(), kProtocolKeySize) : 0;
    });
    key.fill(0);
    logRouterOperation("SetEncryptKey from a login", result);
    return result;
}

// staticForm is 1 unless the page asked for DHCP with automaticAddress 1. With AdapterCheck only
// the second selected copy is tried. Otherwise every wired entry of a fresh table is tried, and
// one success among them is enough.
int AssignHostAddress(RouterContext &context, const TaskSettings &settings, Notifier *notifier) {
    if (notifier == nullptr || context.closing()) {
        return -1;
    }
    logTaskStep("network check", "host address");
    AdapterState &adapters = context.adapters();
    const int32_t staticForm = settings.automaticAddress != 1 ? 1 : 0;
    int32_t lastResult = 0;
    int succeeded = 0;
    if (settings.adapterCheck) {
        AdapterRecord &selected = adapters.selected[1];
        if (selected.valid != 1) {
            context.send(notifier, kNotifyHostAddress, 0, kReasonNoUsableAdapter);
            return -1;
        }
        lastResult = assignAddress(context, staticForm, selected);
        succeeded = lastResult == 0 ? 1 : 0;
    } else {
        takeCurrentTable(context);
        detect::AdapterTable &table = adapters.currentTable;
        for (int i = 0; i < detect::filledEntries(table); ++i) {
            AdapterRecord &entry = table.entries[i];
            if (!isWired(entry)) {
                continue;
            }
            // A wired entry that is not valid stops the whole assignment, even after an earlier
            // success.
            if (entry.valid != 1) {
                context.send(notifier, kNotifyHostAddress, 0, kReasonNoUsableAdapter);
                return -1;
            }
            // An adapter without link is not assigned, and kReasonNoLink (4) becomes lastResult.
            // The reason sent is therefore that of the last wired adapter tried: for example, 4
            // when the last one had no link. With no wired entry at all, (kNotifyHostAddress, 0,
            // 0) is sent.
            lastResult = hasLink(context, entry.interfaceIndex)
                             ? assignAddress(context, staticForm, entry)
                             : kReasonNoLink;
            succeeded += lastResult == 0 ? 1 : 0;
            if (context.closing()) {
                return -1;
            }
        }
    }
    if (succeeded > 0) {
        return 0;
    }
    context.send(notifier, kNotifyHostAddress, 0, lastResult);
    return -1;
}

int OpenRouterSession(RouterContext &context, const TaskSettings &settings, Notifier *notifier,
                      int message, int step, int failureMessage) {
    if (notifier == nullptr || context.closing()) {
        return -1;
    }
    logTaskStep("network check", "router search");
    // Any earlier session is closed and must be released before netWorkInit runs again; if the
    // wait fails, the search ends.
    context.closeRouterSession();
    if (!context.waitForSessionReleased()) {
        return -1;
    }
    const bool report = message != 0 && step != 0 && failureMessage != 0;
    // noRouter closes the session and, when all three message values are given, sends
    // (failureMessage, 0, 0) then (message, 0, step).
    auto noRouter = [&] {
        context.closeRouterSession();
        if (report && context.send(notifier, failureMessage, 0, 0)) {
            context.send(notifier, message, 0, step);
        }
        return -1;
    };
    AdapterState &adapters = context.adapters();
    RouterData &data = context.data();

    // With AdapterCheck only the selected adapter is tried, and both selected copies are left as
    // they are. RunWithLogin has already reported a failed identification. A failed plug-in load
    // closes the session without sending a message.
    if (settings.adapterCheck) {
        if (!openOn(context, adapters.selected[1])) {
            return noRouter();
        }
        if (RunWithLogin(context, notifier, RouterOperation::IdentifyRouter, message, step,
                         failureMessage) != 0) {
            return -1;
        }
        data.savedRouterId = data.routerId;
        if (!loadPlugin(context, settings.commId)) {
            context.closeRouterSession();
            return -1;
        }
        return 0;
    }

    // Both selected copies are cleared first, so after a failed search neither names an adapter.
    std::memset(adapters.selected, 0, sizeof adapters.selected);
    takeCurrentTable(context);
    const detect::AdapterTable &table = adapters.currentTable;
    for (int i = 0; i < detect::filledEntries(table); ++i) {
        if (context.closing()) {
            return -1;
        }
        const AdapterRecord &entry = table.entries[i];
        if (!isWired(entry) || !hasLink(context, entry.interfaceIndex)) {
            continue;
        }
        logEvent("searching on adapter, index", entry.interfaceIndex);
        if (!openOn(context, entry)) {
            context.closeRouterSession();
            continue;
        }
        int32_t error = -1;
        // All message values are 0, so a failure here sends nothing except the login messages and
        // the loop can move on to the next adapter quietly.
        if (runWithLogin(context, notifier, RouterOperation::IdentifyRouter, 0, 0, 0, &error) !=
            0) {
            if (context.closing()) {
                return -1;
            }
            if (error == kErrorKeyRefused) {
                // A router that answered but will not take our login: the
                // next adapter cannot reach a different one.
                if (message != 0 && step != 0) {
                    // After the fourth refusal, runWithLogin has already closed the session and
                    // sent kNotifyLoginRefused, so only the step message is left to send.
                    context.send(notifier, message, 0, step);
                }
                return -1;
            }
            context.closeRouterSession();
            continue;
        }
        data.savedRouterId = data.routerId;
        // If the plug-in does not load for this adapter's router, the search moves on to the next
        // adapter.
        if (!loadPlugin(context, settings.commId)) {
            context.closeRouterSession();
            continue;
        }
        // Both copies take the working adapter; selected[1] is the one AssignHostAddress and
        // WaitForAdapter use later.
        adapters.selected[0] = entry;
        adapters.selected[1] = entry;
        logEvent("router found on adapter, index", entry.interfaceIndex);
        return 0;
    }
    return noRouter();
}

void NetworkCheckTask(RouterContext &context, const TaskSettings &settings,
                      std::shared_ptr<Notifier> notifier) {
    if (!notifier || context.closing()) {
        return;
    }
    // The failure boxes come with a diagnosis; the heartbeat keeps the page
    // itself.
    DiagnosingPage diagnosing(*notifier, context, settings, DiagnosisScope::UpToWanPort,
                              &isCheckFailure);
    // page, the diagnosing wrapper, carries every message of the real run; the demonstration gets
    // the plain notifier.
    Notifier *page = &diagnosing;
    if (settings.enableNtw != 1) {
        demonstrationCheck(context, notifier.get());
        return;
    }
    logTaskStep("network check", "start");
    context.closeRouterSession();
    // A fresh check forgets any stored router login and returns the codec to the built-in key, so
    // a key set by an earlier login box does not carry over.
    context.data().credentials.clear();
    const int32_t keySet = context.call([&settings](RouterApi &api) {
        return api.setEncryptKey ? api.setEncryptKey(settings.defaultKey.data(), kProtocolKeySize)
                                 : 0;
    });
    logRouterOperation("SetEncryptKey default", keySet);
    if (!context.pause(kCheckStartWait)) {
        return;
    }

    // The host address step reports its own reason; this adds the failed step-1 mark unless the
    // wizard is closing.
    if (AssignHostAddress(context, settings, page) != 0) {
        if (!context.closing()) {
            context.closeRouterSession();
            context.send(page, kNotifyCheckStep, 0, 1);
        }
        return;
    }
    if (!context.send(page, kNotifyHostAddress, 1, 0) ||
        !context.send(page, kNotifyCheckStep, 1, 1) || !context.pause(kCheckSearchWait)) {
        return;
    }

    // OpenRouterSession reports a missing router as (kNotifyRouterNotFound, 0, 0) followed by
    // (kNotifyCheckStep, 0, 2).
    if (OpenRouterSession(context, settings, page, kNotifyCheckStep, 2, kNotifyRouterNotFound) !=
            0 ||
        !context.pause(kCheckReadWait)) {
        return;
    }
    // The heartbeat receives the shared notifier itself, not the diagnosing wrapper, which is a
    // local of this function.
    context.startHeartbeat(notifier);

    logTaskStep("network check", "reading the router");
    struct Read {
        RouterOperation operation;
        int failureMessage;
        bool wanted;
    };
    // Reads run in this order, each with the login retry. The MAC reads run only with MAC cloning,
    // and the wireless read only with the wireless switch. The first failure ends the task after
    // RunWithLogin has sent that read's failure message and the failed step-2 mark.
    const Read reads[] = {
        {RouterOperation::ReadLanStatus, kNotifyReadLanFailed, true},
        {RouterOperation::ReadWanStatus, kNotifyReadWanFailed, true},
        {RouterOperation::ReadWanMac, kNotifyReadMacFailed, settings.macClone},
        {RouterOperation::ReadFactoryMac, kNotifyReadMacFailed, settings.macClone},
        {RouterOperation::ReadBasic, kNotifyReadBasicFailed, true},
        {RouterOperation::ReadWireless, kNotifyReadWirelessFailed, settings.wireless},
    };
    for (const Read &read : reads) {
        if (read.wanted && RunWithLogin(context, page, read.operation, kNotifyCheckStep, 2,
                                        read.failureMessage) != 0) {
            return;
        }
    }

    logTaskStep("network check", "WAN link");
    RouterData &data = context.data();
    // With DslStyleA the link is polled up to 30 times, 3 s apart, which adds at most about 87 s
    // of pauses. Otherwise a single reading decides.
    const int polls = settings.dslStyleA ? kLinkPollsDslStyleA : 1;
    for (int poll = 1; poll <= polls; ++poll) {
        if (RunWithLogin(context, page, RouterOperation::ReadPhysicalLink, kNotifyCheckStep, 2,
                         kNotifyReadWirelessFailed) != 0) {
            return;
        }
        if (data.physicalLink == 1) {
            break;
        }
        // No pause after the last reading: nothing follows it but the verdict.
        if (poll < polls && !context.pause(kLinkPollWait)) {
            return;
        }
    }
    if (context.closing()) {
        return;
    }
    // Any nonzero last reading counts as link. Only a reading of 0 closes the session and reports
    // kNotifyWanNoLink with the failed step-2 mark.
    if (data.physicalLink != 0) {
        // The session, the plug-in and the heartbeat stay for the next pages.
        logTaskStep("network check", "done");
        if (context.send(page, kNotifyCheckStep, 1, 2)) {
            context.send(page, kNotifyAskButtonState, 0, kButtonStateAllEnabled);
        }
        return;
    }
    context.closeRouterSession();
    if (context.send(page, kNotifyWanNoLink, 0, 0)) {
        context.send(page, kNotifyCheckStep, 0, 2);
    }
}

void startNetworkCheckTask(RouterContext &context, const TaskSettings &settings,
                           std::shared_ptr<Notifier> notifier) {
    // The lambda copies settings and takes over the notifier but holds context by reference, so
    // the context has to outlive the worker.
    context.startWorker([&context, settings, notifier = std::move(notifier)] {
        NetworkCheckTask(context, settings, notifier);
    });
}

// Each pass refreshes the table and looks for an entry with the selected adapter's name and a
// valid host address other than 0.0.0.0. The table is searched only when the selected interface
// has link. Ready passes are counted, not required in a row: ready on passes 3 and 5 returns 0 at
// pass 5.
int WaitForAdapter(RouterContext &context) {
    const AdapterRecord &selected = context.adapters().selected[1];
    // table refers to currentTable, which takeCurrentTable refills on each pass.
    const detect::AdapterTable &table = context.adapters().currentTable;
    int found = 0;
    for (int pass = 1; pass <= kWaitForAdapterPasses; ++pass) {
        if (context.closing()) {
            return -1;
        }
        takeCurrentTable(context);
        bool ready = false;
        if (hasLink(context, selected.interfaceIndex)) {
            for (int i = 0; i < table.count && !ready; ++i) {
                const AdapterRecord &entry = table.entries[i];
                ready = std::strcmp(entry.adapterName, selected.adapterName) == 0 &&
                        std::strcmp(entry.ipAddress, "0.0.0.0") != 0 &&
                        settings::IsValidHostAddress(entry.ipAddress);
            }
        }
        if (ready && ++found == 2) {
            logEvent("adapter back after passes", pass);
            return 0;
        }
        // There is no pause after the last pass, so 20 passes give 19 pauses, about 57 s.
        if (pass < kWaitForAdapterPasses && !context.pause(kWaitForAdapterPause)) {
            return -1;
        }
    }
    logEvent("adapter not back");
    return -1;
}

} // namespace orvane::tasks
