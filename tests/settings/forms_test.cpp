// The pages' check orders: each table starts from a form that passes and
// breaks it one way per row, so a row fails when a rule is missing, reports
// the wrong message or focus, or runs out of order.
#include "validation.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace orvane::settings {

// Google Test finds this printer by argument-dependent lookup in this namespace, so a failed
// verdict shows its kind, message number and focus.
template <typename Field>
void PrintTo(const FormIssue<Field> &issue, std::ostream *os) {
    *os << (issue.kind == IssueKind::Question ? "question " : "warning ") << issue.message
        << " focus " << static_cast<int>(issue.focus);
}

namespace {

// Packs four octets into one host-order value, most significant first; each part must be within
// 0..255.
constexpr uint32_t ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// Wraps a warning in a verdict so that a table row can state the expected outcome in one
// expression.
template <typename Field>
FormVerdict<Field> warning(int message, Field focus) {
    return FormIssue<Field>{IssueKind::Warning, message, focus};
}

// Same as warning, but a question, which the page may still pass if the user agrees.
template <typename Field>
FormVerdict<Field> question(int message, Field focus) {
    return FormIssue<Field>{IssueKind::Question, message, focus};
}

// The router's factory LAN, guarded as with EnableNtw 1.
const LanGuard kGuardedLan{true, ip(192, 168, 2, 1), ip(255, 255, 255, 0)};
// The same LAN with the guard off; unlike the LanStatus of the DSL page tests, these values are in
// host order, built with ip() and no htonl.
const LanGuard kUnguardedLan{false, ip(192, 168, 2, 1), ip(255, 255, 255, 0)};

AddressFormText goodAddressForm() {
    return {"10.1.1.10", "255.255.255.0", "10.1.1.1", "10.9.9.9", "0.0.0.0"};
}

using A = AddressField;

struct AddressCase {
    const char *name;
    std::function<void(AddressFormText &)> change;
    LanGuard lan;
    FormVerdict<AddressField> expected;
};

// The static WAN checks run in this order: address, mask, gateway text, DNS text, host part, LAN
// overlap, gateway subnet, secondary DNS; each row breaks the form at one step.
TEST(StaticWanForm, OrderMessagesAndFocus) {
    const AddressCase cases[] = {
        {"all good, secondary DNS blank", [](AddressFormText &) {}, kGuardedLan, std::nullopt},
        {"secondary DNS empty text", [](AddressFormText &f) { f.secondaryDns = ""; }, kGuardedLan,
         std::nullopt},
        {"secondary DNS given", [](AddressFormText &f) { f.secondaryDns = "10.9.9.8"; },
         kGuardedLan, std::nullopt},
        {"bad address before bad mask",
         [](AddressFormText &f) {
             f.address = "10.1.1.0";
             f.mask = "255.0.255.0";
         },
         kGuardedLan, warning(MsgBadIpAddress, A::Address)},
        {"bad mask", [](AddressFormText &f) { f.mask = "255.255.0.255"; }, kGuardedLan,
         warning(MsgBadSubnetMask, A::Mask)},
        {"blank gateway is refused here", [](AddressFormText &f) { f.gateway = "0.0.0.0"; },
         kGuardedLan, warning(MsgBadGateway, A::Gateway)},
        {"bad gateway text before bad DNS",
         [](AddressFormText &f) {
             f.gateway = "127.0.0.1";
             f.primaryDns = "0.0.0.0";
         },
         kGuardedLan, warning(MsgBadGateway, A::Gateway)},
        {"blank primary DNS", [](AddressFormText &f) { f.primaryDns = "0.0.0.0"; }, kGuardedLan,
         warning(MsgBadDns, A::PrimaryDns)},
        {"bad DNS text before bad host part",
         [](AddressFormText &f) {
             f.mask = "255.255.255.252";
             f.address = "10.1.1.7";
             f.primaryDns = "224.0.0.1";
         },
         kGuardedLan, warning(MsgBadDns, A::PrimaryDns)},
        {"broadcast of a /30: mask message on the address",
         [](AddressFormText &f) {
             // On this page a broadcast host part brings the mask message, focused on the address
             // field.
             f.address = "10.1.1.7";
             f.mask = "255.255.255.252";
             f.gateway = "10.1.1.5";
         },
         kGuardedLan, warning(MsgBadSubnetMask, A::Address)},
        {"host 1 of a /30 is fine",
         [](AddressFormText &f) {
             f.address = "10.1.1.5";
             f.mask = "255.255.255.252";
             f.gateway = "10.1.1.6";
         },
         kGuardedLan, std::nullopt},
        {"inside the router's LAN",
         [](AddressFormText &f) {
             f.address = "192.168.2.100";
             f.gateway = "192.168.2.254";
         },
         kGuardedLan, warning(MsgLanWanOverlap, A::Address)},
        {"WAN subnet holds the LAN address",
         [](AddressFormText &f) {
             f.address = "192.168.0.10";
             f.mask = "255.255.0.0";
             f.gateway = "192.168.0.1";
         },
         kGuardedLan, warning(MsgLanWanOverlap, A::Address)},
        {"overlap allowed without EnableNtw",
         [](AddressFormText &f) {
             // The same overlap passes when the guard is off.
             f.address = "192.168.2.100";
             f.gateway = "192.168.2.254";
         },
         kUnguardedLan, std::nullopt},
        {"overlap before gateway subnet", [](AddressFormText &f) { f.address = "192.168.2.100"; },
         kGuardedLan, warning(MsgLanWanOverlap, A::Address)},
        {"valid gateway in another subnet", [](AddressFormText &f) { f.gateway = "10.1.2.1"; },
         kGuardedLan, warning(MsgBadGateway, A::Gateway)},
        {"secondary DNS loopback", [](AddressFormText &f) { f.secondaryDns = "127.0.0.1"; },
         kGuardedLan, warning(MsgBadDns, A::SecondaryDns)},
        {"secondary DNS that is no address", [](AddressFormText &f) { f.secondaryDns = "10.1"; },
         kGuardedLan, warning(MsgBadDns, A::SecondaryDns)},
    };
    for (const AddressCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from a fresh copy of the good form and changes only what it needs.
        AddressFormText form = goodAddressForm();
        c.change(form);
        EXPECT_EQ(CheckStaticWanForm(form, c.lan), c.expected);
    }
}

// The choices are in the order address, gateway, DNS, with true meaning manual; only the manual
// fields are checked.
TEST(DslIpForm, ChecksOnlyWhatIsEnteredByHand) {
    struct Case {
        const char *name;
        DslIpChoices choices;
        std::function<void(AddressFormText &)> change;
        FormVerdict<AddressField> expected;
    };
    const DslIpChoices manual{true, true, true};
    const Case cases[] = {
        {"all manual and good", manual, [](AddressFormText &) {}, std::nullopt},
        {"bad address before bad mask", manual,
         [](AddressFormText &f) {
             f.address = "10.1.1.255";
             f.mask = "255.0.255.0";
         },
         warning(MsgBadIpAddress, A::Address)},
        {"bad host part: address message", manual,
         [](AddressFormText &f) {
             f.address = "10.1.1.7";
             f.mask = "255.255.255.252";
         },
         warning(MsgBadIpAddress, A::Address)},
        {"bad mask", manual, [](AddressFormText &f) { f.mask = "0.0.0.0"; },
         warning(MsgBadSubnetMask, A::Mask)},
        {"inside the router's LAN", manual,
         [](AddressFormText &f) {
             f.address = "192.168.2.9";
             f.gateway = "192.168.2.10";
         },
         warning(MsgLanWanOverlap, A::Address)},
        {"automatic address skips its checks",
         {false, false, true},
         [](AddressFormText &f) {
             // With the address automatic, zero address and mask are not checked.
             f.address = "0.0.0.0";
             f.mask = "0.0.0.0";
         },
         std::nullopt},
        {"manual gateway in another subnet", manual,
         [](AddressFormText &f) { f.gateway = "10.2.2.2"; }, warning(MsgBadGateway, A::Gateway)},
        {"manual gateway no host address", manual,
         [](AddressFormText &f) { f.gateway = "10.1.1.0"; }, warning(MsgBadGateway, A::Gateway)},
        {"gateway before DNS", manual,
         [](AddressFormText &f) {
             // Empty texts count as bad, and the gateway is reported before the DNS.
             f.gateway = "";
             f.primaryDns = "";
         },
         warning(MsgBadGateway, A::Gateway)},
        {"automatic gateway skips it",
         {true, false, true},
         [](AddressFormText &f) { f.gateway = "0.0.0.0"; },
         std::nullopt},
        {"manual DNS blank", manual, [](AddressFormText &f) { f.primaryDns = "0.0.0.0"; },
         warning(MsgBadDns, A::PrimaryDns)},
        {"automatic DNS skips both",
         {true, true, false},
         [](AddressFormText &f) {
             // With DNS automatic neither DNS field is judged, not even a secondary DNS that the
             // manual row below refuses.
             f.primaryDns = "0.0.0.0";
             f.secondaryDns = "1.1.1.255";
         },
         std::nullopt},
        {"secondary DNS bad", manual, [](AddressFormText &f) { f.secondaryDns = "1.1.1.255"; },
         warning(MsgBadDns, A::SecondaryDns)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AddressFormText form = goodAddressForm();
        c.change(form);
        // Every row uses the guarded LAN, so the overlap row is refused.
        EXPECT_EQ(CheckDslIpForm(form, c.choices, kGuardedLan), c.expected);
    }
}

// The adapter page checks address, mask, host part and then whether the gateway is in the
// address's subnet.
TEST(AdapterStaticForm, AddressMaskHostPartThenGatewaySubnet) {
    struct Case {
        const char *name;
        const char *address, *mask, *gateway;
        FormVerdict<AddressField> expected;
    };
    const Case cases[] = {
        {"good", "192.168.2.10", "255.255.255.0", "192.168.2.1", std::nullopt},
        {"network address", "192.168.2.0", "255.255.255.0", "192.168.2.1",
         warning(MsgBadIpAddress, A::Address)},
        {"bad mask", "192.168.2.10", "255.255.255.255", "192.168.2.1",
         warning(MsgBadSubnetMask, A::Mask)},
        {"bad host part: address message", "192.168.2.7", "255.255.255.252", "192.168.2.5",
         warning(MsgBadIpAddress, A::Address)},
        {"gateway in another subnet", "192.168.2.10", "255.255.255.0", "192.168.3.1",
         warning(MsgBadGateway, A::Gateway)},
        {"blank gateway", "192.168.2.10", "255.255.255.0", "0.0.0.0",
         warning(MsgBadGateway, A::Gateway)},
        {"no gateway text", "192.168.2.10", "255.255.255.0", "",
         warning(MsgBadGateway, A::Gateway)},
        {"gateway not judged as a host", "10.0.0.2", "255.0.0.0", "10.0.0.255", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckAdapterStaticForm(c.address, c.mask, c.gateway), c.expected);
    }
}

// With default limits the user name may hold 64 characters and the password 27; blanks come first,
// then the match, then the lengths.
TEST(PppoeForm, NoBlanksThenMatchThenLengths) {
    using P = PppoeField;
    struct Case {
        const char *name;
        std::u16string user, password, confirmation;
        FormVerdict<PppoeField> expected;
    };
    // Any characters are accepted here, including a space, a quote and a non-ASCII letter;
    // passwords are compared case-sensitively.
    const Case cases[] = {
        {"good, any characters", u"us er\"", u"p w\u00e4", u"p w\u00e4", std::nullopt},
        {"blank user before blank password", u"", u"", u"", warning(MsgBlankUserName, P::UserName)},
        {"blank password", u"u", u"", u"x", warning(MsgBlankPassword, P::Password)},
        {"blank confirmation", u"u", u"x", u"", warning(MsgBlankPassword, P::Confirmation)},
        {"different case differs", u"u", u"Secret", u"secret",
         warning(MsgPasswordsDiffer, P::Confirmation)},
        {"differ before user length", std::u16string(65, u'u'), u"a", u"b",
         warning(MsgPasswordsDiffer, P::Confirmation)},
        {"user at its limit", std::u16string(64, u'u'), u"p", u"p", std::nullopt},
        {"user too long", std::u16string(65, u'u'), u"p", u"p",
         warning(MsgUserNameTooLong, P::UserName)},
        {"password at its limit", u"u", std::u16string(27, u'p'), std::u16string(27, u'p'),
         std::nullopt},
        {"password too long", u"u", std::u16string(28, u'p'), std::u16string(28, u'p'),
         warning(MsgPasswordTooLong, P::Password)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckPppoeForm(c.user, c.password, c.confirmation, FieldLimits{}), c.expected);
    }
}

// Style A allows the full character class and style B only printable characters; the static
// address and the lengths and classes of both credentials come before any question.
TEST(DslPppForm, OrderClassesAndQuestions) {
    using D = DslPppField;
    // The asserts fix which class each style gets, so the rows below can be read as style A and
    // style B.
    const int styleA = DslPppCharClass(false);
    const int styleB = DslPppCharClass(true);
    ASSERT_EQ(styleA, CharClassFull);
    ASSERT_EQ(styleB, CharClassPrintable);
    struct Case {
        const char *name;
        int charClass;
        std::function<void(DslPppForm &)> change;
        FormVerdict<DslPppField> expected;
    };
    const Case cases[] = {
        {"good", styleB, [](DslPppForm &) {}, std::nullopt},
        {"space in password, style B", styleB, [](DslPppForm &f) { f.password = u"pa ss"; },
         warning(MsgPppCharacters, D::Password)},
        {"space in password, style A", styleA, [](DslPppForm &f) { f.password = u"pa ss"; },
         std::nullopt},
        {"timeout 547", styleB,
         [](DslPppForm &f) {
             // 547 is refused and 546 passes, while 0 and an empty text are refused too: the
             // accepted range is 1..546.
             f.dialOnDemandTicked = true;
             f.idleTimeout = u"547";
         },
         warning(MsgIdleTimeoutRange, D::IdleTimeout)},
        {"timeout 0", styleB,
         [](DslPppForm &f) {
             f.dialOnDemandTicked = true;
             f.idleTimeout = u"0";
         },
         warning(MsgIdleTimeoutRange, D::IdleTimeout)},
        {"timeout empty", styleB, [](DslPppForm &f) { f.dialOnDemandTicked = true; },
         warning(MsgIdleTimeoutRange, D::IdleTimeout)},
        {"timeout 546", styleB,
         [](DslPppForm &f) {
             f.dialOnDemandTicked = true;
             f.idleTimeout = u"546";
         },
         std::nullopt},
        {"timeout ignored unticked", styleB, [](DslPppForm &f) { f.idleTimeout = u"547"; },
         std::nullopt},
        {"timeout before service name", styleB,
         [](DslPppForm &f) {
             // 1x is not a number, and the timeout is reported before the blank service name.
             f.dialOnDemandTicked = true;
             f.idleTimeout = u"1x";
             f.serviceNameTicked = true;
         },
         warning(MsgIdleTimeoutRange, D::IdleTimeout)},
        {"service name blank", styleB, [](DslPppForm &f) { f.serviceNameTicked = true; },
         warning(MsgServiceNameBlank, D::ServiceName)},
        {"service name with a space, style B", styleB,
         [](DslPppForm &f) {
             f.serviceNameTicked = true;
             f.serviceName = u"my isp";
         },
         warning(MsgServiceNameCharacters, D::ServiceName)},
        {"service name ignored unticked", styleB, [](DslPppForm &f) { f.serviceName = u"a b"; },
         std::nullopt},
        {"static address before credentials", styleB,
         [](DslPppForm &f) {
             f.staticIpTicked = true;
             f.staticAddress = "10.0.0.0";
             f.userName = u"";
             f.password = u"";
         },
         warning(MsgBadIpAddress, D::StaticAddress)},
        {"static address in the LAN's /24", styleB,
         [](DslPppForm &f) {
             f.staticIpTicked = true;
             f.staticAddress = "192.168.2.50";
         },
         warning(MsgLanWanOverlap, D::StaticAddress)},
        {"static address next to the LAN", styleB,
         [](DslPppForm &f) {
             f.staticIpTicked = true;
             f.staticAddress = "192.168.3.50";
         },
         std::nullopt},
        {"static address ignored unticked", styleB,
         [](DslPppForm &f) { f.staticAddress = "0.0.0.0"; }, std::nullopt},
        {"both blank: one question", styleB,
         [](DslPppForm &f) {
             // Both credentials blank raise one combined question focused on the user name, not
             // two.
             f.userName = u"";
             f.password = u"";
         },
         question(MsgBlankUserAndPassword, D::UserName)},
        {"blank password: question", styleB, [](DslPppForm &f) { f.password = u""; },
         question(MsgBlankPassword, D::Password)},
        {"blank password, user too long first", styleB,
         [](DslPppForm &f) {
             // A user name of 65 characters is refused before the blank password is asked about.
             f.password = u"";
             f.userName = std::u16string(65, u'u');
         },
         warning(MsgUserNameTooLong, D::UserName)},
        {"blank password, bad user class first", styleB,
         [](DslPppForm &f) {
             // A double quote is not in the printable class.
             f.password = u"";
             f.userName = u"a\"b";
         },
         warning(MsgPppCharacters, D::UserName)},
        {"blank user: question", styleB, [](DslPppForm &f) { f.userName = u""; },
         question(MsgBlankUserName, D::UserName)},
        {"blank user, password too long first", styleB,
         [](DslPppForm &f) {
             // A password of 28 characters is over the default limit of 27.
             f.userName = u"";
             f.password = std::u16string(28, u'p');
         },
         warning(MsgPasswordTooLong, D::Password)},
        {"blank user, bad password class first", styleB,
         [](DslPppForm &f) {
             // The non-ASCII letter is outside the printable class.
             f.userName = u"";
             f.password = u"\u00e4";
         },
         warning(MsgPppCharacters, D::Password)},
        {"user checks before password checks", styleB,
         [](DslPppForm &f) {
             // Both credentials are bad, and the user name's class error is reported first.
             f.userName = u"a b";
             f.password = std::u16string(28, u'p');
         },
         warning(MsgPppCharacters, D::UserName)},
        {"user length before user class", styleA,
         [](DslPppForm &f) { f.userName = std::u16string(65, u'\t'); },
         warning(MsgUserNameTooLong, D::UserName)},
        {"tab in user name, style A", styleA, [](DslPppForm &f) { f.userName = u"a\tb"; },
         warning(MsgPppCharacters, D::UserName)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The form is built here with only the two credentials set, so the idle timeout keeps its
        // default text, which the timeout-empty row relies on.
        DslPppForm form;
        form.userName = u"user@isp";
        form.password = u"secret";
        c.change(form);
        EXPECT_EQ(CheckDslPppForm(form, c.charClass, FieldLimits{}, kGuardedLan), c.expected);
    }
}

// VPI must be 0..255, VCI 32..65535 and the encapsulation 0..5, where -1 means none selected; VPI
// is checked before VCI, then the encapsulation.
TEST(PvcForm, VpiVciEncapsulation) {
    using V = PvcField;
    struct Case {
        const char *name;
        std::u16string vpi, vci;
        int32_t encapsulation;
        FormVerdict<PvcField> expected;
    };
    const Case cases[] = {
        {"lowest values", u"0", u"32", 0, std::nullopt},
        {"highest values", u"255", u"65535", 5, std::nullopt},
        {"VPI 256 before a bad VCI", u"256", u"31", 0, warning(MsgVpiRange, V::Vpi)},
        {"VPI empty", u"", u"35", 0, warning(MsgVpiRange, V::Vpi)},
        {"VCI 31", u"8", u"31", 0, warning(MsgVciRange, V::Vci)},
        {"VCI not digits", u"8", u"3 5", 0, warning(MsgVciRange, V::Vci)},
        {"encapsulation 6", u"8", u"35", 6, warning(MsgBadEncapsulation, V::Encapsulation)},
        {"no encapsulation selected", u"8", u"35", -1,
         warning(MsgBadEncapsulation, V::Encapsulation)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckPvcForm(c.vpi, c.vci, c.encapsulation, FieldLimits{}), c.expected);
    }
}

// DottedValue returns a host-order value, or nothing when the text is not four decimal parts each
// at most 255.
TEST(DottedValue, HostOrderOrNothing) {
    EXPECT_EQ(DottedValue("192.168.2.1"), ip(192, 168, 2, 1));
    // Leading zeros are read as decimal, so 010 gives ten, not octal eight.
    EXPECT_EQ(DottedValue("010.000.000.001"), ip(10, 0, 0, 1));
    // The all-zero address parses as zero rather than nothing; it is the page checks that refuse
    // it as blank.
    EXPECT_EQ(DottedValue("0.0.0.0"), 0u);
    EXPECT_EQ(DottedValue(""), std::nullopt);
    EXPECT_EQ(DottedValue("1.2.3.256"), std::nullopt);
    EXPECT_EQ(DottedValue("1.2.3"), std::nullopt);
}

} // namespace
} // namespace orvane::settings
