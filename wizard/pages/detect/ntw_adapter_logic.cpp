/*
 * Implements NtwAdapterLogic. enter() retakes the current adapter table, lists only its wired
 * adapters and makes the first one the chosen adapter. showLink() then turns the link hook's
 * answer into the status text, the enabled controls and the button state. Both chosen-adapter
 * copies are kept equal until next() writes the static texts into the second copy and validates
 * them. The automatic-address hook hears the choice on each radio click and again on a Next that
 * moves on.
 */
#include "ntw_adapter_logic.h"

#include "router_session.h"

#include <algorithm>
#include <cstring>

namespace orvane::detect {

namespace {

template <size_t N>
std::string textOf(const char (&field)[N]) {
    // Reads up to the first NUL, or all N bytes when there is none.
    return std::string(field, strnlen(field, N));
}

// Dotted texts are plain ASCII, so a cut cannot split a character.
template <size_t N>
void setText(char (&field)[N], const std::string &text) {
    // Capped at N-1 and zero-filled first, so the result always ends in NUL. For example, with N =
    // 16 a 20-character text keeps its first 15 characters.
    const size_t length = std::min(text.size(), N - 1);
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), length);
}

} // namespace

NtwAdapterLogic::NtwAdapterLogic(tasks::AdapterState &adapters, NtwAdapterHooks hooks)
    : adapters_(adapters), hooks_(std::move(hooks)) {}

void NtwAdapterLogic::enter() {
    AdapterTable &table = adapters_.currentTable;
    retakeTable(table, hooks_.takeTable);
    view_.items.clear();
    for (int i = 0; i < filledEntries(table); ++i) {
        const AdapterRecord &entry = table.entries[i];
        if (!isWiredAdapter(entry)) {
            continue;
        }
        // The first wired adapter becomes the chosen one. With none, selected[0] keeps its earlier
        // contents.
        if (view_.items.empty()) {
            adapters_.selected[0] = entry;
        }
        view_.items.push_back(textOf(entry.description));
    }
    view_.selectedItem = view_.items.empty() ? -1 : 0;
    adapters_.selected[1] = adapters_.selected[0];
    showSelectedAddress();

    // No wired adapter: the controls are hidden, only Back is offered, and linkOk is false, so
    // next() is ignored.
    if (view_.items.empty()) {
        view_.overlay = kNoAdapterOverlay;
        view_.statusText = 0;
        view_.controlsVisible = false;
        view_.radiosEnabled = false;
        view_.fieldsEnabled = false;
        view_.buttonState = engine::kButtonsBackOnly;
        view_.linkOk = false;
        return;
    }
    view_.overlay = kAdapterOverlay;
    view_.controlsVisible = true;
    showLink();
    // Each entry starts again on the automatic choice with the fields disabled.
    view_.staticChoice = false;
    view_.fieldsEnabled = false;
}

void NtwAdapterLogic::selectAdapter(std::string_view description) {
    // Only listed adapters can be chosen, so only they are matched.
    const AdapterTable &table = adapters_.currentTable;
    for (int i = 0; i < filledEntries(table); ++i) {
        const AdapterRecord &entry = table.entries[i];
        // Matched by description text; with duplicate descriptions the first wired match wins.
        if (isWiredAdapter(entry) && textOf(entry.description) == description) {
            adapters_.selected[0] = entry;
            break;
        }
    }
    const auto item = std::find(view_.items.begin(), view_.items.end(), description);
    // An unknown text leaves selectedItem as it was, and the link is checked for the previously
    // chosen adapter.
    if (item != view_.items.end()) {
        view_.selectedItem = static_cast<int>(item - view_.items.begin());
    }
    showLink();
    // Marked valid whether or not a match was found.
    adapters_.selected[0].valid = 1;
    adapters_.selected[1] = adapters_.selected[0];
    showSelectedAddress();
}

void NtwAdapterLogic::chooseAutomatic() {
    view_.staticChoice = false;
    view_.fieldsEnabled = false;
    if (hooks_.setAutomaticAddress) {
        hooks_.setAutomaticAddress(1);
    }
}

void NtwAdapterLogic::chooseStatic() {
    view_.staticChoice = true;
    // The fields can be enabled only while the radios are, that is, only with link.
    view_.fieldsEnabled = view_.radiosEnabled;
    if (hooks_.setAutomaticAddress) {
        hooks_.setAutomaticAddress(0);
    }
}

AdapterNextResult NtwAdapterLogic::next(const std::string &address, const std::string &mask,
                                        const std::string &gateway) {
    // A default result means Ignore: nothing is written and the hook is not called.
    if (!view_.linkOk) {
        return {};
    }
    // The copy is refreshed so that an automatic choice carries no static texts from an earlier
    // Next.
    adapters_.selected[1] = adapters_.selected[0];
    if (view_.staticChoice) {
        // The second copy is what the host address step configures; the
        // router's own address serves as the DNS server.
        AdapterRecord &chosen = adapters_.selected[1];
        setText(chosen.ipAddress, address);
        setText(chosen.subnetMask, mask);
        setText(chosen.gateway, gateway);
        setText(chosen.dnsServer, gateway);
        chosen.valid = 1;
        // The texts are written before validation, so a warned form still leaves them in the
        // second copy. The hook is not called on a warning.
        if (const auto issue = settings::CheckAdapterStaticForm(address, mask, gateway)) {
            return {AdapterNextAction::Warn, issue->message, issue->focus};
        }
    }
    if (hooks_.setAutomaticAddress) {
        hooks_.setAutomaticAddress(view_.staticChoice ? 0 : 1);
    }
    return {AdapterNextAction::MoveOn};
}

void NtwAdapterLogic::showLink() {
    // A missing hook counts as no link, and only a return of exactly 1 means link.
    const bool link =
        hooks_.checkLink && hooks_.checkLink(adapters_.selected[0].interfaceIndex) == 1;
    view_.linkOk = link;
    view_.statusText = link ? 0 : kCableUnpluggedText;
    view_.radiosEnabled = link;
    // The fields need both link and the static choice.
    view_.fieldsEnabled = link && view_.staticChoice;
    view_.buttonState = link ? engine::kButtonsAllOn : engine::kButtonsBackOnly;
}

void NtwAdapterLogic::showSelectedAddress() {
    const AdapterRecord &chosen = adapters_.selected[0];
    view_.address = textOf(chosen.ipAddress);
    view_.mask = textOf(chosen.subnetMask);
    view_.gateway = textOf(chosen.gateway);
}

} // namespace orvane::detect
