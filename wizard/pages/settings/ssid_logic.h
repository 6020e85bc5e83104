// The wireless name page without widgets.
#ifndef ORVANE_SETTINGS_SSID_LOGIC_H
#define ORVANE_SETTINGS_SSID_LOGIC_H

#include <optional>
#include <string>

#include "router_records.h"
#include "settings_logic.h"

namespace orvane::settings {

class SsidLogic {
public:
    // Entered by a forward move. After construction or Back: the name of the
    // working copy (the router's until this page stored one); otherwise
    // nothing, and the field keeps what it holds.
    std::optional<std::u16string> enter(const WlsBasicInfo &work);
    bool reload() const { return reload_; }

    // Next: the name reaches the working copy when it passes.
    Verdict next(std::u16string_view ssid, const SettingsSwitches &switches, WlsBasicInfo &work);

    void back() { reload_ = true; }

private:
    bool reload_ = true;
};

} // namespace orvane::settings

#endif
