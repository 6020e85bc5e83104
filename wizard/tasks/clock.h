// Every wait of the router tasks goes through one clock, so tests can run the
// pauses of a whole task in a fraction of the time.
#ifndef ORVANE_TASKS_CLOCK_H
#define ORVANE_TASKS_CLOCK_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace orvane::tasks {

// A manual-reset event: set() wakes every waiter and stays set until reset().
class Event {
public:
    explicit Event(bool initiallySet = false) : set_(initiallySet) {}
    Event(const Event &) = delete;
    Event &operator=(const Event &) = delete;

    void set();
    void reset();
    bool isSet() const;
    void wait();
    // True when the event was set within the time.
    bool waitFor(std::chrono::milliseconds timeout);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual void sleep(std::chrono::milliseconds duration) = 0;
    // True when the event was set before the time ran out.
    virtual bool waitFor(Event &event, std::chrono::milliseconds timeout) = 0;
    // The per-reply time-out handed to the access library for a nominal one:
    // a router that never answers costs tests as little as a pause does.
    virtual int32_t replyTimeout(int32_t nominalMs) const { return nominalMs; }
};

// Whole-program test runs may set this variable to make every pause of the
// tasks and the pages that many times shorter (docs/wizard.md); nothing a
// user runs sets it. The divisor it gives, 1 when unset or not above 1.
inline constexpr char kTimeDivisorVariable[] = "ORVANE_TEST_TIME_DIVISOR";
int timeDivisorFromEnvironment();

// Real time, optionally divided: a divisor of 100 turns a 5 s pause into 50 ms.
class SystemClock final : public Clock {
public:
    explicit SystemClock(int divisor = 1) : divisor_(divisor < 1 ? 1 : divisor) {}
    void sleep(std::chrono::milliseconds duration) override;
    bool waitFor(Event &event, std::chrono::milliseconds timeout) override;
    int32_t replyTimeout(int32_t nominalMs) const override {
        return nominalMs / divisor_ > 0 ? nominalMs / divisor_ : 1;
    }

private:
    std::chrono::milliseconds scaled(std::chrono::milliseconds d) const { return d / divisor_; }
    int divisor_;
};

} // namespace orvane::tasks

#endif
