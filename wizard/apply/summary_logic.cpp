/*
 * Turns the working copies of the basic and wireless records, with the product switches, into what
 * the summary page shows and what the settings file holds. summaryScreen fills four label and
 * value pairs and shortens the SSID and key for the screen, while exportRows builds the file's
 * ordered (label id, value) rows from the same records, unshortened. exportText lays those rows
 * out against string-table texts, and exportBytes encodes the result for writing. Each text taken
 * from a record passes through fieldText, so a control character cannot split or hide a line on
 * screen or in the file.
 */
#include "summary_logic.h"

#include "record_text.h"
#include "wifi_qr.h"

#include <arpa/inet.h>

#include <cstring>

namespace orvane::apply {
namespace {

// Ethernet WAN connection types.
constexpr int32_t kConnDynamicIp = 0;
constexpr int32_t kConnStaticIp = 1;
constexpr int32_t kConnPppoe = 2;

// Security types.
constexpr int32_t kSecNone = 0;
constexpr int32_t kSecWep = 1;
constexpr int32_t kSecWpa2 = 2;

// A text of more than 23 characters is cut to its first 20 plus three dots, so a shortened text is
// at most 23 characters long.
constexpr size_t kScreenLimit = 23;
constexpr size_t kScreenKept = 20;
// Added to the length of the first non-empty label to give the width of the file's label column.
constexpr size_t kLabelColumnExtra = 10;
constexpr char16_t kReplacement = 0xFFFD;

// True for C0 controls other than tab, for DEL, for C1 controls and for the two Unicode line and
// paragraph separators.
bool breaksALine(char16_t c) {
    return (c < 0x20 && c != u'\t') || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 ||
           c == 0x2029;
}

// Only the field that matches the security type is used, so a key left in the other type's field
// never appears; an open network or an unknown type gives no key.
std::u16string key(const WlsBasicInfo &wireless) {
    switch (wireless.secType) {
    case kSecWep:
        return fieldText(wireless.wepKey);
    case kSecWpa2:
        return fieldText(wireless.pskSecret);
    default:
        return {};
    }
}

// The connection type name of the screen and the file: the DSL name wins when
// both kinds of switch are on, as the DSL step comes after the Ethernet one.
int connectionName(const BasicInfo &basic, const SummarySwitches &switches) {
    // Stays 0, an empty text, when the product has neither Ethernet WAN nor DSL.
    int name = 0;
    if (switches.ethernetWan) {
        name = ethernetTypeName(basic.connType);
    }
    if (switches.dsl()) {
        name = dslTypeName(basic.pvc.dslConnType);
    }
    return name;
}

SummaryRow addressRow(int label, Ipv4Value address) {
    return {label, SummaryValue::of(dottedAddress(address))};
}

// std::to_string yields ASCII digits and perhaps a minus sign, each widened to one UTF-16 unit: 35
// gives u"35", -1 gives u"-1".
std::u16string decimal(int32_t value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

} // namespace

// An unknown code gives 0, which both the screen and the file show as empty text.
int ethernetTypeName(int32_t connType) {
    switch (connType) {
    case kConnDynamicIp:
        return 10270;
    case kConnStaticIp:
        return 10269;
    case kConnPppoe:
        return 10268;
    default:
        return 0;
    }
}

// Codes 0 and 6 share a name, as do 1 and 7; code 4 and any code above 10 have none.
int dslTypeName(int32_t dslConnType) {
    switch (dslConnType) {
    case 0:
    case 6:
        return 10411; // PPPoE
    case 1:
    case 7:
        return 10313; // PPPoA
    case 2:
        return 10315; // MER
    case 3:
        return 10327; // Bridging
    case 5:
        return 10326; // IPoA
    case 8:
        return 10351; // Static IP
    case 9:
        return 10352; // Dynamic IP
    case 10:
        return 10353; // Bridge
    default:
        return 0;
    }
}

int securityTypeName(int32_t secType) {
    switch (secType) {
    case kSecNone:
        return 10238;
    case kSecWep:
        return 10240;
    case kSecWpa2:
        return 10242;
    default:
        return 0;
    }
}

// Labels left at 0 stay empty for parts the product lacks, and the DSL label replaces the Ethernet
// one as in connectionName. Only the screen copies of the SSID and key are shortened.
SummaryScreen summaryScreen(const BasicInfo &basic, const WlsBasicInfo &wireless,
                            const SummarySwitches &switches) {
    SummaryScreen screen;
    if (switches.ethernetWan) {
        screen.connectionLabel = kIdWanTypeLabel;
    }
    if (switches.dsl()) {
        screen.connectionLabel = kIdDslTypeLabel;
    }
    screen.connectionName = connectionName(basic, switches);
    if (switches.wireless) {
        screen.ssidLabel = kIdSsidLabel;
        screen.securityTypeLabel = kIdSecurityTypeLabel;
        screen.securityKeyLabel = kIdSecurityKeyLabel;
        screen.securityName = securityTypeName(wireless.secType);
        screen.ssid = shortenForScreen(fieldText(wireless.ssid));
        screen.key = shortenForScreen(key(wireless));
    }
    return screen;
}

std::vector<SummaryRow> exportRows(const BasicInfo &basic, const WlsBasicInfo &wireless,
                                   const SummarySwitches &switches) {
    std::vector<SummaryRow> rows;
    // Always the Ethernet label, also for DSL products.
    rows.push_back({kIdWanTypeLabel, SummaryValue::ofText(connectionName(basic, switches))});
    if (switches.ethernetWan) {
        if (basic.connType == kConnStaticIp) {
            rows.push_back(addressRow(kIdIpAddressLabel, basic.staticIp));
            rows.push_back(addressRow(kIdSubnetMaskLabel, basic.staticMask));
            rows.push_back(addressRow(kIdGatewayLabel, basic.staticGateway));
            rows.push_back(addressRow(kIdPrimaryDnsLabel, basic.staticDns1));
            rows.push_back(addressRow(kIdSecondaryDnsLabel, basic.staticDns2));
        } else if (basic.connType == kConnPppoe) {
            rows.push_back({kIdUserNameLabel, SummaryValue::of(fieldText(basic.pppUser))});
            rows.push_back({kIdPasswordLabel, SummaryValue::of(fieldText(basic.pppPassword))});
        }
    }
    if (switches.dsl()) {
        const PvcInfo &pvc = basic.pvc;
        // VPI and VCI are written for every DSL product, whatever its connection type.
        rows.push_back({kIdVpiLabel, SummaryValue::of(decimal(pvc.vpi))});
        rows.push_back({kIdVciLabel, SummaryValue::of(decimal(pvc.vci))});
        // The PPP cases are the codes dslTypeName names PPPoE and PPPoA; the address cases are
        // MER, IPoA and static IP. Bridging, dynamic IP and bridge add no rows.
        switch (pvc.dslConnType) {
        case 0:
        case 1:
        case 6:
        case 7:
            rows.push_back({kIdUserNameLabel, SummaryValue::of(fieldText(pvc.pppUser))});
            rows.push_back({kIdPasswordLabel, SummaryValue::of(fieldText(pvc.pppPassword))});
            break;
        case 2:
        case 5:
        case 8: {
            const std::pair<int, Ipv4Value> addresses[] = {{kIdIpAddressLabel, pvc.ipAddress},
                                                           {kIdSubnetMaskLabel, pvc.subnetMask},
                                                           {kIdGatewayLabel, pvc.gateway},
                                                           {kIdPrimaryDnsLabel, pvc.dns1},
                                                           {kIdSecondaryDnsLabel, pvc.dns2}};
            for (const auto &[label, address] : addresses) {
                if (address != 0) {
                    rows.push_back(addressRow(label, address));
                }
            }
            break;
        }
        default:
            break;
        }
    }
    // The wireless lines are written whether or not the page filled them.
    SummaryValue security;
    SummaryValue ssid;
    SummaryValue secret;
    SummaryValue code;
    if (switches.wireless) {
        security = SummaryValue::ofText(securityTypeName(wireless.secType));
        ssid = SummaryValue::of(fieldText(wireless.ssid));
        secret = SummaryValue::of(key(wireless));
        const std::string payload = wifiPayload(wireless);
        // The payload is passed with its own length, so it is read as UTF-8 to its end and any
        // line-breaking character in it is replaced.
        code = SummaryValue::of(fieldText(payload.data(), payload.size()));
    }
    rows.push_back({kIdSsidLabel, ssid});
    rows.push_back({kIdSecurityTypeLabel, security});
    rows.push_back({kIdSecurityKeyLabel, secret});
    // The text of the pages' QR code, so that the file can make the code again.
    rows.push_back({kIdWifiQrLabel, code});
    return rows;
}

// Uses the first label with text in the current string table: a connection type label of 15 units
// gives a width of 25; with all four empty the width is 10.
size_t labelColumnWidth(const TextOf &textOf) {
    for (int id : {kIdWanTypeLabel, kIdSsidLabel, kIdSecurityTypeLabel, kIdSecurityKeyLabel}) {
        const std::u16string label = textOf(id);
        if (!label.empty()) {
            return label.size() + kLabelColumnExtra;
        }
    }
    return kLabelColumnExtra;
}

// Widths are counted in UTF-16 units. A label of 8 units in a 25-wide column gets 17 leading
// spaces; a label at or past the width gets none. A value with a text id is looked up, else its
// record text is written as is.
std::u16string exportText(const std::vector<SummaryRow> &rows, const TextOf &textOf) {
    const size_t width = labelColumnWidth(textOf);
    std::u16string out = textOf(kIdSettingsTitle) + u":\r\n\r\n";
    for (const SummaryRow &row : rows) {
        const std::u16string label = textOf(row.labelId);
        if (label.size() < width) {
            out.append(width - label.size(), u' ');
        }
        out += label;
        out += u"\t\t";
        out += row.value.textId != 0 ? textOf(row.value.textId) : row.value.text;
        out += u"\r\n";
    }
    return out;
}

// Each unit goes low byte first: U+00E9 becomes E9 00; a surrogate pair passes through as its two
// units.
std::string exportBytes(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + 2 * text.size());
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// keptUnits records the unit index where the 21st character starts, so a cut there keeps 20 whole
// characters and never splits a pair. With 24 plain characters the count reaches 24, above 23,
// keptUnits is 20 and the result is 20 units plus "...".
std::u16string shortenForScreen(std::u16string_view text) {
    const auto isHigh = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    const auto isLow = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    size_t characters = 0;
    size_t keptUnits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && isLow(text[i]) && isHigh(text[i - 1])) {
            continue; // the second half of a character already counted
        }
        ++characters;
        if (characters == kScreenKept + 1) {
            keptUnits = i;
        }
    }
    if (characters <= kScreenLimit) {
        return std::u16string(text);
    }
    return std::u16string(text.substr(0, keptUnits)) + u"...";
}

// The pass swaps unit for unit, so the converted text keeps its length.
std::u16string fieldText(const char *field, size_t width) {
    std::u16string text = settings::fromRecordField(field, width);
    for (char16_t &c : text) {
        if (breaksALine(c)) {
            c = kReplacement;
        }
    }
    return text;
}

// The value goes into s_addr without conversion as it is already in network order; each ASCII byte
// of the result becomes one UTF-16 unit.
std::u16string dottedAddress(Ipv4Value address) {
    in_addr value{};
    value.s_addr = address; // kept in network byte order
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &value, text, sizeof text);
    return {text, text + strlen(text)};
}

} // namespace orvane::apply
