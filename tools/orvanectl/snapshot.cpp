/*
 * Converts a router settings Snapshot to and from line-based text made of [section] headers and
 * name=value lines, and saves or loads that text. One table, kFields, gives each setting's
 * section, name, byte offset inside Snapshot and kind (signed 32-bit number, IPv4 address or
 * fixed-width text), so FormatSnapshot and ParseSnapshot walk the same list. Formatting writes the
 * header line, the product identifier, then every field, and skips the dsl rows unless the
 * snapshot's dsl flag is set. Parsing fills a local Snapshot and copies it out only after each
 * required key has been seen exactly once. WriteFileAtomically and ReadFile move the text to and
 * from disk.
 */
#include "snapshot.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanectl {
namespace {

// Tells FormatValue and ParseValue how to read or write the bytes found at a field's offset.
enum class Kind { Number, Address, Text };

// One row of kFields; section and name together form the key that ParseSnapshot looks up, such as
// "basic.static_mtu".
struct Field {
    const char *section;
    const char *name;
    Kind kind;
    std::size_t offset; // within Snapshot
    std::size_t width;  // of a text field, terminator included
};

// Number and address rows carry width 0 because FormatValue and ParseValue copy a fixed sizeof;
// ORV_TEXT takes the array's sizeof, so the text limit follows the member's size in Snapshot.
#define ORV_NUMBER(section, member, name)                                                          \
    Field {                                                                                        \
        section, name, Kind::Number, offsetof(Snapshot, member), 0                                 \
    }
#define ORV_ADDRESS(section, member, name)                                                         \
    Field {                                                                                        \
        section, name, Kind::Address, offsetof(Snapshot, member), 0                                \
    }
#define ORV_TEXT(section, member, name)                                                            \
    Field {                                                                                        \
        section, name, Kind::Text, offsetof(Snapshot, member), sizeof(Snapshot::member)            \
    }

// Shared by the table rows and InDslSection, which compares by content with strcmp rather than by
// pointer.
constexpr const char *kDslSection = "dsl";

// The [dsl] section is there only for a router whose plug-in reads the
// circuit; its reserved bytes are never part of it.
const Field kFields[] = {
    ORV_ADDRESS("lan", lan.lanIp, "address"),
    ORV_ADDRESS("lan", lan.lanMask, "mask"),
    ORV_TEXT("mac", mac, "current"),
    ORV_TEXT("mac", factoryMac, "factory"),
    ORV_NUMBER("basic", basic.connType, "type"),
    ORV_NUMBER("basic", basic.dynMtu, "dynamic_mtu"),
    ORV_NUMBER("basic", basic.dynUnicast, "dynamic_unicast"),
    ORV_NUMBER("basic", basic.dynDnsAuto, "dynamic_dns_auto"),
    ORV_ADDRESS("basic", basic.dynDns1, "dynamic_dns1"),
    ORV_ADDRESS("basic", basic.dynDns2, "dynamic_dns2"),
    ORV_NUMBER("basic", basic.staticMtu, "static_mtu"),
    ORV_ADDRESS("basic", basic.staticIp, "static_address"),
    ORV_ADDRESS("basic", basic.staticMask, "static_mask"),
    ORV_ADDRESS("basic", basic.staticGateway, "static_gateway"),
    ORV_ADDRESS("basic", basic.staticDns1, "static_dns1"),
    ORV_ADDRESS("basic", basic.staticDns2, "static_dns2"),
    ORV_NUMBER("basic", basic.pppMtu, "pppoe_mtu"),
    ORV_TEXT("basic", basic.pppUser, "pppoe_user"),
    ORV_TEXT("basic", basic.pppPassword, "pppoe_password"),
    ORV_TEXT("basic", basic.pppServiceName, "pppoe_service"),
    ORV_TEXT("basic", basic.pppAcName, "pppoe_ac"),
    ORV_NUMBER("basic", basic.pppIspIpEnable, "pppoe_isp_address_enabled"),
    ORV_ADDRESS("basic", basic.pppIspIp, "pppoe_isp_address"),
    ORV_NUMBER("basic", basic.pppDnsAuto, "pppoe_dns_auto"),
    ORV_ADDRESS("basic", basic.pppDns1, "pppoe_dns1"),
    ORV_ADDRESS("basic", basic.pppDns2, "pppoe_dns2"),
    ORV_NUMBER("basic", basic.pppEchoRequest, "pppoe_echo_request"),
    ORV_NUMBER("wireless", wls.apMode, "ap_mode"),
    ORV_NUMBER("wireless", wls.multiPointMode, "multi_point_mode"),
    ORV_NUMBER("wireless", wls.ssidBroadcast, "ssid_broadcast"),
    ORV_TEXT("wireless", wls.ssid, "ssid"),
    ORV_NUMBER("wireless", wls.wlanMode, "mode"),
    ORV_NUMBER("wireless", wls.channel, "channel"),
    ORV_NUMBER("wireless", wls.multiSsid, "multi_ssid"),
    ORV_NUMBER("wireless", wls.region, "region"),
    ORV_NUMBER("wireless", wls.secType, "security"),
    ORV_NUMBER("wireless", wls.wepAuth, "wep_auth"),
    ORV_NUMBER("wireless", wls.wepKeyFormat, "wep_key_format"),
    ORV_NUMBER("wireless", wls.wepDefaultKey, "wep_default_key"),
    ORV_NUMBER("wireless", wls.wepKeyLength, "wep_key_length"),
    ORV_TEXT("wireless", wls.wepKey, "wep_key"),
    ORV_NUMBER("wireless", wls.wpaVersion, "wpa_version"),
    ORV_TEXT("wireless", wls.pskSecret, "wpa_key"),
    ORV_NUMBER(kDslSection, basic.pvc.vpi, "vpi"),
    ORV_NUMBER(kDslSection, basic.pvc.vci, "vci"),
    ORV_NUMBER(kDslSection, basic.pvc.dslConnType, "type"),
    ORV_NUMBER(kDslSection, basic.pvc.encapsulation, "encapsulation"),
    ORV_TEXT(kDslSection, basic.pvc.pppUser, "ppp_user"),
    ORV_TEXT(kDslSection, basic.pvc.pppPassword, "ppp_password"),
    ORV_TEXT(kDslSection, basic.pvc.pppServiceName, "ppp_service"),
    ORV_NUMBER(kDslSection, basic.pvc.dialOnDemand, "dial_on_demand"),
    ORV_NUMBER(kDslSection, basic.pvc.idleMinutes, "idle_minutes"),
    ORV_NUMBER(kDslSection, basic.pvc.useStaticIp, "static_enabled"),
    ORV_ADDRESS(kDslSection, basic.pvc.ipAddress, "address"),
    ORV_ADDRESS(kDslSection, basic.pvc.subnetMask, "mask"),
    ORV_ADDRESS(kDslSection, basic.pvc.gateway, "gateway"),
    ORV_ADDRESS(kDslSection, basic.pvc.dns1, "dns1"),
    ORV_ADDRESS(kDslSection, basic.pvc.dns2, "dns2"),
};

bool InDslSection(const Field &f) {
    return std::strcmp(f.section, kDslSection) == 0;
}

#undef ORV_NUMBER
#undef ORV_ADDRESS
#undef ORV_TEXT

// Must be the exact first line; ParseSnapshot refuses text whose first line differs by even one
// byte.
constexpr const char *kHeader = "# orvanectl snapshot 1";

// Returns a raw byte pointer into the snapshot; callers memcpy through it, so a field needs no
// particular alignment.
char *At(Snapshot &s, const Field &f) {
    return reinterpret_cast<char *>(&s) + f.offset;
}
const char *At(const Snapshot &s, const Field &f) {
    return reinterpret_cast<const char *>(&s) + f.offset;
}

// Bytes that would end or bend a line are written as escapes.
std::string Escape(const char *field, std::size_t width) {
    std::string out;
    // Stops at the first NUL or at width, whichever comes first, so a text array without a
    // terminator is still read only within its bounds.
    for (std::size_t i = 0; i < width && field[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F) {
            char hex[5];
            // Five bytes hold the four characters of an escape such as \x0A plus the terminator.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool Unescape(std::string_view text, std::string *out) {
    out->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            *out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            *out += '\\';
            ++i;
            continue;
        }
        // i + 3 < size needs both hex digits to be present; for "\x0A" at i = 0 the size is 4 and
        // 3 < 4 holds.
        if (i + 3 < text.size() && text[i + 1] == 'x') {
            const std::string hex(text.substr(i + 2, 2));
            char *end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            // Both characters must be consumed as hex digits, and \x00 is refused because a NUL
            // would end the text early once it is stored in a terminated field.
            if (end != hex.c_str() + 2 || value == 0) {
                return false;
            }
            *out += static_cast<char>(value);
            // Together with the loop's ++i, this steps over all four characters of the escape.
            i += 3;
            continue;
        }
        return false;
    }
    return true;
}

std::string FormatValue(const Snapshot &s, const Field &f) {
    switch (f.kind) {
    case Kind::Number: {
        std::int32_t value = 0;
        std::memcpy(&value, At(s, f), sizeof value);
        return std::to_string(value);
    }
    case Kind::Address: {
        Ipv4Value value = 0;
        std::memcpy(&value, At(s, f), sizeof value);
        return Dotted(value);
    }
    case Kind::Text:
        return Escape(At(s, f), f.width);
    }
    return {};
}

// Each branch checks the whole value before touching the snapshot, so on false the field's bytes
// are left as they were.
bool ParseValue(const std::string &value, const Field &f, Snapshot *s) {
    switch (f.kind) {
    case Kind::Number: {
        char *end = nullptr;
        // Cleared first so that an ERANGE seen afterwards can only come from this strtoll call.
        errno = 0;
        const long long number = std::strtoll(value.c_str(), &end, 10);
        // An empty value is refused because strtoll would return 0 for it; a value such as
        // 3000000000 fits long long but fails the int32 range check.
        if (value.empty() || errno != 0 || *end != '\0' || number < INT32_MIN ||
            number > INT32_MAX) {
            return false;
        }
        const auto narrow = static_cast<std::int32_t>(number);
        std::memcpy(At(*s, f), &narrow, sizeof narrow);
        return true;
    }
    case Kind::Address: {
        in_addr address{};
        // inet_pton already stores the address in network byte order, which is the order Dotted
        // expects when formatting.
        if (inet_pton(AF_INET, value.c_str(), &address) != 1) {
            return false;
        }
        std::memcpy(At(*s, f), &address.s_addr, sizeof address.s_addr);
        return true;
    }
    case Kind::Text: {
        std::string text;
        // The decoded text must be shorter than width to leave room for the terminator; a width of
        // 33 allows at most 32 bytes.
        if (!Unescape(value, &text) || text.size() >= f.width) {
            return false;
        }
        // Zeroing the whole array first keeps no bytes of an earlier, longer value after the new
        // terminator.
        std::memset(At(*s, f), 0, f.width);
        std::memcpy(At(*s, f), text.data(), text.size());
        return true;
    }
    }
    return false;
}

} // namespace

