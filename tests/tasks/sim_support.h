// What the tests against routersim behind a cable share: the access library
// with only the host address step left out, a clock that shortens pauses and
// reply time-outs apart, and a run in network namespaces of its own.
#pragma once

#include "netns.h"
#include "router_session.h"
#include "session_log.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace orvane::tasks::testing {

// Pauses and reply time-outs shortened apart: a test may want pauses of a few
// milliseconds while replies still get time to come.
class TestClock final : public Clock {
public:
    TestClock(int pauseDivisor, int replyDivisor)
        : pauseDivisor_(pauseDivisor), replyDivisor_(replyDivisor) {}
    void sleep(std::chrono::milliseconds d) override {
        std::this_thread::sleep_for(d / pauseDivisor_);
    }
    bool waitFor(Event &event, std::chrono::milliseconds d) override {
        return event.waitFor(d / pauseDivisor_);
    }
    int32_t replyTimeout(int32_t ms) const override { return ms / replyDivisor_; }

private:
    int pauseDivisor_;
    int replyDivisor_;
};

// The library's exports. The host address step's system configuration is
// left out (it could reach for the machine's network manager): the PC's
// adapters hold their addresses already.
inline RouterApi libraryApi() {
    RouterApi api = accessLibraryApi();
    api.assignPcIpAddr = [](int32_t, AdapterRecord *, int32_t) { return int32_t{0}; };
    return api;
}

// Runs body in a namespace of its own (fresh sysfs, so the adapter inventory
// sees only its cables); gtest failures inside fail the test.
inline void isolated(const std::function<void()> &body) {
    test_support::Isolation net;
    net.freshSysfs = true;
    const int code = test_support::runIsolated(net, [&body] {
        setSessionLogToStandardError(false);
        body();
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    ASSERT_NE(code, test_support::kSetupFailed) << "the namespaces could not be built";
    EXPECT_EQ(code, 0);
}

} // namespace orvane::tasks::testing
