// The WAN, wireless and MAC clone pages' decisions without a widget: what a
// fresh entry shows, which message and field each refused value gets, and
// exactly what lands in the working records (and what never does).
#include "mac_clone_logic.h"
#include "messages.h"
#include "pppoe_logic.h"
#include "record_text.h"
#include "ssid_logic.h"
#include "stc_ip_logic.h"
#include "wls_sec_logic.h"

#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace orvane::settings {

template <typename Field>
void PrintTo(const FormIssue<Field> &issue, std::ostream *os) {
    *os << "message " << issue.message << " focus " << static_cast<int>(issue.focus);
}

namespace {

// Packs four octets into a host-order value. For example, ip(192, 168, 2, 1) is 0xC0A80201.
constexpr uint32_t ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

template <typename Field>
FormVerdict<Field> refused(int message, Field focus) {
    return FormIssue<Field>{IssueKind::Warning, message, focus};
}

// The router's factory LAN as the record holds it (network order).
LanStatus factoryLan() {
    return LanStatus{htonl(ip(192, 168, 2, 1)), htonl(ip(255, 255, 255, 0))};
}

// The two switch sets differ only in the third switch. When it is off, an address inside the
// router's LAN is accepted, as the row "inside the LAN but EnableNtw 0" shows.
const SettingsSwitches kGuarded{true, false, true};
const SettingsSwitches kUnguarded{true, false, false};

// ------------------------------------------------------------- static IP page

TEST(StcIpLogic, ShowsTheRouterValuesOnFreshEntriesOnly) {
    BasicInfo read{};
    read.staticIp = htonl(ip(10, 1, 1, 10));
    read.staticMask = htonl(ip(255, 255, 255, 0));
    read.staticGateway = htonl(ip(10, 1, 1, 1));
    read.staticDns1 = htonl(ip(10, 9, 9, 9));
    StcIpLogic logic;
    // A fresh entry returns true and loads the record. values() holds the five addresses in host
    // order: address, mask, gateway, primary and secondary DNS.
    ASSERT_TRUE(logic.enter(read));
    EXPECT_EQ(logic.values(), (StaticValues{ip(10, 1, 1, 10), ip(255, 255, 255, 0), ip(10, 1, 1, 1),
                                            ip(10, 9, 9, 9), 0}));
    EXPECT_EQ(dottedText(logic.values()[0]), "10.1.1.10");
    EXPECT_EQ(dottedText(logic.values()[4]), "") << "a zero value is a blank field";
    // Entry returns false until back() re-arms it, so typed values survive moving forward again.
    EXPECT_FALSE(logic.enter(read)) << "a second forward entry keeps what was typed";
    logic.back();
    EXPECT_TRUE(logic.enter(read)) << "after Back the router's values come back";
}

TEST(StcIpLogic, NextRefusesOrWritesNetworkOrder) {
    struct Row {
        const char *name;
        AddressFormText form;
        SettingsSwitches switches;
        FormVerdict<AddressField> expected;
    };
    using A = AddressField;
    // The address, mask, gateway and DNS texts are filled into the form in that order. Each
    // refusal names one field to focus.
    const Row rows[] = {
        {"good, secondary DNS blank",
         {"10.1.1.10", "255.255.255.0", "10.1.1.1", "10.9.9.9", ""},
         kGuarded,
         std::nullopt},
        {"inside the router's LAN",
         {"192.168.2.100", "255.255.255.0", "192.168.2.254", "10.9.9.9", ""},
         kGuarded,
         refused(MsgLanWanOverlap, A::Address)},
        {"inside the LAN but EnableNtw 0",
         {"192.168.2.100", "255.255.255.0", "192.168.2.254", "10.9.9.9", ""},
         kUnguarded,
         std::nullopt},
        {"WAN subnet contains the LAN address",
         {"192.168.0.10", "255.255.0.0", "192.168.0.1", "10.9.9.9", ""},
         kGuarded,
         refused(MsgLanWanOverlap, A::Address)},
        {"gateway outside the subnet",
         {"10.1.1.10", "255.255.255.0", "10.1.2.1", "10.9.9.9", ""},
         kGuarded,
         refused(MsgBadGateway, A::Gateway)},
        {"secondary DNS loopback",
         {"10.1.1.10", "255.255.255.0", "10.1.1.1", "10.9.9.9", "127.0.0.1"},
         kGuarded,
         refused(MsgBadDns, A::SecondaryDns)},
        {"network address",
         {"192.168.1.0", "255.255.255.0", "192.168.1.1", "10.9.9.9", ""},
         kGuarded,
         refused(MsgBadIpAddress, A::Address)},
        {"broadcast of its /30",
         {"10.1.1.7", "255.255.255.252", "10.1.1.5", "10.9.9.9", ""},
         kGuarded,
         refused(MsgBadSubnetMask, A::Address)},
        {"empty address",
         {"", "255.255.255.0", "10.1.1.1", "10.9.9.9", ""},
         kGuarded,
         refused(MsgBadIpAddress, A::Address)},
        {"mask with a hole",
         {"10.1.1.10", "255.0.255.0", "10.1.1.1", "10.9.9.9", ""},
         kGuarded,
         refused(MsgBadSubnetMask, A::Mask)},
        {"blank primary DNS",
         {"10.1.1.10", "255.255.255.0", "10.1.1.1", "", ""},
         kGuarded,
         refused(MsgBadDns, A::PrimaryDns)},
        {"multicast DNS",
         {"10.1.1.10", "255.255.255.0", "10.1.1.1", "224.0.0.1", ""},
         kGuarded,
         refused(MsgBadDns, A::PrimaryDns)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        StcIpLogic logic;
        BasicInfo work{};
        work.connType = 1;
        // A starting address different from every row's, so a stray write would show.
        work.staticIp = htonl(ip(10, 5, 5, 5));
        const BasicInfo before = work;
        EXPECT_EQ(logic.next(row.form, factoryLan(), row.switches, work), row.expected);
        if (row.expected) {
            // Compares the whole record byte for byte, so any field a refusal touched would show.
            EXPECT_EQ(std::memcmp(&work, &before, sizeof work), 0)
                << "a refused form must not reach the working copy";
        } else {
            // Next stores each parsed host-order address converted with htonl. A blank secondary
            // DNS becomes 0.
            EXPECT_EQ(work.staticIp, htonl(*DottedValue(row.form.address)));
            EXPECT_EQ(work.staticMask, htonl(*DottedValue(row.form.mask)));
            EXPECT_EQ(work.staticGateway, htonl(*DottedValue(row.form.gateway)));
            EXPECT_EQ(work.staticDns1, htonl(*DottedValue(row.form.primaryDns)));
            EXPECT_EQ(work.staticDns2, 0u);
            EXPECT_EQ(work.connType, 1) << "the connection type page set the type";
        }
    }
}

TEST(SettingsLogic, PageAfterTheWanPages) {
    // Only the first switch differs: when set the SSID page follows, otherwise submission.
    EXPECT_EQ(pageAfterWan({true, false, true}), engine::kPageSsid);
    EXPECT_EQ(pageAfterWan({false, false, true}), engine::kPageCfgSubmit);
}

// ------------------------------------------------------------------ PPPoE page

BasicInfo pppoeRecord(int32_t type, const char *user, const char *password) {
    BasicInfo b{};
    b.connType = type;
    // strcpy relies on the callers' short literals fitting the record's fixed fields.
    std::strcpy(b.pppUser, user);
    std::strcpy(b.pppPassword, password);
    return b;
}

TEST(PppoeLogic, FreshEntryTakesTheRecordInPppoeMode) {
    // Type 2 is the PPPoE mode that the PPPoE page itself writes on Next.
    const BasicInfo routerPppoe = pppoeRecord(2, "router-user", "router-pass");
    const BasicInfo routerDynamic = pppoeRecord(0, "old", "old");
    const BasicInfo workPppoe = pppoeRecord(2, "J\xc3\xbcrgen", "work-pass");
    const BasicInfo workDynamic = pppoeRecord(0, "x", "y");
    {
        PppoeLogic logic;
        // The router record is in PPPoE mode, so it wins over the working copy. Its password fills
        // both the password and the confirmation.
        EXPECT_EQ(logic.enter(routerPppoe, workPppoe),
                  (PppoeTexts{u"router-user", u"router-pass", u"router-pass"}));
        EXPECT_EQ(logic.enter(routerPppoe, workPppoe), std::nullopt) << "no reload without Back";
        logic.back();
        EXPECT_TRUE(logic.enter(routerPppoe, workPppoe));
    }
    {
        PppoeLogic logic;
        // When only the working copy is in PPPoE mode it is used, and its UTF-8 name decodes to
        // Jürgen.
        EXPECT_EQ(logic.enter(routerDynamic, workPppoe),
                  (PppoeTexts{u"J\u00fcrgen", u"work-pass", u"work-pass"}));
    }
    {
        PppoeLogic logic;
        EXPECT_EQ(logic.enter(routerDynamic, workDynamic), std::nullopt)
            << "neither copy in PPPoE mode: the fields stay empty";
        // With no PPPoE copy on entry, there is nothing to reload.
        EXPECT_FALSE(logic.reload());
    }
}

// Default limits accept names of up to 64 characters and passwords of up to 27. A name must also
// fit its record field in UTF-8 bytes: 64 ä are 128 bytes and are refused even though the
// character count passes.
TEST(PppoeLogic, NextRefusesOrWritesUtf8) {
    using F = PppoeField;
    FieldLimits limits;
    const std::u16string longUser(65, u'u');
    const std::u16string wideUser(64, u'\u00e4'); // 64 characters, 128 bytes
    const std::u16string longPassword(28, u'p');
    struct Row {
        const char *name;
        PppoeTexts texts;
        FormVerdict<PppoeField> expected;
    };
    const Row rows[] = {
        {"good", {u"user@isp", u"secret", u"secret"}, std::nullopt},
        {"non-ASCII name and password", {u"J\u00fcrgen", u"p\u00e4ss", u"p\u00e4ss"}, std::nullopt},
        {"longest name and password",
         {std::u16string(64, u'u'), std::u16string(27, u'p'), std::u16string(27, u'p')},
         std::nullopt},
        {"one letter, passwords differ",
         {u"a", u"one", u"two"},
         refused(MsgPasswordsDiffer, F::Confirmation)},
        {"passwords differ in case only",
         {u"a", u"Secret", u"secret"},
         refused(MsgPasswordsDiffer, F::Confirmation)},
        {"blank name", {u"", u"secret", u"secret"}, refused(MsgBlankUserName, F::UserName)},
        {"blank password", {u"user", u"", u"secret"}, refused(MsgBlankPassword, F::Password)},
        {"blank confirmation",
         {u"user", u"secret", u""},
         refused(MsgBlankPassword, F::Confirmation)},
        {"name too long",
         {longUser, u"secret", u"secret"},
         refused(MsgUserNameTooLong, F::UserName)},
        {"password too long",
         {u"user", longPassword, longPassword},
         refused(MsgPasswordTooLong, F::Password)},
        {"line break in the name",
         {u"user\nwan_typ 1 0", u"secret", u"secret"},
         refused(MsgPppCharacters, F::UserName)},
        {"carriage return in the password",
         {u"user", u"sec\rret", u"sec\rret"},
         refused(MsgPppCharacters, F::Password)},
        {"tab in the password",
         {u"user", u"sec\tret", u"sec\tret"},
         refused(MsgPppCharacters, F::Password)},
        {"name longer than its record field",
         {wideUser, u"secret", u"secret"},
         refused(MsgUserNameTooLong, F::UserName)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PppoeLogic logic;
        // The record starts in another mode with known texts, so both the forced type and any
        // stray text write can be seen.
        BasicInfo work = pppoeRecord(0, "before", "before");
        EXPECT_EQ(logic.next(row.texts, limits, work), row.expected);
        // Next sets the type to 2 even when it refuses the texts.
        EXPECT_EQ(work.connType, 2) << "the type is PPPoE from the first Next";
        if (row.expected) {
            EXPECT_STREQ(work.pppUser, "before");
            EXPECT_STREQ(work.pppPassword, "before");
        } else {
            // Accepted texts are stored as UTF-8 exactly as typed.
            EXPECT_EQ(std::string(work.pppUser), toUtf8(row.texts.userName));
            EXPECT_EQ(std::string(work.pppPassword), toUtf8(row.texts.password));
        }
    }
}

TEST(PppoeLogic, PasswordLimitComesFromThePack) {
    FieldLimits limits;
    // Both limits come from FieldLimits. Here a 9-character password exceeds 8 and the 5-character
    // "users" exceeds 4.
    limits.pppPasswordLongest = 8;
    limits.pppUserLongest = 4;
    PppoeLogic logic;
    BasicInfo work{};
    EXPECT_EQ(logic.next({u"user", u"123456789", u"123456789"}, limits, work),
              refused(MsgPasswordTooLong, PppoeField::Password));
    EXPECT_EQ(logic.next({u"users", u"1", u"1"}, limits, work),
              refused(MsgUserNameTooLong, PppoeField::UserName));
}

// ------------------------------------------------------------ wireless name

TEST(SsidLogic, EntryAndNext) {
    WlsBasicInfo work{};
    std::strcpy(work.ssid, "Home");
    SsidLogic logic;
    EXPECT_EQ(logic.enter(work), u"Home");
    // Like the other pages, entry loads the record only once until back().
    EXPECT_EQ(logic.enter(work), std::nullopt);

    struct Row {
        const char *name;
        std::u16string ssid;
        bool dslStyleB;
        Verdict expected;
    };
    // The second switch selects style B rules, which also refuse a space. A name too long for the
    // record gets the character message, not a length message.
    const Row rows[] = {
        {"plain", u"MyNet-5", false, std::nullopt},
        {"32 characters", std::u16string(32, u'n'), false, std::nullopt},
        {"space and double quote", u"My \"Net\"", false, std::nullopt},
        {"space with style B", u"My Net", true, MsgSsidCharacters},
        {"empty", u"", false, MsgSsidBlank},
        {"non-ASCII", u"Caf\u00e9", false, MsgSsidCharacters},
        {"line break", u"Net\nX", false, MsgSsidCharacters},
        {"longer than the record", std::u16string(50, u'n'), false, MsgSsidCharacters},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WlsBasicInfo w = work;
        EXPECT_EQ(logic.next(row.ssid, {true, row.dslStyleB, true}, w), row.expected);
        // The record holds the new name only when it was accepted; otherwise it still reads Home.
        EXPECT_EQ(fromRecordField(w.ssid), row.expected ? u"Home" : row.ssid);
    }
    logic.back();
    EXPECT_EQ(logic.enter(work), u"Home");
}

// ---------------------------------------------------------- wireless security

// Keys that tell which call made them: "K1.." for the first key made, "K2.." next.
struct CountingKeys {
    int made = 0;
    // The callback captures this, so the CountingKeys must outlive the logic that holds the
    // callback. Each test declares it first. Each call counts up, so the third call asking for 10
    // characters returns K3XXXXXXXX.
    WlsSecLogic::KeyMaker maker() {
        return [this](int length) {
            std::u16string key = u"K" + std::u16string(1, char16_t(u'0' + ++made));
            key.resize(static_cast<size_t>(length), u'X');
            return key;
        };
    }
};

WlsBasicInfo wireless(int32_t secType) {
    WlsBasicInfo w{};
    w.secType = secType;
    // Mode 1 is the mode in which WEP is offered, as the first row of WepNotOfferedInSomeModes
    // shows.
    w.wlanMode = 1;
    return w;
}

TEST(WlsSecLogic, FreshRouterWithoutSecurity) {
    CountingKeys keys;
    WlsSecLogic logic(keys.maker());
    logic.enter(wireless(0), wireless(0));
    EXPECT_EQ(logic.view().choice, kSecurityNone);
    EXPECT_FALSE(logic.view().keyVisible);
    EXPECT_EQ(logic.view().picture, kPictureNoSecurity);
    EXPECT_TRUE(logic.view().wepOffered);
    // Entry made K1 and K2 already, so the next key made is K3.
    EXPECT_EQ(keys.made, 2) << "a fresh entry proposes both keys";

    logic.choose(kSecurityWpa2);
    EXPECT_EQ(logic.view().picture, kPictureWpa2);
    EXPECT_TRUE(logic.view().keyVisible);
    // WPA2 allows keys of up to 63 characters and proposes 10. WEP allows and proposes exactly 13.
    EXPECT_EQ(logic.view().keyLimit, 63);
    EXPECT_EQ(logic.view().key, u"K3XXXXXXXX") << "a new 10-character key";
    logic.choose(kSecurityWpa2);
    EXPECT_EQ(logic.view().key, u"K3XXXXXXXX") << "the same choice again keeps the key";
    logic.choose(kSecurityWep);
    EXPECT_EQ(logic.view().picture, kPictureWep);
    EXPECT_EQ(logic.view().keyLimit, 13);
    EXPECT_EQ(logic.view().key, u"K4XXXXXXXXXXX");
}

TEST(WlsSecLogic, KeysLoadedFromTheRouter) {
    CountingKeys keys;
    WlsBasicInfo read = wireless(kSecurityWpa2);
    // Without a terminator the field is read only up to its width, giving 64 hex digits. A key of
    // that size is treated as derived and left blank.
    std::memset(read.pskSecret, 'a', 64); // the derived key fills the field, no terminator
    read.wepKeyFormat = 1;                // hexadecimal WEP: not shown
    read.wepKeyLength = 13;
    std::strcpy(read.wepKey, "0123456789abc");
    WlsSecLogic logic(keys.maker());
    logic.enter(read, read);
    EXPECT_EQ(logic.view().choice, kSecurityWpa2);
    EXPECT_EQ(logic.view().key, u"") << "a 64-digit derived key is no passphrase to show";
    logic.choose(kSecurityWep);
    // The two keys made on entry came first, so WEP shows the third.
    EXPECT_EQ(logic.view().key, u"K3XXXXXXXXXXX");
    logic.choose(kSecurityNone);
    logic.choose(kSecurityWpa2);
    EXPECT_EQ(logic.view().key, u"K4XXXXXXXX") << "switching back proposes a fresh key";

    read.secType = kSecurityWep;
    // Format 2 with length 13 is the stored WEP form that is shown as text.
    read.wepKeyFormat = 2;
    std::strcpy(read.pskSecret, "my passphrase");
    WlsSecLogic again(keys.maker());
    again.enter(read, read);
    EXPECT_EQ(again.view().key, u"0123456789abc") << "an ASCII WEP key of 13 is shown";
    again.choose(kSecurityWpa2);
    EXPECT_NE(again.view().key, u"my passphrase") << "a click always proposes a new key";
}

TEST(WlsSecLogic, WepNotOfferedInSomeModes) {
    struct Row {
        const char *name;
        int32_t wlanMode, multiSsid, secType;
        bool wepOffered;
        int32_t shown;
    };
    const Row rows[] = {
        {"ordinary mode", 1, 0, kSecurityWep, true, kSecurityWep},
        {"mode 3", 3, 0, kSecurityNone, false, kSecurityNone},
        {"several networks", 1, 1, kSecurityWpa2, false, kSecurityWpa2},
        {"WEP where it is not offered shows WPA2", 3, 0, kSecurityWep, false, kSecurityWpa2},
        {"unknown type shows WPA2", 1, 0, 7, true, kSecurityWpa2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CountingKeys keys;
        WlsBasicInfo read = wireless(row.secType);
        read.wlanMode = row.wlanMode;
        read.multiSsid = row.multiSsid;
        WlsSecLogic logic(keys.maker());
        logic.enter(read, read);
        EXPECT_EQ(logic.view().wepOffered, row.wepOffered);
        EXPECT_EQ(logic.view().choice, row.shown);
        if (!row.wepOffered) {
            logic.choose(kSecurityWep);
            EXPECT_EQ(logic.view().choice, row.shown) << "a hidden choice cannot be made";
        }
    }
}

TEST(WlsSecLogic, NextChecksTheKeyOfTheChoice) {
    // The second switch selects style B, which refuses spaces in any key. AllowShift 0 refuses
    // spaces and symbols under style A as well.
    const SettingsSwitches styleA{true, false, true};
    const SettingsSwitches styleB{true, true, true};
    struct Row {
        const char *name;
        int32_t choice;
        std::u16string key;
        SettingsSwitches switches;
        int allowShift;
        Verdict expected;
    };
    // A WEP key must be exactly 13 characters. A WPA2 key must be 8 to 63, so 64 hex digits are
    // refused. With no security, the key field is not checked.
    const Row rows[] = {
        {"WEP good", kSecurityWep, u"ABCDEFGHJK234", styleA, 1, std::nullopt},
        {"WEP empty", kSecurityWep, u"", styleA, 1, MsgKeyBlank},
        {"WEP 12", kSecurityWep, u"ABCDEFGHJK23", styleA, 1, MsgWepKeyLength},
        {"WEP 14", kSecurityWep, u"ABCDEFGHJK2345", styleA, 1, MsgWepKeyLength},
        {"WEP space, AllowShift 1", kSecurityWep, u"ABCDEF HJK234", styleA, 1, std::nullopt},
        {"WEP space, AllowShift 0", kSecurityWep, u"ABCDEF HJK234", styleA, 0, MsgKeyCharacters},
        {"WEP symbol, AllowShift 0", kSecurityWep, u"ABCDEF!HJK234", styleA, 0, MsgKeyCharacters},
        {"WEP space, style B", kSecurityWep, u"ABCDEF HJK234", styleB, 1, MsgKeyCharacters},
        {"WPA2 8", kSecurityWpa2, u"12345678", styleA, 1, std::nullopt},
        {"WPA2 63", kSecurityWpa2, std::u16string(63, u'k'), styleA, 1, std::nullopt},
        {"WPA2 7", kSecurityWpa2, u"1234567", styleA, 1, MsgWpaKeyLength},
        {"WPA2 64 hex digits", kSecurityWpa2, std::u16string(64, u'a'), styleA, 1, MsgWpaKeyLength},
        {"WPA2 empty", kSecurityWpa2, u"", styleA, 1, MsgKeyBlank},
        {"WPA2 space and quote", kSecurityWpa2, u"my \"key\" 1", styleA, 1, std::nullopt},
        {"WPA2 space, style B", kSecurityWpa2, u"my key 123", styleB, 1, MsgKeyCharacters},
        {"WPA2 line break", kSecurityWpa2, u"mykey123\n", styleA, 1, MsgKeyCharacters},
        {"WPA2 non-ASCII", kSecurityWpa2, u"schl\u00fcssel", styleA, 1, MsgKeyCharacters},
        {"none ignores the field", kSecurityNone, u"", styleA, 1, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CountingKeys keys;
        WlsSecLogic logic(keys.maker());
        WlsBasicInfo read = wireless(0);
        // Marker values that show which fields Next overwrites and which it leaves.
        read.apMode = 0;
        read.multiPointMode = 1;
        read.wepKeyFormat = 1;
        std::strcpy(read.wepKey, "old-wep");
        std::strcpy(read.pskSecret, "old-psk");
        read.wpaVersion = 4;
        logic.enter(read, read);
        logic.choose(row.choice);
        WlsBasicInfo work = read;
        EXPECT_EQ(logic.next(row.key, row.switches, row.allowShift, work), row.expected);
        // The access-point and multi-point settings and the security type are written on every
        // Next, refused or not.
        EXPECT_EQ(work.apMode, 1);
        EXPECT_EQ(work.multiPointMode, 0);
        EXPECT_EQ(work.secType, row.choice);
        // Only an accepted key is written, and only the one for the chosen security. The other key
        // and its settings keep their markers.
        const bool wepWritten = !row.expected && row.choice == kSecurityWep;
        const bool wpaWritten = !row.expected && row.choice == kSecurityWpa2;
        EXPECT_EQ(fromRecordField(work.wepKey), wepWritten ? row.key : u"old-wep");
        // An accepted WEP key is stored with format 2, authentication 0, default key 1 and length
        // 13.
        EXPECT_EQ(work.wepKeyFormat, wepWritten ? 2 : 1);
        if (wepWritten) {
            EXPECT_EQ(work.wepAuth, 0);
            EXPECT_EQ(work.wepDefaultKey, 1);
            EXPECT_EQ(work.wepKeyLength, 13);
        }
        EXPECT_EQ(fromRecordField(work.pskSecret), wpaWritten ? row.key : u"old-psk");
        // An accepted WPA2 key sets the WPA version to 2.
        EXPECT_EQ(work.wpaVersion, wpaWritten ? 2 : 4);
    }
}

TEST(WlsSecLogic, EntryWithoutBackShowsTheWorkingCopy) {
    CountingKeys keys;
    WlsSecLogic logic(keys.maker());
    WlsBasicInfo read = wireless(kSecurityNone);
    WlsBasicInfo work = read;
    // Entry reads the working copy when one has been passed forward, so a second entry without
    // back shows the choice and key just accepted.
    logic.enter(read, work);
    logic.choose(kSecurityWpa2);
    ASSERT_FALSE(logic.next(u"typed key 1", {true, false, true}, 1, work));
    logic.enter(read, work);
    EXPECT_EQ(logic.view().choice, kSecurityWpa2);
    EXPECT_EQ(logic.view().key, u"typed key 1");
    const int made = keys.made;
    logic.back();
    logic.enter(read, work);
    EXPECT_EQ(logic.view().choice, kSecurityNone) << "after Back the router's choice again";
    // After back, entry starts over from the router and proposes two new keys.
    EXPECT_EQ(keys.made, made + 2);
}

// ------------------------------------------------------------------ MAC clone

struct Clone {
    // 256 bytes of 'z' reveal any byte the logic left unwritten.
    char text[256];
    Clone() { std::memset(text, 'z', sizeof text); }
    CloneMacBuffer buffer() { return {text, sizeof text}; }
};

TEST(MacCloneLogic, EntryShowsTheRouterAndPcAddresses) {
    char wan[256] = "00-0A-EB-00-00-01";
    char pc[32] = "00-11-22-AA-BB-CC";
    MacCloneLogic logic;
    EXPECT_EQ(logic.enter(wan, sizeof wan, pc, sizeof pc),
              (MacFields{u"00-0A-EB-00-00-01", u"00-11-22-AA-BB-CC"}));
    // The addresses are shown only on the first entry until back().
    EXPECT_EQ(logic.enter(wan, sizeof wan, pc, sizeof pc), std::nullopt);
    logic.back();
    EXPECT_TRUE(logic.enter(wan, sizeof wan, pc, sizeof pc));
}

TEST(MacCloneLogic, CopyButtonsStoreOnlyAUsableAddress) {
    MacCloneLogic logic;
    Clone clone;
    char pc[32] = "00-11-22-aa-bb-cc";
    // The field shows the PC address as it reads. The clone buffer stores it in upper case and
    // zero-fills everything after it, through the last byte.
    EXPECT_EQ(logic.copyButton(pc, sizeof pc, clone.buffer()), u"00-11-22-aa-bb-cc");
    EXPECT_STREQ(clone.text, "00-11-22-AA-BB-CC");
    EXPECT_EQ(clone.text[17], 0);
    EXPECT_EQ(clone.text[255], 0);

    char none[32] = "";
    EXPECT_EQ(logic.copyButton(none, sizeof none, clone.buffer()), u"");
    // An empty adapter address returns empty text and leaves the stored clone address unchanged.
    EXPECT_STREQ(clone.text, "00-11-22-AA-BB-CC") << "an adapter without address changes nothing";
}

TEST(MacCloneLogic, NextStoresUpperCaseOrRefuses) {
    struct Row {
        const char *name;
        std::u16string text;
        Verdict expected;
        const char *stored;
    };
    // The shape must be 17 characters with a hyphen after every pair; other shapes get the input
    // message. The right shape with a non-hex character, or the broadcast address in any case,
    // gets the bad-address message. The zero and multicast addresses pass.
    const Row rows[] = {
        {"lower case", u"00-0a-eb-12-34-5f", std::nullopt, "00-0A-EB-12-34-5F"},
        {"zero address", u"00-00-00-00-00-00", std::nullopt, "00-00-00-00-00-00"},
        {"multicast address", u"01-00-5E-00-00-01", std::nullopt, "01-00-5E-00-00-01"},
        {"empty", u"", MsgMacBlank, nullptr},
        {"colons", u"00:0A:EB:12:34:56", MsgMacInputInvalid, nullptr},
        {"no separators", u"000AEB123456", MsgMacInputInvalid, nullptr},
        {"16 characters", u"00-0A-EB-12-34-5", MsgMacInputInvalid, nullptr},
        {"broadcast in mixed case", u"ff-FF-ff-FF-ff-FF", MsgBadMac, nullptr},
        {"not hexadecimal", u"00-0G-EB-12-34-56", MsgBadMac, nullptr},
        {"separator out of place", u"00-0A-E-B12-34-56", MsgMacInputInvalid, nullptr},
        {"non-ASCII digit", u"00-0\u00e4-EB-12-34-56", MsgBadMac, nullptr},
        {"line break", u"00-0A-EB-12-34-5\n", MsgBadMac, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MacCloneLogic logic;
        Clone clone;
        // A known earlier clone address, which each refused row must leave in place.
        std::strcpy(clone.text, "00-11-22-33-44-55");
        EXPECT_EQ(logic.next(row.text, clone.buffer()), row.expected);
        EXPECT_STREQ(clone.text, row.stored ? row.stored : "00-11-22-33-44-55")
            << "only an address that passed becomes the clone address";
    }
}

} // namespace
} // namespace orvane::settings
