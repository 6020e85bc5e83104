// Reply lines into the store: what lands where, and what is ignored.
#include <string>

#include <gtest/gtest.h>

#include "reply_store.h"
#include "store_snapshot.h"

namespace orvane::wlsg {
namespace {

using test::changes;
using test::snapshot;
using Changes = std::map<std::string, std::string>;

// payload holds raw bytes and may contain a NUL. Keys in expected are "name[slot]" with the value
// in the text form the snapshot uses.
struct ParseCase {
    const char *name;
    std::string payload;
    Changes expected; // every slot that must change, and nothing else
};

class ReplyParser : public testing::TestWithParam<ParseCase> {};

TEST_P(ReplyParser, StoresExactlyTheExpectedSlots) {
    const ParseCase &c = GetParam();
    ReplyStore store;
    // A non-zero background, so that a value written as 0 shows as a change.
    store.setNumber(Key::WanTyp, 1, 9);
    store.setText(Key::WanPppUsr, 1, "old");
    test::Snapshot before = snapshot(store);
    // The parser is given a pointer and a length, not a terminated string.
    parseReply(c.payload.data(), c.payload.size(), store);
    EXPECT_EQ(changes(before, snapshot(store)), c.expected);
}

// The 14-byte prefix plus 4081 'x' characters make a line of exactly 4095 bytes.
const std::string kLongLine = "wan_ppp_usr 2 " + std::string(4095 - 14, 'x');

const ParseCase kParseCases[] = {
    {"IndexedTextKeepsSpacesOfTheValue",
     "wan_ppp_usr 1 john smith ",
     {{"wan_ppp_usr[1]", "john smith "}}},
    {"IndexedNumberWithoutIndexGoesToSlot1", "wan_typ 2", {{"wan_typ[1]", "2"}}},
    {"IndexedNumberWithIndex", "wan_typ 8 1", {{"wan_typ[8]", "1"}}},
    {"IndexBeyondSlotsIgnored", "wan_typ 12 1", {}},
    {"IndexZeroIgnored", "wan_typ 0 1", {}},
    {"NegativeIndexIgnored", "wan_typ -1 1", {}},
    {"ThreeDigitIndexIgnored", "wan_typ 001 1", {}},
    {"NonNumericIndexIgnored", "wan_typ ab 1", {}},
    {"EmptyIndexIgnored", "wan_typ  1", {}},
    {"FourSlotKeyRefusesIndex5", "wlan_Auth 5 3", {}},
    {"SingleKeyTakesTheWholeRest",
     "lan_ip 192.168.2.1 extra",
     {{"lan_ip[1]", "192.168.2.1 extra"}}},
    {"SingleNumberKeyIgnoresWhatFollowsTheDigits", "wlan_chnnl 11 auto", {{"wlan_chnnl[1]", "11"}}},
    {"NumberWithoutDigitsIsZero", "wan_typ 1 none", {{"wan_typ[1]", "0"}}},
    {"NumberWithLeadingSpaceAndSign", "wan_dyn_mtu 1  -1400x", {{"wan_dyn_mtu[1]", "-1400"}}},
    {"NumberBeyondInt32Saturates", "wan_dyn_mtu 1 99999999999", {{"wan_dyn_mtu[1]", "2147483647"}}},
    {"IndexWithTrailingSpaceGivesEmptyValue", "wan_ppp_usr 1 ", {{"wan_ppp_usr[1]", ""}}},
    {"KeyAloneClearsSlot1", "wan_typ", {{"wan_typ[1]", "0"}}},
    {"TextKeyAloneEmptiesSlot1", "wan_ppp_usr", {{"wan_ppp_usr[1]", ""}}},
    {"SeveralLinesIncludingKeysNotAskedFor",
     "wan_typ 1 2\r\nwan_conn 3 1\r\nlan_msk 255.255.255.0",
     {{"wan_typ[1]", "2"}, {"wan_conn[3]", "1"}, {"lan_msk[1]", "255.255.255.0"}}},
    {"UnknownKeyIgnored", "wan_typo 1 2", {}},
    {"KeysMatchCase", "WAN_TYP 1 2\r\nwlan_auth 1 3", {}},
    {"EmptyLinesSkipped", "\r\n\r\nwan_typ 2 1\r\n\r\n", {{"wan_typ[2]", "1"}}},
    {"LoneLfIsNotALineBreak",
     "wan_ppp_usr 2 a\nwan_typ 1 5",
     {{"wan_ppp_usr[2]", "a\nwan_typ 1 5"}}},
    {"LaterLineWins", "wan_typ 1 1\r\nwan_typ 1 2", {{"wan_typ[1]", "2"}}},
    {"LineOf4095Accepted", kLongLine, {{"wan_ppp_usr[2]", std::string(119, 'x')}}},
    {"LineOf4096Ignored", kLongLine + "y", {}},
    {"OverlongLineDoesNotHideTheNext", kLongLine + "y\r\nwan_typ 3 1", {{"wan_typ[3]", "1"}}},
    {"TextCutAtSlotWidth",
     "wan_stc_ip 1 192.168.100.100.55",
     {{"wan_stc_ip[1]", "192.168.100.100"}}},
    {"CutNeverSplitsACharacter",
     "wan_mac 1 0123456789abcdef\xc3\xa9",
     {{"wan_mac[1]", "0123456789abcdef"}}},
    {"PayloadEndsAtNul", std::string("wan_typ 1 1\0wan_typ 2 1", 23), {{"wan_typ[1]", "1"}}},
};

INSTANTIATE_TEST_SUITE_P(Plugin, ReplyParser, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase> &row) {
                             return std::string(row.param.name);
                         });

// Each name lookup must give back its own key. A prefix such as "wan" matches no key and gives
// Key::Count.
TEST(ReplyKeyTable, HasTheFiftyThreeKeysEachFindableByItsName) {
    EXPECT_EQ(kKeyCount, 53u);
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        EXPECT_EQ(findKey(keySpec(static_cast<Key>(k)).name), static_cast<Key>(k));
    }
    EXPECT_EQ(keySpec(Key::LanIp).name, "lan_ip");
    EXPECT_EQ(keySpec(Key::WanConn).name, "wan_conn");
    EXPECT_EQ(findKey("wan"), Key::Count);
}

