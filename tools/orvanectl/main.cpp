// orvanectl: drives the access library from a shell. It opens the session on
// a local address, finds the router by broadcast and reads its settings, the
// same road the wizard's network check takes; it can also save, reboot and
// write a snapshot of the settings back, in the order the wizard's submit writes.
#include "apply.h"
#include "md5.h"
#include "snapshot.h"
#include "vkcp2.h"
#include "wpa_version.hpp"
#include "zrai_api.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using orvane::WpaVersionToWrite;
using orvanectl::Dotted;
using orvanectl::Snapshot;

// The process exit codes, matching the list at the end of kUsage. main and the command functions
// return them directly.
enum ExitCode {
    kExitOk = 0,
    kExitFailed = 1,
    kExitUsage = 2,
    kExitNoSession = 3,
    kExitNotFound = 4,
    kExitNoPlugin = 5,
    kExitRefused = 6,
    kExitNotTaken = 7,
    kExitBadFile = 8,
    kExitSettingsRefused = 9,
};

// The default for --login. Its text goes through the same MD5 digest as the joined user and
// password of a given --login.
constexpr const char *kFactoryLogin = "pakorvintelum";
// Passed to NetWorkInit with the --local address, converted to network byte order.
constexpr std::uint16_t kLocalPort = VKCP2_LOCAL_PORT;
// The plug-in family that is loaded when --family is not given.
constexpr std::int32_t kDefaultFamily = 3;
// The family whose plug-in reads and writes the DSL circuit of the basic record.
constexpr std::int32_t kDslFamily = 4;
// The connection index that every read and write of this tool passes to the library.
constexpr std::int32_t kConnection = 1;
// The wizard's wait for the answer to a save or a reboot request: the router
// writes its flash before it answers.
constexpr std::int32_t kSaveTimeoutMs = 5000;

// Printed on --help, and after every command-line error.
const char kUsage[] =
    "usage: orvanectl --local ADDR [--login USER:PASSWORD] [--timeout MS] [--family N]\n"
    "                 [--json] [--show-secrets] [--save FILE]\n"
    "                 [--settings FILE] discover|show|save|reboot|restore FILE|apply\n"
    "  discover      find the router by broadcast; print its product identifier and address\n"
    "  show          find the router and print its LAN, WAN, MAC, wireless and link state\n"
    "                (and the DSL circuit with --family 4)\n"
    "  save          make the router keep its running settings over a reboot\n"
    "  reboot        restart the router (settings not saved are lost)\n"
    "  restore FILE  write a snapshot of show --save back (MAC clone when it differs, WAN\n"
    "                settings, wireless settings) and save\n"
    "  apply         check the settings file of --settings as the wizard's pages do, then\n"
    "                write it in the same order and save; nothing is written if any is refused\n"
    "  --local ADDR          address of this PC on the router's network (required)\n"
    "  --login USER:PASSWORD the router's login, if not the factory one\n"
    "  --timeout MS          wait for each reply of a read or write (2000)\n"
    "  --family N            plug-in family to load (3; 4 for a DSL router)\n"
    "  --json                print discover and show as one JSON object\n"
    "  --show-secrets        print the PPPoE password and the wireless keys (hidden otherwise)\n"
    "  --save FILE           show: also write everything read to FILE (mode 0600)\n"
    "  --settings FILE       apply: an INI file with [wan] type=dynamic|static|pppoe, address,\n"
    "                        mask, gateway, dns1, dns2, user, password; [wireless] ssid,\n"
    "                        security=none|wep|wpa2, key; [mac] clone\n"
    "Run it from the program folder: plug-ins are found in ./Lib.\n"
    "Exit codes: 0 done; 1 a read failed; 2 bad command line; 3 no session on ADDR;\n"
    "4 no router answered; 5 no plug-in for the family; 6 the router refused the login;\n"
    "7 the router did not take a write, the save or the reboot;\n"
    "8 the snapshot or settings file cannot be written, read or understood;\n"
    "9 the settings file was refused (nothing was written).\n";

// The parsed command line; a field left at its default was not given. login holds the user and the
// password joined without the colon.
struct Args {
    std::string command;
    std::string operand;
    std::string local;
    std::string login = kFactoryLogin;
    std::string saveFile;
    std::string settingsFile;
    int timeoutMs = 2000;
    int family = kDefaultFamily;
    bool json = false;
    bool showSecrets = false;
};

