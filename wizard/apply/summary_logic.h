// What the summary page shows and what its settings file holds, without
// widgets: rows of (label id, value) from the working copies of the records
// and the product switches, the shortened screen texts, and the file's text
// and bytes.
#ifndef ORVANE_APPLY_SUMMARY_LOGIC_H
#define ORVANE_APPLY_SUMMARY_LOGIC_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "router_records.h"

namespace orvane::apply {

// String ids of the summary.
inline constexpr int kIdWanTypeLabel = 10101;
inline constexpr int kIdDslTypeLabel = 10354;
inline constexpr int kIdSsidLabel = 10109;
inline constexpr int kIdSecurityTypeLabel = 10110;
inline constexpr int kIdSecurityKeyLabel = 10111;
inline constexpr int kIdIpAddressLabel = 10104;
inline constexpr int kIdSubnetMaskLabel = 10105;
inline constexpr int kIdGatewayLabel = 10106;
inline constexpr int kIdPrimaryDnsLabel = 10107;
inline constexpr int kIdSecondaryDnsLabel = 10108;
inline constexpr int kIdUserNameLabel = 10115;
inline constexpr int kIdPasswordLabel = 10100;
inline constexpr int kIdVpiLabel = 10467;
inline constexpr int kIdVciLabel = 10468;
inline constexpr int kIdSettingsTitle = 10246; // also the file's name, without ".txt"
inline constexpr int kIdWifiQrLabel = 10452;   // the line with the QR code's text

// The product switches the summary reads.
struct SummarySwitches {
    bool ethernetWan = false;
    bool wireless = false;
    bool dslStyleA = false;
    bool dslStyleB = false;
    bool dsl() const { return dslStyleA || dslStyleB; }
};

// A value: a text of the string table (textId), or text taken from the
// records. Neither: an empty value.
struct SummaryValue {
    int textId = 0;
    std::u16string text;

    static SummaryValue ofText(int id) { return {id, {}}; }
    static SummaryValue of(std::u16string value) { return {0, std::move(value)}; }
    bool operator==(const SummaryValue &) const = default;
};

struct SummaryRow {
    int labelId = 0;
    SummaryValue value;
    bool operator==(const SummaryRow &) const = default;
};

// The four pairs of the page. A label id of 0 leaves that label empty.
struct SummaryScreen {
    int connectionLabel = 0;
    int connectionName = 0; // a text id, 0 when empty
    int ssidLabel = 0;
    int securityTypeLabel = 0;
    int securityKeyLabel = 0;
    int securityName = 0; // a text id, 0 when empty
    std::u16string ssid;  // shortened
    std::u16string key;   // shortened
};

// Connection type names by code: the Ethernet WAN types and the DSL types.
// 0 when the code has no name.
int ethernetTypeName(int32_t connType);
int dslTypeName(int32_t dslConnType);
// The name of a wireless security type and the key that goes with it.
int securityTypeName(int32_t secType);

// What the page shows on entry.
SummaryScreen summaryScreen(const BasicInfo &basic, const WlsBasicInfo &wireless,
                            const SummarySwitches &switches);

// The data lines of the file, in their order (the title line is not a row).
std::vector<SummaryRow> exportRows(const BasicInfo &basic, const WlsBasicInfo &wireless,
                                   const SummarySwitches &switches);

// A text of the string table by id.
using TextOf = std::function<std::u16string(int id)>;

// Width of the label column: the first non-empty label of the connection
// type, SSID, security type and security key, plus 10.
size_t labelColumnWidth(const TextOf &textOf);

// The whole file as text: the title line, an empty line, then each row's
// label right-aligned in the label column, two tabs, the value; every line
// ends with CR LF.
std::u16string exportText(const std::vector<SummaryRow> &rows, const TextOf &textOf);

// The file's bytes: the byte order mark FF FE, then the text in UTF-16
// little-endian.
std::string exportBytes(std::u16string_view text);

// A screen copy: a text longer than 23 characters becomes its first 20 and
// "..."; a character outside the basic plane counts as one and is never cut.
std::u16string shortenForScreen(std::u16string_view text);

// The text of a record field (UTF-8, up to its first zero byte, never past
// its width), made safe for a line of text: a malformed sequence and every
// character that would break or hide a line (control characters other than
// tab, line and paragraph separators) become U+FFFD.
std::u16string fieldText(const char *field, size_t width);
template <size_t N>
std::u16string fieldText(const char (&field)[N]) {
    return fieldText(field, N);
}

// An IPv4 value of a record (network byte order) as dotted-decimal text.
std::u16string dottedAddress(Ipv4Value address);

} // namespace orvane::apply

#endif
