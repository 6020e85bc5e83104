// The network check page without widgets: its status, the pictures and texts
// of its two lines, the timer with the ten-minute limit, what each task
// notification shows, and the Next, Back and Enter rules.
#ifndef ORVANE_DETECT_NTW_CHECK_LOGIC_H
#define ORVANE_DETECT_NTW_CHECK_LOGIC_H

#include <cstdint>
#include <optional>

#include "detect_logic.h"
#include "messages.h"

namespace orvane::tasks {
struct AdapterState;
}

namespace orvane::detect {

enum NtwCheckStatus : int32_t {
    kCheckIdle = 0,
    kCheckRunning = 1,
    kCheckCompleted = 2,
    kCheckFailed = 3,
};

// Pictures (QVPNG ids).
inline constexpr int kPicChecking = 398; // status: idle or checking
inline constexpr int kPicCompleted = 467;
inline constexpr int kPicFailed = 466;
inline constexpr int kPicNoWiredAdapter = 473;
inline constexpr int kMarkPending = 422;
inline constexpr int kMarkPassed = 306;
inline constexpr int kMarkFailed = 303;
inline constexpr int kIconAdapter = 478;       // line 1 until step 1 has passed
inline constexpr int kIconAdapterPassed = 479; // line 1 once step 1 has passed
inline constexpr int kIconStatusRunning = 480; // line 2 while step 2 runs
inline constexpr int kIconStatus = 481;        // line 2 otherwise
inline constexpr int kCheckAnimationGif = 10334;

// Line texts (string ids).
inline constexpr int kTextCheckAdapter = 10265; // before the first check
inline constexpr int kTextCheckingAdapter = 10336;
inline constexpr int kTextAdapterEnabled = 10337;
inline constexpr int kTextAdapterFailed = 10338;
inline constexpr int kTextCheckStatus = 10339;
inline constexpr int kTextCheckingStatus = 10340;
inline constexpr int kTextStatusCompleted = 10341;
inline constexpr int kTextStatusFailed = 10335;

inline constexpr int kCheckTickMs = 200;
inline constexpr int kCheckTimeOutMs = 600000;

struct NtwCheckView {
    int statusPicture = kPicChecking;
    int mark1 = kMarkPending;
    int mark2 = kMarkPending;
    int icon1 = kIconAdapter;
    int icon2 = kIconStatus;
    int line1Text = kTextCheckAdapter;
    int line2Text = kTextCheckStatus;
    bool linesVisible = true;
    bool animationShown = false;
    bool animationRunning = false;
    bool timerRunning = false;
    // The button state last asked for; the widget asks the frame for it
    // after each call (see next() and back() for the order around a move).
    int buttonState = engine::kButtonsAllOff;
    bool operator==(const NtwCheckView &) const = default;
};

enum class BoxIcon { Warning, Stop };

// What the page does after its message box is closed.
enum class AfterBox {
    Nothing,         // the task goes on and reports the failed step itself
    FailStep2,       // the failure of step 2 is shown at once
    FailRunningStep, // the failure of the step under way is shown
};

// One row of the page's message box table. The caption is the product title.
struct TaskMessageBox {
    int headline = 0;
    int advice = 0;
    BoxIcon icon = BoxIcon::Warning;
    AfterBox then = AfterBox::Nothing;
    bool operator==(const TaskMessageBox &) const = default;
};

// The box a task notification raises, or nothing (9300 with success, 9301,
// 9312 and any other message raise none).
std::optional<TaskMessageBox> taskMessageBox(int message, intptr_t wParam, intptr_t lParam);
// The box of the ten-minute time-out; confirming it ends the wizard.
TaskMessageBox timeOutBox();

// What the widget does after handing the logic a notification or a tick.
struct NtwCheckReaction {
    enum class Kind {
        None,
        Box,   // show `box`; the view already shows the failure it leads to
        Login, // show the router login box; the task retries the refused query
    };
    Kind kind = Kind::None;
    TaskMessageBox box{};
    bool operator==(const NtwCheckReaction &) const = default;
};

class NtwCheckLogic {
public:
    NtwCheckLogic(tasks::AdapterState &adapters, TakeTable takeTable);

    const NtwCheckView &view() const { return view_; }
    int32_t status() const { return status_; }
    int32_t elapsedMs() const { return elapsedMs_; }
    int32_t currentStep() const { return currentStep_; }
    bool noWiredAdapter() const { return noWiredAdapter_; }

    // Page entered (after the widget's language check). True: start the
    // network check task now; false: no wired adapter, no task, and the
    // timer runs on towards the time-out.
    bool enter();

    // A notification from the network check task (the numbers of
    // notifications.h, with its two arguments).
    NtwCheckReaction onTaskMessage(int message, intptr_t wParam, intptr_t lParam);

    // Timer tick, every kCheckTickMs while the timer runs.
    NtwCheckReaction tick();

    // Next pressed. False: ignored (the check failed). True: the page is
    // reset; ask the frame for view().buttonState, then send Next.
    bool next();

    // Back pressed: the page is reset. When a value is given, set it as the
    // previous page first (a failed check leaves past the task pages). Then
    // send Back, then ask the frame for view().buttonState.
    std::optional<int32_t> back(bool cableGuide);

    // Enter acts as Next only on a completed check; otherwise it is swallowed.
    bool enterActsAsNext() const { return status_ == kCheckCompleted; }

    // The page was hidden: the animation stops and its control is hidden.
    void hidden();

    void showStepPassed(int32_t step);
    void showStepFailed(int32_t step);

private:
    void reset();
    void showPictures(int status, int mark1, int mark2, int icon1, int icon2);
    void showLines(int line1, int line2);
    void stopTimer();
    void stopAnimation();
    int32_t runningStep() const;

    tasks::AdapterState &adapters_;
    TakeTable takeTable_;
    NtwCheckView view_;
    int32_t status_ = kCheckIdle;
    int32_t elapsedMs_ = 0;
    int32_t currentStep_ = 1;
    bool noWiredAdapter_ = false;
    bool step1Passed_ = false;
};

} // namespace orvane::detect

#endif
