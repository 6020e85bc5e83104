#include "clock.h"

#include <thread>

namespace orvane::tasks {

void Event::set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    changed_.notify_all();
}

void Event::reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool Event::isSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

void Event::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return set_; });
}

bool Event::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return set_; });
}

void SystemClock::sleep(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(scaled(duration));
}

bool SystemClock::waitFor(Event &event, std::chrono::milliseconds timeout) {
    return event.waitFor(scaled(timeout));
}

} // namespace orvane::tasks
