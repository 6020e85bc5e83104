// The DSL circuit page's decisions without a widget: the lists built from the
// profile and the connection types, what each choice fills in, the checks of
// Next and what reaches the circuit block, the next page per type code, Back.
#include "messages.h"
#include "pvc_logic.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace orvane::settings {

// Google Test finds this overload through argument-dependent lookup and uses it to print a
// FormIssue when an expectation fails. It prints the message number and the focused field as an
// integer, so a wrong verdict shows which message and which field it named.
template <typename Field>
void PrintTo(const FormIssue<Field> &issue, std::ostream *os) {
    *os << "message " << issue.message << " focus " << static_cast<int>(issue.focus);
}

namespace {

using Names = std::vector<std::u16string>;

// Builds the verdict that a refusal is expected to equal: a warning with the message to show and
// the field to focus. A pass is compared against std::nullopt instead.
FormVerdict<PvcField> refused(int message, PvcField focus) {
    return FormIssue<PvcField>{IssueKind::Warning, message, focus};
}

// The two vocabularies as the shell builds them (English names); the sixth
// entry is never offered.
std::vector<PvcConnType> styleA() {
    // Each entry holds whether it is offered, the type code, the name and the encapsulation names.
    // The list index and the type code differ here: Bridging sits at index 4 with code 3, and IPoA
    // at index 3 with code 5. The later tests rely on that gap when they tell a chosen index from
    // the code the page reports.
    return {{true, 0, u"PPPoE", {u"LLC", u"VC-Mux"}},
            {true, 1, u"PPPoA", {u"VC-Mux", u"LLC"}},
            {true, 2, u"MER", {u"LLC", u"VC-Mux"}},
            {true, 5, u"IPoA", {u"LLC routed", u"VC-Mux"}},
            {true, 3, u"Bridging", {u"LLC", u"VC-Mux"}},
            {false, 10, u"STRING_CNT_TYPE_UNKOWN", {u"LLC", u"VC-Mux"}}};
}

std::vector<PvcConnType> styleB() {
    // Dynamic IP and Static IP share these four encapsulation names.
    const Names four = {u"1483 Bridged IP LLC", u"1483 Bridged IP VC-Mux", u"1483 Routed IP LLC",
                        u"1483 Routed IP VC-Mux"};
    // The codes are 6, 7, 9, 8 and 10. The offered Bridge and the unoffered last entry both carry
    // code 10.
    return {{true, 6, u"PPPoE", {u"PPPoE LLC", u"PPPoE VC-Mux"}},
            {true, 7, u"PPPoA", {u"PPPoA LLC", u"PPPoA VC-Mux"}},
            {true, 9, u"Dynamic IP", four},
            {true, 8, u"Static IP", four},
            {true, 10, u"Bridge", {u"LLC", u"VC-Mux"}},
            {false, 10, u"STRING_CNT_TYPE_UNKOWN", {u"LLC", u"VC-Mux"}}};
}

// Case-insensitive, as the page's locale collator is.
bool caseless(std::u16string_view a, std::u16string_view b) {
    // Only ASCII letters are folded. Any other code unit is compared by its raw value.
    const auto lower = [](char16_t c) {
        return c < 128 ? static_cast<char16_t>(std::tolower(c)) : c;
    };
    // A strict less-than that ignores ASCII case. Two names that differ only in case compare equal
    // both ways, so neither orders before the other.
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [&](char16_t x, char16_t y) { return lower(x) < lower(y); });
}

// Countries in file order: not sorted, one name under two numbers, lower case.
const std::vector<PvcIsp> kProfile = {
    {1, u"Sweden", u"Telia", 0, 8, 35, 0},  {2, u"austria", u"A1", 1, 8, 48, 1},
    {2, u"austria", u"Other", 2, 1, 32, 0}, {3, u"Germany", u"T-Home", 0, 1, 32, 0},
    {4, u"austria", u"Zeta", 4, 0, 33, 1},  {4, u"austria", u"A1", 3, 2, 40, 0},
};

