#include "submit_task.h"

#include <cstring>

#include "diagnosis.h"
#include "session_log.h"

namespace orvane::tasks {
namespace {

// The page as the submit's own steps reach it: everything goes through, and
// it notes whether a stage failure went out, so that a step that failed
// without telling the page (a plug-in that would not load) can still end the
// page's wait.
class WatchedPage final : public Notifier {
public:
    explicit WatchedPage(Notifier &page) : page_(page) {}
    void send(int message, intptr_t wParam, intptr_t lParam) override {
        if (message == kNotifySubmitStage && wParam != 1) {
            stageFailed_ = true;
        }
        page_.send(message, wParam, lParam);
    }
    void post(int message, intptr_t wParam, intptr_t lParam) override {
        page_.post(message, wParam, lParam);
    }
    bool stageFailed() const { return stageFailed_; }

private:
    Notifier &page_;
    bool stageFailed_ = false;
};

class SubmitRun {
public:
    SubmitRun(RouterContext &context, const TaskSettings &settings,
              std::shared_ptr<Notifier> notifier)
        : context_(context), settings_(settings), notifier_(std::move(notifier)),
          diagnosing_(*notifier_, context, settings, DiagnosisScope::Internet, &isVerifyFailure),
          page_(diagnosing_), expectedId_(context.data().savedRouterId) {}

    void run();

private:
    // A router operation through RunWithLogin with the stage's messages.
    bool operation(RouterOperation op, int stage = 1, int failureMessage = kNotifySubmitConfigure) {
        return RunWithLogin(context_, &page_, op, kNotifySubmitStage, stage, failureMessage) == 0;
    }
    bool send(int message, intptr_t wParam, intptr_t lParam) {
        return context_.send(&page_, message, wParam, lParam);
    }
    void failStage1() {
        if (send(kNotifySubmitConfigure, 0, 1)) {
            send(kNotifySubmitStage, 0, 1);
        }
    }
    void failStage2() {
        context_.closeRouterSession();
        if (send(kNotifySubmitVerify, 0, 0)) {
            send(kNotifySubmitStage, 0, 2);
        }
    }
    bool addressChanged();
    bool openSession(int stage, int failureMessage);
    void closeAsCleanup();
    // One ping walk: false when the socket could not be opened; the walk's
    // result in `result` otherwise.
    bool ping(const DomainList &list, int32_t &result);
    DomainList hosts(size_t count) const;

    bool firstSteps();
    bool writeAndSave();
    bool rebootAndWait();
    bool sameRouterBack();
    bool probeBeforeLink();
    bool linkUp();
    bool internetReachable();

