/*
 * Holds every value parsed from router replies in two flat arrays, one of 32-bit numbers and one
 * of fixed-width text slots, and parses reply payloads into them. A constant key table gives each
 * key its name, kind, slot count and text width. A compile-time layout pass turns that table into
 * each key's offset in the matching array, and static checks keep the table consistent and the
 * totals within the arrays. parseReply splits a payload into CRLF lines. Each line finds its key
 * by name, reads an optional index of one or two digits, and stores the value through the same
 * range and kind checks the public setters apply.
 */
#include "reply_store.h"

#include <cstring>

#include "bounded_text.h"
#include "key_index.hpp"

namespace orvane::wlsg {
namespace {

constexpr std::string_view kLineBreakText = "\r\n";
constexpr ValueKind N = ValueKind::Number;
constexpr ValueKind T = ValueKind::Text;

// A single key always has exactly one slot and its lines carry no index. The default width of 0 is
// what marks a number key.
constexpr KeySpec single(std::string_view name, ValueKind kind, std::size_t width = 0) {
    return {name, kind, false, 1, width};
}
constexpr KeySpec indexed(std::string_view name, ValueKind kind, int slots, std::size_t width = 0) {
    return {name, kind, true, slots, width};
}

// Entries must stay in the order of the Key enum, because keySpec and findKey convert between a
// table position and a Key by casting. The DSL keys come last so that the first kKeyCount entries
// form the common set.
constexpr std::array<KeySpec, kAllKeyCount> kKeys = {{
    single("lan_ip", T, 64),
    single("lan_msk", T, 64),
    indexed("wan_typ", N, 8),
    indexed("wan_dyn_mtu", N, 8),
    indexed("wan_dyn_ucst", N, 8),
    indexed("wan_dns_auto", N, 8),
    indexed("wan_dns1", T, 8, kAddressWidth),
    indexed("wan_dns2", T, 8, kAddressWidth),
    indexed("wan_stc_ip", T, 8, kAddressWidth),
    indexed("wan_stc_msk", T, 8, kAddressWidth),
    indexed("wan_stc_gw", T, 8, kAddressWidth),
    indexed("wan_stc_mtu", N, 8),
    indexed("wan_stc_dns1", T, 8, kAddressWidth),
    indexed("wan_stc_dns2", T, 8, kAddressWidth),
    indexed("wan_ppp_mtu", N, 8),
    indexed("wan_ppp_usr", T, 8, kPppNameWidth),
    indexed("wan_ppp_pwd", T, 8, kPppNameWidth),
    indexed("wan_ppp_svNm", T, 8, kPppServiceWidth),
    indexed("wan_ppp_acNm", T, 8, kPppServiceWidth),
    indexed("wan_ppp_isp_en", N, 8),
    indexed("wan_ppp_isp_ip", T, 8, kAddressWidth),
    indexed("wan_ppp_dns_auto", N, 8),
    indexed("wan_ppp_dns1", T, 8, kAddressWidth),
    indexed("wan_ppp_dns2", T, 8, kAddressWidth),
    indexed("wan_ppp_ecRq", N, 8),
    indexed("wan_mac", T, 8, kMacWidth),
    indexed("factory_wan_mac", T, 8, kMacWidth),
    single("wlan_ap_mode", N),
    single("wlan_mode_mptAp", N),
    single("wlan_ssid_brd", N),
    indexed("wlan_mbssid_en", N, 4),
    indexed("wlan_mbssid_str", T, 8, 50),
    single("wlan_mode", N),
    single("wlan_chnnl", N),
    single("wlan_rgn_ind", N),
    indexed("wlan_security_en", N, 4),
    indexed("wlan_Auth", N, 4),
    single("wlan_secSubType1", N),
    single("wlan_Pirv_key", N),
    single("wlan_priv_defkey", N),
    indexed("wlan_key_len", N, 4),
    indexed("wlan_key_val", T, 4, 64),
    indexed("wlan_secSubType2", N, 4),
    indexed("wlan_secSubType3", N, 4),
    indexed("wlan_PskSecret", T, 4, 64),
    single("wlan_beacon_intv", N),
    single("wlan_rts_thrh", N),
    single("wlan_frag_thrh", N),
    single("wlan_wme_en", N),
    single("wlan_shortPrm_dis", N),
    indexed("wan_ph_link", N, 8),
    indexed("wan_logic_link", N, 8),
    indexed("wan_conn", N, 8),
    indexed("dsl_vpi", N, 8),
    indexed("dsl_vci", N, 8),
    indexed("dsl_typ", N, 8),
    indexed("dsl_encap", N, 8),
    indexed("dsl_ppp_usr", T, 8, kPppNameWidth),
    indexed("dsl_ppp_pwd", T, 8, kPppNameWidth),
    indexed("dsl_ppp_svNm", T, 8, kPppServiceWidth),
    indexed("dsl_ppp_dod", N, 8),
    indexed("dsl_ppp_idle", N, 8),
    indexed("dsl_stc_en", N, 8),
    indexed("dsl_ip", T, 8, kAddressWidth),
    indexed("dsl_msk", T, 8, kAddressWidth),
    indexed("dsl_gw", T, 8, kAddressWidth),
    indexed("dsl_dns1", T, 8, kAddressWidth),
    indexed("dsl_dns2", T, 8, kAddressWidth),
}};

// Where each key's slots begin. Number keys count slots in numbers_ and text keys count bytes in
// texts_; the totals are how much of each array the table uses.
struct Layout {
    std::array<std::size_t, kAllKeyCount> offset{}; // into numbers_ or texts_
    std::size_t numbers = 0;
    std::size_t texts = 0;
};

// Walks the table in order and gives each key the running total of its array as its offset. Traced
// from the start: lan_ip takes text bytes 0-63 and lan_msk takes 64-127. wan_typ takes number
// slots 0-7, wan_dyn_mtu 8-15, wan_dyn_ucst 16-23 and wan_dns_auto 24-31. wan_dns1 then takes 8
// slots of 16 bytes, which are text bytes 128-255.
constexpr Layout makeLayout() {
    Layout layout;
    for (std::size_t i = 0; i < kAllKeyCount; ++i) {
        const KeySpec &spec = kKeys[i];
        if (spec.kind == ValueKind::Number) {
            layout.offset[i] = layout.numbers;
            layout.numbers += static_cast<std::size_t>(spec.slots);
        } else {
            layout.offset[i] = layout.texts;
            layout.texts += static_cast<std::size_t>(spec.slots) * spec.width;
        }
    }
    return layout;
}

constexpr Layout kLayout = makeLayout();

// Rejects a table in which a key has fewer than 1 or more than 99 slots (parseLine accepts at most
// two index digits), or a single key has more than one slot. It also rejects a text key without a
// width and a number key with one.
constexpr bool tableIsSound() {
    for (const KeySpec &spec : kKeys) {
        if (spec.slots < 1 || spec.slots > 99 || (!spec.indexed && spec.slots != 1)) {
            return false;
        }
        if ((spec.kind == ValueKind::Text) != (spec.width > 0)) {
            return false;
        }
    }
    return true;
}
static_assert(tableIsSound(), "reply key table");

// Copies only the first kKeyCount table entries, so the hashed index covers the common keys alone.
constexpr std::array<KeySpec, kKeyCount> commonKeys() {
    std::array<KeySpec, kKeyCount> out{};
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        out[i] = kKeys[i];
    }
    return out;
}

// Every reply line names a key: one hash and one comparison find it. The
// hash cannot tell "dsl_vpi" from "dsl_vci" (it samples neither letter), so
// the few DSL keys are compared one by one after it.
constexpr orvane::KeyIndex<kKeyCount> kKeyIndex(commonKeys());

// The index is 1-based. Every caller in this file checks it with inRange first, so index 0 never
// reaches this subtraction.
std::size_t slotOf(int index) {
    return static_cast<std::size_t>(index - 1);
}

// The key test comes first because keySpec indexes the table with the key, so a value at or past
// Key::Count must not reach it.
bool inRange(Key key, int index) {
    return key < Key::Count && index >= 1 && index <= keySpec(key).slots;
}

void parseLine(std::string_view line, ReplyStore &store, int &stored) {
    // Empty lines, such as those between back-to-back CRLFs, and lines longer than kMaxLineLength
    // are skipped without touching the store.
    if (line.empty() || line.size() > kMaxLineLength) {
        return;
    }
    std::size_t space = line.find(' ');
    std::string_view name = line.substr(0, space);
    std::string_view rest =
        space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    Key key = findKey(name);
    // Unknown names are ignored. A known DSL key in a store that does not hold DSL keys gets past
    // this point but is rejected by the setter.
    if (key == Key::Count) {
        return;
    }
    const KeySpec &spec = keySpec(key);
    int index = 1;
    std::string_view value = rest;
    if (spec.indexed) {
        std::size_t cut = rest.find(' ');
        if (cut != std::string_view::npos) {
            std::string_view indexText = rest.substr(0, cut);
            // An index of more than two digits would exceed the 99-slot ceiling that tableIsSound
            // enforces, so the line is dropped.
            if (indexText.size() > 2) {
                return;
            }
            index = leadingInt(indexText);
            value = rest.substr(cut + 1);
        }
    }
    // Checked here as well as in the setters, so a line whose index is beyond the key's slots is
    // dropped before its value is parsed.
    if (!inRange(key, index)) {
        return;
    }
    bool ok = spec.kind == ValueKind::Number ? store.setNumber(key, index, leadingInt(value))
                                             : store.setText(key, index, value);
    // stored counts only the lines a setter accepted, and that count is what parseReply returns.
    if (ok) {
        ++stored;
    }
}

} // namespace

