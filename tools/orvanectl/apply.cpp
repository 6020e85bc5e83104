/*
 * Turns the text of an INI settings file into a checked plan of router writes. ParseSettingsFile
 * reads the file into a SettingsFile, refusing unknown sections, unknown or repeated keys, and
 * settings that do not fit the chosen WAN type or security. PlanSettings then copies the router's
 * records and runs each page logic the file touches over those copies: connection type with static
 * or PPPoE, MAC clone, SSID, then security. It gathers every refusal as one line of text. Messages
 * come from the built-in English string table, which is parsed into a map on first use and also
 * supplies the field limits.
 */
#include "apply.h"

#include "mac_clone_logic.h"
#include "pppoe_logic.h"
#include "record_text.h"
#include "ssid_logic.h"
#include "stc_ip_logic.h"
#include "wls_sec_logic.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace orvanectl {

// The English string table, built in from resources/strings/1033.txt.
extern const char *const kEnglishStrings;

namespace {

namespace s = orvane::settings;

// The sections and the keys each one accepts. ParseSettingsFile refuses any section or name not
// listed here, and it calls kKeys.at only after the section has passed this check, so at never
// throws there.
const std::map<std::string, std::set<std::string>> kKeys = {
    {"wan", {"type", "address", "mask", "gateway", "dns1", "dns2", "user", "password"}},
    {"wireless", {"ssid", "security", "key"}},
    {"mac", {"clone"}},
};

// The table's escapes: \n \t \r \\ \" \xHH.
std::string Unescape(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash that is the last character has nothing to escape and is kept as itself.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n') {
            out += '\n';
        } else if (c == 't') {
            out += '\t';
        } else if (c == 'r') {
            out += '\r';
        } else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

const std::map<int, std::string> &Table() {
    // Built once, on the first call, from the whole embedded table; later calls return the same
    // map. Blank lines, lines starting with # and lines without an = are skipped.
    static const std::map<int, std::string> table = [] {
        std::map<int, std::string> entries;
        std::istringstream in(kEnglishStrings);
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t equals = line.find('=');
            if (line.empty() || line[0] == '#' || equals == std::string::npos) {
                continue;
            }
            // The id is whatever atoi reads before the =. A line such as 12a=text files under 12,
            // and an id with no digits files under 0.
            const int id = std::atoi(line.substr(0, equals).c_str());
            entries.emplace(id, Unescape(line.substr(equals + 1))); // the first entry wins
        }
        return entries;
    }();
    return table;
}

std::u16string Utf16(const std::string &utf8) {
    // Only what the checks need: a malformed byte becomes U+FFFD, which the
    // character rules then refuse.
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t code = 0xFFFD;
        std::size_t length = 1;
        if (c < 0x80) {
            code = c;
        } else if (c >= 0xC2 && c < 0xF5) {
            // Lead bytes C2 to F4 start a 2, 3 or 4 byte sequence, and the mask keeps the lead's
            // payload bits: 0x1F, 0x0F or 0x07. For C3 A9 the code starts at 0x03 and becomes
            // (0x03 << 6) | 0x29 = 0xE9.
            length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            code = c & (0x3F >> (length - 1));
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0;
                // A missing or wrong continuation byte ends the sequence at k. That byte is
                // therefore read again as the start of the next character.
                if ((next & 0xC0) != 0x80) {
                    code = 0xFFFD;
                    length = k;
                    break;
                }
                code = (code << 6) | (next & 0x3F);
            }
        }
        // A character past U+FFFF becomes a surrogate pair. U+1F600 leaves 0xF600 after the
        // subtraction, which gives 0xD83D and then 0xDE00.
        if (code >= 0x10000 && code <= 0x10FFFF) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += u'\uFFFD';
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}

// Builds one refusal line: the field's key in the settings file, then the English text of the
// page's message id.
std::string Refusal(const char *field, int message) {
    return std::string(field) + ": " + EnglishText(message);
}

// Maps the static page's focus field to its key in the settings file. The final return only covers
// a value outside the enum.
const char *AddressFieldName(s::AddressField field) {
    switch (field) {
    case s::AddressField::Address:
        return "wan.address";
    case s::AddressField::Mask:
        return "wan.mask";
    case s::AddressField::Gateway:
        return "wan.gateway";
    case s::AddressField::PrimaryDns:
        return "wan.dns1";
    case s::AddressField::SecondaryDns:
        return "wan.dns2";
    }
    return "wan";
}

