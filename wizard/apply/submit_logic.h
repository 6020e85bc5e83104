// The submit page without widgets: its status, the pictures and texts of its
// two stage lines, the timer with the ten-minute limit, what each notification
// of the submit task shows, and the Next, Back and Enter rules.
#ifndef ORVANE_APPLY_SUBMIT_LOGIC_H
#define ORVANE_APPLY_SUBMIT_LOGIC_H

#include <cstdint>

#include "messages.h"

namespace orvane::apply {

enum SubmitStatus : int32_t {
    kSubmitIdle = 0,
    kSubmitRunning = 1,
    kSubmitCompleted = 2,
    kSubmitFailed = 3,
};

// Pictures (QVPNG ids).
inline constexpr int kPicSubmitting = 458; // status: idle or running
inline constexpr int kPicSubmitted = 452;
inline constexpr int kPicSubmitFailed = 470;
inline constexpr int kIconConfigure = 478;     // line 1 until a stage result
inline constexpr int kIconConfigureDone = 479; // line 1 once a stage result arrived
inline constexpr int kIconVerifyRunning = 480; // line 2 while stage 2 runs
inline constexpr int kIconVerify = 481;        // line 2 otherwise
inline constexpr int kMarkStagePending = 422;
inline constexpr int kMarkStagePassed = 306;
inline constexpr int kMarkStageFailed = 303;
inline constexpr int kSubmitAnimationGif = 10334;

// Line texts (string ids).
inline constexpr int kTextConfiguring = 10251;
inline constexpr int kTextVerify = 10253;
inline constexpr int kTextVerifying = 10255;
inline constexpr int kTextConfigured = 10257;
inline constexpr int kTextConfigureFailed = 10259;
inline constexpr int kTextVerified = 10261;
inline constexpr int kTextVerifyFailed = 10282;

inline constexpr int kSubmitTickMs = 200;
inline constexpr int kSubmitTimeOutMs = 600000;

struct SubmitView {
    int statusPicture = kPicSubmitting;
    int icon1 = kIconConfigure;
    int icon2 = kIconVerify;
    int mark1 = kMarkStagePending;
    int mark2 = kMarkStagePending;
    int line1Text = kTextConfiguring;
    int line2Text = kTextVerify;
    bool animationShown = false;
    bool animationRunning = false;
    bool timerRunning = false;
    // The button state last asked for; the widget asks the frame for it after
    // every call that changes it.
    int buttonState = engine::kButtonsAllOff;
    bool operator==(const SubmitView &) const = default;
};

enum class SubmitBoxIcon { Information, Warning, Stop };

// A box of the page; its caption is the product title.
struct SubmitBox {
    int headline = 0;
    int advice = 0;
    SubmitBoxIcon icon = SubmitBoxIcon::Warning;
    bool operator==(const SubmitBox &) const = default;
};

// What the widget does after handing the logic a notification, a tick or a key.
struct SubmitReaction {
    enum class Kind {
        None,
        Box,    // show `box`; the view already shows what led to it
        Login,  // show the router login box; the task retries the refused call
        MoveOn, // switch the wireless adapters back on and go to the next page
    };
    Kind kind = Kind::None;
    SubmitBox box{};
    bool operator==(const SubmitReaction &) const = default;
};

class SubmitLogic {
public:
    const SubmitView &view() const { return view_; }
    int32_t status() const { return status_; }
    int32_t elapsedMs() const { return elapsedMs_; }
    int32_t currentStage() const { return currentStage_; }

    // Page entered (after the widget's language check): the task starts now.
    void enter();

    // A notification of the submit task (the numbers of notifications.h).
    SubmitReaction onTaskMessage(int message, intptr_t wParam, intptr_t lParam);

    // Timer tick, every kSubmitTickMs while the timer runs.
    SubmitReaction tick();

    // Next pressed: a box on a failed submit, the move once it completed,
    // nothing while it runs.
    SubmitReaction next() const;
    // Back pressed: true when the page may go back (not while the task runs).
    bool back() const { return status_ != kSubmitRunning; }
    // Enter acts as Next only on a completed submit; otherwise it is swallowed.
    bool enterActsAsNext() const { return status_ == kSubmitCompleted; }

    // The page was hidden: the animation stops and its control is hidden.
    void hidden();

    void showStagePassed(int32_t stage);
    void showStageFailed(int32_t stage);

private:
    void show(int line1, int line2, int icon1, int icon2, int mark1, int mark2);
    void stopWork();
    int32_t runningStage() const;

    SubmitView view_;
    int32_t status_ = kSubmitIdle;
    int32_t elapsedMs_ = 0;
    int32_t currentStage_ = 1;
    bool stage1Passed_ = false;
};

} // namespace orvane::apply

#endif