// The type table is taken by value and moved into build. Default FieldLimits are used, so these
// tests see only the default circuit ranges.
PvcLogic built(const std::vector<PvcIsp> &isps, std::vector<PvcConnType> table = styleA()) {
    PvcLogic logic(caseless);
    logic.build(std::move(table), isps, FieldLimits{});
    return logic;
}

TEST(PvcLogic, BuildsSortedListsAndAppliesTheFirstIsp) {
    const PvcLogic logic = built(kProfile);
    const PvcView &v = logic.view();
    // The sixth styleA entry is not offered, so only five names remain.
    EXPECT_EQ(v.connTypes, (Names{u"PPPoE", u"PPPoA", u"MER", u"IPoA", u"Bridging"}))
        << "the types up to the first one not offered, in table order";
    // Both austria entries come first under the caseless order, ahead of Germany and Sweden. They
    // appear once per country number: 2 and 4.
    EXPECT_EQ(v.countries, (Names{u"austria", u"austria", u"Germany", u"Sweden"}))
        << "sorted without regard to case; a name under two numbers twice";
    EXPECT_EQ(v.country, 0);
    // Country 0 lists every ISP whose entry bears the name austria, under both numbers, sorted: A1
    // (2), A1 (4), Other (2), Zeta (4).
    EXPECT_EQ(v.isps, (Names{u"A1", u"A1", u"Other", u"Zeta"})) << "the ISPs of both numbers";
    EXPECT_EQ(v.isp, 0);
    // The first entry of that country and ISP name: k 2, not k 4.
    EXPECT_EQ(logic.selectedIsp().countryIndex, 2);
    // That entry supplies VPI 8 and VCI 48, and type index 1, which is PPPoA with code 1. Its
    // encapsulation 1 points into PPPoA's own list {VC-Mux, LLC}.
    EXPECT_EQ(v.vpiText, u"8");
    EXPECT_EQ(v.vciText, u"48");
    EXPECT_EQ(v.connType, 1);
    EXPECT_EQ(logic.typeCode(), 1);
    EXPECT_EQ(v.encapsulations, (Names{u"VC-Mux", u"LLC"}));
    EXPECT_EQ(v.encapsulation, 1);
}

TEST(PvcLogic, ChoicesFillInTheRest) {
    PvcLogic logic = built(kProfile);
    // ISP index 3 of the sorted list {A1, A1, Other, Zeta} is Zeta. Its type index 4 is Bridging,
    // whose code is 3.
    logic.chooseIsp(3); // Zeta: Bridging, 0/33, encapsulation 1
    EXPECT_EQ(logic.view().connType, 4);
    EXPECT_EQ(logic.typeCode(), 3);
    EXPECT_EQ(logic.view().vciText, u"33");
    EXPECT_EQ(logic.view().encapsulation, 1);

    // Choosing an encapsulation changes only that index, not the type or the circuit.
    logic.chooseEncapsulation(0);
    EXPECT_EQ(logic.view().encapsulation, 0);
    // Another type offers its own encapsulations and takes the ISP's again.
    logic.chooseConnType(3);
    EXPECT_EQ(logic.view().encapsulations, (Names{u"LLC routed", u"VC-Mux"}));
    EXPECT_EQ(logic.view().encapsulation, 1);
    EXPECT_EQ(logic.typeCode(), 5);
    EXPECT_EQ(logic.view().vciText, u"33") << "a type leaves the circuit alone";

    // Index 3 of the sorted countries is Sweden. Its only ISP, Telia, brings type index 0 (PPPoE,
    // code 0) and VCI 35.
    logic.chooseCountry(3); // Sweden
    EXPECT_EQ(logic.view().isps, (Names{u"Telia"}));
    EXPECT_EQ(logic.view().vciText, u"35");
    EXPECT_EQ(logic.typeCode(), 0);

    // Only four countries exist, so index 7 is ignored.
    logic.chooseCountry(7);
    EXPECT_EQ(logic.view().country, 3) << "an index beyond the list changes nothing";
}

