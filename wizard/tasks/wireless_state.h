// The wireless adapters are switched off at most once per run and must be on
// again when the wizard ends, even when it ends while the switching-off is
// still under way.
#ifndef ORVANE_TASKS_WIRELESS_STATE_H
#define ORVANE_TASKS_WIRELESS_STATE_H

#include <functional>
#include <mutex>

namespace orvane::tasks {

class WirelessState {
public:
    // On the user-interface thread, before the worker starts: false when the
    // adapters were already switched off in this run.
    bool beginSwitchOff();
    // On the worker: switches off unless a restore came first.
    void switchOff(const std::function<void()> &doSwitch);
    // Switches on again only what was switched off (or was about to be).
    void restore(const std::function<void()> &doSwitch);
    bool switchedOff() const;

private:
    mutable std::mutex mutex_;
    bool requested_ = false; // a switch-off was started in this run
    bool off_ = false;       // the adapters are (being) switched off
};

} // namespace orvane::tasks

#endif
