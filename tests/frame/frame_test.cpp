// The frame over the program folder's packs: layout from the pictures, moves
// and their message order, buttons, keys, language change, closing.
#include "frame_fixture.h"

#include <QComboBox>
#include <QMouseEvent>

#include "qv_msgbox.h"

#include <QKeyEvent>
#include <QTest>
#include <atomic>
#include <thread>

namespace orvane::test {
namespace {

using namespace engine;

bool shown(QWidget *w) {
    return w->isVisibleTo(w->parentWidget());
}

// The frame's width is the header's alone, and its height stacks the header, one step picture and
// the button bar. The page area starts at the step picture's width to the right and the header's
// height down, and takes the size of picture 372.
TEST_F(FrameTest, LayoutComesFromThePictures) {
    startShell();
    makeFrame(allPages());
    const QSize header = shellObject->image(kImageHeader).size();
    // Picture 236 is the one stepImageId(1) returns in the page sequence tests, so any step
    // picture gives the height used here.
    const QSize step = shellObject->image(236).size();
    const QSize bar = shellObject->image(kImageButtonBar).size();
    EXPECT_EQ(frame->size(), QSize(header.width(), header.height() + step.height() + bar.height()));
    EXPECT_EQ(frame->pageArea(),
              QRect(QPoint(step.width(), header.height()), shellObject->image(372).size()));
    EXPECT_EQ(frame->page(kPageLed)->geometry(), frame->pageArea());
    EXPECT_EQ(frame->messageBoxSize(), shellObject->image(kImageMessageBox).size());
    // The pack's rectangles win over the computed places; Start shares Next's, Exit Finish's.
    const QRect back = shellObject->pack().rect(10042, QRect());
    const QRect next = shellObject->pack().rect(10043, QRect());
    const QRect finish = shellObject->pack().rect(10044, QRect());
    ASSERT_TRUE(back.isValid() && next.isValid() && finish.isValid());
    // Each expected geometry is the pack rectangle grown by one pixel to the right and down. For
    // example, QRect(10, 20, 80, 23) becomes an 81 by 24 geometry at the same corner.
    EXPECT_EQ(frame->button(kIdBack)->geometry(), back.adjusted(0, 0, 1, 1));
    EXPECT_EQ(frame->button(kIdStart)->geometry(), next.adjusted(0, 0, 1, 1));
    EXPECT_EQ(frame->button(kIdNext)->geometry(), next.adjusted(0, 0, 1, 1));
    EXPECT_EQ(frame->button(kIdExit)->geometry(), finish.adjusted(0, 0, 1, 1));
    EXPECT_EQ(frame->button(kIdFinish)->geometry(), finish.adjusted(0, 0, 1, 1));
    // The window title comes from text 10001 of the current pack, so it follows the language.
    EXPECT_EQ(frame->windowTitle(), shellObject->pack().text(10001));
}

TEST_F(FrameTest, OpensHiddenAndShowsCentredAfterTheDelay) {
    startShell();
    makeFrame(allPages());
    frame->show();
    // show() only starts the centring delay: right after it returns the frame must still be
    // hidden, and it has up to 2000 ms to appear.
    EXPECT_FALSE(frame->isVisible()) << "shown before the delay";
    EXPECT_TRUE(QTest::qWaitFor([this] { return frame->isVisible(); }, 2000));
    EXPECT_EQ(frame->currentPage(), kFirstPage);
    EXPECT_TRUE(shown(frame->page(kFirstPage)));
}

TEST_F(FrameTest, ForwardMoveSendsPrepareBeforeShowingAndLinksBack) {
    startShell();
    makeFrame(movesOnly());
    // The welcome, the four cabling pages, then the adapter page stand-in.
    for (int i = 0; i < 5; ++i) {
        frame->pressNext();
    }
    ASSERT_EQ(frame->currentPage(), kPageNtwAdapter);
    // The log also holds messages sent at registration, before any press. This keeps only the
    // adapter page's entries, in the order they arrived.
    std::vector<Logged> got;
    for (const Logged &l : log) {
        if (l.page == kPageNtwAdapter) {
            got.push_back(l);
        }
    }
    // Registration linked it (next 193, then its default); the move prepares it
    // while hidden, then tells it the page it came from once it shows.
    ASSERT_EQ(got.size(), 4u);
    // The test reads wParam 1 as a forward link and wParam 0 as the page the move came from;
    // got[3] is the only entry sent while the page is visible.
    EXPECT_EQ(got[0].message, kMsgLink);
    EXPECT_EQ(got[0].lParam, kLastPage);
    EXPECT_EQ(got[1].message, kMsgLink);
    EXPECT_EQ(got[1].wParam, 1);
    EXPECT_EQ(got[1].lParam, kPageNtwCheck);
    EXPECT_EQ(got[2].message, kMsgPrepare);
    EXPECT_FALSE(got[2].visible);
    EXPECT_EQ(got[3].message, kMsgLink);
    EXPECT_EQ(got[3].wParam, 0);
    EXPECT_EQ(got[3].lParam, kPageLed);
    EXPECT_TRUE(got[3].visible);
    // Once the move ends, the page left behind must be both hidden and disabled, and the step
    // counter follows the new page.
    EXPECT_EQ(frame->enteredFrom(), kPageLed);
    EXPECT_EQ(frame->currentStep(), 2);
    EXPECT_FALSE(shown(frame->page(kPageLed)));
    EXPECT_FALSE(frame->page(kPageLed)->isEnabled());
}

TEST_F(FrameTest, BackMovesPrepareOnlyTheTaskPages) {
    startShell();
    makeFrame(movesOnly());
    for (int i = 0; i < 7; ++i) {
        frame->pressNext(); // ... adapter page, network check, connection type
    }
    ASSERT_EQ(frame->currentPage(), kPageCntType);
    // Clearing the log leaves only the messages caused by this one back press.
    log.clear();
    frame->pressBack();
    EXPECT_EQ(frame->currentPage(), kPageNtwCheck);
    // A back move records no page it was entered from: enteredFrom reads 0, not the connection
    // type page.
    EXPECT_EQ(frame->enteredFrom(), 0);
    ASSERT_FALSE(log.empty());
    const bool preparedTarget = std::any_of(log.begin(), log.end(), [](const Logged &l) {
        return l.page == kPageNtwCheck && l.message == kMsgPrepare;
    });
    const bool preparedOther = std::any_of(log.begin(), log.end(), [](const Logged &l) {
        return l.page != kPageNtwCheck && l.message == kMsgPrepare;
    });
    EXPECT_TRUE(preparedTarget) << "going back to a task page runs its work again";
    EXPECT_FALSE(preparedOther) << "no page that is not shown may start its work";

    frame->pressBack(); // to the adapter page: also a task page
    frame->pressBack(); // to CLed: a plain page
    EXPECT_EQ(frame->currentPage(), kPageLed);
    // Four more backs walk the cabling pages down to the welcome page.
    frame->pressBack();
    frame->pressBack();
    frame->pressBack();
    frame->pressBack();
    EXPECT_EQ(frame->currentPage(), kFirstPage);
    // A back move to the welcome page does not restart the wizard.
    router.joinWorkers();
    EXPECT_TRUE(router.gate().isFree());
}

TEST_F(FrameTest, ButtonsPerPageAndPerState) {
    startShell();
    makeFrame(movesOnly());
    // Builds one digit per button in the order Start, Back, Next, Finish, Exit. For example,
    // "01101" means Back, Next and Exit are shown.
    auto visibleSet = [this] {
        std::string s;
        for (int id : {kIdStart, kIdBack, kIdNext, kIdFinish, kIdExit}) {
            s += shown(frame->button(id)) ? '1' : '0';
        }
        return s;
    };
    EXPECT_EQ(visibleSet(), "10001") << "first page: Start and Exit";
    frame->pressStart();
    EXPECT_EQ(visibleSet(), "01101") << "middle page: Back, Next, Exit";

    struct Case {
        int state;
        bool back, next, exit, navigation;
    };
    // State 10 enables Back and Exit but turns navigation off; state 1 enables Next and Exit with
    // navigation on. These are the same values the page sequence test checks without widgets.
    const Case cases[] = {{0, false, false, false, false},
                          {10, true, false, true, false},
                          {1, false, true, true, true},
                          {11, true, true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        // The button state travels in lParam of kMsgSetButtons, and each row is applied on top of
        // the one before it.
        frame->handleMessage(kMsgSetButtons, 0, c.state);
        EXPECT_EQ(frame->button(kIdBack)->isEnabled(), c.back);
        EXPECT_EQ(frame->button(kIdNext)->isEnabled(), c.next);
        EXPECT_EQ(frame->button(kIdExit)->isEnabled(), c.exit);
        EXPECT_EQ(frame->navigationEnabled(), c.navigation);
    }

    // Straight to the last page through a record of our own.
    NavRecord toLast{kPageLanCnt, kPageLanCnt, kLastPage};
    // kMsgNext takes the address of a NavRecord in lParam, cast to intptr_t. Its last member names
    // the target page, here the last one.
    frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&toLast));
    EXPECT_EQ(visibleSet(), "00010") << "last page: Finish only";
    EXPECT_EQ(frame->currentStep(), 4);
}

TEST_F(FrameTest, KeysOnFirstMiddleAndLastPage) {
    startShell();
    makeFrame(movesOnly());
    // Keeps the frame off the screen while it still receives the key events sent below.
    frame->setAttribute(Qt::WA_DontShowOnScreen);
    auto key = [this](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &press);
    };
    // F1 must neither move the wizard nor open a question box.
    key(Qt::Key_F1);
    EXPECT_EQ(frame->currentPage(), kFirstPage);
    EXPECT_TRUE(asked.empty());
    key(Qt::Key_Return); // Start
    EXPECT_EQ(frame->currentPage(), kPageLanCnt);