// Each case builds the page from one profile entry whose stored values do not suit the offered
// type list. It checks what is shown and the verdict Next returns.
TEST(PvcLogic, ProfileValuesTheTypeCannotTake) {
    struct Case {
        const char *name;
        PvcIsp isp;
        std::u16string vci;
        int connType;
        Names encapsulations;
        FormVerdict<PvcField> next;
    };
    const Case cases[] = {
        {"encapsulation 3 of a type with two: none selected",
         {1, u"L", u"A", 0, 8, 35, 3},
         u"35",
         0,
         {u"LLC", u"VC-Mux"},
         refused(MsgBadEncapsulation, PvcField::Encapsulation)},
        {"VCI 20 is shown as it is and refused on Next",
         {1, u"L", u"A", 0, 8, 20, 0},
         u"20",
         0,
         {u"LLC", u"VC-Mux"},
         refused(MsgVciRange, PvcField::Vci)},
        {"a type beyond the offered list: no type, no encapsulation",
         {1, u"L", u"A", 5, 8, 35, 0},
         u"35",
         -1,
         {},
         refused(MsgBadEncapsulation, PvcField::Encapsulation)},
        {"a negative type",
         {1, u"L", u"A", -1, 8, 35, 0},
         u"35",
         -1,
         {},
         refused(MsgBadEncapsulation, PvcField::Encapsulation)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A single-entry profile makes that entry the selected ISP at once.
        PvcLogic logic = built({c.isp});
        EXPECT_EQ(logic.view().vciText, c.vci);
        EXPECT_EQ(logic.view().connType, c.connType);
        EXPECT_EQ(logic.view().encapsulations, c.encapsulations);
        PvcInfo pvc{};
        pvc.vpi = 99;
        EXPECT_EQ(logic.next(FieldLimits{}, pvc), c.next);
        EXPECT_EQ(pvc.vpi, 99) << "a refusal writes nothing";
    }
}

// Every case starts from Zeta under styleB, where ISP index 3 is the Bridge type with code 10.
// Only the VPI and VCI texts vary between cases.
TEST(PvcLogic, NextChecksTheFieldsAndWritesTheCircuit) {
    struct Case {
        const char *name;
        std::u16string vpi, vci;
        FormVerdict<PvcField> expected;
    };
    const Case cases[] = {
        {"VPI 256", u"256", u"35", refused(MsgVpiRange, PvcField::Vpi)},
        {"VPI before VCI", u"", u"31", refused(MsgVpiRange, PvcField::Vpi)},
        {"VCI 31", u"8", u"31", refused(MsgVciRange, PvcField::Vci)},
        {"VPI 0 and VCI 65535 pass", u"0", u"65535", std::nullopt},
        {"leading zeros pass", u"008", u"00035", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PvcLogic logic = built(kProfile, styleB());
        logic.chooseIsp(3); // Zeta: Bridge (10), encapsulation 1
        logic.editVpi(c.vpi);
        logic.editVci(c.vci);
        PvcInfo pvc{};
        // A marker value that must survive any refusal.
        pvc.dslConnType = -7;
        EXPECT_EQ(logic.next(FieldLimits{}, pvc), c.expected);
        // A verdict that holds an issue means Next refused.
        if (c.expected) {
            EXPECT_EQ(pvc.dslConnType, -7);
            continue;
        }
        // The Bridge code 10 from styleB is written, not its list index 4.
        EXPECT_EQ(pvc.dslConnType, 10);
        // The texts are ASCII digits, so copying code units into bytes is enough for stoi. For
        // example, "008" becomes 8 and "00035" becomes 35.
        EXPECT_EQ(pvc.vpi, std::stoi(std::string(c.vpi.begin(), c.vpi.end())));
        EXPECT_EQ(pvc.vci, std::stoi(std::string(c.vci.begin(), c.vci.end())));
        EXPECT_EQ(pvc.encapsulation, 1);
    }
}

// With no profile entries, the lists stay empty. The page falls back to an ISP named Other with
// circuit 0/32, type 0 and encapsulation 0.
TEST(PvcLogic, WithoutProfilesTheDefaultCircuitStands) {
    const PvcLogic logic = built({});
    EXPECT_TRUE(logic.view().countries.empty());
    EXPECT_TRUE(logic.view().isps.empty());
    EXPECT_EQ(logic.selectedIsp().isp, u"Other");
    EXPECT_EQ(logic.view().vpiText, u"0");
    EXPECT_EQ(logic.view().vciText, u"32");
    EXPECT_EQ(logic.view().connType, 0);
    EXPECT_EQ(logic.view().encapsulation, 0);

    PvcLogic ethernet(caseless);
    // An empty type table as well leaves no type: typeCode is -1, and Next refuses on the
    // encapsulation field.
    ethernet.build({}, {}, FieldLimits{});
    EXPECT_EQ(ethernet.typeCode(), -1);
    PvcInfo pvc{};
    EXPECT_EQ(ethernet.next(FieldLimits{}, pvc),
              refused(MsgBadEncapsulation, PvcField::Encapsulation));
}

TEST(PvcLogic, RebuildStartsTheSelectionsOver) {
    PvcLogic logic = built(kProfile);
    logic.chooseCountry(3);
    logic.editVpi(u"77");
    // Rebuilding returns country and ISP to index 0. The VPI reloads from that ISP, here 8, and
    // the typed 77 is dropped.
    logic.build(styleA(), kProfile, FieldLimits{});
    EXPECT_EQ(logic.view().country, 0);
    EXPECT_EQ(logic.view().isp, 0);
    EXPECT_EQ(logic.view().vpiText, u"8");
}

// The page follows from the type code. Codes 0 and 1 lead to the PPP page, and 6 and 7 to the TC
// PPP page. Codes 2, 5 and 8 lead to the IP page. Codes 3, 9 and 10 go to MAC clone if its switch
// is on, else to SSID if wireless is on, else straight to submission.
TEST(PvcLogic, NextPagePerTypeCode) {
    const PvcSwitches all{false, true, true};
    const PvcSwitches wirelessOnly{false, false, true};
    const PvcSwitches none{false, false, false};
    struct Case {
        int32_t code;
        PvcSwitches switches;
        int32_t page;
    };
    using namespace engine;
    const Case cases[] = {
        {0, none, kPagePvcPpp},        {1, none, kPagePvcPpp},       {6, none, kPageTcPpp},
        {7, none, kPageTcPpp},         {2, all, kPagePvcIp},         {5, all, kPagePvcIp},
        {8, all, kPagePvcIp},          {3, all, kPageMacClone},      {9, all, kPageMacClone},
        {10, all, kPageMacClone},      {3, wirelessOnly, kPageSsid}, {9, wirelessOnly, kPageSsid},
        {10, wirelessOnly, kPageSsid}, {3, none, kPageCfgSubmit},    {9, none, kPageCfgSubmit},
        {10, none, kPageCfgSubmit},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pageAfterPvc(c.code, c.switches), c.page)
            << "type " << c.code << " MacClone " << c.switches.macClone << " Wireless "
            << c.switches.wireless;
    }
}

TEST(PvcLogic, BackTakesTheAdaptersAgainOnlyWithAdapterCheck) {
    int taken = 0;
    const auto retake = [&taken] { ++taken; };
    // Back always returns the welcome page. It calls the retake callback only when the first
    // switch is set.
    EXPECT_EQ(PvcLogic::back({false, true, true}, retake), engine::kPageWelcome);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(PvcLogic::back({true, false, false}, retake), engine::kPageWelcome);
    EXPECT_EQ(taken, 1);
}

} // namespace
} // namespace orvane::settings
