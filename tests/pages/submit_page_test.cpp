// The submit page inside the frame: the demonstration run to its end and
// Enter on to the page that follows, a real run against no router, each
// failure's box and lines with Back open, the login box, Access Denied and
// the ten-minute time-out. Its decisions are tested as tables in
// submit_logic_test; this checks the widget follows them.
#include "frame_fixture.h"

#include "qv_picture.h"
#include "submit_page.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTest>

namespace orvane::test {
namespace {

using namespace engine;
using pages::CCfgSubmit;

// The two profiles differ only in the EnableNtw=0 line, which turns the run into the
// demonstration.
constexpr char kRealRun[] = "[Global]\nLangSwitch=0\nLangId=1033\n";
constexpr char kDemonstration[] = "[Global]\nLangSwitch=0\nLangId=1033\nEnableNtw=0\n";

class SubmitPageTest : public FrameTest {
protected:
    // A new shell and frame for each entry, so each row of a table test starts from a frame it
    // does not share.
    CCfgSubmit *enter(const char *ini) {
        startShell(ini);
        makeFrame(allPages());
        // Shown first: the frame shows its first page when it appears.
        EXPECT_TRUE(QTest::qWaitFor([this] { return frame->isVisible(); }, 5000));
        NavRecord to{kPageCfgConfirm, kPageCfgConfirm, kPageCfgSubmit};
        frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
        EXPECT_EQ(frame->currentPage(), kPageCfgSubmit);
        return static_cast<CCfgSubmit *>(frame->page(kPageCfgSubmit));
    }
    bool nextEnabled() const { return frame->button(kIdNext)->isEnabled(); }
    bool backEnabled() const { return frame->button(kIdBack)->isEnabled(); }
    void pressEnter(QWidget *page) {
        // The key event is sent to the page itself, and sendEvent delivers it before returning, so
        // the checks that follow see its effect.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(page, &enter);
    }
    void finish() {
        // The clock is opened again and the tasks joined before the frame is destroyed; the
        // cleared boxes let the next row count from zero.
        clock->open();
        joinTasks();
        frame.reset();
        asked.clear();
    }
};

TEST_F(SubmitPageTest, DemonstrationCompletesAndEnterMovesOn) {
    // The wireless adapters are switched off before the submit, so the end of the test can check
    // that leaving the page turns them back on.
    router.adapters().wireless.beginSwitchOff();
    CCfgSubmit *page = enter(kDemonstration);
    EXPECT_EQ(page->line(0)->text(), QStringLiteral("Configuring router..."));
    EXPECT_EQ(page->line(1)->text(), QStringLiteral("Verify router settings"));
    EXPECT_TRUE(page->animation()->isVisible());
    EXPECT_FALSE(nextEnabled()) << "nothing may be pressed while the submit runs";
    EXPECT_FALSE(backEnabled());
    // Enter while the submit runs leaves the page, its lines and its buttons as they are.
    pressEnter(page);
    EXPECT_EQ(frame->currentPage(), kPageCfgSubmit) << "Enter while running";

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page->logic().status() == apply::kSubmitCompleted; }, 5000));
    EXPECT_EQ(page->line(0)->text(), QStringLiteral("Successfully configured router"));
    EXPECT_EQ(page->line(1)->text(), QStringLiteral("Verified router settings"));
    EXPECT_FALSE(page->animation()->isVisible());
    // The page's timer stops once the submit has completed, and only Next is enabled.
    EXPECT_FALSE(page->timerActive());
    EXPECT_TRUE(nextEnabled());
    EXPECT_FALSE(backEnabled()) << "a configured router is not configured back";
    EXPECT_TRUE(asked.empty());

    pressEnter(page);
    // Which page follows depends on the shell's qssPage feature.
    const int32_t following = shellObject->features().qssPage ? kPageQss : kPageStatusShow;
    EXPECT_EQ(frame->currentPage(), following);
    // Joining the tasks first lets any work started by leaving the page finish before the adapters
    // are checked.
    joinTasks();
    EXPECT_FALSE(router.adapters().wireless.switchedOff())
        << "the wireless adapters go back on when the submit is left";
}