    frame->handleMessage(kMsgSetButtons, 0, kButtonsAllOff);
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
    EXPECT_EQ(frame->currentPage(), kPageLanCnt) << "state 0: Enter does nothing";
    EXPECT_TRUE(asked.empty()) << "state 0: Escape does nothing";

    frame->handleMessage(kMsgSetButtons, 0, kButtonsAllOn);
    // With navigation on, the keypad Enter acts like Return and moves to the next page.
    key(Qt::Key_Enter);
    EXPECT_EQ(frame->currentPage(), kPageWanCnt);
    // The scripted answer for the coming box is No, so the wizard must keep running and the dialog
    // must not end.
    answer = kResultNo;
    key(Qt::Key_Escape);
    ASSERT_EQ(asked.size(), 1u);
    // The exit question uses caption 10000, text 10215, and the Yes/No style with the information
    // icon.
    EXPECT_EQ(asked[0].caption, 10000);
    EXPECT_EQ(asked[0].text, 10215);
    EXPECT_EQ(asked[0].style, kStyleYesNo | kIconInformation);
    EXPECT_EQ(frame->result(), 0);
    EXPECT_EQ(restored, 0) << "No keeps the wizard running";

    NavRecord toLast{kPageWanCnt, kPageWanCnt, kLastPage};
    frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&toLast));
    key(Qt::Key_Escape);
    EXPECT_EQ(asked.size(), 1u) << "Escape on the last page does nothing";
    key(Qt::Key_Return); // Finish, without a question
    EXPECT_EQ(asked.size(), 1u);
    // The clean-up only runs once events are processed. After it the adapters have been restored
    // exactly once and the dialog ends as Accepted.
    settle();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(frame->result(), QDialog::Accepted);
}

