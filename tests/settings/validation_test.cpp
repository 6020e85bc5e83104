/*
 * Table-driven tests pin down the settings validators. They cover text checks for IPv4 host
 * addresses, subnet masks and dash-separated MAC text, and numeric relations between an address,
 * its mask and the LAN. They also cover character-class membership over UTF-16 text, range-checked
 * number fields, and which message each field check returns first. The rest covers the random key
 * generator and FieldLimits loaded through a lookup callback. Each row carries a name that is
 * streamed into the failure output so a failing row can be identified, and the tests share no
 * state.
 */
#include "validation.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace orvane::settings;

namespace {

// One row of a text table: text may be null to exercise the absent-input path, and valid is the
// expected result.
struct TextCase {
    const char *name;
    const char *text;
    bool valid;
};

TEST(HostAddress, AcceptsOnlyUsableUnicastHosts) {
    const TextCase cases[] = {
        {"absent", nullptr, false},
        {"empty", "", false},
        {"all zero", "0.0.0.0", false},
        {"limited broadcast", "255.255.255.255", false},
        {"loopback", "127.0.0.1", false},
        {"link local", "169.254.1.1", false},
        {"next to link local", "169.253.1.1", true},
        {"multicast", "224.0.0.1", false},
        {"class E", "240.1.1.1", false},
        {"last unicast first octet", "223.1.1.1", true},
        {"network address", "192.168.1.0", false},
        {"host broadcast", "192.168.1.255", false},
        {"only last octet judged", "10.0.255.1", true},
        {"last octet 255", "10.0.0.255", false},
        {"middle octets 255", "10.255.255.1", true},
        {"first octet zero", "0.1.2.3", false},
        {"three parts", "1.2.3", false},
        {"double dot", "1..2.3.4", false},
        {"leading dot", ".1.2.3.4", false},
        {"trailing dot", "1.2.3.4.", false},
        {"octet above 255", "1.2.3.256", false},
        {"leading zeros, 15 characters", "001.002.003.004", true},
        {"16 characters", "0001.002.003.004", false},
        {"letters", "1.2.3.a", false},
        {"space", "1.2.3. 4", false},
        {"huge part saturates", "99999999999.1.1", false},
        {"five parts", "1.2.3.4.5", false},
    };
    for (const auto &c : cases) {
        // EXPECT rather than ASSERT keeps the loop going, so every failing row is reported in one
        // run.
        EXPECT_EQ(IsValidHostAddress(c.text), c.valid) << c.name;
    }
}

// A mask passes only if its one bits run contiguously from the top bit. Both extremes, all zero
// and all ones, are refused, and malformed text fails before any bit test.
TEST(SubnetMask, AcceptsContiguousMasksOnly) {
    const TextCase cases[] = {
        {"class C", "255.255.255.0", true},
        {"slash 30", "255.255.255.252", true},
        {"slash 31", "255.255.255.254", true},
        {"slash 1", "128.0.0.0", true},
        {"hole in last octet", "255.255.0.255", false},
        {"hole in middle", "255.0.255.0", false},
        {"all zero", "0.0.0.0", false},
        {"all ones", "255.255.255.255", false},
        {"absent", nullptr, false},
        {"bad shape", "255.255.255", false},
        {"not a mask value", "255.255.255.1", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsValidSubnetMask(c.text), c.valid) << c.name;
    }
}

// Packs four octets with a first in the top byte, so ip(192, 168, 1, 0) is 0xC0A80100. An argument
// above 255 would spill into the neighbouring octet.
constexpr uint32_t ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

TEST(AddressRelations, HostPartSubnetAndOverlap) {
    EXPECT_TRUE(IsBadHostPart(ip(192, 168, 1, 0), ip(255, 255, 255, 0)));
    EXPECT_FALSE(IsBadHostPart(ip(192, 168, 1, 5), ip(255, 255, 255, 252)));
    EXPECT_TRUE(IsBadHostPart(ip(192, 168, 1, 7), ip(255, 255, 255, 252))) << "/30 broadcast";
    EXPECT_TRUE(IsBadHostPart(ip(192, 168, 1, 4), ip(255, 255, 255, 252))) << "/30 network";

    EXPECT_TRUE(IsInSameSubnet(ip(10, 0, 0, 2), ip(255, 0, 0, 0), ip(10, 9, 9, 9)));
    EXPECT_FALSE(IsInSameSubnet(ip(10, 0, 0, 2), ip(255, 255, 255, 0), ip(10, 0, 1, 1)));

    const uint32_t lan = ip(192, 168, 2, 1), lanMask = ip(255, 255, 255, 0);
    EXPECT_TRUE(IsLanWanOverlap(ip(192, 168, 2, 100), ip(255, 255, 255, 0), lan, lanMask));
    // Overlap is expected in either direction: here the /16 WAN subnet contains the LAN address
    // even though the WAN address lies outside the LAN /24.
    EXPECT_TRUE(IsLanWanOverlap(ip(192, 168, 0, 10), ip(255, 255, 0, 0), lan, lanMask))
        << "the WAN subnet contains the LAN address";
    EXPECT_FALSE(IsLanWanOverlap(ip(10, 0, 0, 2), ip(255, 0, 0, 0), lan, lanMask));
    EXPECT_FALSE(IsLanWanOverlap(ip(192, 168, 3, 2), ip(255, 255, 255, 0), lan, lanMask));
}

// Exactly six two-digit hex groups joined by dashes, in any letter case. Only the all-ones
// broadcast address is refused, so all-zero and multicast addresses pass.
TEST(MacText, WellFormedAndNotBroadcast) {
    const TextCase cases[] = {
        {"mixed case", "00-0a-EB-12-34-56", true},
        {"all zero passes", "00-00-00-00-00-00", true},
        {"multicast passes", "01-00-5E-00-00-01", true},
        {"broadcast in mixed case", "ff-FF-ff-FF-ff-FF", false},
        {"almost broadcast", "FF-FF-FF-FF-FF-FE", true},
        {"colons", "00:0A:EB:12:34:56", false},
        {"no separators", "000AEB123456", false},
        {"dash misplaced", "000-A-EB-12-34-56", false},
        {"six dashes", "00-0A-EB-12-34--6", false},
        {"not hex", "00-0A-EB-12-34-5G", false},
        {"too long", "00-0A-EB-12-34-567", false},
        {"absent", nullptr, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsValidMacText(c.text), c.valid) << c.name;
    }
}

// Full accepts printable ASCII including space and double quote, and Printable is the same minus
// those two. Alnum allows letters and digits only. Tab, control characters and anything outside
// ASCII fail every class, and empty text passes every class.
TEST(CharClasses, MembershipPerClass) {
    struct Case {
        const char *name;
        std::u16string text;
        bool full, alnum, printable;
    };
    const Case cases[] = {
        {"empty passes everywhere", u"", true, true, true},
        {"letters and digits", u"Abc123xyz", true, true, true},
        {"symbols", u"`~!@#$%^&*()-=_+[]{};:'\\|/?.,<>", true, false, true},
        {"double quote", u"a\"b", true, false, false},
        {"space", u"a b", true, false, false},
        {"tab", u"a\tb", false, false, false},
        {"umlaut", u"\u00e4", false, false, false},
        {"control", u"\u0001", false, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsInCharClass(c.text, CharClassFull), c.full) << c.name;
        // An unknown class number, 7 here, is expected to behave like CharClassFull.
        EXPECT_EQ(IsInCharClass(c.text, 7), c.full) << c.name << " (unknown class)";
        EXPECT_EQ(IsInCharClass(c.text, CharClassAlnum), c.alnum) << c.name;
        EXPECT_EQ(IsInCharClass(c.text, CharClassPrintable), c.printable) << c.name;
    }
    // Empty text counts as all digits, and a sign character is not a digit.
    EXPECT_TRUE(IsAllDigits(u""));
    EXPECT_TRUE(IsAllDigits(u"0123456789"));
    EXPECT_FALSE(IsAllDigits(u"12a"));
    EXPECT_FALSE(IsAllDigits(u"-1"));
}

// Limits are inclusive at both ends, as the timeout rows 1 and 546 show. CheckNumberField returns
// a message only on failure, so has_value() is the inverse of ok.
TEST(NumberFields, RangesFromThePack) {
    struct Case {
        const char *name;
        std::u16string text;
        int lowest, highest;
        bool ok;
    };
    const Case cases[] = {
        {"VPI 256", u"256", 0, 255, false},
        {"VPI 0", u"0", 0, 255, true},
        {"VCI 31", u"31", 32, 65535, false},
        {"VCI 65535", u"65535", 32, 65535, true},
        {"timeout 0", u"0", 1, 546, false},
        {"timeout 547", u"547", 1, 546, false},
        {"timeout 1", u"1", 1, 546, true},
        {"timeout 546", u"546", 1, 546, true},
        {"empty", u"", 0, 255, false},
        {"not digits", u"1x", 0, 255, false},
        {"wraps past 2^32", u"4294967297", 0, 255, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CheckNumberField(c.text, c.lowest, c.highest, 42).has_value(), !c.ok) << c.name;
    }
    // Only the leading digits are read, so "12abc" gives 12, while empty text gives kOutOfRange
    // rather than zero.
    EXPECT_EQ(ParseInRange(u"12abc", 0, 100), 12u) << "conversion stops at the first non-digit";
    EXPECT_EQ(ParseInRange(u"", 1, 100), kOutOfRange);
}

// Each check reports its first failing rule: blank, then length, then characters. The boolean
// switches to a stricter character class, so "home net" passes loosely but fails strictly on its
// space.
TEST(FieldChecks, MessagesInTheOrderOfTheRules) {
    EXPECT_EQ(CheckSsid(u"", false), MsgSsidBlank);
    EXPECT_EQ(CheckSsid(u"home net", false), std::nullopt);
    EXPECT_EQ(CheckSsid(u"home net", true), MsgSsidCharacters);

    EXPECT_EQ(CheckWpaKey(u"", false), MsgKeyBlank);
    EXPECT_EQ(CheckWpaKey(u"short", false), MsgWpaKeyLength);
    EXPECT_EQ(CheckWpaKey(u"with \"quote\" and space", false), std::nullopt);
    EXPECT_EQ(CheckWpaKey(u"with \"quote\" and space", true), MsgKeyCharacters);
    // A 63-character WPA key is accepted and 64 fails on length.
    EXPECT_EQ(CheckWpaKey(std::u16string(64, u'a'), false), MsgWpaKeyLength);
    EXPECT_EQ(CheckWpaKey(std::u16string(63, u'a'), false), std::nullopt);

    // A 12-character WEP key fails length and 13 passes. The third argument 0 limits the key to
    // letters and digits, while 1 admits symbols such as '!'; strict mode still refuses the space.
    EXPECT_EQ(CheckWepKey(u"", false, 1), MsgKeyBlank);
    EXPECT_EQ(CheckWepKey(u"123456789012", false, 1), MsgWepKeyLength);
    EXPECT_EQ(CheckWepKey(u"12345678901!2", false, 0), MsgKeyCharacters) << "AllowShift 0: alnum";
    EXPECT_EQ(CheckWepKey(u"12345678901!2", false, 1), std::nullopt);
    EXPECT_EQ(CheckWepKey(u"12345678901 2", true, 1), MsgKeyCharacters);

    // Shape and content give different messages. Wrong separators or a missing group yield
    // MsgMacInputInvalid, while a correct shape holding the broadcast address or non-hex
    // characters yields MsgBadMac.
    EXPECT_EQ(CheckMacField(u""), MsgMacBlank);
    EXPECT_EQ(CheckMacField(u"00:0A:EB:12:34:56"), MsgMacInputInvalid);
    EXPECT_EQ(CheckMacField(u"00-0A-EB-12-34"), MsgMacInputInvalid);
    EXPECT_EQ(CheckMacField(u"FF-FF-FF-FF-FF-FF"), MsgBadMac);
    EXPECT_EQ(CheckMacField(u"00-0A-EB-12-34-\u00e4\u00e4"), MsgBadMac);
    EXPECT_EQ(CheckMacField(u"00-0A-EB-12-34-56"), std::nullopt);
}

TEST(RandomKey, AlphabetLengthAndSeeding) {
    const std::u16string alphabet = u"23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    for (int length : {10, 13}) {
        const std::u16string key = MakeRandomKey(length, 0);
        ASSERT_EQ(key.size(), static_cast<size_t>(length));
        for (char16_t c : key) {
            EXPECT_NE(alphabet.find(c), std::u16string::npos) << "character " << int(c);
        }
    }
    EXPECT_EQ(MakeRandomKey(13, 1234), MakeRandomKey(13, 1234)) << "a seed reproduces the key";
    EXPECT_NE(MakeRandomKey(13, 1234), MakeRandomKey(13, 1235));
    EXPECT_NE(MakeRandomKey(13, 0), MakeRandomKey(13, 0)) << "unseeded keys are not clock-bound";
    EXPECT_TRUE(MakeRandomKey(0, 0).empty());
}

