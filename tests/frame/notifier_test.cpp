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

} // namespace
} // namespace orvane::engine
