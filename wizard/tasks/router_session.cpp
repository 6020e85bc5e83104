#include "router_session.h"

#include <functional>

#include "wireless_switch.h"

#ifdef ORVANE_HAVE_ZRAI
#include "zrai_api.h"
#endif

namespace orvane::tasks {

RouterApi accessLibraryApi() {
    RouterApi api;
#ifdef ORVANE_HAVE_ZRAI
    api.isNetWorkInit = &IsNetWorkInit;
    api.netWorkClean = &NetWorkClean;
    api.isLibraryLoaded = &IsLibraryLoaded;
    api.unloadLibrary = &UnloadLibrary;
    api.setConfigEnd = &SetConfigEnd;
    api.heartBeat = &HeartBeat;
#endif
    return api;
}

void RouterTaskGate::acquire() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return free_; });
    free_ = false;
}

void RouterTaskGate::release() {
    {
        std::lock_guard lock(mutex_);
        free_ = true;
    }
    changed_.notify_one();
}

bool RouterTaskGate::isFree() const {
    std::lock_guard lock(mutex_);
    return free_;
}

RouterContext::RouterContext(RouterApi api, std::shared_ptr<Clock> clock)
    : api_(api), clock_(std::move(clock)) {}

RouterContext::~RouterContext() {
    joinWorkers();
}

RouterContext &RouterContext::process() {
    static RouterContext context;
    return context;
}

void RouterContext::setHeartbeatRunning(bool on) {
    if (on) {
        heartbeatStop_.reset();
        heartbeatRunning_.store(1);
    } else {
        heartbeatStop_.set();
        heartbeatRunning_.store(0);
    }
}

void RouterContext::closeRouterSession() {
    if (api_.isNetWorkInit && api_.isNetWorkInit() != 0) {
        if (api_.setConfigEnd) {
            api_.setConfigEnd(kEndConfigTimeoutMs);
        }
        if (api_.netWorkClean) {
            api_.netWorkClean();
        }
    }
    if (api_.isLibraryLoaded && api_.isLibraryLoaded() != 0 && api_.unloadLibrary) {
        api_.unloadLibrary();
    }
    while (heartbeatRunning_.load() != 0) {
        setHeartbeatRunning(false);
    }
}

void RouterContext::startWorker(std::function<void()> work) {
    std::lock_guard lock(workersMutex_);
    workers_.emplace_back(std::move(work));
}

void RouterContext::joinWorkers() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(workersMutex_);
        workers.swap(workers_);
    }
    for (std::thread &worker : workers) {
        if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) {
            worker.join();
        } else if (worker.joinable()) {
            worker.detach();
        }
    }
}

void restoreWirelessAdapters(RouterContext &context) {
    AdapterState &adapters = context.adapters();
    adapters.wireless.restore(
        [&adapters] { detect::switchWirelessAdapters(adapters.startupTable, true); });
}

void CleanupTask(RouterContext &context, Notifier &notifier) {
    context.gate().acquire();
    context.closeRouterSession();
    notifier.post(kNotifyCleanupDone, 1, 0);
    context.gate().release();
}

void startCleanupTask(RouterContext &context, std::shared_ptr<Notifier> notifier) {
    context.startWorker(
        [&context, notifier = std::move(notifier)] { CleanupTask(context, *notifier); });
}

} // namespace orvane::tasks
