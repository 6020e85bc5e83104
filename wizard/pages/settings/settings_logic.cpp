/*
 * Chooses the page after the WAN pages from the wireless switch, and turns a host-order IPv4
 * address into dotted text.
 */
#include "settings_logic.h"

#include "messages.h"

namespace orvane::settings {

int32_t pageAfterWan(const SettingsSwitches &switches) {
    return switches.wireless ? engine::kPageSsid : engine::kPageCfgSubmit;
}

std::string dottedText(uint32_t hostOrder) {
    if (hostOrder == 0) {
        return {};
    }
    // Highest byte first, so 0xC0A80001 gives 192.168.0.1.
    return std::to_string(hostOrder >> 24) + '.' + std::to_string((hostOrder >> 16) & 0xFF) + '.' +
           std::to_string((hostOrder >> 8) & 0xFF) + '.' + std::to_string(hostOrder & 0xFF);
}

} // namespace orvane::settings
