// The router session as the wizard's tasks see it: the process-wide router
// data, the task gate, the heartbeat, and the routines that end a session.
#ifndef ORVANE_TASKS_ROUTER_SESSION_H
#define ORVANE_TASKS_ROUTER_SESSION_H

#include "clock.h"
#include "notifications.h"
#include "wireless_state.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "adapter_inventory.h"
#include "router_records.h"

namespace orvane::tasks {

inline constexpr int32_t kEndConfigTimeoutMs = 8000;

// The access library's exports the session routines use. Defaults are the
// library's own; tests put a scripted router behind them.
struct RouterApi {
    int32_t (*isNetWorkInit)() = nullptr;
    int32_t (*netWorkClean)() = nullptr;
    int32_t (*isLibraryLoaded)() = nullptr;
    int32_t (*unloadLibrary)() = nullptr;
    int32_t (*setConfigEnd)(int32_t timeoutMs) = nullptr;
    int32_t (*heartBeat)(int32_t timeoutMs) = nullptr;
};

// The access library's exports (all null when the program is built without it).
RouterApi accessLibraryApi();

// An event used as a lock: set means free. Only one clean-up at a time may
// close the session.
class RouterTaskGate {
public:
    RouterTaskGate() : free_(true) {}
    // Waits without limit until the gate is free and takes it.
    void acquire();
    void release();
    bool isFree() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool free_;
};

// The PC adapter tables the detection pages and tasks share: the table taken
// when the wizard started (the wireless adapters switched off are those of
// this table), the current table, and the two copies of the chosen adapter.
struct AdapterState {
    detect::AdapterTable startupTable;
    detect::AdapterTable currentTable;
    AdapterRecord selected[2] = {};
    WirelessState wireless;
};

// The router data of the wizard. The working copies are what the settings
// pages edit; the read copies what the router reported.
struct RouterData {
    BasicInfo basicRead{};
    BasicInfo basicWork{};
    WlsBasicInfo wlsRead{};
    WlsBasicInfo wlsWork{};
    LanStatus lanStatus{};
    char wanMac[256] = {};
    char factoryMac[256] = {};
    char cloneMac[256] = {};
    int32_t physicalLink = 0;
    int32_t logicalLink = 0;
    uint32_t routerId = 0;
    uint32_t savedRouterId = 0;
};

class RouterContext {
public:
    explicit RouterContext(RouterApi api = accessLibraryApi(),
                           std::shared_ptr<Clock> clock = std::make_shared<SystemClock>());
    ~RouterContext();
    RouterContext(const RouterContext &) = delete;
    RouterContext &operator=(const RouterContext &) = delete;

    // The context of the program (the access library behind it).
    static RouterContext &process();

    RouterApi &api() { return api_; }
    Clock &clock() { return *clock_; }
    RouterTaskGate &gate() { return gate_; }
    RouterData &data() { return data_; }
    AdapterState &adapters() { return adapters_; }

    // Heartbeat switch: on resets the stop event and marks it running; off
    // wakes the heartbeat and marks it stopped.
    void setHeartbeatRunning(bool on);
    bool heartbeatRunning() const { return heartbeatRunning_.load() != 0; }
    Event &heartbeatStop() { return heartbeatStop_; }

    // Ends the configuration and closes the session if one is open, unloads
    // the plug-in, stops the heartbeat.
    void closeRouterSession();

    // The wizard is ending: from now on tasks stop at their next step and
    // their notifications return undelivered. Idempotent, any thread.
    void beginClosing() { closing_.store(true); }
    bool closing() const { return closing_.load(); }

    // Runs work on a worker thread that the context joins before it goes
    // away (or in joinWorkers), so no task outlives the objects it uses.
    void startWorker(std::function<void()> work);
    // Waits for every worker started so far.
    void joinWorkers();

private:
    RouterApi api_;
    std::shared_ptr<Clock> clock_;
    RouterTaskGate gate_;
    RouterData data_;
    AdapterState adapters_;
    // Written by the heartbeat thread and by closeRouterSession on others.
    std::atomic<int32_t> heartbeatRunning_{0};
    std::atomic<bool> closing_{false};
    Event heartbeatStop_{false};
    std::mutex workersMutex_;
    std::vector<std::thread> workers_;
};

// Switches the wireless adapters the welcome page switched off on again
// (waits for a switching-off under way; does nothing when none was started).
void restoreWirelessAdapters(RouterContext &context);

// Closes any session under the gate, then posts kNotifyCleanupDone (1, 0).
void CleanupTask(RouterContext &context, Notifier &notifier);

// CleanupTask on a worker thread. The notifier must stay valid until the task
// has posted; a shared one keeps itself alive.
void startCleanupTask(RouterContext &context, std::shared_ptr<Notifier> notifier);

} // namespace orvane::tasks

#endif
