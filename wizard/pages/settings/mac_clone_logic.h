// The MAC clone page without widgets: the addresses shown on a fresh entry,
// the two copy buttons, the checks of Next and the clone address stored.
#ifndef ORVANE_SETTINGS_MAC_CLONE_LOGIC_H
#define ORVANE_SETTINGS_MAC_CLONE_LOGIC_H

#include <cstddef>
#include <optional>
#include <string>

#include "settings_logic.h"

namespace orvane::settings {

inline constexpr int kMacTextLength = 17;

struct MacFields {
    std::u16string wanMac; // the visible field
    std::u16string pcMac;  // the field the page keeps hidden
    bool operator==(const MacFields &) const = default;
};

// The clone address as the submit task sends it: a zero-terminated text in
// a buffer of the router data.
struct CloneMacBuffer {
    char *text;
    size_t size;
};

class MacCloneLogic {
public:
    // Entered by a forward move. After construction or Back: the router's
    // current WAN MAC and the PC's MAC; otherwise nothing (the field keeps
    // what was typed).
    std::optional<MacFields> enter(const char *wanMac, size_t wanSize, const char *pcMac,
                                   size_t pcSize);
    bool reload() const { return reload_; }

    // A copy button: the field's new text (the PC's or the router's factory
    // MAC). The clone address takes it at once when it is a valid address.
    std::u16string copyButton(const char *mac, size_t size, CloneMacBuffer clone) const;

    // Next with the field's text: upper case, then the checks; only an
    // address that passes them all becomes the clone address.
    Verdict next(std::u16string_view fieldText, CloneMacBuffer clone) const;

    void back() { reload_ = true; }

private:
    bool reload_ = true;
};

// A MAC text in upper case (only a to f change; nothing else is a MAC digit).
std::u16string upperMac(std::u16string_view text);

} // namespace orvane::settings

#endif
