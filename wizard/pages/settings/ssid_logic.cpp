#include "ssid_logic.h"

#include "record_text.h"

namespace orvane::settings {

std::optional<std::u16string> SsidLogic::enter(const WlsBasicInfo &work) {
    if (!reload_) {
        return std::nullopt;
    }
    reload_ = false;
    return fromRecordField(work.ssid);
}

Verdict SsidLogic::next(std::u16string_view ssid, const SettingsSwitches &switches,
                        WlsBasicInfo &work) {
    if (Verdict v = CheckSsid(ssid, switches.dslStyleB)) {
        return v;
    }
    // Both classes are printable ASCII; only a pack that allows more
    // characters than the record holds gets here, and a name is never cut.
    if (!fitsRecordField(ssid, sizeof work.ssid)) {
        return MsgSsidCharacters;
    }
    toRecordField(ssid, work.ssid);
    return std::nullopt;
}

} // namespace orvane::settings