TEST_F(FrameTest, PageKeysStayOnThePage) {
    startShell();
    makeFrame(movesOnly());
    frame->pressStart();
    CWizardPage *page = frame->page(kPageLanCnt);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The event goes to the page itself, not the frame, so this checks the page's own key
    // handling.
    QApplication::sendEvent(page, &escape);
    EXPECT_TRUE(asked.empty()) << "Escape inside a page is swallowed";
    frame->handleMessage(kMsgSetButtons, 0, kButtonsAllOff);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    EXPECT_EQ(frame->currentPage(), kPageLanCnt) << "a page with navigation off stays";
    frame->handleMessage(kMsgSetButtons, 0, kButtonsAllOn);
    QApplication::sendEvent(page, &enter);
    EXPECT_EQ(frame->currentPage(), kPageWanCnt) << "Enter is the page's Next";
}

TEST_F(FrameTest, ExitAsksOnceAndClosesThroughTheCleanup) {
    startShell();
    makeFrame(allPages());
    frame->pressStart();
    // duringBox runs while the first exit box is open. The second press it makes must not open
    // another box, which is why asked stays at one.
    duringBox = [this] { frame->pressExit(); }; // a second press while the box is open
    answer = kResultYes;
    frame->pressExit();
    EXPECT_EQ(asked.size(), 1u);
    // With Yes, the frame hides at once but its result stays 0 until the clean-up's message
    // arrives in settle().
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->result(), 0) << "the dialog ends only on the clean-up's message";
    settle();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(frame->result(), QDialog::Accepted);
    EXPECT_EQ(frame->page(kPageLanCnt), nullptr) << "the registry is freed";
    EXPECT_TRUE(router.gate().isFree());
}