// Digits carry double weight: 8 digits at 2 plus 24 letters at 1 is 40, so 40000 characters give
// about 2000 per digit and 1000 per letter. The 25% tolerance keeps the check stable.
TEST(RandomKey, DigitsComeTwiceAsOftenAsLetters) {
    std::map<char16_t, int> counts;
    const std::u16string key = MakeRandomKey(40000, 0);
    for (char16_t c : key) {
        ++counts[c];
    }
    ASSERT_EQ(counts.size(), 32u) << "8 digits and 24 letters, nothing else";
    for (const auto &[c, n] : counts) {
        const double expected = (c >= u'2' && c <= u'9') ? 2000.0 : 1000.0;
        EXPECT_NEAR(n, expected, expected * 0.25) << "character " << char(c);
    }
}

// read asks the callback for each id, and here the map answers 0 for any id it lacks, so
// vciHighest comes back 0. The rows tie 10461 to vpiLowest, 10462 to vpiHighest, 10470 to
// pppUserLongest and 10476 to serviceNameInputLimit.
TEST(FieldLimits, ReadFromThePackEachTime) {
    const std::map<int, int> pack = {{10461, 1}, {10462, 200}, {10470, 70}, {10476, 20}};
    const FieldLimits l = FieldLimits::read([&](int id) {
        const auto it = pack.find(id);
        return it == pack.end() ? 0 : it->second;
    });
    EXPECT_EQ(l.vpiLowest, 1);
    EXPECT_EQ(l.vpiHighest, 200);
    EXPECT_EQ(l.pppUserLongest, 70);
    EXPECT_EQ(l.serviceNameInputLimit, 20);
    EXPECT_EQ(l.vciHighest, 0);
}

} // namespace
