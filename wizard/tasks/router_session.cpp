/*
 * Implements the task gate, the context's closing and notifications, the detached heartbeat, the
 * session close, the worker threads and the clean-up task. heartbeatMutex_ guards the heartbeat's
 * generation, in-call flag, deferred-close flag and thread count. sessionMutex_ keeps
 * closeRouterSession apart from the tasks' call(). When a close comes while the heartbeat is
 * inside heartBeat, it sets closeLeftToHeartbeat_, and the heartbeat releases the session once its
 * call returns. waitForSessionReleased waits for that release. The clean-up runs under the gate on
 * a worker and signals an Event when done.
 */
#include "router_session.h"

#include <functional>
#include <system_error>

#include "session_log.h"
#include "wireless_switch.h"

namespace orvane::tasks {

void RouterTaskGate::acquire() {
    std::unique_lock lock(mutex_);
    // The predicate guards against spurious wake-ups, and free_ is cleared under the same lock, so
    // only one waiter takes the gate.
    changed_.wait(lock, [this] { return free_; });
    free_ = false;
}

void RouterTaskGate::release() {
    {
        std::lock_guard lock(mutex_);
        free_ = true;
    }
    // Only one waiter can take the gate, so waking one is enough.
    changed_.notify_one();
}

bool RouterTaskGate::isFree() const {
    std::lock_guard lock(mutex_);
    return free_;
}

RouterContext::RouterContext(RouterApi api, std::shared_ptr<Clock> clock)
    : api_(std::move(api)), clock_(std::move(clock)) {}

RouterContext::~RouterContext() {
    // Closing first makes tasks and heartbeats stop at their next step. The wait below covers
    // detached heartbeats, which are counted in heartbeatThreads_ and capture this.
    beginClosing();
    joinWorkers();
    std::unique_lock lock(heartbeatMutex_);
    heartbeatChanged_.wait(lock, [this] { return heartbeatThreads_ == 0; });
}

RouterContext &RouterContext::process() {
    // Allocated once and never deleted, so a detached heartbeat can still reach it at process end.
    // Static local initialisation runs once even when several threads race here.
    static RouterContext *context = new RouterContext(
        accessLibraryApi(), std::make_shared<SystemClock>(timeDivisorFromEnvironment()));
    return *context;
}

void RouterContext::beginClosing() {
    // Only the first caller gets false from the exchange, so the log and the events happen once.
    if (closing_.exchange(true)) {
        return;
    }
    logEvent("wizard closing");
    closingEvent_.set();
    {
        std::lock_guard lock(heartbeatMutex_);
        // Set under heartbeatMutex_, where setHeartbeatRunningLocked(true) checks closing() before
        // resetting this event, so a late switch-on cannot clear it.
        heartbeatStop_.set();
    }
    heartbeatChanged_.notify_all();
}

bool RouterContext::pause(std::chrono::milliseconds duration) {
    // waitFor is true when the closing event fired, so true here means the full duration elapsed.
    return !clock_->waitFor(closingEvent_, duration) && !closing();
}

bool RouterContext::send(Notifier *notifier, int message, intptr_t wParam, intptr_t lParam) {
    if (notifier == nullptr || closing()) {
        return false;
    }
    logNotification(message, wParam, lParam, false);
    notifier->send(message, wParam, lParam);
    // The page may have begun closing while it handled the notification.
    return !closing();
}

void RouterContext::post(Notifier *notifier, int message, intptr_t wParam, intptr_t lParam) {
    if (notifier == nullptr) {
        return;
    }
    logNotification(message, wParam, lParam, true);
    notifier->post(message, wParam, lParam);
}

void RouterContext::setHeartbeatRunningLocked(bool on) {
    if (on) {
        if (closing()) {
            return;
        }
        // The stop event is reset before the flag is raised, so a heartbeat that reads running
        // does not find a stale stop.
        heartbeatStop_.reset();
        heartbeatRunning_.store(1);
    } else {
        heartbeatStop_.set();
        heartbeatRunning_.store(0);
    }
}

void RouterContext::setHeartbeatRunning(bool on) {
    std::lock_guard lock(heartbeatMutex_);
    setHeartbeatRunningLocked(on);
}

void RouterContext::startHeartbeat(std::shared_ptr<Notifier> notifier) {
    uint64_t generation = 0;
    {
        std::lock_guard lock(heartbeatMutex_);
        if (closing()) {
            return;
        }
        // A new generation makes stillWanted false for any earlier heartbeat, which then ends at
        // its next step.
        generation = ++heartbeatGeneration_;
        setHeartbeatRunningLocked(true);
        // Counted before the thread exists, so the destructor and settleHeartbeat wait for it; the
        // count is undone if the thread fails to start.
        ++heartbeatThreads_;
    }
    try {
        // Detached: it may be blocked in a notification to a page that is
        // going away, and nobody may wait for that.
        std::thread([this, generation, notifier = std::move(notifier)] {
            runHeartbeat(generation, notifier);
        }).detach();
    } catch (const std::system_error &) {
        std::lock_guard lock(heartbeatMutex_);
        --heartbeatThreads_;
        setHeartbeatRunningLocked(false);
        heartbeatChanged_.notify_all();
        logEvent("heartbeat thread not started");
    }
}

void RouterContext::runHeartbeat(uint64_t generation, const std::shared_ptr<Notifier> &notifier) {
    // Each step holds on only while this heartbeat is still the one wanted.
    auto stillWanted = [this, generation] {
        return !closing() && generation == heartbeatGeneration_ && heartbeatRunning_.load() != 0;
    };
    auto stopIfMine = [this, generation] {
        std::lock_guard lock(heartbeatMutex_);
        if (generation == heartbeatGeneration_) {
            setHeartbeatRunningLocked(false);
        }
    };
    // True when the stop event was set during the first wait.
    bool stopped = clock_->waitFor(heartbeatStop_, kHeartbeatFirstWait);
    while (!stopped) {
        {
            std::lock_guard lock(heartbeatMutex_);
            if (!stillWanted()) {
                break;
            }
            // While this flag is set, closeRouterSession leaves the release to this thread instead
            // of unloading under the call.
            heartbeatInCall_ = true;
        }
        const int32_t result =
            api_.heartBeat ? api_.heartBeat(clock_->replyTimeout(kHeartbeatTimeoutMs)) : 0;
        bool wanted = false;
        {
            std::lock_guard lock(heartbeatMutex_);
            heartbeatInCall_ = false;
            // A close came during the call: the session is released now, and
            // waitForSessionReleased is woken.
            if (closeLeftToHeartbeat_) {
                releaseSessionLocked();
                closeLeftToHeartbeat_ = false;
                heartbeatChanged_.notify_all();
            }
            wanted = stillWanted();
        }
        logRouterOperation("HeartBeat", result);
        if (!wanted) {
            break;
        }
        // A result of 0 clears the running flag, but only if no newer heartbeat took over, then
        // reports wParam 0 once and ends.
        if (result == 0) {
            stopIfMine();
            send(notifier.get(), kNotifyHeartbeat, 0, 0);
            break;
        }
        // False when closing or when there is no page, which ends the loop.
        if (!send(notifier.get(), kNotifyHeartbeat, 1, 0)) {
            break;
        }
        if (clock_->waitFor(heartbeatStop_, kHeartbeatPeriod)) {
            stopIfMine();
            stopped = true;
        }
    }
    // The destructor and settleHeartbeat wait on this count reaching zero.
    std::lock_guard lock(heartbeatMutex_);
    --heartbeatThreads_;
    heartbeatChanged_.notify_all();
}

void RouterContext::releaseSessionLocked() {
    // Each step runs only while the library reports it open or loaded, so a repeated release does
    // nothing.
    if (api_.isNetWorkInit && api_.isNetWorkInit() != 0 && api_.netWorkClean) {
        logRouterOperation("NetWorkClean", api_.netWorkClean());
    }
    if (api_.isLibraryLoaded && api_.isLibraryLoaded() != 0 && api_.unloadLibrary) {
        logRouterOperation("UnloadLibrary", api_.unloadLibrary());
    }
}

void RouterContext::closeRouterSession() {
    std::lock_guard session(sessionMutex_);
    {
        std::lock_guard lock(heartbeatMutex_);
        // A close is already deferred to the heartbeat; only the heartbeat is stopped here.
        if (closeLeftToHeartbeat_) {
            setHeartbeatRunningLocked(false);
            return;
        }
    }
    // The end of configuration needs the open session, so it comes before the release.
    if (api_.isNetWorkInit && api_.isNetWorkInit() != 0 && api_.setConfigEnd) {
        const int32_t result = api_.setConfigEnd(clock_->replyTimeout(kEndConfigTimeoutMs));
        logRouterOperation("SetConfigEnd", result);
    }
    std::lock_guard lock(heartbeatMutex_);
    if (heartbeatInCall_) {
        closeLeftToHeartbeat_ = true;
        logEvent("session close left to the heartbeat's call");
    } else {
        releaseSessionLocked();
    }
    // Stopped together with the close, so the heartbeat never calls against a
    // closed session.
    while (heartbeatRunning_.load() != 0) {
        setHeartbeatRunningLocked(false);
    }
}

bool RouterContext::waitForSessionReleased() {
    std::unique_lock lock(heartbeatMutex_);
    // beginClosing notifies this variable, so the wait also ends on closing, returning false if
    // the deferred close is still pending.
    heartbeatChanged_.wait(lock, [this] { return !closeLeftToHeartbeat_ || closing(); });
    return !closeLeftToHeartbeat_;
}

bool RouterContext::settleHeartbeat(std::chrono::milliseconds limit) {
    std::unique_lock lock(heartbeatMutex_);
    // At the limit, wait_for returns the predicate's current value.
    return heartbeatChanged_.wait_for(lock, limit, [this] { return heartbeatThreads_ == 0; });
}

void RouterContext::startWorker(std::function<void()> work) {
    std::vector<Worker> finished;
    {
        std::lock_guard lock(workersMutex_);
        // Finished workers are taken out under the lock but joined after it is dropped; their done
        // flag is set once their work has returned.
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->done->load()) {
                finished.push_back(std::move(*it));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back(Worker{std::thread([work = std::move(work), done] {
                                      work();
                                      done->store(true);
                                  }),
                                  done});
    }
    for (Worker &worker : finished) {
        worker.thread.join();
    }
}

void RouterContext::joinWorkers() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(workersMutex_);
        workers.swap(workers_);
    }
    for (Worker &worker : workers) {
        // Joining its own thread would throw, so a worker that ends up here detaches itself.
        if (worker.thread.get_id() == std::this_thread::get_id()) {
            worker.thread.detach();
        } else if (worker.thread.joinable()) {
            worker.thread.join();
        }
    }
}