// Accepts only a whole base-10 number from min to max inclusive. Trailing text as in 2000ms, an
// empty string or an overflow returns false and leaves *out unchanged.
bool ParseNumber(const char *text, long min, long max, int *out) {
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < min || value > max) {
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

// Only restore takes a word after the command: the snapshot file.
bool TakesOperand(const std::string &command) {
    return command == "restore";
}

// Options may come before or after the command. Any argument starting with -- is an option, and
// every other word is a command or its operand. An option's value is the next argument, whatever
// it holds, and a repeated option keeps its last value.
bool ParseArgs(int argc, char **argv, Args *args, std::string *error) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option.rfind("--", 0) != 0) {
            words.push_back(option);
            continue;
        }
        if (option == "--json") {
            args->json = true;
            continue;
        }
        if (option == "--show-secrets") {
            args->showSecrets = true;
            continue;
        }
        // A value-taking option given as the last argument is an error, not a flag.
        if (i + 1 >= argc) {
            *error = option + " needs a value";
            return false;
        }
        const char *value = argv[++i];
        if (option == "--local") {
            args->local = value;
        } else if (option == "--login") {
            const std::string text = value;
            // The split is at the first colon, so a password may itself hold colons. An empty user
            // is refused; an empty password is not.
            const std::size_t colon = text.find(':');
            if (colon == std::string::npos || colon == 0) {
                *error = "--login wants USER:PASSWORD";
                return false;
            }
            // The key derived in main is the MD5 of the user immediately followed by the password,
            // with the colon left out.
            args->login = text.substr(0, colon) + text.substr(colon + 1);
        } else if (option == "--timeout") {
            if (!ParseNumber(value, 1, 600000, &args->timeoutMs)) {
                *error = std::string("bad time-out: ") + value;
                return false;
            }
        } else if (option == "--family") {
            if (!ParseNumber(value, 0, 1000, &args->family)) {
                *error = std::string("bad family: ") + value;
                return false;
            }
        } else if (option == "--save") {
            args->saveFile = value;
        } else if (option == "--settings") {
            args->settingsFile = value;
        } else {
            *error = "unknown option: " + option;
            return false;
        }
    }
    // Once all options are read, the words are checked: exactly one known command, plus FILE for
    // restore, and each option only with the commands that use it.
    if (words.empty()) {
        *error = "no command";
        return false;
    }
    args->command = words[0];
    if (args->command != "discover" && args->command != "show" && args->command != "save" &&
        args->command != "reboot" && args->command != "restore" && args->command != "apply") {
        *error = "unknown command: " + args->command;
        return false;
    }
    const std::size_t wanted = TakesOperand(args->command) ? 2 : 1;
    if (words.size() != wanted) {
        *error = words.size() < wanted ? args->command + " needs a FILE"
                                       : "more than one command: " + words[wanted];
        return false;
    }
    if (wanted == 2) {
        args->operand = words[1];
    }
    if (!args->saveFile.empty() && args->command != "show") {
        *error = "--save goes with show";
        return false;
    }
    // Both sides are equal only when apply has --settings or another command has none; any other
    // mix is refused.
    if (args->settingsFile.empty() != (args->command != "apply")) {
        *error = "apply needs --settings FILE, and --settings goes with apply";
        return false;
    }
    if (args->json && args->command != "discover" && args->command != "show") {
        *error = "--json goes with discover and show";
        return false;
    }
    // Only presence is checked here; main then parses the text as IPv4.
    if (args->local.empty()) {
        *error = "--local ADDR is required";
        return false;
    }
    return true;
}

// Names for the text output. ConnTypeKey gives the lowercase forms used by the JSON output and the
// settings file.
const char *ConnTypeName(std::int32_t type) {
    switch (type) {
    case CONN_TYPE_DYNAMIC_IP:
        return "Dynamic IP";
    case CONN_TYPE_STATIC_IP:
        return "Static IP";
    case CONN_TYPE_PPPOE:
        return "PPPoE";
    default:
        return "unknown";
    }
}

const char *ConnTypeKey(std::int32_t type) {
    switch (type) {
    case CONN_TYPE_DYNAMIC_IP:
        return "dynamic";
    case CONN_TYPE_STATIC_IP:
        return "static";
    case CONN_TYPE_PPPOE:
        return "pppoe";
    default:
        return "unknown";
    }
}

// The DSL connection types by the codes of both styles' type tables.
const char *DslTypeName(std::int32_t type) {
    // Codes not listed, such as 4, print as unknown.
    switch (type) {
    case 0:
    case 6:
        return "PPPoE";
    case 1:
    case 7:
        return "PPPoA";
    case 2:
        return "MER";
    case 3:
        return "Bridging";
    case 5:
        return "IPoA";
    case 8:
        return "Static IP";
    case 9:
        return "Dynamic IP";
    case 10:
        return "Bridge";
    default:
        return "unknown";
    }
}

