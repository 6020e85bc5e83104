// The wireless security page without widgets: the choice and keys loaded
// from a record, the random keys proposed, what each choice shows, the
// checks of Next and what lands in the working copy.
#ifndef ORVANE_SETTINGS_WLS_SEC_LOGIC_H
#define ORVANE_SETTINGS_WLS_SEC_LOGIC_H

#include <cstdint>
#include <functional>
#include <string>

#include "router_records.h"
#include "settings_logic.h"

namespace orvane::settings {

// The choices, with the security codes of WlsBasicInfo.
enum SecurityChoice : int32_t {
    kSecurityNone = 0,
    kSecurityWep = 1,
    kSecurityWpa2 = 2,
};

// The pictures of each choice (QVPNG ids).
inline constexpr int kPictureNoSecurity = 455;
inline constexpr int kPictureWep = 454;
inline constexpr int kPictureWpa2 = 453;

inline constexpr int kWepKeyLength = 13;
inline constexpr int kWpaKeyLongest = 63;
inline constexpr int kProposedWpaKeyLength = 10;

struct WlsSecView {
    int32_t choice = kSecurityNone;
    bool wepOffered = true;
    int picture = kPictureNoSecurity;
    bool keyVisible = false;
    int keyLimit = 0;
    std::u16string key; // the key of the choice, for the key field
};

class WlsSecLogic {
public:
    // Makes a key of the given length from the key alphabet.
    using KeyMaker = std::function<std::u16string(int length)>;
    explicit WlsSecLogic(KeyMaker makeKey);

    // Entered by a forward move. After construction or Back: fresh random
    // keys, then the router's copy; otherwise the working copy.
    void enter(const WlsBasicInfo &read, const WlsBasicInfo &work);
    // A radio button clicked: a choice other than the current one shows a
    // fresh random key (WEP 13, WPA2 10 characters).
    void choose(int32_t choice);
    const WlsSecView &view() const { return view_; }
    bool reload() const { return reload_; }

    // Next with the key field's text: the mode and choice are written at
    // once, the key fields only when the key passes.
    Verdict next(std::u16string_view keyText, const SettingsSwitches &switches, int allowShift,
                 WlsBasicInfo &work);

    void back() { reload_ = true; }

private:
    void load(const WlsBasicInfo &record);
    void show();

    KeyMaker makeKey_;
    int32_t choice_ = kSecurityNone;
    bool wepOffered_ = true;
    std::u16string wepKey_;
    std::u16string wpaKey_;
    bool reload_ = true;
    WlsSecView view_;
};

} // namespace orvane::settings

#endif
