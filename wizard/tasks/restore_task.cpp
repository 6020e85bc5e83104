#include "restore_task.h"

#include "session_log.h"
#include "submit_task.h"

namespace orvane::tasks {
namespace {

int restore(RouterContext &context, const TaskSettings &settings, Notifier *page) {
    RouterData &data = context.data();
    const uint32_t expected = data.savedRouterId;
    const bool open =
        context.call([](RouterApi &api) { return api.isNetWorkInit && api.isNetWorkInit() != 0; });
    if (!open) {
        // The failed submit closed its session; the search saves whatever
        // router answers, so it is held against the one read below.
        if (OpenRouterSession(context, settings, page) != 0) {
            return kRestoreNoRouter;
        }
    } else if (runOperation(context, RouterOperation::IdentifyRouter) != 0) {
        context.closeRouterSession();
        return kRestoreNoRouter;
    }
    // Only the router that was read gets its settings back: after a failed
    // submit another one may answer on its address.
    if (data.routerId != expected) {
        data.savedRouterId = expected;
        context.closeRouterSession();
        return kRestoreAnotherRouter;
    }
    auto write = [&](RouterOperation op) { return RunWithLogin(context, page, op) == 0; };
    logTaskStep("restore", "writing what was read");
    if ((data.submitClonedMac && !write(RouterOperation::RestoreMac)) ||
        !write(RouterOperation::RestoreBasic) ||
        (settings.wireless && !write(RouterOperation::RestoreWireless)) ||
        !write(RouterOperation::Save) || !context.pause(kSubmitSaveWait)) {
        context.closeRouterSession();
        return kRestoreWriteFailed;
    }
    if (settings.reboot == 1) {
        // The restored settings take effect as the submitted ones would
        // have; the session ends with the router's restart.
        logTaskStep("restore", "reboot");
        write(RouterOperation::Reboot);
    }
    context.closeRouterSession();
    data.submitWrote = false;
    return kRestoreDone;
}

} // namespace

void RestoreTask(RouterContext &context, const TaskSettings &settings,
                 std::shared_ptr<Notifier> notifier) {
    if (!notifier || context.closing()) {
        return;
    }
    logTaskStep("restore", "start");
    if (settings.enableNtw != 1) {
        context.pause(kDemonstrationStep);
        context.send(notifier.get(), kNotifyRestoreDone, 1, kRestoreDone);
        return;
    }
    const int outcome = restore(context, settings, notifier.get());
    logEvent("restore outcome", outcome);
    context.send(notifier.get(), kNotifyRestoreDone, outcome == kRestoreDone ? 1 : 0, outcome);
}

void startRestoreTask(RouterContext &context, const TaskSettings &settings,
                      std::shared_ptr<Notifier> notifier) {
    context.startWorker([&context, settings, notifier = std::move(notifier)] {
        RestoreTask(context, settings, notifier);
    });
}

} // namespace orvane::tasks