// Used for the JSON output; the text output shows security through Security instead.
const char *SecurityKey(std::int32_t type) {
    switch (type) {
    case SEC_TYPE_NONE:
        return "none";
    case SEC_TYPE_WEP:
        return "wep";
    case SEC_TYPE_WPA_PSK:
        return "wpa-psk";
    default:
        return "unknown";
    }
}

// Any version code other than 3 or 4 is shown as automatic.
const char *WpaVersionName(std::int32_t version) {
    return version == 4 ? "WPA2" : version == 3 ? "WPA" : "automatic";
}

const char *LinkName(std::int32_t link) {
    return link == LINK_UP ? "up" : "down";
}

// Only an automatic flag of exactly 1 hides the two servers; any other value prints both
// addresses.
std::string Dns(std::int32_t automatic, Ipv4Value dns1, Ipv4Value dns2) {
    if (automatic == 1) {
        return "automatic";
    }
    return Dotted(dns1) + ", " + Dotted(dns2);
}

// A record's text up to its terminator, never past its width.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    // strnlen stops at N, so a field with no terminator yields all N characters without reading
    // past the array.
    return std::string(field, strnlen(field, N));
}

// The same for a terminal: a control character from the router (an escape
// sequence in a network name, say) is shown as \xHH instead of acting on it.
template <std::size_t N>
std::string Printable(const char (&field)[N]) {
    std::string out;
    for (const char c : FieldText(field)) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash itself is escaped too: ESC prints as \x1B and a backslash as \x5C, so the
        // two cannot be confused.
        if (byte < 0x20 || byte == 0x7F || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// A secret as text: hidden unless asked for; whether it is set is no secret.
template <std::size_t N>
std::string SecretText(const char (&field)[N], bool show) {
    if (show) {
        return "\"" + Printable(field) + "\"";
    }
    // Only the first byte is checked: a field whose first byte is 0 counts as empty.
    return field[0] != '\0' ? "***" : "empty";
}

// Only the key of the active security type is shown. The WEP key index and length print as
// numbers.
std::string Security(const WlsBasicInfo &w, bool showSecrets) {
    switch (w.secType) {
    case SEC_TYPE_NONE:
        return "none";
    case SEC_TYPE_WEP:
        return "WEP, key " + std::to_string(w.wepDefaultKey) + " of " +
               std::to_string(w.wepKeyLength) + " characters: " + SecretText(w.wepKey, showSecrets);
    case SEC_TYPE_WPA_PSK:
        return std::string("WPA pre-shared key (") + WpaVersionName(w.wpaVersion) +
               "): " + SecretText(w.pskSecret, showSecrets);
    default:
        return "code " + std::to_string(w.secType);
    }
}

// A JSON string. Router texts are meant to be UTF-8 but nothing guarantees
// it, and a byte that is not part of a whole character would make the output
// unreadable to a parser: such a byte becomes U+FFFD.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // The lead byte gives the sequence length. Bytes 80 to C1 give 0, which is never whole; so
        // are leads above F4 and sequences cut off by the end of the text.
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        bool whole = length != 0 && c <= 0xF4 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        // Only the 3 and 4 byte forms need the second-byte check, because 2 byte overlongs start
        // with C0 or C1, which are already excluded.
        if (whole && length >= 3) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            // Overlong forms, surrogates and values past U+10FFFF.
            whole = !(c == 0xE0 && second < 0xA0) && !(c == 0xED && second >= 0xA0) &&
                    !(c == 0xF0 && second < 0x90) && !(c == 0xF4 && second >= 0x90);
        }
        if (whole) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\\ufffd";
            ++i;
        }
    }
    return out + "\"";
}

template <std::size_t N>
std::string JsonField(const char (&field)[N]) {
    return JsonString(FieldText(field));
}

template <std::size_t N>
std::string JsonSecret(const char (&field)[N], bool show) {
    // A hidden secret prints as null, so its key is still present.
    return show ? JsonField(field) : "null";
}

std::string JsonBool(bool value) {
    return value ? "true" : "false";
}

std::string JsonAddress(Ipv4Value value) {
    return JsonString(Dotted(value));
}

// What discovery learned. family stays -1, with familyKnown false, when the library knows no
// family for the product.
struct Found {
    std::uint32_t productId = 0;
    std::uint32_t address = 0;
    bool familyKnown = false;
    std::int32_t family = -1;
};

