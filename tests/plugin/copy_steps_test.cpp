// From the store into the caller's records.
#include <arpa/inet.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "copy_steps.h"
#include "reply_store.h"

namespace orvane::wlsg {
namespace {

// Converts dotted text as the copy steps are expected to, so expected addresses are in network
// byte order, and text that cannot be parsed gives 0xFFFFFFFF.
std::uint32_t ip(const char *text) {
    return inet_addr(text);
}

// Parses a scripted reply into the store: lines are split on CR LF, the last line may lack one,
// and indexed keys carry their slot number before the value.
void feed(ReplyStore &store, const std::string &lines) {
    parseReply(lines.data(), lines.size(), store);
}

// The record's index is 2 while slot 1 holds different values, so a value read from the wrong slot
// shows up as a mismatch.
TEST(CopyBasicInfo, FillsItsFieldsAndLeavesConnTypeAndDslBlockAlone) {
    ReplyStore store;
    feed(store, "wan_typ 2 1\r\nwan_dyn_mtu 2 1500\r\nwan_dyn_ucst 2 1\r\nwan_dns_auto 2 0\r\n"
                "wan_dns1 2 8.8.8.8\r\nwan_dns2 2 8.8.4.4\r\nwan_stc_mtu 2 1492\r\n"
                "wan_stc_ip 2 203.0.113.9\r\nwan_stc_msk 2 255.255.255.248\r\n"
                "wan_stc_gw 2 203.0.113.14\r\nwan_stc_dns1 2 1.1.1.1\r\nwan_stc_dns2 2 1.0.0.1\r\n"
                "wan_ppp_mtu 2 1480\r\nwan_ppp_usr 2 alice smith\r\nwan_ppp_pwd 2 p w\r\n"
                "wan_ppp_svNm 2 svc\r\nwan_ppp_acNm 2 ac\r\nwan_ppp_isp_en 2 1\r\n"
                "wan_ppp_isp_ip 2 100.64.0.1\r\nwan_ppp_dns_auto 2 1\r\n"
                "wan_ppp_dns1 2 9.9.9.9\r\nwan_ppp_dns2 2 149.112.112.112\r\nwan_ppp_ecRq 2 5\r\n"
                // Slot 1 holds other values: the caller's index picks slot 2.
                "wan_dyn_mtu 1 576\r\nwan_ppp_usr 1 bob");
    // connType and the DSL block are preset and snapshotted: copyBasicInfo must write neither, and
    // the byte comparison of pvc catches any write into the block.
    BasicInfo info{};
    info.connType = 7;
    info.pvc.vpi = 8;
    info.pvc.vci = 35;
    std::strcpy(info.pvc.pppUser, "dsl user");
    BasicInfo pvcBefore = info;

    copyBasicInfo(store, 2, info);

    EXPECT_EQ(info.connType, 7);
    EXPECT_EQ(std::memcmp(&info.pvc, &pvcBefore.pvc, sizeof info.pvc), 0);
    EXPECT_EQ(info.dynMtu, 1500);
    EXPECT_EQ(info.dynUnicast, 1);
    EXPECT_EQ(info.dynDnsAuto, 0);
    EXPECT_EQ(info.dynDns1, ip("8.8.8.8"));
    EXPECT_EQ(info.dynDns2, ip("8.8.4.4"));
    EXPECT_EQ(info.staticMtu, 1492);
    EXPECT_EQ(info.staticIp, ip("203.0.113.9"));
    EXPECT_EQ(info.staticMask, ip("255.255.255.248"));
    EXPECT_EQ(info.staticGateway, ip("203.0.113.14"));
    EXPECT_EQ(info.staticDns1, ip("1.1.1.1"));
    EXPECT_EQ(info.staticDns2, ip("1.0.0.1"));
    EXPECT_EQ(info.pppMtu, 1480);
    // A text value is everything after the slot number, so the inner spaces are kept.
    EXPECT_STREQ(info.pppUser, "alice smith");
    EXPECT_STREQ(info.pppPassword, "p w");
    EXPECT_STREQ(info.pppServiceName, "svc");
    EXPECT_STREQ(info.pppAcName, "ac");
    EXPECT_EQ(info.pppIspIpEnable, 1);
    EXPECT_EQ(info.pppIspIp, ip("100.64.0.1"));
    EXPECT_EQ(info.pppDnsAuto, 1);
    EXPECT_EQ(info.pppDns1, ip("9.9.9.9"));
    EXPECT_EQ(info.pppDns2, ip("149.112.112.112"));
    EXPECT_EQ(info.pppEchoRequest, 5);
}

// Each text is cut to one byte less than its field so a terminator fits: the 200-character
// password keeps 119 characters and the service name 49, while a 64-character user name fits
// whole.
TEST(CopyBasicInfo, LongTextsSurviveUpToTheFieldAndAreCutThere) {
    std::string user64(64, 'u');
    std::string name200(200, 'n');
    ReplyStore store;
    feed(store, "wan_ppp_usr 1 " + user64 + "\r\nwan_ppp_pwd 1 " + name200 + "\r\nwan_ppp_svNm 1 " +
                    name200);
    BasicInfo info{};
    std::memset(info.pppAcName, 'z', sizeof info.pppAcName); // caller garbage, no terminator
    // No reply line names the AC name, yet it comes back empty: a text missing from the store is
    // copied as an empty string, which also terminates the field.
    copyBasicInfo(store, 1, info);
    EXPECT_EQ(std::string(info.pppUser), user64);
    EXPECT_EQ(std::string(info.pppPassword), std::string(119, 'n'));
    EXPECT_EQ(std::string(info.pppServiceName), std::string(49, 'n'));
    EXPECT_STREQ(info.pppAcName, "");
}

// Address texts follow the classic inet_addr rules: unparsable text and a part above 255 give
// 0xFFFFFFFF, and the short form 10.1 puts its last part in the low 24 bits, giving 10.0.0.1. An
// empty text gives 0 instead.
TEST(CopyBasicInfo, AddressTextsConvertTheClassicWayButEmptyIsNone) {
    ReplyStore store;
    feed(store, "wan_dns1 1 not.an.address\r\nwan_dns2 1 \r\nwan_stc_dns1 1 10.1\r\n"
                "wan_stc_ip 1 300.1.1.1");
    BasicInfo info{};
    info.pppDns1 = 1234; // no reply carried it: the empty slot reads as none
    copyBasicInfo(store, 1, info);
    EXPECT_EQ(info.dynDns1, 0xFFFFFFFFu);
    EXPECT_EQ(info.dynDns2, 0u);
    EXPECT_EQ(info.staticDns1, inet_addr("10.0.0.1"));
    EXPECT_EQ(info.staticIp, 0xFFFFFFFFu);
    EXPECT_EQ(info.pppDns1, 0u);
}

// Wireless: the derived fields, each case starting from a record that holds
// sentinels so that "left unchanged" is visible.
struct WlsCase {
    const char *name;
    // Slot passed to copyWlsBasicInfo.
    int index;
    std::string lines;
    // Expected return value of the copy.
    bool result;
    // Expected fields after the copy; -5, -6 and -7 are the sentinels the test presets, so
    // expecting them means the copy left that field alone.
    int secType, wepAuth, wepKeyLength;
    // Expected key text; the preset "stale" is overwritten in every case and emptied when no key
    // is reported.
    std::string wepKey;
    int wpaVersion, multiSsid;
};

class CopyWlsBasicInfo : public testing::TestWithParam<WlsCase> {};

TEST_P(CopyWlsBasicInfo, DerivesTheRecordFields) {
    const WlsCase &c = GetParam();
    ReplyStore store;
    feed(store, c.lines);
    // wepKeyLength and multiSsid get no sentinel and start at 0, so an expected 0 there may be
    // either written or kept.
    WlsBasicInfo info{};
    info.secType = -5;
    info.wepAuth = -6;
    info.wpaVersion = -7;
    // The reserved fields must come through every case untouched.
    info.wlsReserved = 41;
    info.wpaReservedA = 42;
    info.wpaReservedB = 43;
    std::strcpy(info.wepKey, "stale");

    EXPECT_EQ(copyWlsBasicInfo(store, c.index, info), c.result);
    EXPECT_EQ(info.secType, c.secType);
    EXPECT_EQ(info.wepAuth, c.wepAuth);
    // The key text comes from the slot named by wlan_priv_defkey and is cut to wlan_key_len and to
    // the 19 characters the field holds; a negative length is stored but copies nothing, and a
    // default key of 5 empties the key.
    EXPECT_EQ(info.wepKeyLength, c.wepKeyLength);
    EXPECT_EQ(std::string(info.wepKey), c.wepKey);
    EXPECT_EQ(info.wpaVersion, c.wpaVersion);
    EXPECT_EQ(info.multiSsid, c.multiSsid);
    EXPECT_EQ(info.wlsReserved, 41);
    EXPECT_EQ(info.wpaReservedA, 42);
    EXPECT_EQ(info.wpaReservedB, 43);
}

// Traced mappings: security off gives secType 0 whatever wlan_Auth says; with it on, Auth 1 gives
// 1 unless a slot other than 1 holds wlan_mbssid_en 1, Auth 2 gives 0, Auth 3 gives 2, and 7 fails
// with secType kept. wlan_secSubType1 1, 2, 3 give wepAuth 1, 2, 0; wlan_secSubType3 of the
// index's slot 1, 2, 3 gives wpaVersion 3, 4, 0; 9 leaves either field unchanged.
const WlsCase kWlsCases[] = {
    {"SecurityOff", 1, "wlan_security_en 1 0\r\nwlan_Auth 1 3", true, 0, -6, 0, "", -7, 0},
    {"WepSingleSsid", 1,
     "wlan_security_en 1 1\r\nwlan_Auth 1 1\r\nwlan_secSubType1 3\r\nwlan_priv_defkey 2\r\n"
     "wlan_key_len 2 13\r\nwlan_key_val 2 ABCDEFGHIJKLMNOP",
     true, 1, 0, 13, "ABCDEFGHIJKLM", -7, 0},
    {"WepBesideASecondSsidReadsAsOpen", 1,
     "wlan_security_en 1 1\r\nwlan_Auth 1 1\r\nwlan_mbssid_en 3 1", true, 0, -6, 0, "", -7, 1},
    {"FirstSsidEnabledIsNotMultiSsid", 1,
     "wlan_security_en 1 1\r\nwlan_Auth 1 1\r\nwlan_mbssid_en 1 1\r\nwlan_mbssid_en 4 2", true, 1,
     -6, 0, "", -7, 0},
    {"AuthTwoIsOpen", 1, "wlan_security_en 1 1\r\nwlan_Auth 1 2", true, 0, -6, 0, "", -7, 0},
    {"WpaPsk2", 1,
     "wlan_security_en 1 1\r\nwlan_Auth 1 3\r\nwlan_secSubType3 1 2\r\nwlan_secSubType1 1", true, 2,
     1, 0, "", 4, 0},
    {"WpaFromTheCallersIndex", 3,
     "wlan_security_en 3 1\r\nwlan_Auth 3 3\r\nwlan_secSubType3 3 1\r\nwlan_secSubType3 1 3", true,
     2, -6, 0, "", 3, 0},
    {"WpaAutomatic", 1, "wlan_security_en 1 1\r\nwlan_Auth 1 3\r\nwlan_secSubType3 1 3", true, 2,
     -6, 0, "", 0, 0},
    {"UnknownAuthFailsButCopiesTheRest", 1,
     "wlan_security_en 1 1\r\nwlan_Auth 1 7\r\nwlan_secSubType1 2\r\nwlan_secSubType3 1 1", false,
     -5, 2, 0, "", 3, 0},
    {"UnknownSubTypesLeaveFieldsUnchanged", 1,
     "wlan_security_en 1 0\r\nwlan_secSubType1 9\r\nwlan_secSubType3 1 9", true, 0, -6, 0, "", -7,
     0},
    {"KeyLengthLongerThanTheKeyText", 1,
     "wlan_security_en 1 0\r\nwlan_priv_defkey 1\r\nwlan_key_len 1 40\r\nwlan_key_val 1 abc", true,
     0, -6, 40, "abc", -7, 0},
    {"KeyLengthLongerThanTheField", 1,
     "wlan_security_en 1 0\r\nwlan_priv_defkey 4\r\nwlan_key_len 4 26\r\nwlan_key_val 4 " +
         std::string(26, 'k'),
     true, 0, -6, 26, std::string(19, 'k'), -7, 0},
    {"NegativeKeyLengthCopiesNothing", 1,
     "wlan_security_en 1 0\r\nwlan_priv_defkey 1\r\nwlan_key_len 1 -3\r\nwlan_key_val 1 abc", true,
     0, -6, -3, "", -7, 0},
    {"DefaultKeyOutOfRangeEmptiesTheKey", 1,
     "wlan_security_en 1 0\r\nwlan_priv_defkey 5\r\nwlan_key_len 1 13", true, 0, -6, 0, "", -7, 0},
};

// Each case's name field becomes the test name, so names must stay unique and use only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Plugin, CopyWlsBasicInfo, testing::ValuesIn(kWlsCases),
                         [](const testing::TestParamInfo<WlsCase> &row) {
                             return std::string(row.param.name);
                         });

// Single-value keys carry no slot, while the SSID and PSK texts come from the slot of the index, 2
// here, not from slot 1.
TEST(CopyWlsBasicInfoPlain, CopiesTheSingleValuesAndTheTextsOfTheIndex) {
    ReplyStore store;
    feed(store, "wlan_ap_mode 1\r\nwlan_mode_mptAp 0\r\nwlan_ssid_brd 1\r\nwlan_mode 3\r\n"
                "wlan_chnnl 11\r\nwlan_rgn_ind 4\r\nwlan_Pirv_key 2\r\nwlan_priv_defkey 1\r\n"
                "wlan_mbssid_str 2 Guest Net\r\nwlan_mbssid_str 1 Home\r\n"
                "wlan_PskSecret 2 secret words\r\nwlan_security_en 2 0");
    WlsBasicInfo info{};
    // Security is off, so the call succeeds and only the plain fields are checked.
    ASSERT_TRUE(copyWlsBasicInfo(store, 2, info));
    EXPECT_EQ(info.apMode, 1);
    EXPECT_EQ(info.multiPointMode, 0);
    EXPECT_EQ(info.ssidBroadcast, 1);
    EXPECT_EQ(info.wlanMode, 3);
    EXPECT_EQ(info.channel, 11);
    EXPECT_EQ(info.region, 4);
    EXPECT_EQ(info.wepKeyFormat, 2);
    EXPECT_EQ(info.wepDefaultKey, 1);
    EXPECT_STREQ(info.ssid, "Guest Net");
    EXPECT_STREQ(info.pskSecret, "secret words");
}

TEST(CopyOthers, AdvancedLanAndMac) {
    ReplyStore store;
    feed(store, "wlan_beacon_intv 100\r\nwlan_rts_thrh 2347\r\nwlan_frag_thrh 2346\r\n"
                "wlan_wme_en 1\r\nwlan_shortPrm_dis 0\r\nlan_ip 192.168.2.1\r\n"
                "lan_msk 255.255.255.0\r\nwan_mac 1 00-11-22-33-44-55\r\n"
                "factory_wan_mac 1 00-11-22-33-44-54\r\nwan_mac 2 02-00-00-00-00-02");
    WlsAdvInfo adv;
    // Filling the record with 0x5A shows which fields the copy writes; advReserved is expected as
    // 0, so the copy clears it rather than leaving it.
    std::memset(&adv, 0x5A, sizeof adv);
    copyWlsAdvInfo(store, adv);
    EXPECT_EQ(adv.beaconInterval, 100);
    EXPECT_EQ(adv.rtsThreshold, 2347);
    EXPECT_EQ(adv.fragThreshold, 2346);
    EXPECT_EQ(adv.advReserved, 0);
    EXPECT_EQ(adv.wmmEnable, 1);
    EXPECT_EQ(adv.shortPreambleOff, 0);

    LanStatus lan{};
    // The LAN address and mask are single-value keys and need no index.
    copyLanStatus(store, lan);
    EXPECT_EQ(lan.lanIp, ip("192.168.2.1"));
    EXPECT_EQ(lan.lanMask, ip("255.255.255.0"));

    char mac[MAC_TEXT_SIZE];
    // The flag picks factory_wan_mac over wan_mac and the index picks the slot; a MAC_TEXT_SIZE
    // buffer holds the 17-character text and its terminator.
    copyMacAddr(store, 1, false, mac);
    EXPECT_STREQ(mac, "00-11-22-33-44-55");
    copyMacAddr(store, 1, true, mac);
    EXPECT_STREQ(mac, "00-11-22-33-44-54");
    copyMacAddr(store, 2, false, mac);
    EXPECT_STREQ(mac, "02-00-00-00-00-02");
}

} // namespace
} // namespace orvane::wlsg