// Each text slot is at least as wide as the record field filled from it, so a stored reply fits
// that field.
TEST(ReplyKeyTable, TextSlotsHoldTheRecordFieldsTheyFill) {
    EXPECT_GE(keySpec(Key::WanPppUsr).width, 120u);
    EXPECT_GE(keySpec(Key::WanPppPwd).width, 120u);
    EXPECT_GE(keySpec(Key::WanPppSvNm).width, 50u);
    EXPECT_GE(keySpec(Key::WanPppAcNm).width, 50u);
    EXPECT_GE(keySpec(Key::WlanMbssidStr).width, 50u);
    EXPECT_GE(keySpec(Key::WlanPskSecret).width, 64u);
    EXPECT_GE(keySpec(Key::WlanKeyVal).width, 20u);
    EXPECT_GE(keySpec(Key::WanMac).width, 18u);
}

TEST(ReplyParserInput, NullOrEmptyPayloadChangesNothing) {
    ReplyStore store;
    store.setNumber(Key::WanTyp, 1, 4);
    test::Snapshot before = snapshot(store);
    // A null pointer with a nonzero length, a zero length, and an empty text each return 0 and
    // leave every slot unchanged.
    EXPECT_EQ(parseReply(nullptr, 100, store), 0);
    EXPECT_EQ(parseReply("", 0, store), 0);
    EXPECT_EQ(parseReply("wan_typ 1 1", 0, store), 0);
    EXPECT_EQ(snapshot(store), before);
}

TEST(ReplyParserInput, ReadsNoFurtherThanTheGivenLength) {
    // The length cuts the line; bytes after it are not part of the reply.
    const char text[] = "wan_ppp_usr 1 abcdef";
    ReplyStore store;
    // The 17 bytes cover the 14-byte prefix and "abc", so the value ends at the length even though
    // the array holds more.
    parseReply(text, 17, store);
    EXPECT_EQ(store.text(Key::WanPppUsr, 1), "abc");
}

} // namespace
} // namespace orvane::wlsg