// Always eight hex digits after 0x: product id 43981 gives 0x0000ABCD.
std::string ProductHex(std::uint32_t productId) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", productId);
    return text;
}

// Gives both the decimal and the hex id; family is null when unknown.
std::string JsonRouter(const Found &found) {
    return "{\"product_id\": " + std::to_string(found.productId) +
           ", \"product_id_hex\": " + JsonString(ProductHex(found.productId)) +
           ", \"address\": " + JsonAddress(found.address) +
           ", \"family\": " + (found.familyKnown ? std::to_string(found.family) : "null") + "}";
}

// What show reads, in the order the wizard's network check reads it.
struct Reading {
    // Only the snapshot is written by --save; wanType, physical and logical are status codes read
    // alongside it.
    Snapshot snapshot;
    std::int32_t wanType = 0;
    std::int32_t physical = 0;
    std::int32_t logical = 0;
};

// Declared in main before NetWorkInit, so its destructor runs on every later return. It undoes
// only what the library reports as set up: first the network session, ended through SetConfigEnd,
// then the loaded plug-in.
class Session {
public:
    ~Session() {
        if (IsNetWorkInit() != 0) {
            SetConfigEnd(1000);
            NetWorkClean();
        }
        if (IsLibraryLoaded() != 0) {
            UnloadLibrary();
        }
    }
};

// A refused login is reported as such for any operation, overriding exitCode. Any other failure
// prints the library's last error code.
int OperationFailed(const char *what, int exitCode) {
    const int code = GetQvLastError();
    if (code == VKCP2_ERR_REFUSED) {
        std::fprintf(stderr, "orvanectl: the router refused the login (try --login)\n");
        return kExitRefused;
    }
    std::fprintf(stderr, "orvanectl: %s failed (error %d)\n", what, code);
    return exitCode;
}

int ReadFailed(const char *what) {
    return OperationFailed((std::string("reading ") + what).c_str(), kExitFailed);
}

// The three steps run in order, and the first that returns 0 stops the rest. Every such failure is
// reported as no plug-in of that family.
bool LoadPlugin(const Args &args) {
    if (InitDllInfos() == 0 || SearchSupportedProID() == 0 ||
        LoadLibraryByCommID(args.family) == 0) {
        std::fprintf(stderr, "orvanectl: no plug-in of family %d in ./Lib\n", args.family);
        return false;
    }
    return true;
}

// Reads stop at the first failure and return its exit code. On success every field of *r is
// filled.
int ReadAll(const Args &args, Reading *r) {
    const int t = args.timeoutMs;
    Snapshot &s = r->snapshot;
    if (GetLanStatus(&s.lan, t) == 0) {
        return ReadFailed("the LAN status");
    }
    if (GetWanStatus(kConnection, &r->wanType, t) == 0) {
        return ReadFailed("the WAN status");
    }
    // Index 0 fills mac with the current WAN MAC and index 1 fills factoryMac with the factory
    // one.
    if (GetMacAddr(kConnection, 0, s.mac, t) == 0 ||
        GetMacAddr(kConnection, 1, s.factoryMac, t) == 0) {
        return ReadFailed("the MAC addresses");
    }
    if (GetBasicInfo(kConnection, &s.basic, t) == 0) {
        return ReadFailed("the WAN settings");
    }
    // The type travels in the WAN status, not in the settings read.
    s.basic.connType = r->wanType;
    // The DSL flag comes from the family asked for, not from the router, and it decides whether
    // the circuit is printed.
    s.dsl = args.family == kDslFamily;
    if (GetWlsBasicInfo(kConnection, &s.wls, t) == 0) {
        return ReadFailed("the wireless settings");
    }
    if (GetPhLinkStatus(kConnection, &r->physical, t) == 0 ||
        GetLogicLinkStatus(kConnection, &r->logical, t) == 0) {
        return ReadFailed("the WAN link");
    }
    return kExitOk;
}