// Any focus other than the user name is reported as the password.
const char *PppoeFieldName(s::PppoeField field) {
    return field == s::PppoeField::UserName ? "wan.user" : "wan.password";
}

} // namespace

// An id missing from the table still yields text, for example message 42, so the refusal names its
// id.
std::string EnglishText(int id) {
    const auto found = Table().find(id);
    if (found == Table().end()) {
        return "message " + std::to_string(id);
    }
    std::string text;
    // Carriage returns are dropped and line feeds become spaces.
    for (const char c : found->second) {
        if (c == '\r') {
            continue;
        }
        text += c == '\n' ? ' ' : c;
    }
    // Trailing spaces are then cut and runs of spaces are folded into one, so a\n\nb becomes a b.
    // One leading space survives.
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    std::string single;
    for (const char c : text) {
        if (!(c == ' ' && !single.empty() && single.back() == ' ')) {
            single += c;
        }
    }
    return single;
}

// Fills *file only when the whole text passes. On failure *error gets the reason, prefixed with
// line N when one line is at fault, and *file is left as it was.
bool ParseSettingsFile(const std::string &text, SettingsFile *file, std::string *error) {
    SettingsFile f;
    std::istringstream in(text);
    std::string line;
    std::string section;
    std::set<std::string> seen;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A file with CRLF line ends reads the same as one with LF.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string where = "line " + std::to_string(number) + ": ";
        // Lines starting with # or ; are comments. Nothing is trimmed, so in type = static the
        // name is type followed by a space, and it is refused as unknown.
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        // A bracketed line names a section. [] gives an empty name, which kKeys lacks, so it is
        // refused.
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            if (kKeys.count(section) == 0) {
                *error = where + "unknown section [" + section + "]";
                return false;
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        // Until a section line has been read, section is empty, so any setting before it is
        // refused.
        if (equals == std::string::npos || section.empty()) {
            *error = where + (section.empty() ? "a setting before any section" : "no '='");
            return false;
        }
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        const std::string key = section + "." + name;
        // seen holds section.name keys, so the same name in two sections does not collide. A
        // second type line in [wan], even in a reopened section, is a repeated setting.
        if (kKeys.at(section).count(name) == 0 || !seen.insert(key).second) {
            *error =
                where +
                (kKeys.at(section).count(name) == 0 ? "unknown setting " : "repeated setting ") +
                key;
            return false;
        }
        // Only type and security are checked here. Addresses, names, keys and the MAC are kept as
        // text for the pages to judge.
        if (key == "wan.type") {
            if (value != "dynamic" && value != "static" && value != "pppoe") {
                *error = where + "wan.type is dynamic, static or pppoe";
                return false;
            }
            f.wanType = value;
        } else if (key == "wireless.security") {
            if (value != "none" && value != "wep" && value != "wpa2") {
                *error = where + "wireless.security is none, wep or wpa2";
                return false;
            }
            f.security = value;
        } else if (key == "wan.address") {
            f.address = value;
        } else if (key == "wan.mask") {
            f.mask = value;
        } else if (key == "wan.gateway") {
            f.gateway = value;
        } else if (key == "wan.dns1") {
            f.dns1 = value;
        } else if (key == "wan.dns2") {
            f.dns2 = value;
        } else if (key == "wan.user") {
            f.user = value;
        } else if (key == "wan.password") {
            f.password = value;
        } else if (key == "wireless.ssid") {
            f.ssid = value;
        } else if (key == "wireless.key") {
            f.key = value;
        } else if (key == "mac.clone") {
            f.cloneMac = value;
        }
    }
    // A field of one WAN type given with another is a mistake in the file,
    // not something to drop without a word.
    const bool staticFields = seen.count("wan.address") || seen.count("wan.mask") ||
                              seen.count("wan.gateway") || seen.count("wan.dns1") ||
                              seen.count("wan.dns2");
    const bool pppoeFields = seen.count("wan.user") || seen.count("wan.password");
    // A dynamic type given with any static or PPPoE key is refused. So are such keys with no
    // wan.type at all, since the empty optional differs from both names.
    if ((staticFields && f.wanType != "static") || (pppoeFields && f.wanType != "pppoe")) {
        *error = "wan settings that do not belong to wan.type";
        return false;
    }
    // A key is refused with security none, or when there is no security line at all.
    if (seen.count("wireless.key") && f.security != "wep" && f.security != "wpa2") {
        *error = "wireless.key needs wireless.security=wep or wpa2";
        return false;
    }
    *file = f;
    return true;
}

