/*
 * Keeps the emulated router's settings as a table of keys, each with one slot or a fixed number of
 * indexed slots, and converts them between three forms: wire lines of the configuration protocol,
 * the in-memory store, and a line-based state file. Request payloads are split by SplitLines and
 * ParseKeyLine, and FindKey resolves each name, with a hash index for the keys every router holds
 * and a linear scan for the DSL keys. A SettingsStore keeps one vector of slot strings per table
 * key, empty for keys its kind does not hold, plus a per-key cache of rendered reply lines that
 * Set clears. Serialise and Parse convert to and from the state file, and WriteFileAtomically and
 * ReadFile move that text to and from disk.
 */
#include "settings_store.h"

#include "key_index.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace routersim {
namespace {

// Parse requires the state file's first line to equal this exactly, up to the first '\n'.
constexpr std::string_view kStateHeader = "routersim-state 1";
// Separates lines on the wire only; the state file ends its lines with a plain '\n'.
constexpr std::string_view kLineBreak = "\r\n";
// Bounds both ParseIndex and the IndexText buffer in RenderLines, so no key may have more than 99
// slots.
constexpr std::size_t kMaxIndexDigits = 2;

using enum ValueKind;

// Columns are name, value kind, slot count (0 for a single key) and whether the key is a read-only
// status key. Every key from kFirstDslKey on is DSL-only, and IsDslKey and CommonKeys rely on that
// order.
constexpr KeySpec kKeys[] = {
    {"lan_ip", Text, 0, false},
    {"lan_msk", Text, 0, false},
    {"wan_typ", Number, 8, false},
    {"wan_dyn_mtu", Number, 8, false},
    {"wan_dyn_ucst", Number, 8, false},
    {"wan_dns_auto", Number, 8, false},
    {"wan_dns1", Text, 8, false},
    {"wan_dns2", Text, 8, false},
    {"wan_stc_ip", Text, 8, false},
    {"wan_stc_msk", Text, 8, false},
    {"wan_stc_gw", Text, 8, false},
    {"wan_stc_mtu", Number, 8, false},
    {"wan_stc_dns1", Text, 8, false},
    {"wan_stc_dns2", Text, 8, false},
    {"wan_ppp_mtu", Number, 8, false},
    {"wan_ppp_usr", Text, 8, false},
    {"wan_ppp_pwd", Text, 8, false},
    {"wan_ppp_svNm", Text, 8, false},
    {"wan_ppp_acNm", Text, 8, false},
    {"wan_ppp_isp_en", Number, 8, false},
    {"wan_ppp_isp_ip", Text, 8, false},
    {"wan_ppp_dns_auto", Number, 8, false},
    {"wan_ppp_dns1", Text, 8, false},
    {"wan_ppp_dns2", Text, 8, false},
    {"wan_ppp_ecRq", Number, 8, false},
    {"wan_mac", Text, 8, false},
    {"factory_wan_mac", Text, 8, false},
    {"wlan_ap_mode", Number, 0, false},
    {"wlan_mode_mptAp", Number, 0, false},
    {"wlan_ssid_brd", Number, 0, false},
    {"wlan_mbssid_en", Number, 4, false},
    {"wlan_mbssid_str", Text, 8, false},
    {"wlan_mode", Number, 0, false},
    {"wlan_chnnl", Number, 0, false},
    {"wlan_rgn_ind", Number, 0, false},
    {"wlan_security_en", Number, 4, false},
    {"wlan_Auth", Number, 4, false},
    {"wlan_secSubType1", Number, 0, false},
    {"wlan_Pirv_key", Number, 0, false},
    {"wlan_priv_defkey", Number, 0, false},
    {"wlan_key_len", Number, 4, false},
    {"wlan_key_val", Text, 4, false},
    {"wlan_secSubType2", Number, 4, false},
    {"wlan_secSubType3", Number, 4, false},
    {"wlan_PskSecret", Text, 4, false},
    {"wlan_beacon_intv", Number, 0, false},
    {"wlan_rts_thrh", Number, 0, false},
    {"wlan_frag_thrh", Number, 0, false},
    {"wlan_wme_en", Number, 0, false},
    {"wlan_shortPrm_dis", Number, 0, false},
    {"wan_ph_link", Number, 8, true},
    {"wan_logic_link", Number, 8, true},
    {"wan_conn", Number, 8, true},
    // A DSL router's circuit and the parameters of its DSL type.
    {"dsl_vpi", Number, 8, false},
    {"dsl_vci", Number, 8, false},
    {"dsl_typ", Number, 8, false},
    {"dsl_encap", Number, 8, false},
    {"dsl_ppp_usr", Text, 8, false},
    {"dsl_ppp_pwd", Text, 8, false},
    {"dsl_ppp_svNm", Text, 8, false},
    {"dsl_ppp_dod", Number, 8, false},
    {"dsl_ppp_idle", Number, 8, false},
    {"dsl_stc_en", Number, 8, false},
    {"dsl_ip", Text, 8, false},
    {"dsl_msk", Text, 8, false},
    {"dsl_gw", Text, 8, false},
    {"dsl_dns1", Text, 8, false},
    {"dsl_dns2", Text, 8, false},
};
// Counts the keys every router holds; the static_assert below fails the build if a key is inserted
// before the DSL block without updating this.
constexpr std::size_t kFirstDslKey = 53;
static_assert(kKeys[kFirstDslKey - 1].name == "wan_conn" && kKeys[kFirstDslKey].name == "dsl_vpi",
              "the DSL keys follow the keys every router holds");

// What a router fresh from the factory holds. Keys not listed start at 0 or
// empty; a listed value fills every slot of its key.
struct Default {
    std::string_view key;
    std::string_view value;
};
constexpr Default kDefaults[] = {
    {"lan_msk", "255.255.255.0"},
    {"wan_dyn_mtu", "1500"},
    {"wan_dns_auto", "1"},
    {"wan_dns1", "0.0.0.0"},
    {"wan_dns2", "0.0.0.0"},
    {"wan_stc_ip", "0.0.0.0"},
    {"wan_stc_msk", "0.0.0.0"},
    {"wan_stc_gw", "0.0.0.0"},
    {"wan_stc_mtu", "1500"},
    {"wan_stc_dns1", "0.0.0.0"},
    {"wan_stc_dns2", "0.0.0.0"},
    {"wan_ppp_mtu", "1492"},
    {"wan_ppp_isp_ip", "0.0.0.0"},
    {"wan_ppp_dns_auto", "1"},
    {"wan_ppp_dns1", "0.0.0.0"},
    {"wan_ppp_dns2", "0.0.0.0"},
    {"wan_mac", "00-1A-2B-3C-4D-5E"},
    {"factory_wan_mac", "00-1A-2B-3C-4D-5E"},
    {"wlan_ap_mode", "1"},
    {"wlan_ssid_brd", "1"},
    {"wlan_mbssid_str", "Orvane"},
    {"wlan_mode", "9"},
    {"wlan_chnnl", "6"},
    {"wlan_rgn_ind", "1"},
    {"wlan_secSubType1", "3"},
    {"wlan_Pirv_key", "2"},
    {"wlan_priv_defkey", "1"},
    {"wlan_beacon_intv", "100"},
    {"wlan_rts_thrh", "2347"},
    {"wlan_frag_thrh", "2346"},
    {"wlan_wme_en", "1"},
};

// A DSL router fresh from the factory: a PPPoE circuit on VPI 8, VCI 35 (the
// type code is the style's), an idle time-out of 15 minutes, no addresses.
constexpr Default kDslDefaults[] = {
    {"dsl_vpi", "8"},       {"dsl_vci", "35"},       {"dsl_encap", "0"},
    {"dsl_ppp_idle", "15"}, {"dsl_ip", "0.0.0.0"},   {"dsl_msk", "0.0.0.0"},
    {"dsl_gw", "0.0.0.0"},  {"dsl_dns1", "0.0.0.0"}, {"dsl_dns2", "0.0.0.0"},
};
constexpr std::string_view kDslTypeStyleA = "0"; // PPPoE in style A's type table
constexpr std::string_view kDslTypeStyleB = "6"; // PPPoE in style B's type table
// The only two product identifiers KindOfProduct maps to a DSL kind; every other identifier means
// a wireless router.
constexpr std::uint32_t kProductDslStyleA = 0x00040101u;
constexpr std::uint32_t kProductDslStyleB = 0x00040102u;

// Uses strtol semantics: leading spaces and a sign are accepted and parsing stops at the first
// non-digit, so " -7x" becomes "-7", "12abc" becomes "12" and "abc" becomes "0".
std::string NumberText(std::string_view value) {
    // A leading decimal integer, as the client converts numbers; no digits is 0.
    std::string text(value);
    return std::to_string(std::strtol(text.c_str(), nullptr, 10));
}

// Accepts only one or two decimal digits naming a slot from 1 to slots. With slots = 8, "08" gives
// 8, while "0", "9", "123" and "1a" are all rejected.
bool ParseIndex(std::string_view text, int slots, int *index) {
    if (text.empty() || text.size() > kMaxIndexDigits) {
        return false;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > slots) {
        return false;
    }
    *index = value;
    return true;
}

// A text value may hold any byte but the CR LF that ends a wire line; a lone
// line feed or backslash is escaped so that it cannot split a state line.
std::string EscapeValue(const std::string &value) {
    std::string out;
    for (char c : value) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

// Reverses EscapeValue. A backslash at the very end, or followed by anything but '\\', 'n' or 'r',
// makes the text invalid, and Parse then rejects the line.
bool UnescapeValue(std::string_view text, std::string *out) {
    out->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            *out += text[i];
            continue;
        }
        if (++i == text.size()) {
            return false;
        }
        switch (text[i]) {
        case '\\':
            *out += '\\';
            break;
        case 'n':
            *out += '\n';
            break;
        case 'r':
            *out += '\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

// Copies the shared prefix of kKeys in order, so a position the index returns is also that key's
// position in kKeys, and FindKey can return &kKeys[i].
constexpr std::array<KeySpec, kFirstDslKey> CommonKeys() {
    std::array<KeySpec, kFirstDslKey> out{};
    for (std::size_t i = 0; i < kFirstDslKey; ++i) {
        out[i] = kKeys[i];
    }
    return out;
}

// Every request names a key: one hash and one comparison find it. The hash
// cannot tell "dsl_vpi" from "dsl_vci" (it samples neither letter), so the few
// DSL keys are compared one by one after it.
constexpr orvane::KeyIndex<kFirstDslKey> kKeyIndex(CommonKeys());

} // namespace

// Any product identifier other than the two DSL ones, including 0, yields Wireless.
RouterKind KindOfProduct(std::uint32_t productId) {
    switch (productId) {
    case kProductDslStyleA:
        return RouterKind::DslStyleA;
    case kProductDslStyleB:
        return RouterKind::DslStyleB;
    default:
        return RouterKind::Wireless;
    }
}

const char *KindName(RouterKind kind) {
    switch (kind) {
    case RouterKind::DslStyleA:
        return "DSL router, style A";
    case RouterKind::DslStyleB:
        return "DSL router, style B";
    default:
        return "wireless router";
    }
}

// Covers every key of every kind, DSL keys included; filter with SettingsStore::Holds or Find.
std::span<const KeySpec> KeyTable() {
    return kKeys;
}

// Looks the name up by kind-independent lookup, so DSL keys are found even for a wireless store.
// Null means the name is in no table.
const KeySpec *FindKey(std::string_view name) {
    if (const std::size_t i = kKeyIndex.find(name); i != kKeyIndex.kNotFound) {
        return &kKeys[i];
    }
    for (std::size_t i = kFirstDslKey; i < std::size(kKeys); ++i) {
        if (kKeys[i].name == name) {
            return &kKeys[i];
        }
    }
    return nullptr;
}

// Decides by address, so only a pointer into kKeys (from FindKey or KeyTable) counts; a copied
// KeySpec lies outside the range and reads as non-DSL.
bool IsDslKey(const KeySpec &key) {
    return &key >= &kKeys[kFirstDslKey] && &key < std::end(kKeys);
}

LineResult ParseKeyLine(std::string_view line, KeyLine &out) {
    const std::size_t space = line.find(' ');
    const std::string_view name = line.substr(0, space);
    // A line with no space is a bare name with an empty value.
    const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
    const KeySpec *key = FindKey(name);
    if (key == nullptr) {
        return LineResult::UnknownKey;
    }
    out.key = key;
    if (key->slots == 0) {
        out.index = 0;
        out.value = rest;
        return LineResult::Ok;
    }
    const std::size_t split = rest.find(' ');
    if (split == std::string_view::npos) {
        out.index = 1;
        out.value = rest;
        return LineResult::Ok;
    }
    if (!ParseIndex(rest.substr(0, split), key->slots, &out.index)) {
        // out.key is already set here, so callers may inspect the key of a BadIndex line.
        return LineResult::BadIndex;
    }
    out.value = rest.substr(split + 1);
    return LineResult::Ok;
}

// "a\r\n\r\nb" yields "a" and "b". A final line without CR LF is still kept, and a lone '\n' stays
// inside its line.
std::vector<std::string_view> SplitLines(std::string_view payload) {
    std::vector<std::string_view> lines;
    while (!payload.empty()) {
        const std::size_t end = payload.find(kLineBreak);
        const std::string_view line = payload.substr(0, end);
        if (!line.empty()) {
            lines.push_back(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        payload.remove_prefix(end + kLineBreak.size());
    }
    return lines;
}

SettingsStore::SettingsStore(const std::string &lanAddress, RouterKind kind) : kind_(kind) {
    values_.reserve(std::size(kKeys));
    for (const KeySpec &key : kKeys) {
        // A key this kind does not hold gets no slots at all. This makes Get return empty and Set
        // do nothing for it.
        const std::size_t slots = !Holds(key)      ? 0
                                  : key.slots == 0 ? 1
                                                   : static_cast<std::size_t>(key.slots);
        values_.emplace_back(slots, key.kind == Number ? "0" : "");
    }
    auto apply = [this](std::string_view name, std::string_view value) {
        // Dereferences FindKey unchecked, so every name in the default tables must exist in kKeys.
        for (std::string &slot : values_[IndexOf(*FindKey(name))]) {
            slot = value;
        }
    };
    for (const Default &d : kDefaults) {
        apply(d.key, d.value);
    }
    if (kind_ != RouterKind::Wireless) {
        for (const Default &d : kDslDefaults) {
            apply(d.key, d.value);
        }
        apply("dsl_typ", kind_ == RouterKind::DslStyleA ? kDslTypeStyleA : kDslTypeStyleB);
    }
    // Must come before the Set calls below, because Set clears rendered_ at the key's index.
    rendered_.resize(values_.size());
    // lan_ip is Text, so the address is stored as given, without number normalisation.
    Set(*FindKey("lan_ip"), 0, lanAddress);
    // One network name enabled; the others exist but are off.
    Set(*FindKey("wlan_mbssid_en"), 1, "1");
}

std::size_t SettingsStore::IndexOf(const KeySpec &key) const {
    return static_cast<std::size_t>(&key - std::data(kKeys));
}

bool SettingsStore::Holds(const KeySpec &key) const {
    return kind_ != RouterKind::Wireless || !IsDslKey(key);
}

const KeySpec *SettingsStore::Find(std::string_view name) const {
    const KeySpec *key = FindKey(name);
    return key != nullptr && Holds(*key) ? key : nullptr;
}

std::string SettingsStore::Get(std::string_view name, int index) const {
    const KeySpec *key = FindKey(name);
    if (key == nullptr) {
        return {};
    }
    const auto &slots = values_[IndexOf(*key)];
    const std::size_t slot = key->slots == 0 ? 0 : static_cast<std::size_t>(index - 1);
    return slot < slots.size() ? slots[slot] : std::string();
}

// Number values are normalised through NumberText. An index outside the key's slots, including 0
// for an indexed key (which wraps to a huge size_t), is silently ignored. Each successful store
// clears the key's rendered cache.
void SettingsStore::Set(const KeySpec &key, int index, std::string_view value) {
    auto &slots = values_[IndexOf(key)];
    const std::size_t slot = key.slots == 0 ? 0 : static_cast<std::size_t>(index - 1);
    if (slot < slots.size()) {
        slots[slot] = key.kind == Number ? NumberText(value) : std::string(value);
        rendered_[IndexOf(key)].clear();
    }
}

// The first pass only checks lengths, so a refused write leaves every slot untouched. It applies
// to any parsable line of a held key, status keys included.
int SettingsStore::ApplyWrite(std::string_view payload, std::vector<std::string> *rejected) {
    // A router keeps each value in a field of fixed size and turns the whole
    // request down rather than store part of it or cut a value.
    for (std::string_view line : SplitLines(payload)) {
        KeyLine parsed;
        if (ParseKeyLine(line, parsed) == LineResult::Ok && Holds(*parsed.key) &&
            parsed.value.size() > kMaxValueLength) {
            if (rejected != nullptr) {
                rejected->push_back("value too long: " + std::string(parsed.key->name) + " (" +
                                    std::to_string(parsed.value.size()) + " bytes)");
            }
            return kWriteRefused;
        }
    }
    int applied = 0;
    for (std::string_view line : SplitLines(payload)) {
        KeyLine parsed;
        LineResult result = ParseKeyLine(line, parsed);
        // An unheld key is reported as unknown even when its line had a bad index. The status
        // check only runs on lines that parsed fully.
        if (result != LineResult::UnknownKey && !Holds(*parsed.key)) {
            result = LineResult::UnknownKey;
        } else if (result == LineResult::Ok && parsed.key->status) {
            result = LineResult::StatusKey;
        }
        if (result != LineResult::Ok) {
            if (rejected != nullptr) {
                const char *why = result == LineResult::UnknownKey ? "unknown key"
                                  : result == LineResult::BadIndex ? "bad index"
                                                                   : "read-only key";
                rejected->push_back(std::string(why) + ": " + std::string(line));
            }
            continue;
        }
        Set(*parsed.key, parsed.index, parsed.value);
        ++applied;
    }
    return applied;
}

std::string SettingsStore::RenderKey(const KeySpec &key) const {
    std::string out;
    AppendKey(key, &out);
    return out;
}

// An empty cache entry means not rendered yet. A key with no slots renders to empty, so it is
// rebuilt, cheaply, on every read.
void SettingsStore::AppendKey(const KeySpec &key, std::string *out) const {
    std::string &lines = rendered_[IndexOf(key)];
    if (lines.empty()) {
        RenderLines(key, &lines);
    }
    out->append(lines);
}

void SettingsStore::RenderLines(const KeySpec &key, std::string *out) const {
    // Sized first and written in place: piecewise appends cost more than the bytes.
    const auto &slots = values_[IndexOf(key)];
    struct IndexText {
        std::array<char, kMaxIndexDigits + 1> digits;
        std::size_t length;
        // to_chars writes at most two digits here, since slot numbers stay within kMaxIndexDigits.
        explicit IndexText(std::size_t index)
            : length(static_cast<std::size_t>(
                  std::to_chars(digits.data(), digits.data() + digits.size(), index).ptr -
                  digits.data())) {}
        std::string_view view() const { return {digits.data(), length}; }
    };
    std::size_t size = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        size += (i > 0 ? kLineBreak.size() : 0) + key.name.size() + 1 + slots[i].size();
        if (key.slots != 0) {
            size += 1 + IndexText(i + 1).length;
        }
    }
    std::size_t at = out->size();
    out->resize(at + size);
    // Taken after the resize, because resizing may move the buffer; the sizing loop above must
    // match the writing loop byte for byte.
    char *p = out->data();
    auto put = [&](std::string_view text) {
        std::memcpy(p + at, text.data(), text.size());
        at += text.size();
    };
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (i > 0) {
            put(kLineBreak);
        }
        put(key.name);
        if (key.slots != 0) {
            put(" ");
            put(IndexText(i + 1).view());
        }
        put(" ");
        put(slots[i]);
    }
}

std::string SettingsStore::Serialise() const {
    std::string out(kStateHeader);
    out += '\n';
    for (const KeySpec &key : kKeys) {
        if (key.status || !Holds(key)) {
            continue;
        }
        const auto &slots = values_[IndexOf(key)];
        for (std::size_t i = 0; i < slots.size(); ++i) {
            out += key.name;
            if (key.slots != 0) {
                out += ' ' + std::to_string(i + 1);
            }
            out += ' ' + EscapeValue(slots[i]) + '\n';
        }
    }
    return out;
}

std::optional<SettingsStore> SettingsStore::Parse(std::string_view text, std::string *error,
                                                  RouterKind kind) {
    auto fail = [error](std::string why) -> std::optional<SettingsStore> {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return std::nullopt;
    };
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos || text.substr(0, headerEnd) != kStateHeader) {
        return fail("not a routersim state file (first line must be \"" +
                    std::string(kStateHeader) + "\")");
    }
    text.remove_prefix(headerEnd + 1);
    // Starts from factory defaults, but the completeness check below still demands every slot from
    // the file. Only the LAN address default is always overwritten.
    SettingsStore store("192.168.2.1", kind);
    std::vector<std::vector<bool>> seen;
    // Status keys and unheld keys are pre-marked as seen, so they are never reported as missing.
    for (const KeySpec &key : kKeys) {
        seen.emplace_back(key.slots == 0 ? 1 : static_cast<std::size_t>(key.slots),
                          key.status || !store.Holds(key));
    }
    int lineNumber = 1;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            // The last line, too, must end in '\n'.
            return fail("line " + std::to_string(lineNumber) + " is not terminated");
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        KeyLine parsed;
        // A state line always carries its index, so a lone value is not slot 1 here.
        const LineResult result = ParseKeyLine(line, parsed);
        const bool indexMissing =
            result == LineResult::Ok && parsed.key->slots != 0 &&
            line.find(' ', parsed.key->name.size() + 1) == std::string_view::npos;
        std::string value;
        if (result != LineResult::Ok || parsed.key->status || !store.Holds(*parsed.key) ||
            indexMissing || !UnescapeValue(parsed.value, &value) ||
            value.size() > kMaxValueLength) {
            return fail("line " + std::to_string(lineNumber) +
                        " is not a setting: " + std::string(line));
        }
        store.Set(*parsed.key, parsed.index, value);
        // Single keys have index 0 and map to their one slot. A repeated line is accepted and the
        // last value wins.
        seen[store.IndexOf(*parsed.key)][parsed.index == 0 ? 0 : parsed.index - 1] = true;
    }
    // Reports only the first missing slot in table order, such as "setting missing: wan_dns1 3".
    for (std::size_t k = 0; k < std::size(kKeys); ++k) {
        for (std::size_t s = 0; s < seen[k].size(); ++s) {
            if (!seen[k][s]) {
                std::string missing = "setting missing: ";
                missing += kKeys[k].name;
                if (kKeys[k].slots != 0) {
                    missing += ' ';
                    missing += std::to_string(s + 1);
                }
                return fail(missing);
            }
        }
    }
    return store;
}