// With r null, as for discover, only the router line is printed.
void PrintText(const Found &found, const Reading *r, bool showSecrets) {
    std::printf("Router       %s at %s, family %s\n", ProductHex(found.productId).c_str(),
                Dotted(found.address).c_str(),
                found.familyKnown ? std::to_string(found.family).c_str() : "unknown");
    if (r == nullptr) {
        return;
    }
    const Snapshot &s = r->snapshot;
    const BasicInfo &basic = s.basic;
    const WlsBasicInfo &wls = s.wls;
    std::printf("LAN          %s / %s\n", Dotted(s.lan.lanIp).c_str(),
                Dotted(s.lan.lanMask).c_str());
    std::printf("WAN type     %d (%s)\n", r->wanType, ConnTypeName(r->wanType));
    std::printf("WAN MAC      %s (factory %s)\n", Printable(s.mac).c_str(),
                Printable(s.factoryMac).c_str());
    std::printf("Dynamic IP   MTU %d, DNS %s\n", basic.dynMtu,
                Dns(basic.dynDnsAuto, basic.dynDns1, basic.dynDns2).c_str());
    std::printf("Static IP    %s mask %s gateway %s, DNS %s, %s, MTU %d\n",
                Dotted(basic.staticIp).c_str(), Dotted(basic.staticMask).c_str(),
                Dotted(basic.staticGateway).c_str(), Dotted(basic.staticDns1).c_str(),
                Dotted(basic.staticDns2).c_str(), basic.staticMtu);
    std::printf(
        "PPPoE        user \"%s\", password %s, service \"%s\", AC \"%s\", MTU %d, DNS %s\n",
        Printable(basic.pppUser).c_str(), SecretText(basic.pppPassword, showSecrets).c_str(),
        Printable(basic.pppServiceName).c_str(), Printable(basic.pppAcName).c_str(), basic.pppMtu,
        Dns(basic.pppDnsAuto, basic.pppDns1, basic.pppDns2).c_str());
    // The circuit is printed only when the DSL family was asked for.
    if (s.dsl) {
        const PvcInfo &p = basic.pvc;
        std::printf("DSL circuit  VPI %d, VCI %d, type %d (%s), encapsulation %d\n", p.vpi, p.vci,
                    p.dslConnType, DslTypeName(p.dslConnType), p.encapsulation);
        std::printf("DSL PPP      user \"%s\", password %s, service \"%s\", dial on demand %s, "
                    "idle %d min\n",
                    Printable(p.pppUser).c_str(), SecretText(p.pppPassword, showSecrets).c_str(),
                    Printable(p.pppServiceName).c_str(), p.dialOnDemand == 1 ? "on" : "off",
                    p.idleMinutes);
        std::printf("DSL IP       %s %s mask %s gateway %s, DNS %s, %s\n",
                    p.useStaticIp == 1 ? "static" : "automatic", Dotted(p.ipAddress).c_str(),
                    Dotted(p.subnetMask).c_str(), Dotted(p.gateway).c_str(), Dotted(p.dns1).c_str(),
                    Dotted(p.dns2).c_str());
    }
    std::printf("Wireless     SSID \"%s\" (%s), channel %d, region %d, mode %d\n",
                Printable(wls.ssid).c_str(), wls.ssidBroadcast == 1 ? "broadcast" : "hidden",
                wls.channel, wls.region, wls.wlanMode);
    std::printf("Security     %s\n", Security(wls, showSecrets).c_str());
    std::printf("WAN link     physical %s, logical %s\n", LinkName(r->physical),
                LinkName(r->logical));
}

