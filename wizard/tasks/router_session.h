// The router session as the wizard's tasks see it: the process-wide router
// data, the task gate, the heartbeat, the workers, and the routines that end
// a session.
//
// Ending the wizard must never wait for a worker that is blocked in a
// notification to a page (the page's thread is the one that ends the wizard).
// So: beginClosing() makes every task stop at its next step and every later
// notification return unsent; the heartbeat runs on a detached thread nobody
// waits for; and only the clean-up task is waited for. A router call a task
// has in flight is the one thing a close waits for (at most its time-outs),
// since the plug-in must not be unloaded under it.
#ifndef ORVANE_TASKS_ROUTER_SESSION_H
#define ORVANE_TASKS_ROUTER_SESSION_H

#include "clock.h"
#include "diagnosis.h"
#include "notifications.h"
#include "protocol_key.h"
#include "router_api.h"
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
inline constexpr int32_t kHeartbeatTimeoutMs = 1000;
inline constexpr std::chrono::milliseconds kHeartbeatFirstWait{5000};
inline constexpr std::chrono::milliseconds kHeartbeatPeriod{30000};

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
    // The adapter page's choice: 1 asks for an automatic address, 0 for the
    // static values of the second selected copy.
    int32_t automaticAddress = 1;
};

// The router data of the wizard. The working copies are what the settings
// pages edit; the read copies what the router reported.
struct RouterData {
    Credentials credentials;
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
    // The identifier of the last discovery (-1 while one is under way), and
    // the one saved by the search that found the router.
    uint32_t routerId = 0;
    uint32_t savedRouterId = 0;
    // The verdict of the diagnosis that ran before the last failure box of a
    // check or a verification; the page that shows the box reads it.
    DiagnosisVerdict diagnosis = DiagnosisVerdict::None;
    // The submit began writing: the router may no longer hold what was read,
    // and the read copies are what a restore writes back.
    bool submitWrote = false;
    // Whether the submit wrote a clone address (the restore then writes the
    // WAN address that was read back).
    bool submitClonedMac = false;
};

class RouterContext {
public:
    explicit RouterContext(RouterApi api = accessLibraryApi(),
                           std::shared_ptr<Clock> clock = std::make_shared<SystemClock>());
    // Begins closing and waits for the workers and the heartbeat: only for
    // contexts of tests, which release whatever they block on first.
    ~RouterContext();
    RouterContext(const RouterContext &) = delete;
    RouterContext &operator=(const RouterContext &) = delete;

    // The context of the program (the access library behind it). Never
    // destroyed, so a heartbeat still running as the process ends finds it.
    static RouterContext &process();

    RouterApi &api() { return api_; }
    Clock &clock() { return *clock_; }
    RouterTaskGate &gate() { return gate_; }
    RouterData &data() { return data_; }
    AdapterState &adapters() { return adapters_; }

    // The wizard is ending: every task stops at its next step, pauses end at
    // once, notifications are no longer sent, no heartbeat starts. Idempotent,
    // from any thread; there is no way back.
    void beginClosing();
    bool closing() const { return closing_.load(); }
    Event &closingEvent() { return closingEvent_; }

    // A task's pause through the clock: true when it ran its full length,
    // false when the wizard began closing (it then ends at once).
    bool pause(std::chrono::milliseconds duration);

    // Sends a notification (and logs it) unless the wizard is closing or there
    // is no page to send to. True when the task may go on: sent, and still not
    // closing once the page had handled it.
    bool send(Notifier *notifier, int message, intptr_t wParam, intptr_t lParam);
    // Posts (and logs) a notification; posting never blocks, so it goes even
    // while closing.
    void post(Notifier *notifier, int message, intptr_t wParam, intptr_t lParam);

    // A task's call of the access library, kept apart from a closing of the
    // session. Never hold it across a notification or a pause.
    template <typename Call>
    auto call(Call &&c) {
        std::lock_guard lock(sessionMutex_);
        return c(api_);
    }

    // Heartbeat switch: on resets the stop event and marks it running; off
    // wakes the heartbeat and marks it stopped. On does nothing once closing.
    void setHeartbeatRunning(bool on);
    bool heartbeatRunning() const { return heartbeatRunning_.load() != 0; }
    Event &heartbeatStop() { return heartbeatStop_; }
    // SetHeartbeatRunning(on) and the heartbeat on a new, detached thread that
    // owns its notifier. A heartbeat started earlier ends at its next step.
    void startHeartbeat(std::shared_ptr<Notifier> notifier);

    // Ends the configuration and closes the session if one is open, unloads
    // the plug-in, stops the heartbeat. When the heartbeat is inside its call
    // right now, the close and unload are left to it (it does them as soon as
    // the call returns), so closing never waits for the heartbeat.
    void closeRouterSession();
    // Waits until a close left to the heartbeat is done; false when the wizard
    // began closing first. Opening a session needs the old one gone.
    bool waitForSessionReleased();
    // At the very end of the program, after the window is gone and closing
    // has begun: gives a heartbeat caught inside its call up to `limit` to
    // finish it (and the close left to it) and end, so the process does not
    // tear the libraries down under it. True when no heartbeat runs.
    bool settleHeartbeat(std::chrono::milliseconds limit);

    // Runs work on a worker thread. Finished workers are reaped as new ones
    // start; joinWorkers waits for all of them (tests, and the program once
    // its window is gone and no notification can block).
    void startWorker(std::function<void()> work);
    void joinWorkers();

private:
    void runHeartbeat(uint64_t generation, const std::shared_ptr<Notifier> &notifier);
    // With heartbeatMutex_ held.
    void releaseSessionLocked();
    void setHeartbeatRunningLocked(bool on);

    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    RouterApi api_;
    std::shared_ptr<Clock> clock_;
    RouterTaskGate gate_;
    RouterData data_;
    AdapterState adapters_;

    std::atomic<bool> closing_{false};
    Event closingEvent_{false};

    // Serialises the tasks' router calls with closeRouterSession.
    std::mutex sessionMutex_;

    // The heartbeat's state. The running flag is read without the lock.
    std::mutex heartbeatMutex_;
    std::condition_variable heartbeatChanged_;
    std::atomic<int32_t> heartbeatRunning_{0};
    Event heartbeatStop_{false};
    uint64_t heartbeatGeneration_ = 0;
    bool heartbeatInCall_ = false;
    bool closeLeftToHeartbeat_ = false;
    int heartbeatThreads_ = 0;

    std::mutex workersMutex_;
    std::vector<Worker> workers_;
};

// Switches the wireless adapters the welcome page switched off on again
// (waits for a switching-off under way; does nothing when none was started).
void restoreWirelessAdapters(RouterContext &context);
// Puts back whatever the run changed on the PC's network (our connection
// profile, the user's own profile, wireless devices), once the router session
// is closed: the end of configuration still needs the run's address.
void restoreHostNetwork(RouterContext &context);

// Closes any session under the gate, then posts kNotifyCleanupDone (1, 0).
// The post goes even while the wizard is closing: the frame waits for it.
void CleanupTask(RouterContext &context, Notifier &notifier);

// CleanupTask on a worker thread. The returned event is set once the task has
// posted, so a frame can wait for the clean-up alone (never for other
// workers). A null notifier posts nothing.
std::shared_ptr<Event> startCleanupTask(RouterContext &context, std::shared_ptr<Notifier> notifier);

// For a box that ends the process: begins closing, runs CleanupTask on a
// worker (nothing else: switching the adapters back on is the caller's) and
// waits for that worker only.
void runCleanupAndWait(RouterContext &context);

} // namespace orvane::tasks

#endif
