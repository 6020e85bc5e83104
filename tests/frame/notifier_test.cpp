// The bridge from worker threads to windows: a sent message is handled
// before the worker goes on, a posted one later, a window that is gone
// receives nothing and blocks nobody.
#include "message_target.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orvane::engine {
namespace {

class Window final : public QWidget, public MessageTarget {
public:
    intptr_t handleMessage(int message, intptr_t w, intptr_t l) override {
        EXPECT_EQ(QThread::currentThread(), thread()) << "handled off the user-interface thread";
        received.push_back({message, static_cast<int>(w), static_cast<int>(l)});
        return 0;
    }
    std::vector<std::array<int, 3>> received;
};

TEST(WidgetNotifier, SendWaitsForTheWindowPostDoesNot) {
    Window window;
    WidgetNotifier notifier(&window);
    std::atomic<int> step{0};
    std::thread worker([&] {
        notifier.send(9301, 1, 2);
        // The window has handled the message by the time send returns.
        step = window.received.size() == 1 ? 1 : -1;
        notifier.post(9310, 1, 0);
        step = 2;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return step.load() == 2; }, 5000));
    worker.join();
    EXPECT_EQ(step.load(), 2);
    QApplication::processEvents();
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[0], (std::array<int, 3>{9301, 1, 2}));
    EXPECT_EQ(window.received[1], (std::array<int, 3>{9310, 1, 0}));
}

TEST(WidgetNotifier, GoneWindowReceivesNothing) {
    auto window = std::make_unique<Window>();
    WidgetNotifier notifier(window.get());
    notifier.post(9310, 1, 0);
    window.reset(); // the queued message must not reach a destroyed window
    QApplication::processEvents();
    std::thread worker([&] { notifier.send(9301, 1, 1); });
    worker.join(); // would hang if send waited for a window that is gone
    SUCCEED();
}

// The wizard ends while a task waits in a notification: the waiting one is
// released undelivered as soon as the event loop runs, later ones return at
// once, and the window may go in between without being touched.
TEST(WidgetNotifier, ClosingReleasesAWaitingTaskAndDeliversNothingMore) {
    auto window = std::make_unique<Window>();
    std::atomic<bool> closing{false};
    WidgetNotifier notifier(window.get(), [&closing] { return closing.load(); });
    std::atomic<int> sent{0};
    std::thread worker([&] {
        notifier.send(9301, 1, 1); // waits: nobody runs the event loop yet
        sent = 1;
        notifier.send(9301, 1, 2); // after closing: returns at once
        notifier.post(9309, 1, 0);
        sent = 2;
    });
    // The first notification is queued and the worker waits for it (no
    // event loop runs while this thread sleeps).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sent.load(), 0);
    closing = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent.load() == 2; }, 5000))
        << "a task waiting in a notification kept the ending wizard waiting";
    worker.join();
    QApplication::processEvents();
    EXPECT_TRUE(window->received.empty()) << "a closing wizard's page was handed a notification";
}

TEST(WidgetNotifier, ClosingKeepsAQueuedMessageFromAPage) {
    Window window;
    std::atomic<bool> closing{false};
    WidgetNotifier notifier(&window, [&closing] { return closing.load(); });
    notifier.post(9301, 0, 2);
    closing = true; // the page is about to go: what it had queued is dropped
    QApplication::processEvents();
    EXPECT_TRUE(window.received.empty());
}

} // namespace
} // namespace orvane::engine
