// What the WAN, wireless and MAC clone pages share without widgets: the
// product switches and settings they decide by, and where they lead.
#ifndef ORVANE_SETTINGS_SETTINGS_LOGIC_H
#define ORVANE_SETTINGS_SETTINGS_LOGIC_H

#include <cstdint>

#include "validation.h"

namespace orvane::settings {

// A plain copy of the pack's switches and the settings the pages read, so
// the page logic needs no Qt.
struct SettingsSwitches {
    bool wireless = true;
    bool dslStyleB = false;
    // The settings key EnableNtw: 1 keeps a WAN address out of the router's LAN.
    bool enableNtw = true;
};

// The page after a WAN parameter page or the MAC clone page: the wireless
// name page, or the submit page when the product has no wireless.
int32_t pageAfterWan(const SettingsSwitches &switches);

// A dotted address as a page shows it: a zero value is a blank field.
std::string dottedText(uint32_t hostOrder);

} // namespace orvane::settings

#endif