// The layout totals must fit the store's kNumberSlots and kTextBytes arrays. Adding keys or
// widening slots beyond those sizes fails the build instead of overrunning the arrays.
static_assert(kLayout.numbers <= 256, "number slots");
static_assert(kLayout.texts <= 12288, "text slots");

const KeySpec &keySpec(Key key) {
    return kKeys[static_cast<std::size_t>(key)];
}

// Looks up the common keys by hash first, then scans the DSL keys one by one. A name that matches
// neither gives Key::Count, which every store accessor rejects.
Key findKey(std::string_view name) {
    if (const std::size_t i = kKeyIndex.find(name); i != kKeyIndex.kNotFound) {
        return static_cast<Key>(i);
    }
    for (std::size_t i = kKeyCount; i < kAllKeyCount; ++i) {
        if (kKeys[i].name == name) {
            return static_cast<Key>(i);
        }
    }
    return Key::Count;
}

ReplyStore::ReplyStore(bool dslKeys) : dslKeys_(dslKeys) {
    clear();
}

bool ReplyStore::knows(Key key) const {
    // The DSL keys sit last in the enum, so one comparison against the key's position decides
    // whether this store holds it.
    return static_cast<std::size_t>(key) < (dslKeys_ ? kAllKeyCount : kKeyCount);
}