    RouterContext &context_;
    const TaskSettings &settings_;
    std::shared_ptr<Notifier> notifier_;
    // A failed verification's box comes with a diagnosis.
    DiagnosingPage diagnosing_;
    WatchedPage page_;
    // The router the network check found: whatever answers later must be it.
    uint32_t expectedId_;
};

// The PC's address has changed when no adapter of a fresh table has both the
// name and the address of the adapter the router was found on.
bool SubmitRun::addressChanged() {
    detect::AdapterTable table;
    const RouterApi &api = context_.api();
    if (api.takeAdapterTable) {
        api.takeAdapterTable(table);
    }
    const AdapterRecord &selected = context_.adapters().selected[1];
    for (int i = 0; i < detect::filledEntries(table); ++i) {
        const AdapterRecord &entry = table.entries[i];
        if (std::strcmp(entry.adapterName, selected.adapterName) == 0 &&
            std::strcmp(entry.ipAddress, selected.ipAddress) == 0) {
            return false;
        }
    }
    logEvent("the PC's address has changed");
    return true;
}

bool SubmitRun::openSession(int stage, int failureMessage) {
    if (OpenRouterSession(context_, settings_, &page_, kNotifySubmitStage, stage, failureMessage) ==
        0) {
        if (expectedId_ == 0) {
            expectedId_ = context_.data().savedRouterId;
        }
        return true;
    }
    // The search reports a router it did not find, but not a plug-in that
    // would not load after it; the page must hear of that too.
    if (!page_.stageFailed() && send(failureMessage, 0, 0)) {
        send(kNotifySubmitStage, 0, stage);
    }
    return false;
}

void SubmitRun::closeAsCleanup() {
    context_.gate().acquire();
    context_.closeRouterSession();
    context_.gate().release();
}

DomainList SubmitRun::hosts(size_t count) const {
    DomainList list{};
    list.count = static_cast<int32_t>(count);
    for (size_t i = 0; i < count && i < settings_.domains.size(); ++i) {
        const std::string &host = settings_.domains[i];
        // A name cut short would ping another host: such a slot stays empty
        // and resolves to nothing.
        if (host.size() < sizeof list.names[i]) {
            std::memcpy(list.names[i], host.c_str(), host.size() + 1);
        } else {
            logEvent("ping host name too long, slot", static_cast<long long>(i + 1));
        }
    }
    return list;
}

bool SubmitRun::ping(const DomainList &list, int32_t &result) {
    // Not under the session lock: the walk takes seconds and no session is open.
    const RouterApi &api = context_.api();
    int32_t handle = -1;
    const int32_t opened = api.chkInitCheckInetByPing ? api.chkInitCheckInetByPing(&handle) : 0;
    logRouterOperation("ChkInitCheckInetByPing", opened);
    result = -1;
    if (opened == 1 && api.chkConnectInetByPing) {
        result = api.chkConnectInetByPing(handle, &list);
        logRouterOperation("ChkConnectInetByPing", result);
    }
    if (api.chkCleanCheckInetByPing) {
        api.chkCleanCheckInetByPing(opened == 1 ? handle : -1);
    }
    return opened == 1;
}

// The heartbeat stops; a PC whose address changed gets one again and a new
// session; a session that is missing is opened, a plug-in that is missing
// loaded.
bool SubmitRun::firstSteps() {
    context_.setHeartbeatRunning(false);
    if (addressChanged()) {
        logTaskStep("submit", "new host address");
        if (AssignHostAddress(context_, settings_, &page_) != 0) {
            if (!context_.closing()) {
                context_.closeRouterSession();
                failStage1();
            }
            return false;
        }
        if (!context_.pause(kSubmitNewAddressWait) || !openSession(1, kNotifySubmitConfigure) ||
            !operation(RouterOperation::ReadLanStatus)) {
            return false;
        }
    }
    const bool open =
        context_.call([](RouterApi &api) { return api.isNetWorkInit && api.isNetWorkInit() != 0; });
    if (!open && !openSession(1, kNotifySubmitConfigure)) {
        return false;
    }
    const bool loaded = context_.call([this](RouterApi &api) {
        if (api.isLibraryLoaded && api.isLibraryLoaded() != 0) {
            return true;
        }
        const int32_t search = api.searchSupportedProID ? api.searchSupportedProID() : 0;
        logRouterOperation("SearchSupportedProID", search);
        const int32_t load =
            search != 0 && api.loadLibraryByCommID ? api.loadLibraryByCommID(settings_.commId) : 0;
        logRouterOperation("LoadLibraryByCommID", load);
        return load != 0;
    });
    if (!loaded) {
        context_.closeRouterSession();
        failStage1();
        return false;
    }
    return !context_.closing();
}

bool SubmitRun::writeAndSave() {
    logTaskStep("submit", "writing the settings");
    // From the first write on, the router may hold neither what was read nor
    // what was chosen: the failed page then offers to write the read back.
    RouterData &data = context_.data();
    data.submitWrote = true;
    // A clone address the user never chose (the MAC page was not on the way)
    // is not a setting: the router keeps its own.
    data.submitClonedMac = settings_.macClone && data.cloneMac[0] != '\0';
    if (data.submitClonedMac && !operation(RouterOperation::WriteMacClone)) {
        return false;
    }
    if (!operation(RouterOperation::WriteBasic) ||
        (settings_.wireless && !operation(RouterOperation::WriteWireless)) ||
        !operation(RouterOperation::Save)) {
        return false;
    }
    return context_.pause(kSubmitSaveWait);
}

bool SubmitRun::rebootAndWait() {
    if (settings_.reboot != 1) {
        return true;
    }
    logTaskStep("submit", "reboot");
    if (!operation(RouterOperation::Reboot, 1, kNotifySubmitReboot) ||
        !send(kNotifySubmitReboot, 1, 0) || !context_.pause(kSubmitRebootWait)) {
        return false;
    }
    if (WaitForAdapter(context_) != 0) {
        if (!context_.closing()) {
            failStage1();
        }
        return false;
    }
    return !addressChanged() || openSession(1, kNotifySubmitConfigure);
}

// Only the router that was configured may pass: another one that answers
// after the reboot (or on a new address) is not it.
bool SubmitRun::sameRouterBack() {
    logTaskStep("submit", "identifying the router");
    RouterData &data = context_.data();
    for (int attempt = 1; attempt <= kSubmitIdentifyTries; ++attempt) {
        if (runOperation(context_, RouterOperation::IdentifyRouter) == 0 &&
            data.routerId == expectedId_) {
            return true;
        }
        if (context_.closing()) {
            return false;
        }
        logEvent("router not identified, attempt", attempt);
        if (attempt < kSubmitIdentifyTries && !context_.pause(kSubmitIdentifyPause)) {
            return false;
        }
    }
    failStage1();
    return false;
}

// A DSL line may need traffic before its link comes up: the first host is
// pinged once, whatever it answers.
bool SubmitRun::probeBeforeLink() {
    if (!settings_.dslStyleA) {
        return true;
    }
    logTaskStep("submit", "first ping");
    closeAsCleanup();
    int32_t result = 0;
    if (!ping(hosts(1), result)) {
        if (!context_.closing()) {
            failStage2();
        }
        return false;
    }
    return !context_.closing() && openSession(2, kNotifySubmitFinish);
}

bool SubmitRun::linkUp() {
    logTaskStep("submit", "WAN link");
    RouterData &data = context_.data();
    bool connectSent = false;
    for (int reading = 1; reading <= kSubmitLinkReadings; ++reading) {
        if (!operation(RouterOperation::ReadLogicalLink, 2, kNotifySubmitVerify)) {
            return false;
        }
        if (data.logicalLink == 0 && !connectSent) {
            connectSent = true;
            if (!operation(RouterOperation::ConnectWan, 2, kNotifySubmitVerify)) {
                return false;
            }
        }
        if (data.logicalLink == 1) {
            return true;
        }
        if (reading < kSubmitLinkReadings && !context_.pause(kSubmitLinkPause)) {
            return false;
        }
    }
    if (!context_.closing()) {
        failStage2();
    }
    return false;
}

bool SubmitRun::internetReachable() {
    if (settings_.inetCheck == 1) {
        logTaskStep("submit", "Internet check");
        closeAsCleanup();
        int32_t result = 0;
        if (!ping(hosts(settings_.domains.size()), result) || result != 0) {
            if (!context_.closing()) {
                failStage2();
            }
            return false;
        }
        if (context_.closing() || !openSession(2, kNotifySubmitFinish)) {
            return false;
        }
    }
    // Without the check the session is still the one the link was read on.
    return send(kNotifySubmitVerify, 1, 0);
}

void SubmitRun::run() {
    logTaskStep("submit", "start");
    context_.data().submitWrote = false;
    context_.data().submitClonedMac = false;
    if (!firstSteps() || !writeAndSave() || !rebootAndWait() || !sameRouterBack()) {
        return;
    }
    if (!send(kNotifySubmitConfigured, 1, 0) || !send(kNotifySubmitStage, 1, 1)) {
        return;
    }
    logTaskStep("submit", "stage 1 done");
    if (addressChanged() && !openSession(1, kNotifySubmitConfigure)) {
        return;
    }
    context_.startHeartbeat(notifier_);
    if (!probeBeforeLink() || !linkUp() || !internetReachable() ||
        !operation(RouterOperation::EndConfiguration, 2, kNotifySubmitFinish)) {
        return;
    }
    // The session stays open for the pages that follow.
    logTaskStep("submit", "done");
    if (send(kNotifySubmitFinish, 1, 2)) {
        send(kNotifySubmitStage, 1, 2);
    }
}

void demonstrationSubmit(RouterContext &context, Notifier *notifier) {
    logTaskStep("submit", "demonstration");
    // Each send is the next step only when the one before went out.
    context.pause(kDemonstrationStep) && context.send(notifier, kNotifySubmitConfigured, 1, 0) &&
        context.send(notifier, kNotifySubmitStage, 1, 1) && context.pause(kDemonstrationStep) &&
        context.send(notifier, kNotifySubmitFinish, 1, 2) && context.pause(kDemonstrationStep) &&
        context.send(notifier, kNotifySubmitStage, 1, 2);
}

} // namespace

void SubmitTask(RouterContext &context, const TaskSettings &settings,
                std::shared_ptr<Notifier> notifier) {
    if (!notifier || context.closing()) {
        return;
    }
    if (settings.enableNtw != 1) {
        demonstrationSubmit(context, notifier.get());
        return;
    }
    SubmitRun(context, settings, std::move(notifier)).run();
}

void startSubmitTask(RouterContext &context, const TaskSettings &settings,
                     std::shared_ptr<Notifier> notifier) {
    context.startWorker([&context, settings, notifier = std::move(notifier)] {
        SubmitTask(context, settings, notifier);
    });
}

} // namespace orvane::tasks