// A task that waits in a notification to a page when the wizard ends must
// neither hang the end nor be handed to a page that is being freed. One row
// per way out; the stop box (also the network check's time-out box) ends
// synchronously on this thread.
TEST_F(FrameTest, EndingWhileATaskWaitsInANotificationDoesNotHang) {
    enum class Way { Exit, Finish, Reject, StopBox };
    for (Way way : {Way::Exit, Way::Finish, Way::Reject, Way::StopBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        log.clear();
        // Each row builds its own context and frame, so a closing state from the previous row
        // cannot leak into the next one.
        tasks::RouterContext context{tasks::RouterApi{}};
        startShell();
        frame = std::make_unique<engine::CWizardFrame>(*shellObject, context, movesOnly(),
                                                       fakeServices());
        frame->setAdapterRestore([this] { ++restored; });
        CWizardPage *page = frame->page(kPageNtwCheck);
        // The notifier asks the context whether the wizard is closing before it delivers anything.
        auto notifier =
            std::make_shared<WidgetNotifier>(page, [&context] { return context.closing(); });
        std::atomic<int> sent{0};
        // The worker's first send blocks, because this thread only sleeps and runs no events. The
        // second send comes after the ending has begun.
        context.startWorker([notifier, &sent] {
            notifier->send(9301, 1, 1); // blocks until this thread runs events
            ++sent;
            notifier->send(9301, 1, 2);
            ++sent;
        });
        // The sleep gives the worker time to queue its first send before the wizard starts to end.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        answer = kResultYes;
        switch (way) {
        case Way::Exit:
            frame->pressExit();
            break;
        case Way::Finish:
            frame->pressFinish();
            break;
        case Way::Reject:
            frame->reject();
            break;
        case Way::StopBox:
            engine::runStopCleanup(context); // returns only after the clean-up
            EXPECT_TRUE(context.gate().isFree());
            break;
        }
        // Running events here is what releases the blocked send. Both sends must then have
        // returned, and neither message may reach the page.
        settle(100);
        EXPECT_EQ(sent.load(), 2) << "the waiting task was not released";
        const bool handed =
            std::any_of(log.begin(), log.end(), [](const Logged &l) { return l.message == 9301; });
        EXPECT_FALSE(handed) << "a notification reached a page of an ending wizard";
        // The stop box row does not go through the frame, so its result and registry are not
        // checked.
        if (way != Way::StopBox) {
            EXPECT_EQ(frame->result(), QDialog::Accepted);
            EXPECT_EQ(frame->page(kPageNtwCheck), nullptr);
        }
        // The worker is joined before the frame is destroyed, so it is finished before its page
        // goes away.
        context.joinWorkers();
        frame.reset();
    }
}

// After Exit or Finish hid the frame, a second program copy asks it to show
// itself: the ending wizard stays hidden and still ends.
TEST_F(FrameTest, AnEndingFrameIsNeverShownAgain) {
    startShell();
    makeFrame(allPages());
    settle(400); // the first showing, after the centring delay
    ASSERT_TRUE(frame->isVisible());
    frame->pressFinish();
    EXPECT_FALSE(frame->isVisible());
    // Both show() and showNormal() are tried, and neither may make the ending frame visible again.
    frame->show();
    frame->showNormal();
    EXPECT_FALSE(frame->isVisible()) << "the wizard came back to life during its clean-up";
    settle();
    EXPECT_EQ(frame->result(), QDialog::Accepted);
}

TEST_F(FrameTest, MovingToAMissingPageIsFatal) {
    startShell();
    engine::PageFactories pages = programPages();
    // Removing the adapter page's factory leaves the page order pointing at a page that is never
    // created.
    pages.erase(kPageNtwAdapter);
    makeFrame(pages);
    for (int i = 0; i < 4; ++i) {
        frame->pressNext();
    }
    ASSERT_EQ(frame->currentPage(), kPageLed);
    // fatalText captures the fatal message from the press. The message names the number of the
    // page that could not be found.
    EXPECT_EQ(fatalText([this] { frame->pressNext(); }), "Page 194 is invalid!");
}

TEST_F(FrameTest, LanguageChangeRebuildsTextsPicturesAndLinks) {
    startShell();
    makeFrame(movesOnly());
    auto *welcome = static_cast<pages::CWelcome *>(frame->page(kFirstPage));
    QComboBox *list = welcome->languageList();
    ASSERT_TRUE(list->isVisibleTo(welcome));
    // The language list is filled from the packs in the program folder, so this test needs a
    // German pack to be present.
    const int german = list->findText(QStringLiteral("Deutsch"));
    ASSERT_GE(german, 0) << "the program folder has no German pack";
    const QString englishTitle = frame->windowTitle();
    const QImage englishLed = shellObject->image(456);

    list->setCurrentIndex(german);
    // setCurrentIndex does not emit activated, because Qt emits it only for user choices, so the
    // test emits the signal itself.
    emit list->activated(german);
    EXPECT_EQ(shellObject->currentLangId(), 1031);
    EXPECT_NE(frame->windowTitle(), englishTitle);
    EXPECT_EQ(frame->windowTitle(), shellObject->pack().text(10001));
    EXPECT_EQ(welcome->builtLangId(), 1031);
    EXPECT_EQ(list->currentText(), QStringLiteral("Deutsch"));

    // A later page catches up when it is entered.
    EXPECT_NE(frame->page(kPageLed)->builtLangId(), 1031);
    for (int i = 0; i < 4; ++i) {
        frame->pressNext();
    }
    EXPECT_EQ(frame->page(kPageLed)->builtLangId(), 1031);
    // Picture 456 is reloaded from the new pack, so it differs from the English copy taken before
    // the change.
    EXPECT_NE(shellObject->image(456), englishLed);
}

TEST_F(FrameTest, LanguageFixedBySettingsHidesTheList) {
    // LangSwitch=2 with LangId=1031 in the settings overrides the 1033 given to the shell and
    // hides the language list.
    startShell("[Global]\nLangSwitch=2\nLangId=1031\n", 1033);
    makeFrame(allPages());
    auto *welcome = static_cast<pages::CWelcome *>(frame->page(kFirstPage));
    EXPECT_FALSE(welcome->languageList()->isVisibleTo(welcome));
    EXPECT_EQ(shellObject->currentLangId(), 1031);
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

using namespace engine;

TEST_F(FrameTest, DraggedByItsBandsNotClosedByTheWindowManager) {
    startShell();
    makeFrame(allPages());
    frame->move(100, 100);
    const QPoint start = frame->pos();
    // Sends a left-button press at a point inside the frame, then a move with the button still
    // held, shifted by the given amount.
    auto drag = [this](QPoint local, QPoint by) {
        const QPoint global = frame->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &press);
        QMouseEvent move(QEvent::MouseMove, local + by, global + by, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &move);
    };
    drag(QPoint(300, 10), QPoint(30, 20)); // header band
    EXPECT_EQ(frame->pos(), start + QPoint(30, 20));
    drag(QPoint(10, frame->height() - 5), QPoint(15, -5)); // button bar
    // The moves add up: (30, 20) plus (15, -5) gives (45, 15) from the starting position.
    EXPECT_EQ(frame->pos(), start + QPoint(45, 15));

    // close() must refuse, and even after events run the adapters must not be restored.
    EXPECT_FALSE(frame->close()) << "Alt+F4 must not end the wizard without the clean-up";
    settle(50);
    EXPECT_EQ(restored, 0);
}

TEST_F(FrameTest, StopBoxRestoresAdaptersAndClosesTheSessionBeforeTheEnd) {
    startShell();
    std::unique_ptr<QDialog> program = createWizardFrame(*shellObject);
    tasks::RouterContext &process = tasks::RouterContext::process();
    // Marks a session as open, so the test can check that the stop box closed it.
    process.setHeartbeatRunning(true);
    int exitCode = -1;
    // The handler records the code the box's ending passes on. The scripted OK then answers the
    // stop box.
    CQvMsgBox::setExitHandler([&exitCode](int code) { exitCode = code; });
    CQvMsgBox::setScriptedAnswers({CQvMsgBox::Answer(kResultOk)});
    CQvMsgBox::message(program.get(), 10000, 10215, kStyleOk | kIconStop);
    // After OK the box must have ended with code 1, with the heartbeat stopped and the gate free.
    EXPECT_EQ(exitCode, 1);
    EXPECT_FALSE(process.heartbeatRunning()) << "the session was not closed before the end";
    EXPECT_TRUE(process.gate().isFree());
    // The exit handler and stop clean-up are process-wide, so they are cleared before the wizard
    // is destroyed.
    CQvMsgBox::setExitHandler({});
    CQvMsgBox::setStopCleanup({});
    program.reset();
}

} // namespace
} // namespace orvane::test