void ReplyStore::clear() {
    // Zeroed numbers and NUL-filled text slots make every unset value read back as 0 or as empty
    // text.
    numbers_.fill(0);
    texts_.fill('\0');
}

std::int32_t ReplyStore::number(Key key, int index) const {
    if (!inRange(key, index) || !knows(key) || keySpec(key).kind != ValueKind::Number) {
        return 0;
    }
    // For example, wan_dyn_mtu has offset 8, so index 2 reads numbers_[9].
    return numbers_[kLayout.offset[static_cast<std::size_t>(key)] + slotOf(index)];
}

std::string_view ReplyStore::text(Key key, int index) const {
    if (!inRange(key, index) || !knows(key) || keySpec(key).kind != ValueKind::Text) {
        return {};
    }
    const KeySpec &spec = keySpec(key);
    // A slot starts at the key's byte offset plus (index - 1) times the width. For wan_dns1, with
    // offset 128 and width 16, index 3 starts at byte 160.
    const char *slot =
        texts_.data() + kLayout.offset[static_cast<std::size_t>(key)] + slotOf(index) * spec.width;
    // strnlen bounds the view by the slot width, so a slot with no terminator still ends at its
    // own edge.
    return {slot, strnlen(slot, spec.width)};
}

bool ReplyStore::setNumber(Key key, int index, std::int32_t value) {
    if (!inRange(key, index) || !knows(key) || keySpec(key).kind != ValueKind::Number) {
        return false;
    }
    numbers_[kLayout.offset[static_cast<std::size_t>(key)] + slotOf(index)] = value;
    return true;
}

bool ReplyStore::setText(Key key, int index, std::string_view value) {
    if (!inRange(key, index) || !knows(key) || keySpec(key).kind != ValueKind::Text) {
        return false;
    }
    const KeySpec &spec = keySpec(key);
    char *slot =
        texts_.data() + kLayout.offset[static_cast<std::size_t>(key)] + slotOf(index) * spec.width;
    copyField(value, slot, spec.width);
    return true;
}

int parseReply(const char *payload, std::size_t length, ReplyStore &store) {
    if (payload == nullptr) {
        return 0;
    }
    // strnlen stops at the first NUL within length, so any bytes after an embedded NUL are never
    // parsed.
    std::string_view text(payload, strnlen(payload, length));
    int stored = 0;
    // Lines end only at CRLF; a bare LF stays inside the line and becomes part of its value. A
    // last line without a CRLF is still parsed. A payload that ends in CRLF ends the loop with an
    // empty remainder.
    while (!text.empty()) {
        std::size_t end = text.find(kLineBreakText);
        parseLine(text.substr(0, end), store, stored);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + kLineBreakText.size());
    }
    return stored;
}

} // namespace orvane::wlsg