// Collects every refusal instead of stopping at the first, so one run lists all the file's
// problems.
std::vector<std::string> PlanSettings(const SettingsFile &file, const LanStatus &lan,
                                      const BasicInfo &basicRead, const WlsBasicInfo &wlsRead,
                                      Plan *plan) {
    std::vector<std::string> refusals;
    const s::SettingsSwitches switches; // the product defaults the pages run with
    // The limits come from the same string table: each id's text is read as a number, and an
    // absent id gives 0.
    const s::FieldLimits limits = s::FieldLimits::read([](int id) {
        const auto found = Table().find(id);
        return found == Table().end() ? 0 : std::atoi(found->second.c_str());
    });
    Plan p;
    // The pages work on copies of what the router sent, so any field the file does not mention
    // keeps the router's value.
    p.basic = basicRead;
    p.wls = wlsRead;

    if (file.wanType) {
        p.writeBasic = true;
        if (*file.wanType == "dynamic") {
            p.basic.connType = CONN_TYPE_DYNAMIC_IP;
        } else if (*file.wanType == "static") {
            // The connection type page sets the type; the static page only
            // fills the addresses.
            p.basic.connType = CONN_TYPE_STATIC_IP;
            s::StcIpLogic page;
            // The static page starts from the router's record and writes the checked addresses
            // into p.basic.
            page.enter(basicRead);
            const s::AddressFormText texts{file.address, file.mask, file.gateway, file.dns1,
                                           file.dns2};
            if (const auto issue = page.next(texts, lan, switches, p.basic)) {
                refusals.push_back(Refusal(AddressFieldName(issue->focus), issue->message));
            }
        } else {
            s::PppoeLogic page;
            page.enter(basicRead, p.basic);
            // The password text fills both of the last two fields.
            const s::PppoeTexts texts{Utf16(file.user), Utf16(file.password), Utf16(file.password)};
            if (const auto issue = page.next(texts, limits, p.basic)) {
                // A blank name or password is a question on the page; a file
                // cannot answer it, so it is refused.
                refusals.push_back(Refusal(PppoeFieldName(issue->focus), issue->message));
            }
        }
    }
    // p.cloneMac is set even when the MAC is refused. *plan is only assigned when no refusal was
    // gathered, so a refused MAC never reaches a write.
    if (file.cloneMac) {
        s::MacCloneLogic page;
        if (const auto verdict =
                page.next(Utf16(*file.cloneMac), s::CloneMacBuffer{p.mac, sizeof p.mac})) {
            refusals.push_back(Refusal("mac.clone", *verdict));
        }
        p.cloneMac = true;
    }
    if (file.ssid) {
        p.writeWireless = true;
        s::SsidLogic page;
        // The SSID page runs before the security page, and both write into the same p.wls.
        if (const auto verdict = page.next(Utf16(*file.ssid), switches, p.wls)) {
            refusals.push_back(Refusal("wireless.ssid", *verdict));
        }
    }
    if (file.security) {
        p.writeWireless = true;
        s::WlsSecLogic page([](int length) { return s::MakeRandomKey(length, 0); });
        page.enter(wlsRead, p.wls);
        // Any value other than wep or wpa2 maps to no security. ParseSettingsFile has already
        // limited the value to none, wep or wpa2.
        const std::int32_t choice = *file.security == "wep"    ? s::kSecurityWep
                                    : *file.security == "wpa2" ? s::kSecurityWpa2
                                                               : s::kSecurityNone;
        page.choose(choice);
        constexpr int kAllowShift = 1; // the settings file's default
        // Without a key line, file.key is empty and the page judges the empty text.
        if (const auto verdict = page.next(Utf16(file.key), switches, kAllowShift, p.wls)) {
            refusals.push_back(Refusal("wireless.key", *verdict));
        }
    }
    // On any refusal, *plan keeps whatever the caller passed in.
    if (refusals.empty()) {
        *plan = p;
    }
    return refusals;
}

} // namespace orvanectl
