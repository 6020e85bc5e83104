// The DSL address and PPP pages' decisions without a widget: which radio
// buttons each circuit type and product style offers and what a click does
// to the others, what each dialect of the PPP page shows, the questions on
// blank credentials, and exactly what lands in the circuit block.
#include "messages.h"
#include "pvc_ip_logic.h"
#include "pvc_ppp_logic.h"
#include "record_text.h"

#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace orvane::settings {

// Google Test finds this printer by argument-dependent lookup, so it has to sit in the namespace
// of FormIssue; a failed comparison then shows the kind, the message number and the focus as a
// plain integer instead of raw bytes.
template <typename Field>
void PrintTo(const FormIssue<Field> &issue, std::ostream *os) {
    *os << (issue.kind == IssueKind::Question ? "question " : "warning ") << issue.message
        << " focus " << static_cast<int>(issue.focus);
}

// Prints which button of the pair is ticked, then whether the automatic and the manual button are
// usable, in that order.
inline void PrintTo(const RadioPair &p, std::ostream *os) {
    *os << (p.manual ? "manual" : "automatic") << " usable " << p.automaticUsable << '/'
        << p.manualUsable;
}

namespace {

// Packs four octets into one host-order value, most significant first: ip(192, 168, 2, 1) gives
// 0xC0A80201. Each part must stay within 0..255, or its bits spill into the next octet.
constexpr uint32_t ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// The LAN status is built in network byte order through htonl, the same order in which the circuit
// block's address fields are compared below.
LanStatus factoryLan() {
    return LanStatus{htonl(ip(192, 168, 2, 1)), htonl(ip(255, 255, 255, 0))};
}

// The two switch sets differ only in their third field, which decides whether an address inside
// the router's LAN is refused.
const SettingsSwitches kGuarded{true, false, true};
const SettingsSwitches kUnguarded{true, false, false};

// A block whose every written field holds something else first.
PvcInfo scribbled() {
    // Every byte starts as 0x5A, so a field the logic is expected to write as zero or as text only
    // matches if it really was written, and a memcmp against a copy shows whether any byte
    // changed.
    PvcInfo pvc;
    std::memset(&pvc, 0x5A, sizeof pvc);
    return pvc;
}

// ------------------------------------------------------------ DSL address page

constexpr int32_t kMer = 2, kIpoa = 5, kStaticIp = 8, kDynamicIp = 9;
// Shorthands for a pair: which is ticked, and whether automatic / manual is usable.
constexpr RadioPair kManualOnly{true, false, true};
// Manual is ticked and both buttons can be used: the address pair when an address may also be
// obtained automatically.
constexpr RadioPair kManualEither{true, true, true};
// Automatic is ticked and the manual button cannot be used, as for DNS on style B.
constexpr RadioPair kAutomaticOnly{false, true, false};

// On entry the page is marked ticked and picks a picture and the three radio pairs from the
// circuit type and the product style alone; IPoA allows no automatic address, MER and dynamic IP
// do.
TEST(PvcIpLogic, EntryByTypeAndStyle) {
    struct Case {
        const char *name;
        int32_t type;
        bool styleB;
        int picture;
        RadioPair address, gateway, dns;
    };
    const Case cases[] = {
        {"style B static IP: automatic DNS, manual DNS not selectable", kStaticIp, true, 10254,
         kManualOnly, kManualOnly, kAutomaticOnly},
        {"style A IPoA: no automatic address, all manual", kIpoa, false, 10250, kManualOnly,
         kManualOnly, kManualOnly},
        {"style A MER: an address may be obtained", kMer, false, 10251, kManualEither, kManualOnly,
         kManualOnly},
        {"style B dynamic IP", kDynamicIp, true, 10251, kManualEither, kManualOnly, kAutomaticOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own logic object, so no radio state carries over from an earlier
        // case.
        PvcIpLogic logic;
        logic.enter(c.type, c.styleB);
        const PvcIpView &v = logic.view();
        EXPECT_TRUE(v.ticked);
        EXPECT_EQ(v.picture, c.picture);
        EXPECT_EQ(v.address, c.address);
        EXPECT_EQ(v.gateway, c.gateway);
        EXPECT_EQ(v.dns, c.dns);
    }
}

// Feeds a series of clicks, checks whether each click takes effect, and then checks the three
// pairs that result from the whole series.
TEST(PvcIpLogic, RadioRules) {
    // The runs field is the value choose must return: false when the clicked button is not usable
    // and nothing changes.
    struct Click {
        IpChoice choice;
        bool manual;
        bool runs;
    };
    struct Case {
        const char *name;
        int32_t type;
        bool styleB;
        std::vector<Click> clicks;
        RadioPair address, gateway, dns;
    };
    using C = IpChoice;
    // In the third case the DNS pair goes from automatic back to manual only because the address
    // went manual again; a manual address forces the gateway and DNS to manual.
    const Case cases[] = {
        {"style A: automatic address frees DNS, keeps it manual",
         kMer,
         false,
         {{C::Address, false, true}},
         {false, true, true},
         kAutomaticOnly,
         {true, true, true}},
        {"style A: DNS chosen automatic once both are usable",
         kMer,
         false,
         {{C::Address, false, true}, {C::Dns, false, true}},
         {false, true, true},
         kAutomaticOnly,
         {false, true, true}},
        {"style A: manual address again selects manual gateway and DNS",
         kMer,
         false,
         {{C::Address, false, true}, {C::Dns, false, true}, {C::Address, true, true}},
         kManualEither,
         kManualOnly,
         kManualOnly},
        {"style B: automatic address leaves DNS automatic only",
         kDynamicIp,
         true,
         {{C::Address, false, true}},
         {false, true, true},
         kAutomaticOnly,
         kAutomaticOnly},
        {"automatic gateway beside a manual address is not usable",
         kMer,
         false,
         {{C::Gateway, false, false}},
         kManualEither,
         kManualOnly,
         kManualOnly},
        {"manual gateway beside an automatic address is not usable",
         kMer,
         false,
         {{C::Address, false, true}, {C::Gateway, true, false}},
         {false, true, true},
         kAutomaticOnly,
         {true, true, true}},
        {"IPoA: the automatic address button does nothing",
         kIpoa,
         false,
         {{C::Address, false, false}},
         kManualOnly,
         kManualOnly,
         kManualOnly},
        {"style B static IP: manual DNS does nothing",
         kStaticIp,
         true,
         {{C::Dns, true, false}},
         kManualOnly,
         kManualOnly,
         kAutomaticOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PvcIpLogic logic;
        logic.enter(c.type, c.styleB);
        for (const Click &click : c.clicks) {
            // Each return value is checked in order, because a click is only usable when the state
            // left by the earlier clicks allows it.
            EXPECT_EQ(logic.choose(click.choice, click.manual), click.runs);
        }
        EXPECT_EQ(logic.view().address, c.address);
        EXPECT_EQ(logic.view().gateway, c.gateway);
        EXPECT_EQ(logic.view().dns, c.dns);
    }
}

AddressFormText goodDslAddress() {
    return {"10.1.1.10", "255.255.255.0", "10.1.1.1", "10.9.9.9", "10.9.9.8"};
}

// Checks which entered values reach the block: fields set to automatic must be written as zero and
// not keep the text from their boxes.
TEST(PvcIpLogic, NextWritesWhatIsEnteredByHand) {
    struct Case {
        const char *name;
        int32_t type;
        bool styleB;
        std::vector<std::pair<IpChoice, bool>> clicks;
        // The expected values are in host order and get converted with htonl before they are
        // compared with the block.
        uint32_t useStaticIp, address, mask, gateway, dns1, dns2; // host order
    };
    const Case cases[] = {
        {"all manual",
         kMer,
         false,
         {},
         1,
         ip(10, 1, 1, 10),
         ip(255, 255, 255, 0),
         ip(10, 1, 1, 1),
         ip(10, 9, 9, 9),
         ip(10, 9, 9, 8)},
        {"style B: DNS automatic, the DNS fields' values are not written",
         kStaticIp,
         true,
         {},
         1,
         ip(10, 1, 1, 10),
         ip(255, 255, 255, 0),
         ip(10, 1, 1, 1),
         0,
         0},
        {"automatic address: no static address at all, DNS still manual",
         kMer,
         false,
         {{IpChoice::Address, false}},
         0,
         0,
         0,
         0,
         ip(10, 9, 9, 9),
         ip(10, 9, 9, 8)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PvcIpLogic logic;
        logic.enter(c.type, c.styleB);
        // The return of choose is not checked here; RadioRules covers it.
        for (const auto &[choice, manual] : c.clicks) {
            logic.choose(choice, manual);
        }
        // Because the block starts scribbled, the zero values expected in the second and third
        // cases prove the fields were cleared.
        PvcInfo pvc = scribbled();
        const PvcInfo before = pvc;
        // ASSERT_EQ inside the loop ends the whole test, not just this case, so a refusal skips
        // every case that follows.
        ASSERT_EQ(logic.next(goodDslAddress(), factoryLan(), kGuarded, pvc), std::nullopt);
        EXPECT_EQ(pvc.useStaticIp, static_cast<int32_t>(c.useStaticIp));
        EXPECT_EQ(pvc.ipAddress, htonl(c.address));
        EXPECT_EQ(pvc.subnetMask, htonl(c.mask));
        EXPECT_EQ(pvc.gateway, htonl(c.gateway));
        EXPECT_EQ(pvc.dns1, htonl(c.dns1));
        EXPECT_EQ(pvc.dns2, htonl(c.dns2));
        // The circuit fields and the PPP fields keep their scribble: the address page writes only
        // its own part of the block.
        EXPECT_EQ(pvc.vpi, before.vpi) << "the circuit is the circuit page's";
        EXPECT_EQ(std::memcmp(pvc.pppUser, before.pppUser, sizeof pvc.pppUser), 0);
    }
}

// A refused Next leaves the block untouched but keeps the entered values, so Back and a later
// entry show the refused attempt.
TEST(PvcIpLogic, RefusalWritesNothingButIsRemembered) {
    PvcIpLogic logic;
    logic.enter(kMer, false);
    AddressFormText texts = goodDslAddress();
    texts.address = "192.168.2.9"; // inside the router's LAN
    texts.gateway = "192.168.2.10";
    PvcInfo pvc = scribbled();
    const PvcInfo before = pvc;
    EXPECT_EQ(
        logic.next(texts, factoryLan(), kGuarded, pvc),
        (FormIssue<AddressField>{IssueKind::Warning, MsgLanWanOverlap, AddressField::Address}));
    // The whole block is compared byte for byte, so even one stray write on the refusal path fails
    // here.
    EXPECT_EQ(std::memcmp(&pvc, &before, sizeof pvc), 0);
    // values() holds the parsed address in host order, as the comparison with ip() without htonl
    // shows.
    EXPECT_EQ(logic.values()[0], ip(192, 168, 2, 9)) << "Back shows the refused attempt";

    // Without EnableNtw the router's LAN is no obstacle.
    EXPECT_EQ(logic.next(texts, factoryLan(), kUnguarded, pvc), std::nullopt);
    EXPECT_EQ(pvc.ipAddress, htonl(ip(192, 168, 2, 9)));

    // Back clears the ticked mark and a new enter sets it again; the entered values survive both
    // calls.
    logic.back();
    EXPECT_FALSE(logic.view().ticked);
    logic.enter(kMer, false);
    EXPECT_TRUE(logic.view().ticked);
    EXPECT_EQ(logic.values()[0], ip(192, 168, 2, 9)) << "entering again keeps the values";
}

// ---------------------------------------------------------------- DSL PPP pages

TEST(PvcPppDialects, PicturesClassesAndTypes) {
    // The dialect is held by reference because the code returns and compares the shared dialect
    // objects by their address.
    struct Case {
        const char *name;
        const DslPppDialect &dialect;
        int32_t type;
        int picture;
    };
    // The picture depends on the circuit type even on the same dialect; a type the style B page
    // does not know (0) gets the PPPoE picture 10256.
    const Case cases[] = {
        {"style A PPPoE", kPvcPppDialect, 0, 10253},
        {"style A PPPoA", kPvcPppDialect, 1, 10252},
        {"style A page, style B PPPoE", kPvcPppDialect, 6, 10256},
        {"style A page, style B PPPoA", kPvcPppDialect, 7, 10255},
        {"style B PPPoA", kTcPppDialect, 7, 10255},
        {"style B PPPoE", kTcPppDialect, 6, 10256},
        {"style B page, other type", kTcPppDialect, 0, 10256},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the first text of the timeout field, which lastAttempt reports
        // before any Next.
        PvcPppLogic logic(c.dialect, u"15");
        logic.enter(c.type);
        EXPECT_EQ(logic.picture(), c.picture);
    }
    EXPECT_EQ(PvcPppLogic(kPvcPppDialect, u"15").charClass(), CharClassFull);
    EXPECT_EQ(PvcPppLogic(kTcPppDialect, u"15").charClass(), CharClassPrintable);
    // dslPppDialectFor returns the address of a shared dialect, style A for types 0 and 1 and
    // style B for 6 and 7, and null for each other type tried, including the address types 2, 5, 8
    // and 9.
    for (int32_t type : {0, 1}) {
        EXPECT_EQ(dslPppDialectFor(type), &kPvcPppDialect) << type;
    }
    for (int32_t type : {6, 7}) {
        EXPECT_EQ(dslPppDialectFor(type), &kTcPppDialect) << type;
    }
    for (int32_t type : {2, 3, 5, 8, 9, 10}) {
        EXPECT_EQ(dslPppDialectFor(type), nullptr) << type;
    }
}

// A PPP form that passes both dialects: non-blank credentials made only of printable characters, a
// timeout of 15, and every box left at its default, which the tests below treat as unticked.
DslPppForm goodPpp() {
    DslPppForm f;
    f.userName = u"user@isp";
    f.password = u"secret";
    f.idleTimeout = u"15";
    return f;
}

struct Asked {
    int message;
    DslPppField focus;
};

// Runs the checks in front of the questions: a warning is returned at once, a question goes to the
// callback, and a No answer turns it into the refusal that Next returns.
TEST(PvcPppLogic, NextChecksAsksAndWrites) {
    using D = DslPppField;
    struct Case {
        const char *name;
        const DslPppDialect &dialect;
        // The change may also raise the field limits, so that a case can pass the pack's limit and
        // reach the record's own size.
        std::function<void(DslPppForm &, FieldLimits &)> change;
        bool answerYes;
        FormVerdict<DslPppField> expected; // nothing: moves on and writes
        // These are the message numbers passed to the callback, in the order they are asked; a
        // warning found before the question means nothing is asked.
        std::vector<int> questions;
    };
    const auto keep = [](DslPppForm &, FieldLimits &) {};
    const Case cases[] = {
        {"good", kTcPppDialect, keep, true, std::nullopt, {}},
        {"both blank, Yes: moves on",
         kTcPppDialect,
         [](DslPppForm &f, FieldLimits &) { f.userName = f.password = u""; },
         true,
         std::nullopt,
         {MsgBlankUserAndPassword}},
        {"both blank, No: stays on the user name",
         kTcPppDialect,
         [](DslPppForm &f, FieldLimits &) { f.userName = f.password = u""; },
         false,
         FormIssue<D>{IssueKind::Question, MsgBlankUserAndPassword, D::UserName},
         {MsgBlankUserAndPassword}},
        {"blank password, No: stays on the password",
         kPvcPppDialect,
         [](DslPppForm &f, FieldLimits &) { f.password = u""; },
         false,
         FormIssue<D>{IssueKind::Question, MsgBlankPassword, D::Password},
         {MsgBlankPassword}},
        {"style B password with a space",
         kTcPppDialect,
         [](DslPppForm &f, FieldLimits &) { f.password = u"pa ss"; },
         true,
         FormIssue<D>{IssueKind::Warning, MsgPppCharacters, D::Password},
         {}},
        {"style A password with a space",
         kPvcPppDialect,
         [](DslPppForm &f, FieldLimits &) { f.password = u"pa ss"; },
         true,
         std::nullopt,
         {}},
        {"dial on demand 547",
         kTcPppDialect,
         [](DslPppForm &f, FieldLimits &) {
             f.dialOnDemandTicked = true;
             f.idleTimeout = u"547";
         },
         true,
         FormIssue<D>{IssueKind::Warning, MsgIdleTimeoutRange, D::IdleTimeout},
         {}},
        {"timeout unticked: any text",
         kTcPppDialect,
         [](DslPppForm &f, FieldLimits &) { f.idleTimeout = u"547x"; },
         true,
         std::nullopt,
         {}},
        {"refusal before the question: not asked",
         kTcPppDialect,
         [](DslPppForm &f, FieldLimits &) {
             f.userName = f.password = u"";
             f.serviceNameTicked = true;
         },
         true,
         FormIssue<D>{IssueKind::Warning, MsgServiceNameBlank, D::ServiceName},
         {}},
        // A pack may allow more characters than the record holds.
        {"user name wider than its record",
         kPvcPppDialect,
         [](DslPppForm &f, FieldLimits &l) {
             // With the limit raised to 200 only the record size is left to refuse: 120 characters
             // are refused, while 119 in the next case still fit.
             l.pppUserLongest = 200;
             f.userName = std::u16string(120, u'u');
         },
         true,
         FormIssue<D>{IssueKind::Warning, MsgUserNameTooLong, D::UserName},
         {}},
        {"user name filling its record",
         kPvcPppDialect,
         [](DslPppForm &f, FieldLimits &l) {
             l.pppUserLongest = 200;
             f.userName = std::u16string(119, u'u');
         },
         true,
         std::nullopt,
         {}},
        {"password wider than its record, before the question",
         kPvcPppDialect,
         [](DslPppForm &f, FieldLimits &l) {
             // The length refusal comes before the blank-user question, so the question list stays
             // empty.
             l.pppPasswordLongest = 200;
             f.userName = u"";
             f.password = std::u16string(120, u'p');
         },
         true,
         FormIssue<D>{IssueKind::Warning, MsgPasswordTooLong, D::Password},
         {}},
        {"service name wider than its record",
         kTcPppDialect,
         [](DslPppForm &f, FieldLimits &) {
             // A ticked service name of 50 characters is refused with the characters message, not
             // a length message.
             f.serviceNameTicked = true;
             f.serviceName = std::u16string(50, u's');
         },
         true,
         FormIssue<D>{IssueKind::Warning, MsgServiceNameCharacters, D::ServiceName},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PvcPppLogic logic(c.dialect, u"15");
        DslPppForm form = goodPpp();
        FieldLimits limits;
        c.change(form, limits);
        std::vector<int> asked;
        PvcInfo pvc = scribbled();
        const PvcInfo before = pvc;
        const auto issue = logic.next(
            form, limits, LanGuard{},
            [&](int message, D) {
                asked.push_back(message);
                return c.answerYes;
            },
            pvc);
        EXPECT_EQ(issue, c.expected);
        EXPECT_EQ(asked, c.questions);
        // A refusal must leave the block byte for byte as it was; a pass must leave exactly the
        // form's credentials in the record fields.
        if (issue) {
            EXPECT_EQ(std::memcmp(&pvc, &before, sizeof pvc), 0) << "nothing written";
        } else {
            EXPECT_EQ(fromRecordField(pvc.pppUser), form.userName);
            EXPECT_EQ(fromRecordField(pvc.pppPassword), form.password);
        }
        // lastAttempt keeps the form of the latest Next whether or not that Next passed, so Back
        // can show it.
        EXPECT_EQ(logic.lastAttempt().userName, form.userName);
        EXPECT_EQ(logic.lastAttempt().idleTimeout, form.idleTimeout);
    }
}

// Shows that the boxes, not the text fields, decide what each Next writes, and how a parsed
// timeout outlives later attempts.
TEST(PvcPppLogic, BoxesDecideWhatIsWritten) {
    PvcPppLogic logic(kPvcPppDialect, u"15");
    // Before any Next, lastAttempt holds the constructor's timeout text with dial on demand
    // unticked.
    EXPECT_EQ(logic.lastAttempt().idleTimeout, u"15") << "the timeout field's first text";
    EXPECT_FALSE(logic.lastAttempt().dialOnDemandTicked);
    // Answers Yes to every question, so only warnings can stop these calls.
    const auto yes = [](int, DslPppField) { return true; };
    PvcInfo pvc = scribbled();

    // Nothing ticked: no service name, no static address in use (but the
    // field's address written), no dial on demand and no timeout parsed yet.
    DslPppForm form = goodPpp();
    // The service name has text but its box is unticked, so an empty string is written.
    form.serviceName = u"isp";
    form.staticAddress = "10.0.0.5";
    ASSERT_EQ(logic.next(form, FieldLimits{}, LanGuard{}, yes, pvc), std::nullopt);
    EXPECT_STREQ(pvc.pppServiceName, "");
    EXPECT_EQ(pvc.useStaticIp, 0);
    // The static address is written even with its box unticked; only useStaticIp records that it
    // is not in use.
    EXPECT_EQ(pvc.ipAddress, htonl(ip(10, 0, 0, 5)));
    EXPECT_EQ(pvc.dialOnDemand, 0);
    EXPECT_EQ(pvc.idleMinutes, 0);

    // All ticked.
    form.serviceNameTicked = form.staticIpTicked = form.dialOnDemandTicked = true;
    // With dial on demand ticked the timeout text 30 is parsed and written as idleMinutes 30.
    form.idleTimeout = u"30";
    ASSERT_EQ(logic.next(form, FieldLimits{}, LanGuard{}, yes, pvc), std::nullopt);
    EXPECT_STREQ(pvc.pppServiceName, "isp");
    EXPECT_EQ(pvc.useStaticIp, 1);
    EXPECT_EQ(pvc.dialOnDemand, 1);
    EXPECT_EQ(pvc.idleMinutes, 30);

    // A valid timeout is taken even when a later check refuses the page; a
    // later unticked attempt writes it as last parsed.
    form.idleTimeout = u"45";
    form.staticAddress = "0.0.0.0";
    EXPECT_NE(logic.next(form, FieldLimits{}, LanGuard{}, yes, pvc), std::nullopt);
    // The refused attempt has already stored 45 as the parsed timeout.
    EXPECT_EQ(logic.idleMinutes(), 45);
    form.dialOnDemandTicked = form.staticIpTicked = false;
    // With dial on demand unticked the junk text is never parsed, so the 45 from the refused
    // attempt stays.
    form.idleTimeout = u"junk";
    ASSERT_EQ(logic.next(form, FieldLimits{}, LanGuard{}, yes, pvc), std::nullopt);
    EXPECT_EQ(pvc.dialOnDemand, 0);
    EXPECT_EQ(pvc.idleMinutes, 45);
    EXPECT_EQ(pvc.ipAddress, 0u);
    EXPECT_EQ(logic.lastAttempt().idleTimeout, u"junk");
    // The service name box is still ticked from the second call, because the form is reused.
    EXPECT_TRUE(logic.lastAttempt().serviceNameTicked);
}

} // namespace
} // namespace orvane::settings
