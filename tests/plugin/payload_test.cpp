// Exact bytes of every payload the plug-in sends.
#include <arpa/inet.h>

#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "payload_lines.h"
#include "write_payloads.h"

namespace orvane::wlsg {
namespace {

// inet_addr gives the address in network byte order, and the expected payloads print that same
// dotted text back, so the builders take addresses in that order.
std::uint32_t ip(const char *text) {
    return inet_addr(text);
}

// Lines are joined by CR LF with nothing after the last one. A text value that is empty still
// keeps the space after its index, as in the final "wan_ppp_svNm 1 ".
TEST(LineBuilder, JoinsLinesWithCrLfAndNoneAfterTheLast) {
    Payload payload;
    // A negative number is printed with its minus sign.
    ASSERT_TRUE(payload.add(Line("wan_typ").number(1).number(-2)));
    ASSERT_TRUE(payload.add(Line("wan_dns1").number(1).ipv4(ip("10.0.0.254"))));
    ASSERT_TRUE(payload.add(Line("wan_ppp_usr").number(1).text("a b")));
    ASSERT_TRUE(payload.add(Line("wan_ppp_svNm").number(1).text("")));
    EXPECT_EQ(payload.view(), "wan_typ 1 -2\r\nwan_dns1 1 10.0.0.254\r\nwan_ppp_usr 1 a b\r\n"
                              "wan_ppp_svNm 1 ");
    // The C string ends exactly where the view ends, so the payload holds no NUL inside it and is
    // terminated at its end.
    EXPECT_EQ(std::strlen(payload.c_str()), payload.view().size());
}

// A key of 50 characters is accepted and one of 51 is refused.
TEST(LineBuilder, RefusesWhatWouldCorruptThePayload) {
    std::string key50(50, 'k');
    std::string key51(51, 'k');
    EXPECT_TRUE(Line(key50).number(1).ok());
    EXPECT_FALSE(Line(key51).number(1).ok());

    // A line break inside a value would add a key line of the caller's making.
    EXPECT_FALSE(Line("wan_ppp_pwd").number(1).text("x\r\nwan_typ 1 1").ok());
    // A lone LF is refused just like CR LF.
    EXPECT_FALSE(Line("wan_ppp_pwd").number(1).text("x\n").ok());

    Payload payload;
    EXPECT_FALSE(payload.add(Line(key51)));
    // This line is well formed, since a key with one number passes ok() above. It is still refused
    // because the earlier refusal left the payload failed, so no later line is appended and the
    // text stays empty.
    EXPECT_FALSE(payload.add(Line("wan_typ").number(1)));
    EXPECT_EQ(payload.view(), "");
}

TEST(LineBuilder, RefusesAPayloadBeyondTheBufferInsteadOfCuttingIt) {
    Payload payload;
    std::string value(1000, 'v');
    int added = 0;
    // "wan_ppp_usr 1 " plus 1000 bytes makes 1014. Four lines and three breaks take 4056 + 6 =
    // 4062 bytes, and a fifth would bring the total to 5078.
    while (payload.add(Line("wan_ppp_usr").number(1).text(value))) {
        ++added;
    }
    EXPECT_EQ(added, 4); // four lines of 1014 bytes and their breaks fit in 4095, a fifth does not
    // The overflowing add leaves the whole payload failed rather than holding a cut line.
    EXPECT_FALSE(payload.ok());
    EXPECT_LT(payload.view().size(), kTextBufferSize);
}

// Fixtures of the records the wizard writes.
BasicInfo dynamicRecord() {
    BasicInfo info{};
    info.connType = CONN_TYPE_DYNAMIC_IP;
    info.dynMtu = 1500;
    info.dynUnicast = 0;
    info.dynDnsAuto = 1;
    info.staticMtu = 1400; // other groups must not be written
    std::strcpy(info.pppUser, "unused");
    return info;
}

BasicInfo staticRecord() {
    BasicInfo info{};
    info.connType = CONN_TYPE_STATIC_IP;
    info.staticMtu = 1492;
    info.staticIp = ip("203.0.113.7");
    info.staticMask = ip("255.255.255.0");
    info.staticGateway = ip("203.0.113.1");
    info.staticDns1 = ip("198.51.100.53");
    info.staticDns2 = 0;
    return info;
}

BasicInfo pppoeRecord() {
    BasicInfo info{};
    info.connType = CONN_TYPE_PPPOE;
    info.pppMtu = 1480;
    // The space and the "@" go out verbatim, because text values are not quoted or escaped.
    std::strcpy(info.pppUser, "user name@isp");
    std::strcpy(info.pppPassword, "s3cret");
    info.pppServiceName[0] = '\0';
    std::strcpy(info.pppAcName, "AC1");
    info.pppIspIpEnable = 1;
    info.pppIspIp = ip("100.64.1.2");
    info.pppDnsAuto = 1;
    info.pppEchoRequest = 7;
    return info;
}

// Every field is set, including ones that must not be sent, so the exact expected bytes prove
// which fields a builder writes.
WlsBasicInfo wirelessRecord(int secType) {
    WlsBasicInfo info{};
    info.apMode = 1;
    info.multiPointMode = 0;
    info.ssidBroadcast = 1;
    std::strcpy(info.ssid, "Home Net");
    info.wlanMode = 3;  // read only, never sent
    info.multiSsid = 1; // read only, never sent
    info.channel = 6;
    info.region = 2;
    info.secType = secType;
    // A value of 0 goes out as 3 in WEP payloads (see
    // WepAutomaticAuthenticationIsLeftAsTheRoutersCode).
    info.wepAuth = 0;
    // This value appears as "wlan_Pirv_key 2".
    info.wepKeyFormat = 2;
    info.wepDefaultKey = 3; // the key still goes to slot 1
    info.wepKeyLength = 13;
    std::strcpy(info.wepKey, "ABCDEFGHIJKLM");
    info.wpaVersion = 4; // as a read left it: sent unchanged
    // Neither reserved value appears in the expected WPA payload.
    info.wpaReservedA = 77;
    std::strcpy(info.pskSecret, "pass phrase");
    info.wpaReservedB = 88;
    return info;
}

// These six lines are shared by all security types. Only the SSID line carries the index given to
// the builder, so every case using this head must pass index 2. The region line comes before the
// channel line.
constexpr const char *kWirelessHead = "wlan_ap_mode 1\r\n"
                                      "wlan_mbssid_str 2 Home Net\r\n"
                                      "wlan_ssid_brd 1\r\n"
                                      "wlan_mode_mptAp 0\r\n"
                                      "wlan_rgn_ind 2\r\n"
                                      "wlan_chnnl 6\r\n";

// accepted is the builder's expected return value. expected is compared only when the build is
// accepted.
struct PayloadCase {
    const char *name;
    std::function<bool(Payload &)> build;
    bool accepted;
    std::string expected;
};

class WritePayload : public testing::TestWithParam<PayloadCase> {};

TEST_P(WritePayload, HasExactBytes) {
    const PayloadCase &c = GetParam();
    Payload payload;
    // For a refused build the bytes are not checked at all, so the empty expected text of those
    // rows is never compared.
    EXPECT_EQ(c.build(payload), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(payload.view(), c.expected);
    }
}

const PayloadCase kPayloadCases[] = {
    {"DynamicIpSixLines", [](Payload &p) { return buildBasicInfoPayload(1, dynamicRecord(), p); },
     true,
     "wan_typ 1 0\r\nwan_dyn_mtu 1 1500\r\nwan_dyn_ucst 1 0\r\nwan_dns_auto 1 1\r\n"
     "wan_dns1 1 0.0.0.0\r\nwan_dns2 1 0.0.0.0"},
    {"StaticIpWithIndex3", [](Payload &p) { return buildBasicInfoPayload(3, staticRecord(), p); },
     true,
     "wan_typ 3 1\r\nwan_stc_mtu 3 1492\r\nwan_stc_ip 3 203.0.113.7\r\n"
     "wan_stc_msk 3 255.255.255.0\r\nwan_stc_gw 3 203.0.113.1\r\n"
     "wan_stc_dns1 3 198.51.100.53\r\nwan_stc_dns2 3 0.0.0.0"},
    {"PppoeEmptyServiceNameKeepsItsSpace",
     [](Payload &p) { return buildBasicInfoPayload(1, pppoeRecord(), p); }, true,
     "wan_typ 1 2\r\nwan_ppp_mtu 1 1480\r\nwan_ppp_usr 1 user name@isp\r\n"
     "wan_ppp_pwd 1 s3cret\r\nwan_ppp_svNm 1 \r\nwan_ppp_acNm 1 AC1\r\n"
     "wan_ppp_isp_en 1 1\r\nwan_ppp_isp_ip 1 100.64.1.2\r\nwan_ppp_dns_auto 1 1\r\n"
     "wan_ppp_dns1 1 0.0.0.0\r\nwan_ppp_dns2 1 0.0.0.0\r\nwan_ppp_ecRq 1 7"},
    {"UnknownConnectionTypeSendsNothing",
     [](Payload &p) {
         BasicInfo info = dynamicRecord();
         // Connection type 5 matches none of the three types, so the builder returns false.
         info.connType = 5;
         return buildBasicInfoPayload(1, info, p);
     },
     false, ""},
    {"PasswordWithLineBreakIsRefused",
     [](Payload &p) {
         BasicInfo info = pppoeRecord();
         // A line break in any one value refuses the whole build, not just that line.
         std::strcpy(info.pppPassword, "pw\r\nwan_typ 1 0");
         return buildBasicInfoPayload(1, info, p);
     },
     false, ""},
    {"WirelessOpen",
     [](Payload &p) {
         WlsBasicInfo info = wirelessRecord(SEC_TYPE_NONE);
         return buildWlsBasicInfoPayload(2, info, p);
     },
     true, std::string(kWirelessHead) + "wlan_security_en 1 0"},
    {"WirelessWepAlwaysUsesKeySlotOneAndClearsTheOthers",
     [](Payload &p) {
         // Authentication 0 goes out as 3 and the default key stays 3. The key itself is written
         // to slot 1, and slots 2 to 4 go out with length 0 and an empty value.
         WlsBasicInfo info = wirelessRecord(SEC_TYPE_WEP);
         return buildWlsBasicInfoPayload(2, info, p);
     },
     true,
     std::string(kWirelessHead) +
         "wlan_security_en 1 1\r\nwlan_Auth 1 1\r\nwlan_secSubType1 3\r\nwlan_Pirv_key 2\r\n"
         "wlan_priv_defkey 3\r\nwlan_key_len 1 13\r\nwlan_key_val 1 ABCDEFGHIJKLM\r\n"
         "wlan_key_len 2 0\r\nwlan_key_val 2 \r\nwlan_key_len 3 0\r\nwlan_key_val 3 \r\n"
         "wlan_key_len 4 0\r\nwlan_key_val 4 "},
    {"WirelessWpaSendsTheVersionUnchanged",
     [](Payload &p) {
         // wlan_Auth carries 3 here. The version is copied into wlan_secSubType3 exactly as it is,
         // and the reserved fields are left out.
         WlsBasicInfo info = wirelessRecord(SEC_TYPE_WPA_PSK);
         return buildWlsBasicInfoPayload(2, info, p);
     },
     true,
     std::string(kWirelessHead) + "wlan_security_en 1 1\r\nwlan_Auth 1 3\r\n"
                                  "wlan_secSubType3 1 4\r\nwlan_PskSecret 1 pass phrase"},
    {"WirelessUnknownSecurityStopsAfterTheEnableLine",
     [](Payload &p) {
         // Type 9 is still an accepted build. Nothing is written after "wlan_security_en 1 1", and
         // index 1 lets the head show its SSID line with slot 1.
         WlsBasicInfo info = wirelessRecord(9);
         return buildWlsBasicInfoPayload(1, info, p);
     },
     true,
     "wlan_ap_mode 1\r\nwlan_mbssid_str 1 Home Net\r\nwlan_ssid_brd 1\r\nwlan_mode_mptAp 0\r\n"
     "wlan_rgn_ind 2\r\nwlan_chnnl 6\r\nwlan_security_en 1 1"},
    {"CloneMac", [](Payload &p) { return buildCloneMacPayload(1, "00-1A-2B-3C-4D-5E", p); }, true,
     "wan_mac 1 00-1A-2B-3C-4D-5E"},
    {"WanConnect", [](Payload &p) { return buildWanConnPayload(1, 1, p); }, true, "wan_conn 1 1"},
};

INSTANTIATE_TEST_SUITE_P(Plugin, WritePayload, testing::ValuesIn(kPayloadCases),
                         [](const testing::TestParamInfo<PayloadCase> &row) {
                             // The row name becomes the test name suffix, so each name must be
                             // unique and made only of letters, digits and underscores, as
                             // googletest requires.
                             return std::string(row.param.name);
                         });

TEST(WritePayloadRecord, UnterminatedTextIsReadOnlyUpToItsField) {
    BasicInfo info = pppoeRecord();
    // The 120 expected 'u' characters followed directly by the password line show that the read
    // stops at the field's size and does not run into the next field.
    std::memset(info.pppUser, 'u', sizeof info.pppUser); // no terminator
    Payload payload;
    ASSERT_TRUE(buildBasicInfoPayload(1, info, payload));
    EXPECT_NE(payload.view().find("wan_ppp_usr 1 " + std::string(120, 'u') + "\r\nwan_ppp_pwd"),
              std::string_view::npos);
}

TEST(WritePayloadRecord, WepAutomaticAuthenticationIsLeftAsTheRoutersCode) {
    for (int wepAuth : {0, 1, 2}) {
        WlsBasicInfo info = wirelessRecord(SEC_TYPE_WEP);
        // The builder takes the record by reference and rewrites a wepAuth of 0 into the record
        // itself.
        info.wepAuth = wepAuth;
        Payload payload;
        ASSERT_TRUE(buildWlsBasicInfoPayload(1, info, payload));
        // The mapping is 0 to 3, 1 to 1 and 2 to 2.
        int expected = wepAuth == 0 ? 3 : wepAuth;
        EXPECT_EQ(info.wepAuth, expected);
        EXPECT_NE(payload.view().find("wlan_secSubType1 " + std::to_string(expected) + "\r\n"),
                  std::string_view::npos);
    }
    // Only WEP touches it.
    WlsBasicInfo wpa = wirelessRecord(SEC_TYPE_WPA_PSK);
    Payload payload;
    ASSERT_TRUE(buildWlsBasicInfoPayload(1, wpa, payload));
    // For a WPA record the same field keeps its 0.
    EXPECT_EQ(wpa.wepAuth, 0);
}

} // namespace
} // namespace orvane::wlsg
