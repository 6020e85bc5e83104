// The network check as the user waits for it: the real task with the real
// clock, the access library, the plug-in and the codec against routersim
// behind a cable, in network namespaces of its own. Prints the wall time
// beside the pauses the check prescribes (5 s + 10 s + 3 s) and the time spent
// in the router calls; the goal is at most 1 s above the pauses. Only the host
// address step's system configuration is left out: the cable's end holds its
// address already. Run it as root inside a private network namespace (the
// `bench` target does), from the program folder.
#include "router_tasks.h"
#include "task_bench.h"
#include "zrai_api.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

using namespace orvane::tasks;
using orvane::bench::gCallMicros;
using orvane::bench::timed;
using Clock = std::chrono::steady_clock;

class CountingPage final : public Notifier {
public:
    void send(int message, intptr_t w, intptr_t l) override {
        std::lock_guard lock(mutex_);
        notes_.push_back({message, static_cast<int>(w), static_cast<int>(l)});
    }
    void post(int, intptr_t, intptr_t) override {}
    bool succeeded() {
        std::lock_guard lock(mutex_);
        for (const auto &n : notes_) {
            if (n[0] == kNotifyCheckStep && n[1] == 1 && n[2] == 2) {
                return true;
            }
        }
        return false;
    }

private:
    std::mutex mutex_;
    std::vector<std::array<int, 3>> notes_;
};

int runOnce(int round) {
    RouterApi api = accessLibraryApi();
    api.assignPcIpAddr = [](int32_t, AdapterRecord *, int32_t) { return int32_t{0}; };
    api.netWorkInit = timed(api.netWorkInit);
    api.getRouterID = timed(api.getRouterID);
    api.getLanStatus = timed(api.getLanStatus);
    api.getWanStatus = timed(api.getWanStatus);
    api.getMacAddr = timed(api.getMacAddr);
    api.getBasicInfo = timed(api.getBasicInfo);
    api.getWlsBasicInfo = timed(api.getWlsBasicInfo);
    api.getPhLinkStatus = timed(api.getPhLinkStatus);
    api.loadLibraryByCommID = timed(api.loadLibraryByCommID);
    api.searchSupportedProID = timed(api.searchSupportedProID);
    gCallMicros = 0;

    RouterContext context(api, std::make_shared<SystemClock>());
    auto page = std::make_shared<CountingPage>();
    TaskSettings settings;
    settings.defaultKey = deriveProtocolKey("pakorvintelum", "");
    settings.macClone = true;
    settings.wireless = true;

    const auto start = Clock::now();
    NetworkCheckTask(context, settings, page);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    CleanupTask(context, *page);

    const double pauses =
        std::chrono::duration<double>(kCheckStartWait + kCheckSearchWait + kCheckReadWait).count();
    const double calls = static_cast<double>(gCallMicros.load()) / 1e6;
    std::printf("round %d: %s; wall %.3f s; prescribed pauses %.3f s; router calls %.3f s; "
                "above the pauses %.3f s (goal <= 1.000 s)\n",
                round, page->succeeded() ? "check succeeded" : "CHECK FAILED", wall, pauses, calls,
                wall - pauses);
    return page->succeeded() && wall - pauses <= 1.0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    return orvane::bench::runRounds(rounds, {"--quiet"}, runOnce);
}
