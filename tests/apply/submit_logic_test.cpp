// The submit page's decisions, without a widget: what each sequence of task
// notifications shows, which box it raises, the ten-minute time-out, and what
// Next, Back and Enter do in each state.
#include "notifications.h"
#include "submit_logic.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane::apply {
namespace {

using engine::kButtonsAllOff;
using engine::kButtonsBackOnly;
using engine::kButtonsNextOnly;
using Kind = SubmitReaction::Kind;
using namespace tasks;

// Builds one expected page state. One flag sets the animation's shown and running flags and the
// timer together, as they match in every state below.
SubmitView view(int status, int line1, int line2, int icon1, int icon2, int mark1, int mark2,
                bool running, int buttons) {
    SubmitView v;
    v.statusPicture = status;
    v.line1Text = line1;
    v.line2Text = line2;
    v.icon1 = icon1;
    v.icon2 = icon2;
    v.mark1 = mark1;
    v.mark2 = mark2;
    v.animationShown = v.animationRunning = v.timerRunning = running;
    v.buttonState = buttons;
    return v;
}

// `kStage1Passed` differs from `kEntered` by mark1 406 → 306. `kStage1Failed` has mark1 303 and
// `kStage2Failed` has mark2 303. Both failures and `kCompleted` stop running; the failures enable
// only Back, and `kCompleted` enables only Next.
const SubmitView kEntered = view(458, 10251, 10253, 478, 481, 422, 422, true, kButtonsAllOff);
const SubmitView kStage1Passed = view(458, 10257, 10255, 479, 480, 306, 422, true, kButtonsAllOff);
const SubmitView kCompleted = view(452, 10257, 10261, 479, 481, 306, 306, false, kButtonsNextOnly);
const SubmitView kStage1Failed =
    view(470, 10259, 10253, 479, 481, 303, 422, false, kButtonsBackOnly);
const SubmitView kStage2Failed =
    view(470, 10257, 10282, 479, 481, 306, 303, false, kButtonsBackOnly);

// One task notification. In the cases, wParam 1 goes with success and 0 with failure, and for
// `kNotifySubmitStage` the lParam is the stage.
struct Note {
    int message;
    intptr_t wParam, lParam;
};

// A page entered that has been handed these notifications; the reaction to
// the last one in `last`.
SubmitLogic afterNotes(const std::vector<Note> &notes, SubmitReaction *last = nullptr) {
    // `enter()` starts a run; `kEntered` is the state it leads to.
    SubmitLogic page;
    page.enter();
    for (const Note &n : notes) {
        const SubmitReaction reaction = page.onTaskMessage(n.message, n.wParam, n.lParam);
        // Overwritten for each notification, so only the last reaction survives. An empty list
        // leaves `last` as the caller made it.
        if (last != nullptr) {
            *last = reaction;
        }
    }
    return page;
}

// A box with the warning icon, made from two text ids.
SubmitReaction warning(int headline, int advice) {
    return {Kind::Box, {headline, advice, SubmitBoxIcon::Warning}};
}

// A login request only raises `Kind::Login` and leaves the view. A refused login gives a box while
// the status stays running, because the failure itself comes later from the task. Heartbeats and
// stages 0 or 7 change nothing.
TEST(SubmitPage, NotificationSequences) {
    struct Case {
        const char *name;
        std::vector<Note> notes;
        SubmitView expected;
        int status, stage;
        SubmitReaction last; // the reaction to the last notification
    };
    // In "stage 1 failure, then the task's stage result", the first notification raises the box.
    // The stage result that follows gives an empty reaction.
    const Case cases[] = {
        {"entered", {}, kEntered, kSubmitRunning, 1, {}},
        {"rebooted", {{kNotifySubmitReboot, 1, 0}}, kEntered, kSubmitRunning, 1, {}},
        {"stage 1 passed",
         {{kNotifySubmitReboot, 1, 0}, {kNotifySubmitConfigured, 1, 0}, {kNotifySubmitStage, 1, 1}},
         kStage1Passed,
         kSubmitRunning,
         1,
         {}},
        {"both stages passed",
         {{kNotifySubmitConfigured, 1, 0},
          {kNotifySubmitStage, 1, 1},
          {kNotifySubmitVerify, 1, 0},
          {kNotifySubmitFinish, 1, 2},
          {kNotifySubmitStage, 1, 2}},
         kCompleted,
         kSubmitCompleted,
         2,
         {}},
        {"a write failed",
         {{kNotifySubmitConfigure, 0, 0}},
         kStage1Failed,
         kSubmitFailed,
         1,
         warning(10145, 10307)},
        {"the reboot failed",
         {{kNotifySubmitReboot, 0, 0}},
         kStage1Failed,
         kSubmitFailed,
         1,
         warning(10145, 10307)},
        {"stage 1 failure, then the task's stage result",
         {{kNotifySubmitConfigure, 0, 1}, {kNotifySubmitStage, 0, 1}},
         kStage1Failed,
         kSubmitFailed,
         1,
         {}},
        {"WAN link down",
         {{kNotifySubmitStage, 1, 1}, {kNotifySubmitVerify, 0, 0}},
         kStage2Failed,
         kSubmitFailed,
         2,
         warning(10150, 10305)},
        {"session for stage 2 not opened",
         {{kNotifySubmitStage, 1, 1}, {kNotifySubmitFinish, 0, 0}},
         kStage2Failed,
         kSubmitFailed,
         2,
         warning(10146, 10305)},
        {"login box, the task goes on",
         {{kNotifySubmitStage, 1, 1}, {kNotifyLoginNeeded, 0, 0}},
         kStage1Passed,
         kSubmitRunning,
         1,
         {Kind::Login}},
        {"access denied: a box, the failure follows from the task",
         {{kNotifyLoginNeeded, 0, 0}, {kNotifyLoginRefused, 0, 0}},
         kEntered,
         kSubmitRunning,
         1,
         warning(10147, 10301)},
        {"the heartbeat's reports change nothing",
         {{kNotifyHeartbeat, 1, 0}, {kNotifyHeartbeat, 0, 0}},
         kEntered,
         kSubmitRunning,
         1,
         {}},
        {"stage of no meaning",
         {{kNotifySubmitStage, 1, 7}, {kNotifySubmitStage, 0, 0}},
         kEntered,
         kSubmitRunning,
         1,
         {}},
    };
    // Each case checks the view, status, stage and last reaction after its notifications.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubmitReaction last;
        const SubmitLogic page = afterNotes(c.notes, &last);
        EXPECT_EQ(page.view(), c.expected);
        EXPECT_EQ(page.status(), c.status);
        EXPECT_EQ(page.currentStage(), c.stage);
        EXPECT_EQ(last, c.last);
    }
}