bool WriteFileAtomically(const std::string &path, const std::string &text, std::string *error) {
    // The temporary file sits beside the target, which keeps the rename on one file system. The
    // process id separates concurrent writers.
    const std::string temp = path + ".tmp." + std::to_string(getpid());
    // Reports errno as it stands at the failing step, and removes the temporary file on every
    // failure path.
    auto fail = [&](const char *step) {
        if (error != nullptr) {
            *error = std::string(step) + " " + temp + ": " + std::strerror(errno);
        }
        unlink(temp.c_str());
        return false;
    };
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return fail("cannot create");
    }
    std::size_t done = 0;
    // Retries after EINTR and continues after short writes. A zero-byte write counts as failure,
    // so the loop cannot spin.
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            close(fd);
            return fail("cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must reach disk before the rename makes it visible under the real name.
    if (fsync(fd) != 0) {
        close(fd);
        return fail("cannot flush");
    }
    if (close(fd) != 0) {
        return fail("cannot close");
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        return fail("cannot rename");
    }
    // The rename itself lives in the directory; flush that too.
    const std::size_t slash = path.rfind('/');
    // "state" gives "." and "/var/x" gives "/var/". Failure to open or flush the directory is
    // ignored, and the write still reports success.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

// Both missing and error are written without a null check, so callers must pass valid pointers.
std::optional<std::string> ReadFile(const std::string &path, bool *missing, std::string *error) {
    *missing = false;
    struct stat info {};
    // Checks with stat first so that a missing file (ENOENT) can be told apart from other errors,
    // and so that directories and devices are refused before opening.
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            *missing = true;
            return std::string();
        }
        *error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = path + ": not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot open";
        return std::nullopt;
    }
    std::ostringstream content;
    // Reads the whole file in binary mode, so '\r' bytes and a missing final newline reach Parse
    // unchanged.
    content << in.rdbuf();
    if (in.bad()) {
        *error = path + ": read error";
        return std::nullopt;
    }
    return content.str();
}

} // namespace routersim