// The real task with no router behind the access library: the PC's adapter
// cannot be found again, and stage 1 fails with its box.
TEST_F(SubmitPageTest, RealRunWithoutRouterFailsStage1) {
    CCfgSubmit *page = enter(kRealRun);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page->logic().status() == apply::kSubmitFailed; }, 5000));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, 10145);
    EXPECT_EQ(asked[0].text, 10307);
    // Masking with 0xF0 keeps only the icon part of the style, so the buttons in the style do not
    // affect the check.
    EXPECT_EQ(asked[0].style & 0xF0, kIconWarning);
    EXPECT_EQ(page->line(0)->text(), QStringLiteral("Failed to configure router"));
    EXPECT_FALSE(nextEnabled());
    EXPECT_TRUE(backEnabled());

    asked.clear();
    // Sent straight to the page, because the frame's Next button is disabled; the page answers
    // with an information box under another caption and stays.
    page->handleMessage(kMsgNext, 0, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, 10149);
    EXPECT_EQ(asked[0].text, 10307);
    EXPECT_EQ(asked[0].style & 0xF0, kIconInformation);
    EXPECT_EQ(frame->currentPage(), kPageCfgSubmit) << "Next on a failed submit stays";
    frame->pressBack();
    EXPECT_EQ(frame->currentPage(), kPageCfgConfirm);
}

// Notifications handed to the page while its task is parked: each shows its
// box through the services, and the page its failed stage with Back open.
TEST_F(SubmitPageTest, FailuresShowTheirBoxAndLeaveBackOpen) {
    struct Row {
        const char *name;
        bool stage1Passed;
        int message;
        int headline, advice;
        const char *line1, *line2;
    };
    const Row rows[] = {
        {"write refused", false, 9325, 10145, 10307, "Failed to configure router",
         "Verify router settings"},
        {"reboot refused", false, 9320, 10145, 10307, "Failed to configure router",
         "Verify router settings"},
        {"WAN link down", true, 9323, 10150, 10305, "Successfully configured router",
         "Failed to verify router settings"},
        {"no session for stage 2", true, 9326, 10146, 10305, "Successfully configured router",
         "Failed to verify router settings"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // With the clock closed the task is held, so the notifications below are the only thing
        // that moves the page on.
        clock->close();
        CCfgSubmit *page = enter(kDemonstration);
        if (row.stage1Passed) {
            // This message with these arguments marks stage 1 as passed, which the second line
            // shows before the failure comes in.
            page->handleMessage(9307, 1, 1);
            EXPECT_EQ(page->line(1)->text(), QStringLiteral("Verifing router settings..."));
        }
        page->handleMessage(row.message, 0, 0);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].caption, row.headline);
        EXPECT_EQ(asked[0].text, row.advice);
        EXPECT_EQ(asked[0].style & 0xF0, kIconWarning);
        // The task's own report after the failure must not bring a second box, and it sets the
        // lines of the failed stage.
        page->handleMessage(9307, 0, row.stage1Passed ? 2 : 1); // the task's own report
        EXPECT_EQ(asked.size(), 1u) << "one box per failure";
        EXPECT_EQ(page->line(0)->text(), QString::fromUtf8(row.line1));
        EXPECT_EQ(page->line(1)->text(), QString::fromUtf8(row.line2));
        EXPECT_FALSE(page->animation()->isVisible());
        EXPECT_FALSE(nextEnabled());
        EXPECT_TRUE(backEnabled());
        frame->pressBack();
        EXPECT_EQ(frame->currentPage(), kPageCfgConfirm);
        // finish() opens the clock and destroys the frame, so the next row's enter() builds both
        // again.
        finish();
    }
}

TEST_F(SubmitPageTest, LoginBoxAccessDeniedAndTimeOut) {
    clock->close();
    CCfgSubmit *page = enter(kDemonstration);
    // The first message only opens the login box, which the fixture counts; the second brings the
    // box the test name calls Access Denied.
    page->handleMessage(9312, 0, 0);
    EXPECT_EQ(loginBoxes, 1);
    page->handleMessage(9324, 0, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, 10147);
    EXPECT_EQ(asked[0].text, 10301);
    EXPECT_EQ(asked[0].style & 0xF0, kIconWarning);
    finish();

    clock->close();
    page = enter(kDemonstration);
    EXPECT_TRUE(page->timerActive());
    // 600000 / 200 gives 3000 ticks, each counted as 200 ms, so the loop runs through exactly ten
    // minutes and stops early only if a box appears.
    for (int i = 0; i < 600000 / 200 && asked.empty(); ++i) {
        page->tick();
    }
    EXPECT_TRUE(asked.empty()) << "the time-out came before ten minutes";
    // Tick 3001 is the first one past ten minutes, and it brings the time-out box with the Stop
    // icon.
    page->tick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, 10148);
    EXPECT_EQ(asked[0].text, 10307);
    EXPECT_EQ(asked[0].style & 0xF0, kIconStop) << "confirming the time-out ends the wizard";
    EXPECT_EQ(page->line(0)->text(), QStringLiteral("Failed to configure router"));
    EXPECT_FALSE(page->timerActive());
    // After the time-out the timer stops and Back is enabled again, as after any other failure.
    EXPECT_TRUE(backEnabled());
}

} // namespace
} // namespace orvane::test
