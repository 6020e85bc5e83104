// What the task benchmarks share: router calls timed into one total, and
// rounds against routersim behind a cable in network namespaces of their own.
#pragma once

#include "router_behind_cable.h"
#include "session_log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>

namespace orvane::bench {

// Microseconds spent in the router calls wrapped by timed().
inline std::atomic<long long> gCallMicros{0};

template <typename R, typename... A>
std::function<R(A...)> timed(std::function<R(A...)> call) {
    return [call](A... args) {
        const auto start = std::chrono::steady_clock::now();
        R result = call(args...);
        gCallMicros += std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
        return result;
    };
}

// Runs `round` for 1..rounds as root in namespaces of its own with routersim
// (and these options) behind the cable pc0. 0 when every round returned 0.
inline int runRounds(int rounds, const std::vector<std::string> &routerOptions,
                     const std::function<int(int round)> &round) {
    tasks::setSessionLogToStandardError(false);
    test_support::Isolation net;
    net.freshSysfs = true;
    const int code = test_support::runIsolated(net, [&] {
        tasks::testing::RouterBehindCable router;
        if (!router.startRouterSim("pc0", routerOptions)) {
            std::fprintf(stderr, "routersim did not start behind the cable\n");
            return 2;
        }
        int failures = 0;
        for (int i = 1; i <= rounds; ++i) {
            failures += round(i);
        }
        return failures == 0 ? 0 : 1;
    });
    if (code == test_support::kSetupFailed) {
        std::fprintf(stderr, "the namespaces could not be built (root needed)\n");
    }
    return code;
}

} // namespace orvane::bench