void restoreWirelessAdapters(RouterContext &context) {
    AdapterState &adapters = context.adapters();
    adapters.wireless.restore(
        [&adapters] { detect::switchWirelessAdapters(adapters.startupTable, true); });
}

void restoreHostNetwork(RouterContext &context) {
    if (context.api().restoreHostNetwork) {
        logRouterOperation("ZrAiRestoreHostNetwork", context.api().restoreHostNetwork());
    }
}

void CleanupTask(RouterContext &context, Notifier &notifier) {
    logTaskStep("clean-up", "waiting for the task gate");
    // Waits without limit, so clean-ups run one at a time.
    context.gate().acquire();
    context.closeRouterSession();
    context.post(&notifier, kNotifyCleanupDone, 1, 0);
    context.gate().release();
}

std::shared_ptr<Event> startCleanupTask(RouterContext &context,
                                        std::shared_ptr<Notifier> notifier) {
    auto done = std::make_shared<Event>(false);
    context.startWorker([&context, notifier = std::move(notifier), done] {
        struct Nobody final : Notifier {
            void send(int, intptr_t, intptr_t) override {}
            void post(int, intptr_t, intptr_t) override {}
        } nobody;
        // With no notifier, a do-nothing notifier stands in, so CleanupTask always has one to post
        // to.
        CleanupTask(context, notifier ? *notifier : static_cast<Notifier &>(nobody));
        // Set only after CleanupTask has posted and released the gate.
        done->set();
    });
    return done;
}

void runCleanupAndWait(RouterContext &context) {
    // Closing first stops running tasks and makes their notifications return unsent; only this
    // clean-up's event is waited for.
    context.beginClosing();
    startCleanupTask(context, nullptr)->wait();
}

} // namespace orvane::tasks