// Keys stay the same whatever the router holds, so a script can rely on them:
// a hidden secret is null, not missing.
void PrintJson(const Found &found, const Reading *r, bool showSecrets) {
    // out opens with the router object; the closing brace of the whole object is added by the
    // final printf.
    std::string out = "{\"router\": " + JsonRouter(found);
    if (r != nullptr) {
        const Snapshot &s = r->snapshot;
        const BasicInfo &b = s.basic;
        const WlsBasicInfo &w = s.wls;
        out += ",\n \"lan\": {\"address\": " + JsonAddress(s.lan.lanIp) +
               ", \"mask\": " + JsonAddress(s.lan.lanMask) + "}";
        out += ",\n \"wan\": {\"type\": " + std::to_string(r->wanType) +
               ", \"type_name\": " + JsonString(ConnTypeKey(r->wanType)) +
               ", \"mac\": " + JsonField(s.mac) + ", \"factory_mac\": " + JsonField(s.factoryMac) +
               ",\n  \"dynamic\": {\"mtu\": " + std::to_string(b.dynMtu) +
               ", \"dns_auto\": " + JsonBool(b.dynDnsAuto == 1) +
               ", \"dns1\": " + JsonAddress(b.dynDns1) + ", \"dns2\": " + JsonAddress(b.dynDns2) +
               "},\n  \"static\": {\"address\": " + JsonAddress(b.staticIp) +
               ", \"mask\": " + JsonAddress(b.staticMask) +
               ", \"gateway\": " + JsonAddress(b.staticGateway) +
               ", \"dns1\": " + JsonAddress(b.staticDns1) +
               ", \"dns2\": " + JsonAddress(b.staticDns2) +
               ", \"mtu\": " + std::to_string(b.staticMtu) +
               "},\n  \"pppoe\": {\"user\": " + JsonField(b.pppUser) +
               ", \"password\": " + JsonSecret(b.pppPassword, showSecrets) +
               ", \"password_set\": " + JsonBool(b.pppPassword[0] != '\0') +
               ", \"service\": " + JsonField(b.pppServiceName) +
               ", \"ac\": " + JsonField(b.pppAcName) + ", \"mtu\": " + std::to_string(b.pppMtu) +
               ", \"dns_auto\": " + JsonBool(b.pppDnsAuto == 1) +
               ", \"dns1\": " + JsonAddress(b.pppDns1) + ", \"dns2\": " + JsonAddress(b.pppDns2) +
               "},\n  \"link\": {\"physical\": " + JsonString(LinkName(r->physical)) +
               ", \"logical\": " + JsonString(LinkName(r->logical)) + "}}";
        // The dsl object appears only with the DSL family, so a script reading it must allow for
        // it to be absent.
        if (s.dsl) {
            const PvcInfo &p = b.pvc;
            out += ",\n \"dsl\": {\"vpi\": " + std::to_string(p.vpi) +
                   ", \"vci\": " + std::to_string(p.vci) +
                   ", \"type\": " + std::to_string(p.dslConnType) +
                   ", \"type_name\": " + JsonString(DslTypeName(p.dslConnType)) +
                   ", \"encapsulation\": " + std::to_string(p.encapsulation) +
                   ",\n  \"ppp\": {\"user\": " + JsonField(p.pppUser) +
                   ", \"password\": " + JsonSecret(p.pppPassword, showSecrets) +
                   ", \"password_set\": " + JsonBool(p.pppPassword[0] != '\0') +
                   ", \"service\": " + JsonField(p.pppServiceName) +
                   ", \"dial_on_demand\": " + JsonBool(p.dialOnDemand == 1) +
                   ", \"idle_minutes\": " + std::to_string(p.idleMinutes) +
                   "},\n  \"ip\": {\"static\": " + JsonBool(p.useStaticIp == 1) +
                   ", \"address\": " + JsonAddress(p.ipAddress) +
                   ", \"mask\": " + JsonAddress(p.subnetMask) +
                   ", \"gateway\": " + JsonAddress(p.gateway) +
                   ", \"dns1\": " + JsonAddress(p.dns1) + ", \"dns2\": " + JsonAddress(p.dns2) +
                   "}}";
        }
        // The wep and wpa groups are both present whatever security is active, each with its
        // key_set flag.
        out += ",\n \"wireless\": {\"ssid\": " + JsonField(w.ssid) +
               ", \"broadcast\": " + JsonBool(w.ssidBroadcast == 1) +
               ", \"channel\": " + std::to_string(w.channel) +
               ", \"region\": " + std::to_string(w.region) +
               ", \"mode\": " + std::to_string(w.wlanMode) +
               ",\n  \"security\": " + JsonString(SecurityKey(w.secType)) +
               ", \"wep\": {\"default_key\": " + std::to_string(w.wepDefaultKey) +
               ", \"key_length\": " + std::to_string(w.wepKeyLength) +
               ", \"key\": " + JsonSecret(w.wepKey, showSecrets) +
               ", \"key_set\": " + JsonBool(w.wepKey[0] != '\0') +
               "}, \"wpa\": {\"version\": " + JsonString(WpaVersionName(w.wpaVersion)) +
               ", \"key\": " + JsonSecret(w.pskSecret, showSecrets) +
               ", \"key_set\": " + JsonBool(w.pskSecret[0] != '\0') + "}}";
    }
    std::printf("%s}\n", out.c_str());
}

// The reading is printed before the --save file is written, so a failed write still leaves the
// output on standard output while the exit code is 8.
int Show(const Args &args, const Found &found) {
    Reading r;
    const int read = ReadAll(args, &r);
    if (read != kExitOk) {
        return read;
    }
    // The snapshot carries the product id found by discovery, which ReadAll does not read.
    r.snapshot.productId = found.productId;
    if (args.json) {
        PrintJson(found, &r, args.showSecrets);
    } else {
        PrintText(found, &r, args.showSecrets);
    }
    if (!args.saveFile.empty()) {
        std::string error;
        if (!orvanectl::WriteFileAtomically(args.saveFile, orvanectl::FormatSnapshot(r.snapshot),
                                            &error)) {
            std::fprintf(stderr, "orvanectl: %s\n", error.c_str());
            return kExitBadFile;
        }
    }
    return kExitOk;
}

