/*
 * One mutex orders the three steps: beginSwitchOff marks the switch-off once per run, switchOff
 * acts only while that mark stands, and restore clears it.
 */
#include "wireless_state.h"

namespace orvane::tasks {

bool WirelessState::beginSwitchOff() {
    std::lock_guard lock(mutex_);
    if (requested_) {
        return false;
    }
    requested_ = true;
    off_ = true;
    return true;
}

void WirelessState::switchOff(const std::function<void()> &doSwitch) {
    std::lock_guard lock(mutex_);
    if (off_) {
        doSwitch();
    }
}

void WirelessState::restore(const std::function<void()> &doSwitch) {
    std::lock_guard lock(mutex_);
    if (off_) {
        // Cleared first, so a later switchOff or restore does nothing.
        off_ = false;
        doSwitch();
    }
}

bool WirelessState::switchedOff() const {
    std::lock_guard lock(mutex_);
    return off_;
}

} // namespace orvane::tasks
