#include "wls_sec_logic.h"

#include "record_text.h"

namespace orvane::settings {

namespace {

// A router in this wireless mode, or with several networks, cannot use WEP.
constexpr int32_t kModeWithoutWep = 3;
constexpr int32_t kWepFormatAscii = 2;
// The router reports a passphrase this long as its derived hexadecimal key,
// which is no passphrase a user could type or keep.
constexpr size_t kDerivedPskLength = 64;

} // namespace

WlsSecLogic::WlsSecLogic(KeyMaker makeKey) : makeKey_(std::move(makeKey)) {
    show();
}

void WlsSecLogic::load(const WlsBasicInfo &record) {
    wepOffered_ = !(record.wlanMode == kModeWithoutWep || record.multiSsid == 1);
    choice_ = record.secType;
    // A type this page does not offer (or WEP where it is not offered) is
    // shown as the strongest choice, never silently as no security.
    if (choice_ < kSecurityNone || choice_ > kSecurityWpa2 ||
        (choice_ == kSecurityWep && !wepOffered_)) {
        choice_ = kSecurityWpa2;
    }
    if (record.wepKeyFormat == kWepFormatAscii && record.wepKeyLength == kWepKeyLength) {
        wepKey_ = fromRecordField(record.wepKey);
    }
    wpaKey_ = fromRecordField(record.pskSecret);
    if (wpaKey_.size() == kDerivedPskLength) {
        wpaKey_.clear();
    }
    show();
}

void WlsSecLogic::enter(const WlsBasicInfo &read, const WlsBasicInfo &work) {
    if (!reload_) {
        load(work);
        return;
    }
    wpaKey_ = makeKey_(kProposedWpaKeyLength);
    wepKey_ = makeKey_(kWepKeyLength);
    load(read);
    reload_ = false;
}

void WlsSecLogic::choose(int32_t choice) {
    if (choice == choice_ || choice < kSecurityNone || choice > kSecurityWpa2 ||
        (choice == kSecurityWep && !wepOffered_)) {
        return;
    }
    choice_ = choice;
    if (choice == kSecurityWep) {
        wepKey_ = makeKey_(kWepKeyLength);
    } else if (choice == kSecurityWpa2) {
        wpaKey_ = makeKey_(kProposedWpaKeyLength);
    }
    show();
}

void WlsSecLogic::show() {
    view_.choice = choice_;
    view_.wepOffered = wepOffered_;
    switch (choice_) {
    case kSecurityWep:
        view_.picture = kPictureWep;
        view_.keyVisible = true;
        view_.keyLimit = kWepKeyLength;
        view_.key = wepKey_;
        break;
    case kSecurityWpa2:
        view_.picture = kPictureWpa2;
        view_.keyVisible = true;
        view_.keyLimit = kWpaKeyLongest;
        view_.key = wpaKey_;
        break;
    default:
        view_.picture = kPictureNoSecurity;
        view_.keyVisible = false;
        view_.keyLimit = 0;
        view_.key.clear();
        break;
    }
}

Verdict WlsSecLogic::next(std::u16string_view keyText, const SettingsSwitches &switches,
                          int allowShift, WlsBasicInfo &work) {
    work.apMode = 1;
    work.multiPointMode = 0;
    work.secType = choice_;
    if (choice_ == kSecurityWep) {
        if (Verdict v = CheckWepKey(keyText, switches.dslStyleB, allowShift)) {
            return v;
        }
        wepKey_ = keyText;
        work.wepAuth = 0;
        work.wepKeyFormat = kWepFormatAscii;
        work.wepDefaultKey = 1;
        toRecordField(keyText, work.wepKey);
        work.wepKeyLength = kWepKeyLength;
    } else if (choice_ == kSecurityWpa2) {
        if (Verdict v = CheckWpaKey(keyText, switches.dslStyleB)) {
            return v;
        }
        wpaKey_ = keyText;
        work.wpaVersion = 2;
        work.wpaReservedA = 0;
        work.wpaReservedB = 0;
        toRecordField(keyText, work.pskSecret);
    }
    show();
    return std::nullopt;
}

} // namespace orvane::settings
