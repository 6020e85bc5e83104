/*
 * Converts MAC texts between router record buffers and UTF-16 for the MAC clone page, and decides
 * when the clone buffer is written. enter hands out field texts only after construction or back(),
 * then not again until the next back(). copyButton and next both write through store, and only an
 * address that CheckMacField accepts, in upper case; a non-empty Verdict means refused.
 */
#include "mac_clone_logic.h"

#include "record_text.h"

#include <cstring>

namespace orvane::settings {

namespace {

// A null buffer is skipped, so no clone address is written.
void store(std::u16string_view mac, CloneMacBuffer clone) {
    if (clone.text != nullptr) {
        toRecordField(mac, clone.text, clone.size);
    }
}

} // namespace

// For example "0a:1b:2c:3d:4e:5f" becomes "0A:1B:2C:3D:4E:5F"; only ASCII lower case letters
// change.
std::u16string upperMac(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t &c : out) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return out;
}

std::optional<MacFields> MacCloneLogic::enter(const char *wanMac, size_t wanSize, const char *pcMac,
                                              size_t pcSize) {
    if (!reload_) {
        return std::nullopt;
    }
    // Cleared so that later forward entries leave the typed text alone.
    reload_ = false;
    return MacFields{fromRecordField(wanMac, wanSize), fromRecordField(pcMac, pcSize)};
}

std::u16string MacCloneLogic::copyButton(const char *mac, size_t size, CloneMacBuffer clone) const {
    std::u16string text = fromRecordField(mac, size);
    // An adapter or router that reported no usable address leaves the clone
    // address alone; the field shows what there is and Next judges it.
    if (!CheckMacField(text)) {
        store(upperMac(text), clone);
    }
    return text;
}

Verdict MacCloneLogic::next(std::u16string_view fieldText, CloneMacBuffer clone) const {
    const std::u16string upper = upperMac(fieldText);
    // The upper-cased text is what gets checked and stored.
    if (Verdict v = CheckMacField(upper)) {
        return v;
    }
    store(upper, clone);
    return std::nullopt;
}

} // namespace orvane::settings
