// The adapter page without widgets: which adapters are offered, what the page
// shows for the chosen one, and what Next writes into the chosen-adapter
// copies before the network check uses them.
#ifndef ORVANE_DETECT_NTW_ADAPTER_LOGIC_H
#define ORVANE_DETECT_NTW_ADAPTER_LOGIC_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "detect_logic.h"
#include "messages.h"
#include "validation.h"

namespace orvane::tasks {
struct AdapterState;
}

namespace orvane::detect {

inline constexpr int kAdapterOverlay = 461;
inline constexpr int kNoAdapterOverlay = 473;
inline constexpr int kCableUnpluggedText = 10319;
// The list's only item until it is filled for the first time.
inline constexpr char kPlaceholderAdapterItem[] = "adapter one";

// Everything the widget shows. The widget applies it after every call, the
// three address texts only after enter() and selectAdapter(), which fill them
// (between those the fields keep what the user types).
struct NtwAdapterView {
    std::vector<std::string> items{kPlaceholderAdapterItem};
    int selectedItem = 0; // index into items, -1 for none
    int overlay = kAdapterOverlay;
    int statusText = 0;          // 0: empty status line, else the string id (red)
    bool controlsVisible = true; // radio buttons, address fields and their labels
    bool radiosEnabled = true;
    bool staticChoice = false;  // the "use the following address" radio button is ticked
    bool fieldsEnabled = false; // the three address fields
    // The button state to ask the frame for after entry and after a
    // selection change (the page asks for nothing before its first entry).
    int buttonState = engine::kButtonsBackOnly;
    bool linkOk = false; // Next is accepted only with link
    // The chosen adapter's current address, mask and gateway (dotted text).
    std::string address;
    std::string mask;
    std::string gateway;
};

struct NtwAdapterHooks {
    TakeTable takeTable;
    // 1 when the adapter with this interface index has link (the access
    // library's link test).
    std::function<int(int32_t interfaceIndex)> checkLink;
    // The process-wide automatic-address flag: 1 automatic, 0 static.
    std::function<void(int32_t automatic)> setAutomaticAddress;
};

enum class AdapterNextAction {
    Ignore, // no link: Next does nothing
    Warn,   // show the warning box with `message`, focus `focus`, stay
    MoveOn, // send Next with the navigation record
};

struct AdapterNextResult {
    AdapterNextAction action = AdapterNextAction::Ignore;
    int message = 0;
    settings::AddressField focus = settings::AddressField::Address;
    bool operator==(const AdapterNextResult &) const = default;
};

class NtwAdapterLogic {
public:
    // The adapter state (current table and chosen-adapter copies) outlives
    // the page.
    NtwAdapterLogic(tasks::AdapterState &adapters, NtwAdapterHooks hooks);

    const NtwAdapterView &view() const { return view_; }

    // Page entered: takes the current table again, offers its wired adapters,
    // chooses the first, checks its link and selects the automatic address.
    // The widget then starts the clean-up task that closes an earlier session.
    void enter();

    // The list's selection changed to the item with this text.
    void selectAdapter(std::string_view description);

    // The radio buttons.
    void chooseAutomatic();
    void chooseStatic();

    // Next with the texts of the three address fields.
    AdapterNextResult next(const std::string &address, const std::string &mask,
                           const std::string &gateway);

private:
    void showLink();
    void showSelectedAddress();

    tasks::AdapterState &adapters_;
    NtwAdapterHooks hooks_;
    NtwAdapterView view_;
};

} // namespace orvane::detect

#endif
