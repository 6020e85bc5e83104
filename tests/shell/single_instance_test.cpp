#include "single_instance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace orvane::shell {
namespace {

// Waits for the first copy to handle what a later one sent.
bool waitFor(const std::function<bool()> &condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

TEST(SingleInstance, ALaterCopyBringsTheFirstWindowForward) {
    const QString name = QStringLiteral("orvane-test-%1").arg(::getpid());
    SingleInstance first(name);
    ASSERT_TRUE(first.acquire());
    int requests = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++requests; });

    {
        SingleInstance early(name);
        EXPECT_FALSE(early.acquire()) << "no window yet: the later copy still ends";
    }
    ASSERT_TRUE(waitFor([&] { return requests == 1; }));

    QWidget window;
    first.setWindow(&window);
    struct Case {
        const char *name;
        std::function<void()> arrange;
    } const cases[] = {
        {"minimised", [&] { window.showMinimized(); }},
        {"hidden", [&] { window.hide(); }},
    };
    for (const Case &c : cases) {
        c.arrange();
        QApplication::processEvents();
        SingleInstance later(name);
        EXPECT_FALSE(later.acquire()) << c.name;
        EXPECT_TRUE(waitFor([&] { return window.isVisible() && !window.isMinimized(); })) << c.name;
    }
    EXPECT_EQ(requests, 3);
}

TEST(SingleInstance, TheInstanceIsFreeAgainWhenTheFirstCopyEnds) {
    const QString name = QStringLiteral("orvane-test-again-%1").arg(::getpid());
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.acquire());
    }
    SingleInstance next(name);
    EXPECT_TRUE(next.acquire());
}

} // namespace
} // namespace orvane::shell
