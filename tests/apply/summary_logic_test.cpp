// The summary's content without a widget: which rows each connection type,
// security type and product gets, the screen's shortened texts, the label
// column, and the file's exact bytes.
#include "summary_logic.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace orvane::apply {
namespace {

// The English texts the rows refer to, written out here rather than read from
// the pack, so that the expectations do not come from the code under test.
std::map<int, std::u16string> englishTexts() {
    // Ethernet and DSL names use separate ids: 10268 and 10411 are both "PPPoE", 10269 and 10351
    // both "Static IP". An id missing here, such as 0, reads as an empty text.
    return {{10246, u"Router Settings"},
            {10101, u"WAN Connection Type:"},
            {10354, u"Connection Type:"},
            {10109, u"Network Name (SSID):"},
            {10110, u"Network Security Type:"},
            {10111, u"Network Security Key:"},
            {10104, u"IP Address:"},
            {10105, u"Subnet Mask:"},
            {10106, u"Default Gateway:"},
            {10107, u"Primary DNS:"},
            {10108, u"Secondary DNS:"},
            {10115, u"User Name:"},
            {10100, u"Password:"},
            {10467, u"VPI [0-255]:"},
            {10468, u"VCI [32-65535]:"},
            {10238, u"No Security"},
            {10240, u"Better Security (WEP-128bit)"},
            {10242, u"Most Security (WPA2-PSK)"},
            {10268, u"PPPoE"},
            {10269, u"Static IP"},
            {10270, u"Dynamic IP"},
            {10411, u"PPPoE"},
            {10313, u"PPPoA"},
            {10315, u"MER"},
            {10327, u"Bridging"},
            {10326, u"IPoA"},
            {10351, u"Static IP"},
            {10352, u"Dynamic IP"},
            {10353, u"Bridge"},
            {10452, u"Wireless QR Code:"}};
}

// Wraps a table as a `TextOf`; any id not in it gives an empty string.
TextOf textsOf(std::map<int, std::u16string> table) {
    // The table is moved into the lambda, so the function owns its copy after `textsOf` returns.
    return [table = std::move(table)](int id) {
        const auto it = table.find(id);
        return it == table.end() ? std::u16string() : it->second;
    };
}

template <size_t N>
void put(char (&field)[N], const char *text) {
    // At most N−1 bytes are copied, so the last byte keeps the zero from the zeroed record and the
    // field stays terminated.
    std::strncpy(field, text, N - 1);
}

Ipv4Value ip(const char *dotted) {
    // `inet_addr` gives the address in network byte order. `dottedAddress` must turn that value
    // back into the same dotted text.
    return inet_addr(dotted);
}

// The cases show the first switch on for Ethernet and the second for Wireless. The third and
// fourth switches choose one of two DSL styles.
constexpr SummarySwitches kEthernet{true, true, false, false};
constexpr SummarySwitches kDslA{false, true, true, false};
constexpr SummarySwitches kDslB{false, true, false, true};

struct Settings {
    // Value-initialised, so every field a case does not set is zero.
    BasicInfo basic{};
    WlsBasicInfo wireless{};
};

Settings dynamicOpen() {
    Settings s;
    s.basic.connType = 0;
    put(s.wireless.ssid, "Home");
    s.wireless.ssidBroadcast = 1;
    s.wireless.secType = 0;
    // Keys of other security types are left in place. The summary must show only the key that
    // `secType` calls for.
    put(s.wireless.wepKey, "stale-wep-key");
    put(s.wireless.pskSecret, "stale-psk");
    return s;
}

Settings staticWep() {
    Settings s;
    s.basic.connType = 1;
    s.basic.staticIp = ip("203.0.113.10");
    s.basic.staticMask = ip("255.255.255.0");
    s.basic.staticGateway = ip("203.0.113.1");
    s.basic.staticDns1 = ip("198.51.100.53");
    s.basic.staticDns2 = 0;
    put(s.wireless.ssid, "Office");
    s.wireless.ssidBroadcast = 1;
    s.wireless.secType = 1;
    put(s.wireless.wepKey, "abcdefghijklm");
    put(s.wireless.pskSecret, "not-this-one");
    return s;
}

Settings pppoeWpa2() {
    Settings s;
    s.basic.connType = 2;
    put(s.basic.pppUser, "user@isp");
    // The space and the tab must reach the file unchanged.
    put(s.basic.pppPassword, "pa ss\tword");
    put(s.wireless.ssid, "Flat");
    s.wireless.ssidBroadcast = 1;
    s.wireless.secType = 2;
    put(s.wireless.wepKey, "not-this-one");
    put(s.wireless.pskSecret, "correct horse battery");
    return s;
}

// Built from `pppoeWpa2`, so every DSL case has the same WPA2 wireless lines; `dslConnType` picks
// the DSL name and block.
Settings dsl(int32_t type) {
    Settings s = pppoeWpa2();
    s.basic.connType = 2; // an Ethernet type must not leak into a DSL summary
    s.basic.pvc.vpi = 8;
    s.basic.pvc.vci = 35;
    s.basic.pvc.dslConnType = type;
    put(s.basic.pvc.pppUser, "dsl-user");
    put(s.basic.pvc.pppPassword, "dsl-pass");
    s.basic.pvc.ipAddress = ip("192.0.2.20");
    s.basic.pvc.subnetMask = ip("255.255.255.0");
    s.basic.pvc.gateway = ip("192.0.2.1");
    s.basic.pvc.dns1 = ip("192.0.2.53");
    s.basic.pvc.dns2 = 0;
    return s;
}

SummaryRow row(int label, int textId) {
    // A value held as a text id, looked up when the file is written; the other overload holds the
    // text itself.
    return {label, SummaryValue::ofText(textId)};
}
SummaryRow row(int label, const char16_t *text) {
    return {label, SummaryValue::of(text)};
}

// The wireless lines, the last one the text of the network's QR code.
std::vector<SummaryRow> wirelessRows(const char16_t *ssid, int name, const char16_t *key,
                                     const char16_t *code) {
    // The four wireless rows, always last: SSID, security name, key, QR code text.
    return {row(10109, ssid), row(10110, name), row(10111, key), row(10452, code)};
}
// The QR text for WPA2: type WPA, then SSID, then key, each field ending in ';', and the whole
// ending in ";;".
const char16_t kFlatCode[] = u"WIFI:T:WPA;S:Flat;P:correct horse battery;;";

std::vector<SummaryRow> join(std::vector<SummaryRow> a, const std::vector<SummaryRow> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Prints each row as the label id, '=', then '#' plus the English text for a text id or else the
// literal text. This gives a readable diff before the exact comparison.
std::string describe(const std::vector<SummaryRow> &rows) {
    std::string out;
    const TextOf text = textsOf(englishTexts());
    for (const SummaryRow &r : rows) {
        const std::u16string v = r.value.textId != 0 ? u"#" + text(r.value.textId) : r.value.text;
        out += std::to_string(r.labelId) + "=" + std::string(v.begin(), v.end()) + "\n";
    }
    return out;
}

struct RowsCase {
    const char *name;
    Settings settings;
    SummarySwitches switches;
    std::vector<SummaryRow> expected;
};

TEST(SummaryRows, EachConnectionTypeSecurityAndProductGetsItsLines) {
    Settings unknownType = dynamicOpen();
    unknownType.basic.connType = 7;
    Settings unknownSecurity = pppoeWpa2();
    unknownSecurity.wireless.secType = 5;
    Settings escaped = dynamicOpen();
    // A UTF-8 SSID containing ';' and '"', both of which the QR text escapes with a backslash. A
    // broadcast flag of 0 adds "H:true" to the QR text.
    put(escaped.wireless.ssid, "Caf\xC3\xA9;\"Bar\"");
    escaped.wireless.ssidBroadcast = 0;
    // DSL MER and Ethernet static IP together, with both the Ethernet and first-DSL switches on.
    // Only `staticIp` is set, so the other Ethernet addresses show 0.0.0.0.
    Settings bothKinds = dsl(2);
    bothKinds.basic.connType = 1;
    bothKinds.basic.staticIp = ip("203.0.113.10");
    const std::vector<SummaryRow> staticBlock = {
        row(10104, u"203.0.113.10"), row(10105, u"255.255.255.0"), row(10106, u"203.0.113.1"),
        row(10107, u"198.51.100.53"), row(10108, u"0.0.0.0")};
    // An unknown connection type or DSL type gets name id 0 and no parameter lines. An unknown
    // security type empties the key and the QR text. With Wireless off, all four wireless rows are
    // still written, but empty.
    const std::vector<RowsCase> cases = {
        {"dynamic IP has no parameter lines; no security has an empty key", dynamicOpen(),
         kEthernet,
         join({row(10101, 10270)}, wirelessRows(u"Home", 10238, u"", u"WIFI:T:nopass;S:Home;;"))},
        {"the QR code's line holds the escaped text of a hidden network, UTF-8 read as text",
         escaped, kEthernet,
         join({row(10101, 10270)}, wirelessRows(u"Café;\"Bar\"", 10238, u"",
                                                u"WIFI:T:nopass;S:Café\\;\\\"Bar\\\";H:true;;"))},
        {"static IP has all five address lines, a zero secondary DNS too; WEP shows the WEP key",
         staticWep(), kEthernet,
         join(join({row(10101, 10269)}, staticBlock),
              wirelessRows(u"Office", 10240, u"abcdefghijklm",
                           u"WIFI:T:WEP;S:Office;P:abcdefghijklm;;"))},
        {"PPPoE has user and password in clear; WPA2 shows the pre-shared key", pppoeWpa2(),
         kEthernet,
         join({row(10101, 10268), row(10115, u"user@isp"), row(10100, u"pa ss\tword")},
              wirelessRows(u"Flat", 10242, u"correct horse battery", kFlatCode))},
        {"an unknown connection type has an empty name and no parameter lines", unknownType,
         kEthernet,
         join({row(10101, 0)}, wirelessRows(u"Home", 10238, u"", u"WIFI:T:nopass;S:Home;;"))},
        {"an unknown security type has an empty name, an empty key and no code", unknownSecurity,
         kEthernet,
         join({row(10101, 10268), row(10115, u"user@isp"), row(10100, u"pa ss\tword")},
              wirelessRows(u"Flat", 0, u"", u""))},
        {"without Wireless the wireless lines are written empty", pppoeWpa2(),
         SummarySwitches{true, false, false, false},
         join({row(10101, 10268), row(10115, u"user@isp"), row(10100, u"pa ss\tword")},
              {row(10109, u""), row(10110, 0), row(10111, u""), row(10452, u"")})},
        {"DSL PPPoE (0): VPI, VCI, the DSL user and password", dsl(0), kDslA,
         join({row(10101, 10411), row(10467, u"8"), row(10468, u"35"), row(10115, u"dsl-user"),
               row(10100, u"dsl-pass")},
              wirelessRows(u"Flat", 10242, u"correct horse battery", kFlatCode))},
        {"DSL PPPoA (7) on the other DSL style", dsl(7), kDslB,
         join({row(10101, 10313), row(10467, u"8"), row(10468, u"35"), row(10115, u"dsl-user"),
               row(10100, u"dsl-pass")},
              wirelessRows(u"Flat", 10242, u"correct horse battery", kFlatCode))},
        {"DSL static IP (8) leaves out a zero secondary DNS", dsl(8), kDslA,
         join({row(10101, 10351), row(10467, u"8"), row(10468, u"35"), row(10104, u"192.0.2.20"),
               row(10105, u"255.255.255.0"), row(10106, u"192.0.2.1"), row(10107, u"192.0.2.53")},
              wirelessRows(u"Flat", 10242, u"correct horse battery", kFlatCode))},
        {"DSL MER (2) has the address lines", dsl(2), kDslA,
         join({row(10101, 10315), row(10467, u"8"), row(10468, u"35"), row(10104, u"192.0.2.20"),
               row(10105, u"255.255.255.0"), row(10106, u"192.0.2.1"), row(10107, u"192.0.2.53")},
              wirelessRows(u"Flat", 10242, u"correct horse battery", kFlatCode))},
        {"DSL bridging (3) has only VPI and VCI", dsl(3), kDslA,
         join({row(10101, 10327), row(10467, u"8"), row(10468, u"35")},
              wirelessRows(u"Flat", 10242, u"correct horse battery", kFlatCode))},
        {"DSL type 4 has no name", dsl(4), kDslA,
         join({row(10101, 0), row(10467, u"8"), row(10468, u"35")},
              wirelessRows(u"Flat", 10242, u"correct horse battery", kFlatCode))},
        {"with both kinds of switch the DSL name wins and both blocks are written", bothKinds,
         SummarySwitches{true, true, true, false},
         join(join({row(10101, 10315), row(10104, u"203.0.113.10"), row(10105, u"0.0.0.0"),
                    row(10106, u"0.0.0.0"), row(10107, u"0.0.0.0"), row(10108, u"0.0.0.0")},
                   {row(10467, u"8"), row(10468, u"35"), row(10104, u"192.0.2.20"),
                    row(10105, u"255.255.255.0"), row(10106, u"192.0.2.1"),
                    row(10107, u"192.0.2.53")}),
              wirelessRows(u"Flat", 10242, u"correct horse battery", kFlatCode))},
    };
    for (const RowsCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SummaryRow> rows =
            exportRows(c.settings.basic, c.settings.wireless, c.switches);
        // `describe` first for a readable message, then the exact rows, ids and texts included.
        EXPECT_EQ(describe(rows), describe(c.expected));
        EXPECT_EQ(rows, c.expected);
    }
}

TEST(SummaryRows, DslTypeNamesFollowTheTable) {
    // Several DSL types share a name: 0 and 6 give 10411, and 1 and 7 give 10313. Types 4, 11 and
    // −1 have no name.
    const std::pair<int32_t, int> names[] = {
        {0, 10411}, {6, 10411}, {1, 10313},  {7, 10313}, {2, 10315}, {3, 10327}, {5, 10326},
        {8, 10351}, {9, 10352}, {10, 10353}, {4, 0},     {11, 0},    {-1, 0}};
    for (const auto &[type, name] : names) {
        EXPECT_EQ(dslTypeName(type), name) << "DSL type " << type;
    }
}

TEST(SummaryScreen, ShowsTheChosenTypeAndShortensLongTexts) {
    Settings s = pppoeWpa2();
    put(s.wireless.ssid, "ABCDEFGHIJKLMNOPQRSTUVWX");     // 24 characters
    put(s.wireless.pskSecret, "12345678901234567890123"); // 23 characters
    SummaryScreen screen = summaryScreen(s.basic, s.wireless, kEthernet);
    EXPECT_EQ(screen.connectionLabel, 10101);
    EXPECT_EQ(screen.connectionName, 10268);
    EXPECT_EQ(screen.ssidLabel, 10109);
    EXPECT_EQ(screen.securityTypeLabel, 10110);
    EXPECT_EQ(screen.securityKeyLabel, 10111);
    EXPECT_EQ(screen.securityName, 10242);
    // 24 characters are more than the screen shows, so the first 20 are kept and "..." follows.
    EXPECT_EQ(screen.ssid, u"ABCDEFGHIJKLMNOPQRST...");
    EXPECT_EQ(screen.key, u"12345678901234567890123") << "23 characters are shown in full";
    // The file keeps them whole.
    const std::vector<SummaryRow> rows = exportRows(s.basic, s.wireless, kEthernet);
    // The wireless rows come last, so size − 4 is the SSID row, kept whole.
    EXPECT_EQ(rows[rows.size() - 4].value.text, u"ABCDEFGHIJKLMNOPQRSTUVWX");

    // DSL type 9 gets name 10352 from the table, shown under label 10354 instead of 10101.
    screen = summaryScreen(dsl(9).basic, dsl(9).wireless, kDslA);
    EXPECT_EQ(screen.connectionLabel, 10354) << "a DSL product labels the type differently";
    EXPECT_EQ(screen.connectionName, 10352);

    screen = summaryScreen(s.basic, s.wireless, SummarySwitches{true, false, false, false});
    // With Wireless off the screen's wireless labels and names are 0 and the texts empty.
    EXPECT_EQ(screen.ssidLabel, 0) << "without Wireless the wireless rows stay empty";
    EXPECT_EQ(screen.securityName, 0);
    EXPECT_TRUE(screen.ssid.empty());
    EXPECT_TRUE(screen.key.empty());
}

TEST(SummaryScreen, ShorteningCountsCharactersNotHalves) {
    struct Case {
        const char *name;
        std::u16string text;
        std::u16string shown;
    };
    // Each of these characters is a surrogate pair of two code units, so `emoji24` holds 48 units.
    std::u16string emoji24;
    for (int i = 0; i < 24; ++i) {
        emoji24 += u"\U0001F600";
    }
    // The limit counts characters. 40 units of pairs are the 20 characters kept, and 46 units are
    // 23 characters, within the limit.
    const Case cases[] = {
        {"empty", u"", u""},
        {"23 characters stay", std::u16string(23, u'x'), std::u16string(23, u'x')},
        {"24 characters are cut to 20", std::u16string(24, u'x'),
         std::u16string(20, u'x') + u"..."},
        {"a pair outside the basic plane counts once and is never split", emoji24,
         emoji24.substr(0, 40) + u"..."},
        {"23 such characters (46 units) stay", emoji24.substr(0, 46), emoji24.substr(0, 46)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(shortenForScreen(c.text), c.shown) << c.name;
    }
}

TEST(SummaryText, RecordFieldsBecomeSafeText) {
    struct Case {
        const char *name;
        std::string bytes;
        std::u16string text;
    };
    // Each invalid byte becomes its own U+FFFD. CR, LF, the vertical tab and the three-byte break
    // at the end are replaced too, so a field cannot start a line of its own. A tab is kept.
    const Case cases[] = {
        {"UTF-8 letters", "Caf\xC3\xA9 \xE2\x82\xAC", u"Café €"},
        {"a character outside the basic plane", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"an overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"a sequence cut at the end", "ok\xE2\x82", u"ok\uFFFD\uFFFD"},
        {"line breaks cannot start a line of their own",
         "a\r\nb\x0B"
         "c\xE2\x80\xA8",
         u"a\uFFFD\uFFFDb\uFFFDc\uFFFD"},
        {"a tab stays", "a\tb", u"a\tb"},
    };
    for (const Case &c : cases) {
        // A zeroed 50-byte field, so every case's bytes end in a zero.
        char field[50] = {};
        std::memcpy(field, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(fieldText(field), c.text) << c.name;
    }
    // A field filled to its last byte is read no further.
    struct {
        char field[4];
        char after[4];
    } packed{{'a', 'b', 'c', 'd'}, {'e', 'f', 'g', 0}};
    EXPECT_EQ(fieldText(packed.field), u"abcd");
    EXPECT_EQ(dottedAddress(ip("10.1.2.254")), u"10.1.2.254");
}

// The width is the length of the first non-empty label plus ten. "Network Security Type:" has 22,
// which gives 32. With every label tried empty, the width is 0 + 10.
TEST(SummaryFile, LabelColumnIsTheFirstLabelPlusTen) {
    std::map<int, std::u16string> texts = englishTexts();
    EXPECT_EQ(labelColumnWidth(textsOf(texts)), 30u) << "\"WAN Connection Type:\" has 20";
    texts[10101] = u"";
    EXPECT_EQ(labelColumnWidth(textsOf(texts)), 30u) << "\"Network Name (SSID):\" has 20";
    texts[10109] = u"";
    EXPECT_EQ(labelColumnWidth(textsOf(texts)), 32u);
    texts[10110] = u"";
    texts[10111] = u"";
    EXPECT_EQ(labelColumnWidth(textsOf(texts)), 10u);
}

// Left padding: column 30 minus the label's length, so "User Name:" (10) gets 20 blanks.
std::u16string pad(size_t blanks, const char16_t *label) {
    return std::u16string(blanks, u' ') + label;
}

TEST(SummaryFile, TextHasTheTitleThenOneAlignedLinePerRow) {
    const Settings s = pppoeWpa2();
    const std::u16string text =
        exportText(exportRows(s.basic, s.wireless, kEthernet), textsOf(englishTexts()));
    // The title is 10246's text plus ':', then an empty line. Each row is right-aligned to column
    // 30, then two tabs, the value and CR LF.
    const std::u16string expected =
        u"Router Settings:\r\n"
        u"\r\n" +
        pad(10, u"WAN Connection Type:\t\tPPPoE\r\n") + pad(20, u"User Name:\t\tuser@isp\r\n") +
        pad(21, u"Password:\t\tpa ss\tword\r\n") + pad(10, u"Network Name (SSID):\t\tFlat\r\n") +
        pad(8, u"Network Security Type:\t\tMost Security (WPA2-PSK)\r\n") +
        pad(9, u"Network Security Key:\t\tcorrect horse battery\r\n") +
        pad(13, u"Wireless QR Code:\t\tWIFI:T:WPA;S:Flat;P:correct horse battery;;\r\n");
    EXPECT_EQ(text, expected);

    // A label wider than the column is written whole, with no blanks.
    std::map<int, std::u16string> narrow = englishTexts();
    // "T:" has 2 characters, so the column is 12. "VCI [32-65535]:" is wider and goes out with no
    // blanks, while "T:" gets 10.
    narrow[10101] = u"T:"; // column of 12
    const std::u16string dslText =
        exportText(exportRows(dsl(3).basic, dsl(3).wireless, kDslA), textsOf(narrow));
    EXPECT_NE(dslText.find(u"\r\nVCI [32-65535]:\t\t35\r\n"), std::u16string::npos);
    EXPECT_NE(dslText.find(u"\r\n          T:\t\tBridging\r\n"), std::u16string::npos);
}

TEST(SummaryFile, AnSsidWithLineBreaksAddsNoLine) {
    Settings s = pppoeWpa2();
    // An SSID carrying CR LF and a forged row; each break becomes U+FFFD, so no extra line
    // appears.
    put(s.wireless.ssid, "x\r\nPassword:\t\tforged");
    const std::u16string text =
        exportText(exportRows(s.basic, s.wireless, kEthernet), textsOf(englishTexts()));
    size_t lines = 0;
    // Counts CR LF pairs, stepping past the two units of each one found.
    for (size_t at = text.find(u"\r\n"); at != std::u16string::npos;
         at = text.find(u"\r\n", at + 2)) {
        ++lines;
    }
    // Two lines for the title and the empty line, then one per row: 9 in all.
    EXPECT_EQ(lines, 2u + 7u) << "the title, the empty line and seven rows";
    EXPECT_NE(text.find(u"(SSID):\t\tx\uFFFD\uFFFDPassword:\t\tforged\r\n"), std::u16string::npos);
}

TEST(SummaryFile, BytesAreUtf16LittleEndianAfterTheMark) {
    // Each code unit is written low byte first, so the last character's surrogate pair appears as
    // two two-byte units.
    const std::string bytes = exportBytes(u"Aé€\U0001F600\r\n");
    // The length of 16 is given explicitly because the bytes hold zeros, which would otherwise end
    // the string.
    const std::string expected("\xFF\xFE"
                               "A\x00"
                               "\xE9\x00"
                               "\xAC\x20"
                               "\x3D\xD8\x00\xDE"
                               "\r\x00\n\x00",
                               16);
    EXPECT_EQ(bytes, expected);
    // Empty text still gets the mark.
    EXPECT_EQ(exportBytes(u""), std::string("\xFF\xFE"));

    // A whole file with an SSID outside ASCII, byte for byte from its start.
    Settings s = dynamicOpen();
    put(s.wireless.ssid, "Caf\xC3\xA9");
    const std::string file = exportBytes(
        exportText(exportRows(s.basic, s.wireless, kEthernet), textsOf(englishTexts())));
    const std::string head(
        "\xFF\xFER\0o\0u\0t\0e\0r\0 \0S\0e\0t\0t\0i\0n\0g\0s\0:\0\r\0\n\0\r\0\n\0", 2 + 2 * 20);
    EXPECT_EQ(file.substr(0, head.size()), head);
    // 8 code units, 16 bytes: two tabs, "Caf", é, CR and LF.
    const std::string ssidLine = std::string("\t\0\t\0C\0a\0f\0\xE9\0\r\0\n\0", 16);
    EXPECT_NE(file.find(ssidLine), std::string::npos) << "é is E9 00, not its UTF-8 bytes";
}

} // namespace
} // namespace orvane::apply
