/*
 * Keeps the submit page's state apart from its widgets. enter() starts a run, then task
 * notifications and timer ticks move it on, and each step rewrites the SubmitView that the page
 * draws from. The status goes from Running to Completed or Failed, and both end states call
 * stopWork(), which stops the timer and the animation. Anything that needs the user, such as a
 * box, the login box or the move to the next page, comes back as a SubmitReaction for the page to
 * carry out, instead of being shown here.
 */
#include "submit_logic.h"

#include "notifications.h"

namespace orvane::apply {
namespace {

constexpr int kTextConfigureFailedBox = 10145;
constexpr int kTextVerifyFailedBox = 10146;
constexpr int kTextAccessDenied = 10147;
constexpr int kTextTimeOut = 10148;
constexpr int kTextNextOnFailure = 10149;
constexpr int kTextLinkFailedBox = 10150;

constexpr int kAdviceConnectivity = 10307;
constexpr int kAdviceWanSettings = 10305;
constexpr int kAdviceNotAuthorised = 10301;

// The icon is Warning unless the caller passes another, as the time-out and Next-on-failure boxes
// do.
SubmitReaction box(int headline, int advice, SubmitBoxIcon icon = SubmitBoxIcon::Warning) {
    return {SubmitReaction::Kind::Box, {headline, advice, icon}};
}

} // namespace

// Clears the results of an earlier run, so entering the page again after a failure starts with
// both marks pending and the full time limit.
void SubmitLogic::enter() {
    status_ = kSubmitRunning;
    elapsedMs_ = 0;
    stage1Passed_ = false;
    view_.statusPicture = kPicSubmitting;
    view_.buttonState = engine::kButtonsAllOff;
    view_.timerRunning = true;
    show(kTextConfiguring, kTextVerify, kIconConfigure, kIconVerify, kMarkStagePending,
         kMarkStagePending);
    view_.animationShown = true;
    view_.animationRunning = true;
}

void SubmitLogic::showStagePassed(int32_t stage) {
    if (stage == 1) {
        stage1Passed_ = true;
        show(kTextConfigured, kTextVerifying, kIconConfigureDone, kIconVerifyRunning,
             kMarkStagePassed, kMarkStagePending);
    } else if (stage == 2) {
        show(kTextConfigured, kTextVerified, kIconConfigureDone, kIconVerify, kMarkStagePassed,
             kMarkStagePassed);
        // The elapsed count is reset on completion, so a stray tick cannot bring it past the
        // limit.
        elapsedMs_ = 0;
        status_ = kSubmitCompleted;
        view_.statusPicture = kPicSubmitted;
        view_.buttonState = engine::kButtonsNextOnly;
        stopWork();
    } else {
        // Stage numbers other than 1 and 2 change nothing, not even currentStage_.
        return;
    }
    currentStage_ = stage;
}

void SubmitLogic::showStageFailed(int32_t stage) {
    if (stage == 1) {
        show(kTextConfigureFailed, kTextVerify, kIconConfigureDone, kIconVerify, kMarkStageFailed,
             kMarkStagePending);
    } else if (stage == 2) {
        show(kTextConfigured, kTextVerifyFailed, kIconConfigureDone, kIconVerify, kMarkStagePassed,
             kMarkStageFailed);
    } else {
        return;
    }
    currentStage_ = stage;
    status_ = kSubmitFailed;
    view_.statusPicture = kPicSubmitFailed;
    view_.buttonState = engine::kButtonsBackOnly;
    stopWork();
}

// wParam == 1 means success, both for kNotifySubmitStage and for the step notifications. lParam
// carries the stage number only for kNotifySubmitStage. Example: kNotifySubmitStage with wParam 0
// and lParam 2 marks verification failed and returns no box. kNotifySubmitVerify with wParam 0
// fails stage 2 and returns the link-failed box.
SubmitReaction SubmitLogic::onTaskMessage(int message, intptr_t wParam, intptr_t lParam) {
    switch (message) {
    case tasks::kNotifySubmitStage:
        if (wParam == 1) {
            showStagePassed(static_cast<int32_t>(lParam));
        } else {
            showStageFailed(static_cast<int32_t>(lParam));
        }
        return {};
    case tasks::kNotifyLoginNeeded:
        return {SubmitReaction::Kind::Login};
    case tasks::kNotifyLoginRefused:
        // A refusal shows a box only when wParam is 0; any other value returns no reaction.
        return wParam == 0 ? box(kTextAccessDenied, kAdviceNotAuthorised) : SubmitReaction{};
    default:
        break;
    }
    // The step outcomes show a box only for a failure.
    if (wParam == 1) {
        return {};
    }
    switch (message) {
    case tasks::kNotifySubmitReboot:
    case tasks::kNotifySubmitConfigured:
    case tasks::kNotifySubmitConfigure:
        // All three of these steps count as the configuration stage.
        showStageFailed(1);
        return box(kTextConfigureFailedBox, kAdviceConnectivity);
    case tasks::kNotifySubmitVerify:
        showStageFailed(2);
        return box(kTextLinkFailedBox, kAdviceWanSettings);
    case tasks::kNotifySubmitFinish:
        showStageFailed(2);
        return box(kTextVerifyFailedBox, kAdviceWanSettings);
    default:
        return {};
    }
}

SubmitReaction SubmitLogic::tick() {
    // Both ends of the submit stop the timer, and a stopped timer delivers no
    // tick that was already due: a tick always finds the task running.
    if (!view_.timerRunning) {
        return {};
    }
    elapsedMs_ += kSubmitTickMs;
    // The run ends on the first tick that brings elapsedMs_ past kSubmitTimeOutMs. At 200 ms per
    // tick, 3000 ticks reach exactly 600000, which is not past the limit, so the 3001st tick
    // (600200) ends it.
    if (elapsedMs_ > kSubmitTimeOutMs) {
        // showStageFailed() stops the timer, so this box comes back only once.
        showStageFailed(runningStage());
        return box(kTextTimeOut, kAdviceConnectivity, SubmitBoxIcon::Stop);
    }
    return {};
}

SubmitReaction SubmitLogic::next() const {
    if (status_ == kSubmitFailed) {
        return box(kTextNextOnFailure, kAdviceConnectivity, SubmitBoxIcon::Information);
    }
    if (status_ == kSubmitCompleted) {
        return {SubmitReaction::Kind::MoveOn};
    }
    // A running task reports to this page; it must not be left yet.
    return {};
}

// Only the animation flags change. The timer keeps running, so a run goes on counting while the
// page is hidden.
void SubmitLogic::hidden() {
    view_.animationShown = false;
    view_.animationRunning = false;
}

void SubmitLogic::show(int line1, int line2, int icon1, int icon2, int mark1, int mark2) {
    view_.line1Text = line1;
    view_.line2Text = line2;
    view_.icon1 = icon1;
    view_.icon2 = icon2;
    view_.mark1 = mark1;
    view_.mark2 = mark2;
}

void SubmitLogic::stopWork() {
    view_.timerRunning = false;
    view_.animationShown = false;
    view_.animationRunning = false;
}

// The stage a time-out interrupts: the verification once stage 1 has passed
// in this run, else the configuration. (The stage of the last result would
// mark a stage 1 that passed as failed.)
int32_t SubmitLogic::runningStage() const {
    return stage1Passed_ ? 2 : 1;
}

} // namespace orvane::apply