// Save and Reboot wait kSaveTimeoutMs for the answer, not the --timeout value.
int Save() {
    if (RouterSave(kSaveTimeoutMs) == 0) {
        return OperationFailed("saving the settings", kExitNotTaken);
    }
    std::printf("Saved\n");
    return kExitOk;
}

// No save is requested first, so settings not yet saved are lost.
int Reboot() {
    if (RouterReboot(kSaveTimeoutMs) == 0) {
        return OperationFailed("the reboot request", kExitNotTaken);
    }
    std::printf("Rebooting\n");
    return kExitOk;
}

// The submit's order: the MAC clone first (only when the router holds another
// address, as the wizard clones only an address the user chose), then the WAN
// and the wireless settings, then the save that makes them last.
int Restore(const Args &args, Snapshot s) {
    // s is a copy, so the version rewrite below changes only this copy.
    const int t = args.timeoutMs;
    char mac[MAC_TEXT_SIZE] = {};
    if (GetMacAddr(kConnection, 0, mac, t) == 0) {
        return ReadFailed("the MAC address");
    }
    // strncmp over MAC_TEXT_SIZE compares the two texts up to their terminators. The clone runs
    // only when they differ, and a failed clone ends the restore.
    if (std::strncmp(mac, s.mac, sizeof mac) != 0 && CloneMacAddr(kConnection, s.mac, t) == 0) {
        return OperationFailed("writing the MAC address", kExitNotTaken);
    }
    // Each step stops at its first failure. Writes the router has already taken stay in place, and
    // since the final save is then skipped, they are not kept over a reboot.
    if (SetBasicInfo(kConnection, &s.basic, t) == 0) {
        return OperationFailed("writing the WAN settings", kExitNotTaken);
    }
    // The version code as read is turned into the code a write expects before the wireless record
    // goes back.
    s.wls.wpaVersion = WpaVersionToWrite(s.wls.wpaVersion);
    if (SetWlsBasicInfo(kConnection, &s.wls, t) == 0) {
        return OperationFailed("writing the wireless settings", kExitNotTaken);
    }
    if (RouterSave(kSaveTimeoutMs) == 0) {
        return OperationFailed("saving the settings", kExitNotTaken);
    }
    std::printf("Restored and saved\n");
    return kExitOk;
}

// The pages' checks run over the router's copies first; only a file that
// passes them all reaches the router, in the submit's order.
int Apply(const Args &args, const orvanectl::SettingsFile &file) {
    // The router's records are read afresh here, so the plan starts from what the router holds
    // now.
    Reading r;
    const int read = ReadAll(args, &r);
    if (read != kExitOk) {
        return read;
    }
    orvanectl::Plan plan;
    std::vector<std::string> refusals =
        orvanectl::PlanSettings(file, r.snapshot.lan, r.snapshot.basic, r.snapshot.wls, &plan);
    // The DSL plug-in writes the circuit, not the Ethernet groups: taken,
    // [wan] would be reported applied without reaching the router.
    if (args.family == kDslFamily && file.wanType) {
        // Added after planning, so a DSL run still lists every page refusal alongside this one.
        refusals.push_back("wan.type: a DSL router has no Ethernet WAN to set");
    }
    if (!refusals.empty()) {
        for (const std::string &refusal : refusals) {
            std::fprintf(stderr, "orvanectl: %s\n", refusal.c_str());
        }
        std::fprintf(stderr, "orvanectl: nothing was written\n");
        return kExitSettingsRefused;
    }
    const int t = args.timeoutMs;
    // The writes keep the submit's order, and each is skipped when the file left its group alone.
    // The save runs even when nothing was planned.
    if (plan.cloneMac && CloneMacAddr(kConnection, plan.mac, t) == 0) {
        return OperationFailed("writing the MAC address", kExitNotTaken);
    }
    if (plan.writeBasic && SetBasicInfo(kConnection, &plan.basic, t) == 0) {
        return OperationFailed("writing the WAN settings", kExitNotTaken);
    }
    if (plan.writeWireless) {
        // The security page sets the version it writes; security kept as the
        // router has it still carries the version in the read codes.
        if (!file.security && plan.wls.secType == SEC_TYPE_WPA_PSK) {
            plan.wls.wpaVersion = WpaVersionToWrite(plan.wls.wpaVersion);
        }
        if (SetWlsBasicInfo(kConnection, &plan.wls, t) == 0) {
            return OperationFailed("writing the wireless settings", kExitNotTaken);
        }
    }
    if (RouterSave(kSaveTimeoutMs) == 0) {
        return OperationFailed("saving the settings", kExitNotTaken);
    }
    std::printf("Applied and saved\n");
    return kExitOk;
}

} // namespace