// Running moves nowhere. Completed moves on with Next, allows Back, and lets Enter act as Next.
// Failed answers Next with an information box, allows Back, and keeps Enter from acting as Next.
TEST(SubmitPage, NextBackAndEnterByState) {
    struct Case {
        const char *name;
        std::vector<Note> notes;
        SubmitReaction next;
        bool back, enter;
    };
    const Case cases[] = {
        {"running: nothing moves", {}, {}, false, false},
        {"completed: Next moves on",
         {{kNotifySubmitStage, 1, 1}, {kNotifySubmitStage, 1, 2}},
         {Kind::MoveOn},
         true,
         true},
        {"failed: Next explains and stays",
         {{kNotifySubmitStage, 0, 1}},
         {Kind::Box, {10149, 10307, SubmitBoxIcon::Information}},
         true,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SubmitLogic page = afterNotes(c.notes);
        // The reaction to Next must match the case, including the ids and icon of any box.
        EXPECT_EQ(page.next(), c.next);
        EXPECT_EQ(page.back(), c.back);
        EXPECT_EQ(page.enterActsAsNext(), c.enter);
    }
}

// The box and the failure mark follow the stage under way. After stage 1 passes that is stage 2,
// so its mark fails while stage 1's stays passed.
TEST(SubmitPage, TimeOutFailsTheStageUnderWay) {
    struct Case {
        const char *name;
        std::vector<Note> notes;
        SubmitView expected;
    };
    const Case cases[] = {
        {"while configuring", {}, kStage1Failed},
        // The last result was stage 1's success: that line stays passed.
        {"while verifying", {{kNotifySubmitStage, 1, 1}}, kStage2Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubmitLogic page = afterNotes(c.notes);
        // `kSubmitTimeOutMs / kSubmitTickMs` ticks bring the elapsed time to exactly the limit,
        // 600000 ms, without a reaction.
        for (int i = 0; i < kSubmitTimeOutMs / kSubmitTickMs; ++i) {
            ASSERT_EQ(page.tick().kind, Kind::None) << "tick " << i;
        }
        EXPECT_EQ(page.elapsedMs(), 600000) << "ten minutes exactly is not yet too long";
        // The next tick passes the limit and raises one box with the stop icon.
        EXPECT_EQ(page.tick(), (SubmitReaction{Kind::Box, {10148, 10307, SubmitBoxIcon::Stop}}));
        EXPECT_EQ(page.view(), c.expected);
        EXPECT_EQ(page.status(), kSubmitFailed);
        // Once failed by the time-out, further ticks raise nothing.
        EXPECT_EQ(page.tick().kind, Kind::None) << "one box only";

        // The task goes on; a late result is shown as usual.
        page.onTaskMessage(kNotifySubmitStage, 1, 2);
        // A late stage 2 success still turns the failed page into a completed one.
        EXPECT_EQ(page.status(), kSubmitCompleted);
    }
}

// A second `enter()` must clear the view, the status, the elapsed time and the stage left by the
// first run.
TEST(SubmitPage, EnteringAgainStartsAfresh) {
    SubmitLogic page;
    page.enter();
    page.onTaskMessage(kNotifySubmitStage, 1, 1);
    // 100 ticks of elapsed time that `enter()` must wipe.
    for (int i = 0; i < 100; ++i) {
        page.tick();
    }
    // Stage 2 fails before the page is entered again.
    page.onTaskMessage(kNotifySubmitVerify, 0, 0);
    page.enter();
    EXPECT_EQ(page.view(), kEntered);
    EXPECT_EQ(page.status(), kSubmitRunning);
    EXPECT_EQ(page.elapsedMs(), 0);
    // A full time-out from zero, then one tick past it, to show the stage went back to 1.
    for (int i = 0; i < kSubmitTimeOutMs / kSubmitTickMs; ++i) {
        page.tick();
    }
    page.tick();
    EXPECT_EQ(page.view(), kStage1Failed) << "a new run starts with stage 1 under way";
}

} // namespace
} // namespace orvane::apply
