/*
 * Tests SingleInstance's claim on a named instance: the first copy acquires it, and a later copy
 * with the same name gets AnotherCopy and makes the first emit activationRequested. Once a window
 * is set, that request also brings a minimised or hidden window back. Names carry the process id,
 * so test runs that overlap use different instances. Further tests cover the instance being free
 * after its holder is destroyed, a lock path that cannot be created, and a folder that cannot hold
 * the instance, which yields Failed with error text.
 */
#include "single_instance.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace orvane::shell {
namespace {

using Outcome = SingleInstance::Outcome;

// Waits for the first copy to handle what a later one sent.
bool waitFor(const std::function<bool()> &condition) {
    QElapsedTimer clock;
    clock.start();
    // Polls for at most 5000 ms, handing the event loop 20 ms slices, because the first copy only
    // sees a request while events are processed.
    while (!condition() && clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Checks once more after the loop so a condition met in the last slice still counts; false
    // means the time ran out.
    return condition();
}

TEST(SingleInstance, ALaterCopyBringsTheFirstWindowForward) {
    const QString name = QStringLiteral("orvane-test-%1").arg(::getpid());
    SingleInstance first(name);
    ASSERT_EQ(first.acquire(), Outcome::First);
    int requests = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++requests; });

    {
        SingleInstance early(name);
        EXPECT_EQ(early.acquire(), Outcome::AnotherCopy)
            << "no window yet: the later copy still ends";
    }
    // The early copy's request is counted even though no window is set yet.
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
        EXPECT_EQ(later.acquire(), Outcome::AnotherCopy) << c.name;
        EXPECT_TRUE(waitFor([&] { return window.isVisible() && !window.isMinimized(); })) << c.name;
    }
    // One request from the early copy plus one for each of the two cases.
    EXPECT_EQ(requests, 3);
}

TEST(SingleInstance, TheInstanceIsFreeAgainWhenTheFirstCopyEnds) {
    const QString name = QStringLiteral("orvane-test-again-%1").arg(::getpid());
    {
        SingleInstance first(name);
        ASSERT_EQ(first.acquire(), Outcome::First);
    }
    SingleInstance next(name);
    EXPECT_EQ(next.acquire(), Outcome::First);
}

TEST(SingleInstance, LockThatCannotBeMadeIsNoRunningCopy) {
    // Something else occupies the lock file's path: no copy holds a lock.
    const QString name = QStringLiteral("orvane-test-nolock-%1").arg(::getpid());
    SingleInstance first(name);
    // Making a directory at this path means the lock file can never be created there.
    const QString lockPath = first.serverName() + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(lockPath));
    EXPECT_EQ(first.acquire(), Outcome::First) << "the local socket alone keeps the instance";
    int requests = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++requests; });
    {
        SingleInstance later(name);
        EXPECT_EQ(later.acquire(), Outcome::AnotherCopy) << "the socket still finds the first";
    }
    EXPECT_TRUE(waitFor([&] { return requests == 1; }));
    // mkpath left a real directory behind, so it is removed by hand.
    QDir(lockPath).removeRecursively();
}

TEST(SingleInstance, FolderThatCannotHoldTheInstanceIsAnError) {
    // The "/copy" suffix places the instance under a folder that does not exist.
    const QString name = QStringLiteral("orvane-test-missing-%1/copy").arg(::getpid());
    SingleInstance copy(name);
    EXPECT_EQ(copy.acquire(), Outcome::Failed) << "not taken for a running copy";
    EXPECT_FALSE(copy.errorText().isEmpty());
}

} // namespace
} // namespace orvane::shell