std::string Dotted(Ipv4Value value) {
    // INET_ADDRSTRLEN fits any dotted IPv4 text, and the zeroed buffer yields an empty string if
    // inet_ntop fails.
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = value;
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

std::string FormatSnapshot(const Snapshot &s) {
    std::ostringstream out;
    char product[16];
    // Eight uppercase hex digits behind "0x", for example 0x0001A2B3; ParseSnapshot requires that
    // prefix.
    std::snprintf(product, sizeof product, "0x%08X", s.productId);
    out << kHeader << "\n# It holds the router's secrets: keep it private.\n";
    out << "[router]\nproduct=" << product << "\n";
    // Starting with an empty section makes the first field open its header. Because a header is
    // written only when the section name changes, each section's rows must stay contiguous in
    // kFields, or that section would be written twice.
    const char *section = "";
    for (const Field &f : kFields) {
        // With dsl false, no dsl row is written, so no [dsl] header appears either.
        if (InDslSection(f) && !s.dsl) {
            continue;
        }
        if (std::strcmp(section, f.section) != 0) {
            section = f.section;
            out << "[" << section << "]\n";
        }
        out << f.name << "=" << FormatValue(s, f) << "\n";
    }
    return out.str();
}

bool ParseSnapshot(const std::string &text, Snapshot *snapshot, std::string *error) {
    // Parsing goes into this local copy, so *snapshot changes only when the whole text is
    // accepted.
    Snapshot s;
    std::istringstream in(text);
    std::string line;
    std::string section;
    // Keys are "section.name"; a key becomes true only after its value has parsed.
    std::map<std::string, bool> seen;
    int number = 0;
    bool product = false;
    bool header = false;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = "line " + std::to_string(number);
        if (number == 1) {
            header = line == kHeader;
            if (!header) {
                *error = "not an orvanectl snapshot";
                return false;
            }
            continue;
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Any bracketed name is taken as the current section; an unknown section fails only when a
        // setting is read under it.
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            *error = where + ": no '='";
            return false;
        }
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        // The product identifier is not a table row and is tracked separately by the product flag.
        if (section == "router" && name == "product") {
            char *end = nullptr;
            const unsigned long id = std::strtoul(value.c_str(), &end, 16);
            // The identifier must start with "0x" and parse completely; id > UINT32_MAX matters
            // where unsigned long is 64 bits wide.
            if (value.rfind("0x", 0) != 0 || *end != '\0' || id > UINT32_MAX) {
                *error = where + ": bad product identifier";
                return false;
            }
            s.productId = static_cast<std::uint32_t>(id);
            product = true;
            continue;
        }
        const Field *field = nullptr;
        // The name alone is not unique ("address" appears under both lan and dsl), so the section
        // is matched too.
        for (const Field &f : kFields) {
            if (section == f.section && name == f.name) {
                field = &f;
            }
        }
        const std::string key = section + "." + name;
        if (field == nullptr || seen[key]) {
            *error =
                where + (field == nullptr ? ": unknown setting " : ": repeated setting ") + key;
            return false;
        }
        if (!ParseValue(value, *field, &s)) {
            *error = where + ": bad value of " + key;
            return false;
        }
        seen[key] = true;
    }
    // header stays false only when the text has no lines at all.
    if (!header) {
        *error = "empty file";
        return false;
    }
    // The circuit is all there or not at all.
    for (const Field &f : kFields) {
        if (InDslSection(f) && seen[std::string(f.section) + "." + f.name]) {
            s.dsl = true;
        }
    }
    // Every non-dsl row is required. For example, a file that has [dsl] vpi but not vci turns dsl
    // on above and then fails with "missing setting dsl.vci".
    for (const Field &f : kFields) {
        if (InDslSection(f) && !s.dsl) {
            continue;
        }
        if (!seen[std::string(f.section) + "." + f.name]) {
            *error = std::string("missing setting ") + f.section + "." + f.name;
            return false;
        }
    }
    if (!product) {
        *error = "missing setting router.product";
        return false;
    }
    *snapshot = s;
    return true;
}

bool WriteFileAtomically(const std::string &path, const std::string &text, std::string *error) {
    const std::size_t slash = path.rfind('/');
    // The folder keeps its trailing slash, so "/etc/r.ini" gives "/etc/"; a bare name gives ".".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string temporary = path + ".XXXXXX";
    // The temporary file sits beside the target so that rename replaces the target within the same
    // folder.
    const int fd = mkstemp(temporary.data()); // mode 0600
    if (fd < 0) {
        *error = "cannot create a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        // An interrupted write is retried, and the loop continues from the same offset.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A return of 0 also counts as failure, which stops the loop instead of spinning.
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && fsync(fd) == 0;
    // close is called before ok is tested, so the descriptor is closed even after an earlier
    // failure.
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        // Removes the temporary file on any failure, so none is left beside the target.
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself is durable only once the folder is flushed.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        // Failures to open or flush the folder are ignored; the write is still reported as
        // successful.
        fsync(dir);
        close(dir);
    }
    return true;
}

bool ReadFile(const std::string &path, std::string *text, std::string *error) {
    // Binary mode keeps the bytes unchanged. An empty file yields empty text and still returns
    // true.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    *text = content.str();
    return true;
}

} // namespace orvanectl
