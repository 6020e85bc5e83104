// The PPPoE page without widgets: which record fills the fields on a fresh
// entry, the checks of Next, and what lands in the working copy.
#ifndef ORVANE_SETTINGS_PPPOE_LOGIC_H
#define ORVANE_SETTINGS_PPPOE_LOGIC_H

#include <optional>
#include <string>

#include "router_records.h"
#include "settings_logic.h"

namespace orvane::settings {

inline constexpr int32_t kConnTypePppoe = 2;

struct PppoeTexts {
    std::u16string userName;
    std::u16string password;
    std::u16string confirmation;
    bool operator==(const PppoeTexts &) const = default;
};

class PppoeLogic {
public:
    // Entered by a forward move. After construction or Back: the texts of
    // the router's copy when the router is in PPPoE mode, else of the
    // working copy when that is; nothing (the fields keep what they hold)
    // when neither is.
    std::optional<PppoeTexts> enter(const BasicInfo &read, const BasicInfo &work);
    bool reload() const { return reload_; }

    // Next: the type becomes PPPoE at once; the name and password reach the
    // working copy only when every check passed. Beyond the page's own
    // checks, a line break or other control character is refused (it would
    // end the value on its way to the router), and so is a text whose UTF-8
    // form does not fit its record field.
    FormVerdict<PppoeField> next(const PppoeTexts &texts, const FieldLimits &limits,
                                 BasicInfo &work);

    void back() { reload_ = true; }

private:
    bool reload_ = true;
};

} // namespace orvane::settings

#endif
