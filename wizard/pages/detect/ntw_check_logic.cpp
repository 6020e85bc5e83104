/*
 * Turns the network check task's notifications and the page timer into view state for the check
 * page, with no widgets involved. taskMessageBox maps a notification to a message box row:
 * headline, advice, icon and what happens after the box. NtwCheckLogic::onTaskMessage handles step
 * reports and login requests itself, then applies that row's follow-up by marking step 2 or the
 * running step failed. enter() starts a run after reset(), tick() counts the elapsed time and
 * raises the time-out box, and next() and back() reset the page as it is left. Every visible
 * change goes through view_, which the widget reads after each call.
 */
#include "ntw_check_logic.h"

#include "notifications.h"
#include "router_session.h"

namespace orvane::detect {

namespace {

// Headline ids handed out in TaskMessageBox::headline, each paired below with an advice id from
// the next group.
constexpr int kTextAdapterDisabled = 10143;
constexpr int kTextLimitedConnectivity = 10141;
constexpr int kTextCableUnplugged = 10140;
constexpr int kTextAssignFailed = 10131;
constexpr int kTextSearchFailed = 10132;
constexpr int kTextCheckFailed = 10133;
constexpr int kTextWanCableUnplugged = 10300;
constexpr int kTextAccessDenied = 10147;
constexpr int kTextTimeOut = 10148;

// kAdviceConnectivity is shared by several rows, so changing it changes the advice for disabled
// adapters, unplugged cables, failed assignment and failed reads alike.
constexpr int kAdviceConnectivity = 10307;
constexpr int kAdviceDhcpServer = 10343;
constexpr int kAdviceModel = 10342;
constexpr int kAdviceWanPort = 10151;
constexpr int kAdviceNotAuthorised = 10301;

// Reasons of a failed host address step (the address assignment's results
// and the task's own checks).
constexpr intptr_t kReasonAdapterDisabled = 1;
constexpr intptr_t kReasonLimited = 2;
constexpr intptr_t kReasonNoLink = 4;
// A second disabled-adapter reason; it gets the same box as kReasonAdapterDisabled.
constexpr intptr_t kReasonAdapterDisabledToo = 17;

} // namespace

// Decides in two stages: a non-zero wParam rules out every message except the host address one,
// then the message picks the row. Only the host address row looks at lParam, and an unlisted
// reason falls to the generic failure. For example, lParam 8 gives kTextAssignFailed with
// kAdviceConnectivity and AfterBox::Nothing.
std::optional<TaskMessageBox> taskMessageBox(int message, intptr_t wParam, intptr_t lParam) {
    // The failure notifications carry wParam 0; the demonstration run sends
    // 9299 with 1 as a sign of life, which must not read as a failed query.
    if (message != tasks::kNotifyHostAddress && wParam != 0) {
        return std::nullopt;
    }
    switch (message) {
    case tasks::kNotifyHostAddress:
        // For the host address message, wParam 1 means success and raises no box; any other
        // wParam, 0 included, goes on to the reason switch.
        if (wParam == 1) {
            return std::nullopt;
        }
        switch (lParam) {
        case kReasonAdapterDisabled:
        case kReasonAdapterDisabledToo:
            return TaskMessageBox{kTextAdapterDisabled, kAdviceConnectivity};
        case kReasonLimited:
            return TaskMessageBox{kTextLimitedConnectivity, kAdviceDhcpServer};
        case kReasonNoLink:
            return TaskMessageBox{kTextCableUnplugged, kAdviceConnectivity};
        default:
            return TaskMessageBox{kTextAssignFailed, kAdviceConnectivity};
        }
    // These rows carry FailStep2, so onTaskMessage marks step 2 failed itself instead of waiting
    // for a step report.
    case tasks::kNotifyRouterNotFound:
        return TaskMessageBox{kTextSearchFailed, kAdviceModel, BoxIcon::Warning,
                              AfterBox::FailStep2};
    case tasks::kNotifyReadLanFailed:
    case tasks::kNotifyReadWanFailed:
    case tasks::kNotifyReadMacFailed:
    case tasks::kNotifyReadBasicFailed:
    case tasks::kNotifyReadWirelessFailed:
        return TaskMessageBox{kTextCheckFailed, kAdviceConnectivity, BoxIcon::Warning,
                              AfterBox::FailStep2};
    case tasks::kNotifyWanNoLink:
        return TaskMessageBox{kTextWanCableUnplugged, kAdviceWanPort, BoxIcon::Warning,
                              AfterBox::FailStep2};
    case tasks::kNotifyLoginRefused:
        // A refused login keeps AfterBox::Nothing, so the view stays as it is while the box shows.
        return TaskMessageBox{kTextAccessDenied, kAdviceNotAuthorised};
    default:
        return std::nullopt;
    }
}

// The caller picks the failed step from runningStep(); tick() does this right after building the
// box.
TaskMessageBox timeOutBox() {
    return {kTextTimeOut, kAdviceModel, BoxIcon::Stop, AfterBox::FailRunningStep};
}

NtwCheckLogic::NtwCheckLogic(tasks::AdapterState &adapters, TakeTable takeTable)
    : adapters_(adapters), takeTable_(std::move(takeTable)) {}

// Returns the page to its idle look and takes currentTable afresh through takeTable_, so enter()
// tests the adapter list as it is now. It clears step1Passed_ but leaves currentStep_ and
// noWiredAdapter_ as they were.
void NtwCheckLogic::reset() {
    stopTimer();
    elapsedMs_ = 0;
    showPictures(kPicChecking, kMarkPending, kMarkPending, kIconAdapter, kIconStatus);
    status_ = kCheckIdle;
    step1Passed_ = false;
    view_.buttonState = engine::kButtonsAllOff;
    retakeTable(adapters_.currentTable, takeTable_);
}

// reset() stops the timer, so the timer and animation are switched on only after it. With no wired
// adapter, the timer stays on and status_ stays kCheckRunning. tick() then raises the time-out box
// once elapsed time passes kCheckTimeOutMs, which is 600000 ms, or 3000 ticks of 200 ms.
bool NtwCheckLogic::enter() {
    reset();
    view_.timerRunning = true;
    status_ = kCheckRunning;
    view_.animationShown = true;
    view_.animationRunning = true;

    // Recomputed on every entry from the table reset() has just taken.
    noWiredAdapter_ = !hasWiredAdapter(adapters_.currentTable);
    if (noWiredAdapter_) {
        showPictures(kPicNoWiredAdapter, kMarkPending, kMarkPending, kMarkPending, kMarkPending);
        stopAnimation();
        view_.linesVisible = false;
        view_.buttonState = engine::kButtonsBackOnly;
        return false;
    }
    // Re-shows the lines, which the no-adapter branch of an earlier entry may have hidden.
    showPictures(kPicChecking, kMarkPending, kMarkPending, kIconAdapter, kIconStatus);
    view_.animationShown = true;
    view_.animationRunning = true;
    showLines(kTextCheckingAdapter, kTextCheckStatus);
    view_.linesVisible = true;
    view_.buttonState = engine::kButtonsAllOff;
    return true;
}

// Step 1 sets step1Passed_, which makes runningStep() blame step 2 for a later time-out. Step 2
// completes the check, stops the timer and animation, and enables all buttons. Any other step
// number changes nothing, not even currentStep_.
void NtwCheckLogic::showStepPassed(int32_t step) {
    if (step == 1) {
        showPictures(kPicChecking, kMarkPassed, kMarkPending, kIconAdapterPassed,
                     kIconStatusRunning);
        showLines(kTextAdapterEnabled, kTextCheckingStatus);
        step1Passed_ = true;
    } else if (step == 2) {
        showPictures(kPicCompleted, kMarkPassed, kMarkPassed, kIconAdapterPassed, kIconStatus);
        showLines(kTextAdapterEnabled, kTextStatusCompleted);
        stopAnimation();
        // elapsedMs_ is zeroed, and the time-out test in tick() is not reached again once the
        // timer is stopped.
        elapsedMs_ = 0;
        status_ = kCheckCompleted;
        stopTimer();
        view_.buttonState = engine::kButtonsAllOn;
    } else {
        return;
    }
    currentStep_ = step;
}

// Out-of-range steps are ignored. A failure of step 2 draws step 1's mark and icon as passed,
// whatever step1Passed_ holds.
void NtwCheckLogic::showStepFailed(int32_t step) {
    if (step != 1 && step != 2) {
        return;
    }
    currentStep_ = step;
    status_ = kCheckFailed;
    stopAnimation();
    stopTimer();
    // Only Back stays usable, and next() also refuses while status_ is kCheckFailed.
    view_.buttonState = engine::kButtonsBackOnly;
    if (step == 1) {
        showPictures(kPicFailed, kMarkFailed, kMarkPending, kIconAdapter, kIconStatus);
        showLines(kTextAdapterFailed, kTextCheckStatus);
    } else {
        showPictures(kPicFailed, kMarkPassed, kMarkFailed, kIconAdapterPassed, kIconStatus);
        showLines(kTextAdapterEnabled, kTextStatusFailed);
    }
}

// Step reports come first: wParam 1 means passed and any other value failed, with lParam as the
// step number. A login request returns the Login reaction without touching the view. For a box,
// the view is updated before returning, so the widget shows the box over the final failure state.
NtwCheckReaction NtwCheckLogic::onTaskMessage(int message, intptr_t wParam, intptr_t lParam) {
    if (message == tasks::kNotifyCheckStep) {
        if (wParam == 1) {
            showStepPassed(static_cast<int32_t>(lParam));
        } else {
            showStepFailed(static_cast<int32_t>(lParam));
        }
        return {};
    }
    if (message == tasks::kNotifyLoginNeeded) {
        return {NtwCheckReaction::Kind::Login};
    }
    const auto box = taskMessageBox(message, wParam, lParam);
    if (!box) {
        return {};
    }
    if (box->then == AfterBox::FailStep2) {
        showStepFailed(2);
    } else if (box->then == AfterBox::FailRunningStep) {
        showStepFailed(runningStep());
    }
    return {NtwCheckReaction::Kind::Box, *box};
}

// Each tick adds kCheckTickMs before any test, so the first tick reads 200 ms. A run that has
// completed or failed stops the timer here, which makes this its last counted tick.
NtwCheckReaction NtwCheckLogic::tick() {
    // A stopped timer delivers no tick that was already due.
    if (!view_.timerRunning) {
        return {};
    }
    elapsedMs_ += kCheckTickMs;
    if (status_ == kCheckCompleted) {
        view_.buttonState = engine::kButtonsAllOn;
        stopTimer();
    } else if (status_ == kCheckFailed) {
        view_.buttonState = engine::kButtonsBackOnly;
        stopTimer();
    }
    // With the 200 ms step, the limit is first passed on tick 3001, at 600200 ms. showStepFailed
    // then stops the timer, so the box is raised once.
    if (elapsedMs_ > kCheckTimeOutMs) {
        const TaskMessageBox box = timeOutBox();
        showStepFailed(runningStep());
        return {NtwCheckReaction::Kind::Box, box};
    }
    return {};
}

// A failed check blocks Next. Otherwise the page is reset for a later return, and all buttons are
// enabled for the frame to read.
bool NtwCheckLogic::next() {
    if (status_ == kCheckFailed) {
        return false;
    }
    reset();
    view_.buttonState = engine::kButtonsAllOn;
    return true;
}

// Only a failed check yields a page: the LED page when cableGuide is set, else the welcome page.
// Any other status returns no value.
std::optional<int32_t> NtwCheckLogic::back(bool cableGuide) {
    std::optional<int32_t> previous;
    if (status_ == kCheckFailed) {
        previous = cableGuide ? engine::kPageLed : engine::kPageWelcome;
    }
    reset();
    view_.buttonState = engine::kButtonsAllOn;
    return previous;
}

// Stops only the animation; the timer keeps running while the page is hidden.
void NtwCheckLogic::hidden() {
    stopAnimation();
}

void NtwCheckLogic::showPictures(int status, int mark1, int mark2, int icon1, int icon2) {
    view_.statusPicture = status;
    view_.mark1 = mark1;
    view_.mark2 = mark2;
    view_.icon1 = icon1;
    view_.icon2 = icon2;
}

void NtwCheckLogic::showLines(int line1, int line2) {
    view_.line1Text = line1;
    view_.line2Text = line2;
}

// Only clears the flag, which the widget reads and tick() checks first.
void NtwCheckLogic::stopTimer() {
    view_.timerRunning = false;
}

void NtwCheckLogic::stopAnimation() {
    view_.animationShown = false;
    view_.animationRunning = false;
}

// The step a time-out interrupts: the router step once the adapter step has
// passed in this run, else the adapter step (also when no wired adapter let
// the check begin).
int32_t NtwCheckLogic::runningStep() const {
    return step1Passed_ ? 2 : 1;
}

} // namespace orvane::detect
