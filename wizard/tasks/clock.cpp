/*
 * Implements the manual-reset Event on a mutex and condition variable, and a SystemClock that
 * divides each pause by a divisor that may come from the environment.
 */
#include "clock.h"

#include <cstdlib>
#include <thread>

namespace orvane::tasks {

int timeDivisorFromEnvironment() {
    const char *text = std::getenv(kTimeDivisorVariable);
    if (text == nullptr) {
        return 1;
    }
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be a number from 2 to 1000: "100" gives 100, while "100ms", "0" and
    // "5000" give 1.
    return end != text && *end == '\0' && value > 1 && value <= 1000 ? static_cast<int>(value) : 1;
}

void Event::set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    // Waiters re-check set_ under the mutex, so notifying after unlocking loses no wake-up.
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
    // This is integer division: with a divisor of 100, a 50 ms pause becomes 0 ms.
    std::this_thread::sleep_for(scaled(duration));
}

bool SystemClock::waitFor(Event &event, std::chrono::milliseconds timeout) {
    return event.waitFor(scaled(timeout));
}

} // namespace orvane::tasks
