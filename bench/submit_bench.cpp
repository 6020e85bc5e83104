// The submit as the user waits for it: the real task with the real clock, the
// access library, the plug-in and the codec against routersim behind a cable,
// in network namespaces of their own. A network check finds the router
// first (not timed); then the submit writes, saves, reboots the router
// (silent for 3 s), waits for it and verifies the WAN link. Prints the wall
// time beside the pauses the submit prescribes and took (2 s after the save,
// 30 s after the reboot, and the pauses of its loops that this run needed)
// and the time spent in the router calls; the goal is at most 1 s above the
// pauses. Only the host address step's system configuration is left out: the
// cable's end holds its address already. Run it as root inside a private
// network namespace (the `bench_submit` target does), from the program folder.
#include "submit_task.h"
#include "task_bench.h"
#include "zrai_api.h"

#include <algorithm>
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
using WallClock = std::chrono::steady_clock;

// The real clock that also adds up the pauses the tasks take (their waits on
// the closing event); the heartbeat's waits are not pauses of the task.
class CountingClock final : public Clock {
public:
    void countPausesOn(Event *closing) {
        std::lock_guard lock(mutex_);
        closing_ = closing;
        total_ = {};
    }
    std::chrono::milliseconds total() {
        std::lock_guard lock(mutex_);
        return total_;
    }
    void sleep(std::chrono::milliseconds d) override { real_.sleep(d); }
    bool waitFor(Event &event, std::chrono::milliseconds d) override {
        {
            std::lock_guard lock(mutex_);
            if (&event == closing_) {
                total_ += d;
            }
        }
        return real_.waitFor(event, d);
    }

private:
    SystemClock real_;
    std::mutex mutex_;
    Event *closing_ = nullptr;
    std::chrono::milliseconds total_{};
};

class RecordingPage final : public Notifier {
public:
    void send(int message, intptr_t w, intptr_t l) override {
        std::lock_guard lock(mutex_);
        if (message == kNotifySubmitStage && w == 1 && l == 2) {
            submitted_ = true;
        }
        if (message == kNotifyCheckStep && w == 1 && l == 2) {
            checked_ = true;
        }
    }
    void post(int, intptr_t, intptr_t) override {}
    bool checked() {
        std::lock_guard lock(mutex_);
        return checked_;
    }
    bool submitted() {
        std::lock_guard lock(mutex_);
        return submitted_;
    }

private:
    std::mutex mutex_;
    bool checked_ = false;
    bool submitted_ = false;
};

int runOnce(int round) {
    RouterApi api = accessLibraryApi();
    api.assignPcIpAddr = [](int32_t, AdapterRecord *, int32_t) { return int32_t{0}; };
    api.netWorkInit = timed(api.netWorkInit);
    api.getRouterID = timed(api.getRouterID);
    api.cloneMacAddr = timed(api.cloneMacAddr);
    api.setBasicInfo = timed(api.setBasicInfo);
    api.setWlsBasicInfo = timed(api.setWlsBasicInfo);
    api.routerSave = timed(api.routerSave);
    api.routerReboot = timed(api.routerReboot);
    api.getLogicLinkStatus = timed(api.getLogicLinkStatus);
    api.setWanConn = timed(api.setWanConn);
    api.setConfigEnd = timed(api.setConfigEnd);
    api.takeAdapterTable = timed(api.takeAdapterTable);
    api.checkNetworkAliveByIndex = timed(api.checkNetworkAliveByIndex);

    auto clock = std::make_shared<CountingClock>();
    RouterContext context(api, clock);
    auto page = std::make_shared<RecordingPage>();
    TaskSettings settings;
    settings.defaultKey = deriveProtocolKey("pakorvintelum", "");
    settings.macClone = true;
    settings.wireless = true;
    NetworkCheckTask(context, settings, page);
    if (!page->checked()) {
        std::printf("round %d: the network check failed; no submit\n", round);
        return 1;
    }
    RouterData &data = context.data();
    data.basicWork.connType = CONN_TYPE_PPPOE;
    std::snprintf(data.basicWork.pppUser, sizeof data.basicWork.pppUser, "bench@isp");
    std::snprintf(data.wlsWork.ssid, sizeof data.wlsWork.ssid, "Bench %d", round);
    std::snprintf(data.cloneMac, sizeof data.cloneMac, "00-11-22-33-44-55");

    clock->countPausesOn(&context.closingEvent());
    gCallMicros = 0;
    const auto start = WallClock::now();
    SubmitTask(context, settings, page);
    const double wall = std::chrono::duration<double>(WallClock::now() - start).count();
    const double pauses = std::chrono::duration<double>(clock->total()).count();
    const double calls = static_cast<double>(gCallMicros.load()) / 1e6;
    CleanupTask(context, *page);

    std::printf("round %d: %s; wall %.3f s; prescribed pauses %.3f s (save %.0f s, reboot %.0f s, "
                "loops %.3f s); router calls %.3f s; above the pauses %.3f s (goal <= 1.000 s)\n",
                round, page->submitted() ? "submit succeeded" : "SUBMIT FAILED", wall, pauses,
                std::chrono::duration<double>(kSubmitSaveWait).count(),
                std::chrono::duration<double>(kSubmitRebootWait).count(),
                pauses - std::chrono::duration<double>(kSubmitSaveWait + kSubmitRebootWait).count(),
                calls, wall - pauses);
    return page->submitted() && wall - pauses <= 1.0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    return orvane::bench::runRounds(rounds, {"--quiet"}, runOnce);
}
