// The static IP page without widgets: the router's values shown on a fresh
// entry, the checks of Next, and what lands in the working copy.
#ifndef ORVANE_SETTINGS_STC_IP_LOGIC_H
#define ORVANE_SETTINGS_STC_IP_LOGIC_H

#include <array>
#include <cstdint>

#include "router_records.h"
#include "settings_logic.h"

namespace orvane::settings {

// The five fields in page order: address, mask, gateway, primary and
// secondary DNS, host order (0 is a blank field).
using StaticValues = std::array<uint32_t, 5>;

class StcIpLogic {
public:
    // Entered by a forward move. After construction or Back the fields show
    // the router's values again: true, and values() holds them.
    bool enter(const BasicInfo &read);
    const StaticValues &values() const { return values_; }
    bool reload() const { return reload_; }

    // Next with the fields' dotted texts (blank is ""). The values reach the
    // working copy only once every check has passed; a refusal names the
    // message and the field to focus.
    FormVerdict<AddressField> next(const AddressFormText &texts, const LanStatus &lan,
                                   const SettingsSwitches &switches, BasicInfo &work);

    // Back: the next forward entry shows the router's values again.
    void back() { reload_ = true; }

private:
    StaticValues values_{};
    bool reload_ = true;
};

// The router's LAN (network order in the record) as the checks take it.
LanGuard lanGuard(const LanStatus &lan, bool enableNtw);

} // namespace orvane::settings

#endif