int main(int argc, char **argv) {
    Args args;
    std::string error;
    // Help is recognised only as the sole argument. Alongside other arguments it is refused like
    // any unknown option or word.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (!ParseArgs(argc, argv, &args, &error)) {
        std::fprintf(stderr, "orvanectl: %s\n%s", error.c_str(), kUsage);
        return kExitUsage;
    }
    in_addr local{};
    // inet_pton accepts only a dotted-quad IPv4 address. s_addr stays in network byte order for
    // NetWorkInit.
    if (inet_pton(AF_INET, args.local.c_str(), &local) != 1) {
        std::fprintf(stderr, "orvanectl: not an IPv4 address: %s\n", args.local.c_str());
        return kExitUsage;
    }

    // A snapshot that cannot be read whole is refused before the router is
    // even looked for.
    Snapshot snapshot;
    if (args.command == "restore") {
        std::string text;
        if (!orvanectl::ReadFile(args.operand, &text, &error) ||
            !orvanectl::ParseSnapshot(text, &snapshot, &error)) {
            std::fprintf(stderr, "orvanectl: %s: %s\n", args.operand.c_str(), error.c_str());
            return kExitBadFile;
        }
        // A DSL router's basic write is its circuit: a snapshot without one
        // would write an empty circuit over the router's.
        if (args.family == kDslFamily && !snapshot.dsl) {
            std::fprintf(stderr,
                         "orvanectl: %s: no [dsl] section, nothing to restore the DSL "
                         "circuit from\n",
                         args.operand.c_str());
            return kExitBadFile;
        }
    }

    // The settings file is read and parsed before any network traffic, so a bad file fails before
    // a session is opened.
    orvanectl::SettingsFile settings;
    if (args.command == "apply") {
        std::string text;
        if (!orvanectl::ReadFile(args.settingsFile, &text, &error) ||
            !orvanectl::ParseSettingsFile(text, &settings, &error)) {
            std::fprintf(stderr, "orvanectl: %s: %s\n", args.settingsFile.c_str(), error.c_str());
            return kExitBadFile;
        }
    }

    // The key comes from the MD5 digest of the joined user and password. A wrong login shows up
    // only later, as a refusal from the router.
    unsigned char digest[ORV_MD5_DIGEST_SIZE];
    OrvMd5(args.login.data(), args.login.size(), digest, sizeof digest);
    SetEncryptKey(digest, VKCP2_KEY_SIZE);

    // Built before NetWorkInit, so its destructor cleans up after every return from here on.
    Session session;
    if (NetWorkInit(local.s_addr, htons(kLocalPort)) == 0) {
        std::fprintf(stderr, "orvanectl: cannot open a session on %s (error %d)\n",
                     args.local.c_str(), GetQvLastError());
        return kExitNoSession;
    }
    std::uint32_t productId = 0;
    // A refusal here means the router did not accept the key derived from --login. Any other
    // failure is reported as no router answering.
    if (GetRouterID(&productId, args.timeoutMs) == 0) {
        if (GetQvLastError() == VKCP2_ERR_REFUSED) {
            std::fprintf(stderr, "orvanectl: the router refused the login (try --login)\n");
            return kExitRefused;
        }
        std::fprintf(stderr, "orvanectl: no router answered on %s\n", args.local.c_str());
        return kExitNotFound;
    }
    Found found;
    found.productId = productId;
    GetRouterIp(&found.address);
    // The family found here is only shown. The plug-in loaded later is always the one named by
    // --family.
    found.familyKnown = GetDllIdByProId(productId, &found.family) != 0;
    if (args.command == "discover") {
        if (args.json) {
            PrintJson(found, nullptr, false);
        } else {
            PrintText(found, nullptr, false);
        }
        return kExitOk;
    }
    // Every command except discover needs the plug-in.
    if (!LoadPlugin(args)) {
        return kExitNoPlugin;
    }
    if (args.command == "show") {
        return Show(args, found);
    }
    if (args.command == "save") {
        return Save();
    }
    if (args.command == "reboot") {
        return Reboot();
    }
    if (args.command == "apply") {
        return Apply(args, settings);
    }
    // ParseArgs admits no other command, so what is left is restore, with the snapshot read above.
    return Restore(args, snapshot);
}
