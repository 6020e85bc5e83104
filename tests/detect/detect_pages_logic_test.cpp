// The adapter, network check and connection type pages' decisions, without a
// widget: what each page shows, which page follows, what lands in the
// adapter copies and the working record.
#include "cnt_type_logic.h"
#include "notifications.h"
#include "ntw_adapter_logic.h"
#include "ntw_check_logic.h"
#include "router_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace orvane::detect {
namespace {

using engine::kButtonsAllOff;
using engine::kButtonsAllOn;
using engine::kButtonsBackOnly;

// One adapter as the fake inventory lists it. The address fields default to empty strings, so the
// wireless and bridge constants carry no addresses.
struct FakeAdapter {
    const char *description;
    int32_t index;
    bool wireless = false;
    bool isVirtual = false;
    const char *address = "";
    const char *mask = "";
    const char *gateway = "";
};

// The PC's adapters as the inventory would list them, and their links.
struct FakePc {
    std::vector<FakeAdapter> adapters;
    // An index missing from this map reads as no link: checkLink returns 0 for it.
    std::map<int32_t, int> link; // interface index -> link (1 up)
    // Counts table reads, so tests can see whether a page read the inventory again.
    int tablesTaken = 0;
    std::vector<int32_t> linksChecked;
    std::vector<int32_t> automaticFlags;

    // Appends every fake adapter unfiltered after the entries already counted, whatever its type.
    // Returns 1 when the table then has any entry, else 0. Filtering by type is left to the pages.
    TakeTable taker() {
        return [this](AdapterTable &table) {
            ++tablesTaken;
            for (const FakeAdapter &a : adapters) {
                AdapterRecord &r = table.entries[table.count++];
                r.valid = 1;
                r.present = 1;
                r.wireless = a.wireless;
                r.isVirtual = a.isVirtual;
                r.interfaceIndex = a.index;
                std::strcpy(r.description, a.description);
                std::strcpy(r.ipAddress, a.address);
                std::strcpy(r.subnetMask, a.mask);
                std::strcpy(r.gateway, a.gateway);
            }
            return table.count > 0 ? 1 : 0;
        };
    }

    // Gives the adapter page a table reader, a link check by interface index and an
    // automatic-address setter. The last two log every call for the tests.
    NtwAdapterHooks hooks() {
        NtwAdapterHooks h;
        h.takeTable = taker();
        h.checkLink = [this](int32_t index) {
            linksChecked.push_back(index);
            const auto it = link.find(index);
            return it == link.end() ? 0 : it->second;
        };
        // Logs each flag in order, so {0, 1} means static was chosen and then automatic.
        h.setAutomaticAddress = [this](int32_t automatic) { automaticFlags.push_back(automatic); };
        return h;
    }
};

const FakeAdapter kWired{"Wired eth0", 2, false, false, "192.168.2.5", "255.255.255.0",
                         "192.168.2.1"};
const FakeAdapter kWired2{"Wired eth1", 3, false, false, "10.0.0.5", "255.0.0.0", "10.0.0.1"};
const FakeAdapter kWlan{"Wireless wlan0", 4, true};
const FakeAdapter kBridge{"Bridge br0", 5, false, true};

// page is declared after adapters and pc, and members are built in declaration order, so page
// receives the state and hooks of members that already exist. Moving page above them would hand it
// unbuilt objects.
struct AdapterFixture {
    tasks::AdapterState adapters;
    FakePc pc;
    NtwAdapterLogic page{adapters, pc.hooks()};

    // The lists are filled after page is built. This works because the hooks capture this and read
    // pc's members only when called.
    AdapterFixture(std::vector<FakeAdapter> list, std::map<int32_t, int> links) {
        pc.adapters = std::move(list);
        pc.link = std::move(links);
    }
    const NtwAdapterView &view() const { return page.view(); }
};

// ---- Adapter page ----

TEST(NtwAdapterPage, PlaceholderUntilTheFirstEntry) {
    // Before the first entry, the view shows one placeholder item and no table has been read.
    AdapterFixture f({kWired}, {});
    EXPECT_EQ(f.view().items, std::vector<std::string>{"adapter one"});
    EXPECT_EQ(f.pc.tablesTaken, 0);
}

TEST(NtwAdapterPage, EntryStates) {
    struct Case {
        const char *name;
        std::vector<FakeAdapter> adapters;
        int firstLink;
        std::vector<std::string> items;
        int overlay, statusText;
        bool visible, radios, linkOk;
        int buttons;
    };
    const Case cases[] = {
        {"wired with link",
         {kWlan, kWired, kBridge, kWired2},
         1,
         {"Wired eth0", "Wired eth1"},
         461,
         0,
         true,
         true,
         true,
         kButtonsAllOn},
        {"cable out",
         {kWired},
         0,
         {"Wired eth0"},
         461,
         10319,
         true,
         false,
         false,
         kButtonsBackOnly},
        {"only wireless and virtual",
         {kWlan, kBridge},
         1,
         {},
         473,
         0,
         false,
         false,
         false,
         kButtonsBackOnly},
        {"no adapter at all", {}, 1, {}, 473, 0, false, false, false, kButtonsBackOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only kWired has a link entry, so any other adapter reads as linkless. When items exist,
        // the first wired entry, Wired eth0, is selected.
        AdapterFixture f(c.adapters, {{kWired.index, c.firstLink}});
        // Choosing static before enter shows that entry goes back to the automatic address:
        // staticChoice and fieldsEnabled come out false.
        f.page.chooseStatic(); // the entry selects the automatic address again
        f.page.enter();
        const NtwAdapterView &v = f.view();
        EXPECT_EQ(f.pc.tablesTaken, 1);
        EXPECT_EQ(v.items, c.items);
        EXPECT_EQ(v.selectedItem, c.items.empty() ? -1 : 0);
        EXPECT_EQ(v.overlay, c.overlay);
        EXPECT_EQ(v.statusText, c.statusText);
        EXPECT_EQ(v.controlsVisible, c.visible);
        EXPECT_EQ(v.radiosEnabled, c.radios);
        EXPECT_EQ(v.linkOk, c.linkOk);
        EXPECT_EQ(v.buttonState, c.buttons);
        EXPECT_FALSE(v.fieldsEnabled);
        // The link is checked once, for the selected adapter, and not at all when no wired adapter
        // is listed.
        EXPECT_EQ(f.pc.linksChecked.size(), c.items.empty() ? 0u : 1u);
        if (!c.items.empty()) {
            EXPECT_FALSE(v.staticChoice);
            // On entry both selected copies hold the first wired adapter.
            EXPECT_STREQ(f.adapters.selected[0].description, "Wired eth0");
            EXPECT_STREQ(f.adapters.selected[1].description, "Wired eth0");
            EXPECT_EQ(v.address, "192.168.2.5");
            EXPECT_EQ(v.mask, "255.255.255.0");
            EXPECT_EQ(v.gateway, "192.168.2.1");
        }
    }
}

// Selecting a linkless adapter shows status 10319, disables the radios and fields, leaves only
// Back, and Next is ignored. Selecting the linked one again restores them, and the fields come
// back because the static choice was kept.
TEST(NtwAdapterPage, SelectionFollowsTheChosenAdaptersLink) {
    AdapterFixture f({kWired, kWired2}, {{kWired.index, 1}, {kWired2.index, 0}});
    f.page.enter();
    f.page.chooseStatic();
    ASSERT_TRUE(f.view().fieldsEnabled);

    f.page.selectAdapter("Wired eth1");
    // Selecting by description checks the link of that adapter's interface index.
    EXPECT_EQ(f.pc.linksChecked.back(), kWired2.index);
    EXPECT_EQ(f.view().selectedItem, 1);
    EXPECT_EQ(f.view().statusText, 10319);
    EXPECT_FALSE(f.view().radiosEnabled);
    EXPECT_FALSE(f.view().fieldsEnabled);
    EXPECT_FALSE(f.view().linkOk);
    EXPECT_EQ(f.view().buttonState, kButtonsBackOnly);
    EXPECT_EQ(f.view().address, "10.0.0.5");
    EXPECT_STREQ(f.adapters.selected[0].description, "Wired eth1");
    EXPECT_STREQ(f.adapters.selected[1].description, "Wired eth1");
    EXPECT_EQ(f.page.next("10.0.0.9", "255.0.0.0", "10.0.0.1").action, AdapterNextAction::Ignore)
        << "no link, no Next";

    f.page.selectAdapter("Wired eth0");
    EXPECT_EQ(f.view().statusText, 0);
    EXPECT_TRUE(f.view().radiosEnabled);
    EXPECT_TRUE(f.view().fieldsEnabled) << "the static choice stays";
    EXPECT_EQ(f.view().buttonState, kButtonsAllOn);
    EXPECT_EQ(f.adapters.selected[1].interfaceIndex, kWired.index);
}

// Each radio button calls the setter: static passes 0 and automatic passes 1.
TEST(NtwAdapterPage, RadioButtonsSetTheAutomaticAddressFlag) {
    AdapterFixture f({kWired}, {{kWired.index, 1}});
    f.page.enter();
    f.page.chooseStatic();
    EXPECT_TRUE(f.view().fieldsEnabled);
    f.page.chooseAutomatic();
    EXPECT_FALSE(f.view().fieldsEnabled);
    EXPECT_EQ(f.pc.automaticFlags, (std::vector<int32_t>{0, 1}));
}

TEST(NtwAdapterPage, NextWithTheAutomaticAddress) {
    AdapterFixture f({kWired}, {{kWired.index, 1}});
    f.page.enter();
    // A planted stale value shows that next overwrites selected[1] from the adapter table.
    std::strcpy(f.adapters.selected[1].ipAddress, "stale");
    // With the automatic choice, next ignores the field arguments. It copies the adapter's own
    // address into selected[1], leaves the DNS server empty and sets the flag to 1.
    EXPECT_EQ(f.page.next("1.2.3.4", "bad", "").action, AdapterNextAction::MoveOn)
        << "the fields are not read";
    EXPECT_STREQ(f.adapters.selected[1].ipAddress, "192.168.2.5");
    EXPECT_EQ(f.adapters.selected[1].dnsServer[0], '\0');
    EXPECT_EQ(f.pc.automaticFlags, std::vector<int32_t>{1});
}

TEST(NtwAdapterPage, NextWithAStaticAddress) {
    using F = settings::AddressField;
    struct Case {
        const char *name;
        const char *address, *mask, *gateway;
        AdapterNextResult expected;
    };
    const Case cases[] = {
        {"good", "192.168.2.20", "255.255.255.0", "192.168.2.1", {AdapterNextAction::MoveOn}},
        {"network address",
         "192.168.2.0",
         "255.255.255.0",
         "192.168.2.1",
         {AdapterNextAction::Warn, 10207, F::Address}},
        {"bad mask",
         "192.168.2.20",
         "255.0.255.0",
         "192.168.2.1",
         {AdapterNextAction::Warn, 10208, F::Mask}},
        {"broadcast of a /30",
         "192.168.2.7",
         "255.255.255.252",
         "192.168.2.5",
         {AdapterNextAction::Warn, 10207, F::Address}},
        {"gateway in another subnet",
         "192.168.2.20",
         "255.255.255.0",
         "192.168.3.1",
         {AdapterNextAction::Warn, 10222, F::Gateway}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AdapterFixture f({kWired}, {{kWired.index, 1}});
        f.page.enter();
        f.page.chooseStatic();
        // Clears selected[0]'s valid flag; selected[1] still comes out valid, so its flag does not
        // follow selected[0].
        f.adapters.selected[0].valid = 0;
        // The values are copied into selected[1] before validation, so they are there even when a
        // warning stops the page.
        EXPECT_EQ(f.page.next(c.address, c.mask, c.gateway), c.expected);
        const AdapterRecord &handed = f.adapters.selected[1];
        EXPECT_STREQ(handed.ipAddress, c.address);
        EXPECT_STREQ(handed.subnetMask, c.mask);
        EXPECT_STREQ(handed.gateway, c.gateway);
        EXPECT_STREQ(handed.dnsServer, c.gateway) << "the gateway is the DNS server";
        EXPECT_EQ(handed.valid, 1);
        EXPECT_EQ(handed.interfaceIndex, kWired.index);
        const bool moved = c.expected.action == AdapterNextAction::MoveOn;
        // chooseStatic already logged one 0. Only a MoveOn logs a second 0, so a warning leaves
        // {0}.
        const std::vector<int32_t> flags =
            moved ? std::vector<int32_t>{0, 0} : std::vector<int32_t>{0};
        EXPECT_EQ(f.pc.automaticFlags, flags) << "the flag is set only when the page moves on";
    }
}

// ---- Network check page ----

struct CheckFixture {
    tasks::AdapterState adapters;
    FakePc pc;
    // Declared after adapters and pc for the same initialisation order as the adapter fixture. The
    // check page gets only the table reader.
    NtwCheckLogic page{adapters, pc.taker()};

    // The default list puts a wireless adapter first, so the page has to look past it to find the
    // wired one.
    explicit CheckFixture(std::vector<FakeAdapter> list = {kWlan, kWired}) {
        pc.adapters = std::move(list);
    }
    NtwCheckReaction notify(int message, intptr_t wParam, intptr_t lParam) {
        return page.onTaskMessage(message, wParam, lParam);
    }
};

// Builds a whole expected view. animationShown and animationRunning always share one flag here.
NtwCheckView view(int status, int mark1, int mark2, int icon1, int icon2, int line1, int line2,
                  bool animation, bool timer, int buttons) {
    NtwCheckView v;
    v.statusPicture = status;
    v.mark1 = mark1;
    v.mark2 = mark2;
    v.icon1 = icon1;
    v.icon2 = icon2;
    v.line1Text = line1;
    v.line2Text = line2;
    v.animationShown = v.animationRunning = animation;
    v.timerRunning = timer;
    v.buttonState = buttons;
    return v;
}

// The views the tests compare whole. mark1 goes from 422 to 306 when step 1 passes and to 303 when
// it fails. Failure also sets status picture 466, and completion sets 467.
const NtwCheckView kRunning =
    view(398, 422, 422, 478, 481, 10336, 10339, true, true, kButtonsAllOff);
const NtwCheckView kStep1Passed =
    view(398, 306, 422, 479, 480, 10337, 10340, true, true, kButtonsAllOff);
const NtwCheckView kCompleted =
    view(467, 306, 306, 479, 481, 10337, 10341, false, false, kButtonsAllOn);
const NtwCheckView kStep1Failed =
    view(466, 303, 422, 478, 481, 10338, 10339, false, false, kButtonsBackOnly);
const NtwCheckView kStep2Failed =
    view(466, 306, 303, 479, 481, 10337, 10335, false, false, kButtonsBackOnly);

// Before entry the view has line1 10265, no animation, no timer and button state 0, with status
// idle at step 1.
TEST(NtwCheckPage, BeforeTheFirstCheck) {
    CheckFixture f;
    NtwCheckView initial = view(398, 422, 422, 478, 481, 10265, 10339, false, false, 0);
    EXPECT_EQ(f.page.view(), initial);
    EXPECT_EQ(f.page.status(), kCheckIdle);
    EXPECT_EQ(f.page.currentStep(), 1);
}

TEST(NtwCheckPage, NotificationSequences) {
    struct Note {
        int message;
        intptr_t wParam, lParam;
    };
    struct Case {
        const char *name;
        std::vector<Note> notes;
        NtwCheckView expected;
        int status, step;
    };
    using namespace tasks;
    // A successful host address and a refused login both leave the page running. Steps 7 and 0 are
    // ignored, so the view stays as it was after entry.
    const Case cases[] = {
        {"entered", {}, kRunning, kCheckRunning, 1},
        {"host address set", {{kNotifyHostAddress, 1, 0}}, kRunning, kCheckRunning, 1},
        {"step 1 passed", {{kNotifyCheckStep, 1, 1}}, kStep1Passed, kCheckRunning, 1},
        {"both steps passed",
         {{kNotifyCheckStep, 1, 1}, {kNotifyCheckStep, 1, 2}},
         kCompleted,
         kCheckCompleted,
         2},
        {"step 1 failed",
         {{kNotifyHostAddress, 0, 4}, {kNotifyCheckStep, 0, 1}},
         kStep1Failed,
         kCheckFailed,
         1},
        {"router not found fails step 2 at once",
         {{kNotifyCheckStep, 1, 1}, {kNotifyRouterNotFound, 0, 0}},
         kStep2Failed,
         kCheckFailed,
         2},
        {"WAN link down, then the task's step result",
         {{kNotifyCheckStep, 1, 1}, {kNotifyWanNoLink, 0, 0}, {kNotifyCheckStep, 0, 2}},
         kStep2Failed,
         kCheckFailed,
         2},
        {"refused login waits for the task",
         {{kNotifyCheckStep, 1, 1}, {kNotifyLoginNeeded, 0, 0}, {kNotifyLoginRefused, 0, 0}},
         kStep1Passed,
         kCheckRunning,
         1},
        {"step of no meaning",
         {{kNotifyCheckStep, 1, 7}, {kNotifyCheckStep, 0, 0}},
         kRunning,
         kCheckRunning,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CheckFixture f;
        // enter returns true only when a wired adapter exists and the check starts.
        ASSERT_TRUE(f.page.enter());
        for (const Note &n : c.notes) {
            f.notify(n.message, n.wParam, n.lParam);
        }
        EXPECT_EQ(f.page.view(), c.expected);
        EXPECT_EQ(f.page.status(), c.status);
        EXPECT_EQ(f.page.currentStep(), c.step);
    }
}

TEST(NtwCheckPage, MessageBoxTable) {
    struct Case {
        const char *name;
        int message;
        intptr_t wParam, lParam;
        int headline, advice;
        AfterBox then;
    };
    using namespace tasks;
    // For a failed host address the reason is in lParam: 1 and 17 give the same box, and unlisted
    // reasons such as 3 fall to the same box as 16.
    const Case cases[] = {
        {"adapter disabled", kNotifyHostAddress, 0, 1, 10143, 10307, AfterBox::Nothing},
        {"adapter disabled (17)", kNotifyHostAddress, 0, 17, 10143, 10307, AfterBox::Nothing},
        {"limited connectivity", kNotifyHostAddress, 0, 2, 10141, 10343, AfterBox::Nothing},
        {"cable unplugged", kNotifyHostAddress, 0, 4, 10140, 10307, AfterBox::Nothing},
        {"no usable adapter record", kNotifyHostAddress, 0, 16, 10131, 10307, AfterBox::Nothing},
        {"other reason", kNotifyHostAddress, 0, 3, 10131, 10307, AfterBox::Nothing},
        {"router not found", kNotifyRouterNotFound, 0, 0, 10132, 10342, AfterBox::FailStep2},
        {"LAN status", kNotifyReadLanFailed, 0, 0, 10133, 10307, AfterBox::FailStep2},
        {"WAN status", kNotifyReadWanFailed, 0, 0, 10133, 10307, AfterBox::FailStep2},
        {"MAC addresses", kNotifyReadMacFailed, 0, 0, 10133, 10307, AfterBox::FailStep2},
        {"basic settings", kNotifyReadBasicFailed, 0, 0, 10133, 10307, AfterBox::FailStep2},
        {"wireless or WAN link", kNotifyReadWirelessFailed, 0, 0, 10133, 10307,
         AfterBox::FailStep2},
        {"WAN link down", kNotifyWanNoLink, 0, 0, 10300, 10151, AfterBox::FailStep2},
        {"access denied", kNotifyLoginRefused, 0, 0, 10147, 10301, AfterBox::Nothing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TaskMessageBox expected{c.headline, c.advice, BoxIcon::Warning, c.then};
        EXPECT_EQ(taskMessageBox(c.message, c.wParam, c.lParam), expected);
        CheckFixture f;
        f.page.enter();
        // Passing step 1 first gives a FailStep2 box a step 2 to fail. Other boxes leave the page
        // running.
        f.notify(kNotifyCheckStep, 1, 1);
        EXPECT_EQ(f.notify(c.message, c.wParam, c.lParam),
                  (NtwCheckReaction{NtwCheckReaction::Kind::Box, expected}));
        EXPECT_EQ(f.page.status(), c.then == AfterBox::FailStep2 ? kCheckFailed : kCheckRunning);
    }
    // Step results, the login request, cleanup and the unknown 1234 raise no box.
    for (int quiet : {kNotifyCheckStep, kNotifyLoginNeeded, kNotifyCleanupDone, 1234}) {
        EXPECT_EQ(taskMessageBox(quiet, 0, 0), std::nullopt) << quiet;
    }
    // wParam 1 marks success, so no box appears whatever lParam holds.
    EXPECT_EQ(taskMessageBox(kNotifyHostAddress, 1, 4), std::nullopt) << "success has no box";
    EXPECT_EQ(taskMessageBox(kNotifyReadWirelessFailed, 1, 0), std::nullopt)
        << "the demonstration run's sign of life is no failed query";
    EXPECT_EQ(timeOutBox(),
              (TaskMessageBox{10148, 10342, BoxIcon::Stop, AfterBox::FailRunningStep}));

    // A login request makes the page ask for a login and leaves the view unchanged.
    CheckFixture f;
    f.page.enter();
    EXPECT_EQ(f.notify(kNotifyLoginNeeded, 0, 0).kind, NtwCheckReaction::Kind::Login);
    EXPECT_EQ(f.page.view(), kRunning);
}

TEST(NtwCheckPage, NoWiredAdapterWaitsForTheTimeOut) {
    CheckFixture f({kWlan, kBridge});
    // Without a wired adapter, enter returns false. The status and timer still run, so only the
    // time-out ends the page.
    EXPECT_FALSE(f.page.enter()) << "no task without a wired adapter";
    EXPECT_TRUE(f.page.noWiredAdapter());
    NtwCheckView lonely =
        view(473, 422, 422, 422, 422, 10265, 10339, false, true, kButtonsBackOnly);
    lonely.linesVisible = false;
    EXPECT_EQ(f.page.view(), lonely);
    EXPECT_EQ(f.page.status(), kCheckRunning);

    // With 200 ms ticks (10 ticks make 2000 ms below) and a 600000 ms limit, 3000 ticks reach the
    // limit exactly without a box. The 3001st tick raises it.
    for (int i = 0; i < kCheckTimeOutMs / kCheckTickMs; ++i) {
        ASSERT_EQ(f.page.tick().kind, NtwCheckReaction::Kind::None) << "tick " << i;
    }
    EXPECT_EQ(f.page.elapsedMs(), 600000) << "ten minutes exactly is not yet too long";
    EXPECT_EQ(f.page.tick(), (NtwCheckReaction{NtwCheckReaction::Kind::Box, timeOutBox()}));
    EXPECT_EQ(f.page.status(), kCheckFailed);
    EXPECT_EQ(f.page.view().statusPicture, 466);
    // Step 1 is still under way when time runs out, so mark1 fails rather than the router step.
    EXPECT_EQ(f.page.view().mark1, 303) << "the adapter step failed, not the router step";
    EXPECT_FALSE(f.page.view().timerRunning);
    // Failing stops the timer, so later ticks return None and the box comes only once.
    EXPECT_EQ(f.page.tick().kind, NtwCheckReaction::Kind::None) << "one box only";
}

TEST(NtwCheckPage, TimeOutFailsTheStepUnderWay) {
    struct Case {
        const char *name;
        bool step1Passed;
        NtwCheckView expected;
    };
    for (const Case &c :
         {Case{"adapter step", false, kStep1Failed}, Case{"router step", true, kStep2Failed}}) {
        SCOPED_TRACE(c.name);
        CheckFixture f;
        f.page.enter();
        if (c.step1Passed) {
            f.notify(tasks::kNotifyCheckStep, 1, 1);
        }
        NtwCheckReaction last;
        // The <= bound gives one tick more than the limit, so the last tick is the one that raises
        // the Stop box.
        for (int i = 0; i <= kCheckTimeOutMs / kCheckTickMs; ++i) {
            last = f.page.tick();
        }
        EXPECT_EQ(last.kind, NtwCheckReaction::Kind::Box);
        EXPECT_EQ(last.box.icon, BoxIcon::Stop);
        EXPECT_EQ(f.page.view(), c.expected);
    }
}

TEST(NtwCheckPage, CompletedCheckStopsTheClock) {
    CheckFixture f;
    f.page.enter();
    for (int i = 0; i < 10; ++i) {
        f.page.tick();
    }
    EXPECT_EQ(f.page.elapsedMs(), 2000);
    f.notify(tasks::kNotifyCheckStep, 1, 1);
    f.notify(tasks::kNotifyCheckStep, 1, 2);
    // Completing the check resets elapsed time to 0 and stops the timer.
    EXPECT_EQ(f.page.elapsedMs(), 0);
    EXPECT_EQ(f.page.tick().kind, NtwCheckReaction::Kind::None);
    EXPECT_EQ(f.page.elapsedMs(), 0) << "a stopped timer does not tick";
}

TEST(NtwCheckPage, NextBackAndEnter) {
    struct Case {
        const char *name;
        // Each entry is replayed as a step result: +1 sends wParam 1 for step 1, and -2 sends
        // wParam 0 for step 2.
        std::vector<int> steps; // +n passes step n, -n fails it
        bool cableGuide;
        bool enterIsNext, nextMoves;
        std::optional<int32_t> previous;
    };
    const Case cases[] = {
        {"running", {}, false, false, true, std::nullopt},
        {"completed", {1, 2}, true, true, true, std::nullopt},
        {"failed, cable guide", {1, -2}, true, false, false, engine::kPageLed},
        {"failed, no cable guide", {-1}, false, false, false, engine::kPageWelcome},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is run once through Next and once through Back. Back resets the page whatever
        // it returns, while Next on a failed check leaves the page as it is.
        for (bool viaBack : {false, true}) {
            CheckFixture f;
            f.page.enter();
            for (int s : c.steps) {
                f.notify(tasks::kNotifyCheckStep, s > 0 ? 1 : 0, s > 0 ? s : -s);
            }
            EXPECT_EQ(f.page.enterActsAsNext(), c.enterIsNext);
            const int tablesBefore = f.pc.tablesTaken;
            bool moves = true;
            if (viaBack) {
                EXPECT_EQ(f.page.back(c.cableGuide), c.previous);
            } else {
                moves = f.page.next();
                EXPECT_EQ(moves, c.nextMoves);
            }
            if (!moves) {
                EXPECT_EQ(f.page.status(), kCheckFailed) << "a failed page stays as it is";
                EXPECT_EQ(f.pc.tablesTaken, tablesBefore);
                continue;
            }
            EXPECT_EQ(f.page.status(), kCheckIdle);
            // The reset reads the adapter table exactly once.
            EXPECT_EQ(f.pc.tablesTaken, tablesBefore + 1) << "the reset reads the table again";
            EXPECT_EQ(f.page.view().statusPicture, 398);
            EXPECT_EQ(f.page.view().mark1, 422);
            EXPECT_EQ(f.page.view().icon1, 478);
            EXPECT_FALSE(f.page.view().timerRunning);
            EXPECT_EQ(f.page.view().buttonState, kButtonsAllOn);
        }
    }
}

TEST(NtwCheckPage, EveryEntryRunsTheCheckAfresh) {
    CheckFixture f;
    f.page.enter();
    f.notify(tasks::kNotifyCheckStep, 1, 1);
    f.notify(tasks::kNotifyCheckStep, 1, 2);
    ASSERT_TRUE(f.page.next());
    // After a completed check and Next, entering again restarts the check with the running view,
    // though currentStep still says 2.
    EXPECT_TRUE(f.page.enter());
    EXPECT_EQ(f.page.view(), kRunning);
    EXPECT_EQ(f.page.currentStep(), 2) << "the reset keeps the last step shown";

    // Hiding the page stops the animation and hides it.
    f.page.hidden();
    EXPECT_FALSE(f.page.view().animationShown);
    EXPECT_FALSE(f.page.view().animationRunning);
}

// ---- Connection type page ----

TEST(CntTypePage, PreselectsTheRoutersType) {
    struct Case {
        int32_t routerType;
        int32_t selection;
        int overlay;
    };
    // Router types 0, 1 and 2 preselect themselves with their own overlays. 3, -1 and 8 all fall
    // to selection 2 with overlay 476.
    for (const Case &c : {Case{0, 0, 475}, Case{1, 1, 474}, Case{2, 2, 476}, Case{3, 2, 476},
                          Case{-1, 2, 476}, Case{8, 2, 476}}) {
        SCOPED_TRACE(c.routerType);
        CntTypeLogic page;
        BasicInfo read{};
        read.connType = c.routerType;
        page.enter(read);
        EXPECT_EQ(page.selection(), c.selection);
        EXPECT_EQ(page.overlay(), c.overlay);
        EXPECT_FALSE(page.reload());
    }
}

// A choice made by the user survives Next and a later entry. Only Back sets reload, and the
// following entry then takes the router's type again (1, which is kCntStaticIp).
TEST(CntTypePage, UsersChoiceStaysUntilBack) {
    CntTypeLogic page;
    BasicInfo read{};
    read.connType = 1;
    BasicInfo work{};
    tasks::AdapterState adapters;
    const DetectSwitches switches;

    page.enter(read);
    page.choose(kCntDynamicIp);
    page.next(work, switches);
    page.enter(read); // forward again, e.g. after the wizard restarted later
    EXPECT_EQ(page.selection(), kCntDynamicIp) << "the choice outlives moves forward";

    page.back(adapters, switches, nullptr);
    EXPECT_TRUE(page.reload());
    page.enter(read);
    EXPECT_EQ(page.selection(), kCntStaticIp) << "after Back the router's type shows again";
}

TEST(CntTypePage, NextWritesTheChoiceAndPicksThePage) {
    struct Case {
        const char *name;
        int32_t choice;
        bool macClone, wireless;
        int32_t page;
    };
    // Static and PPPoE go to their own pages. Dynamic goes to MAC clone when that switch is on,
    // and otherwise to the SSID page when wireless is on; MAC clone wins when both are on.
    const Case cases[] = {
        {"static", kCntStaticIp, true, true, engine::kPageStcIp},
        {"PPPoE", kCntPppoe, true, true, engine::kPagePppoe},
        {"dynamic, MAC clone", kCntDynamicIp, true, true, engine::kPageMacClone},
        {"dynamic, wireless", kCntDynamicIp, false, true, engine::kPageSsid},
        {"dynamic, neither", kCntDynamicIp, false, false, engine::kPageCfgSubmit},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CntTypeLogic page;
        BasicInfo read{};
        page.enter(read);
        page.choose(c.choice);
        BasicInfo work{};
        // work.connType starts at 9, so the check shows next overwrites it with the choice.
        work.connType = 9;
        DetectSwitches switches;
        switches.macClone = c.macClone;
        switches.wireless = c.wireless;
        EXPECT_EQ(page.next(work, switches), c.page);
        EXPECT_EQ(work.connType, c.choice);
    }
}

TEST(CntTypePage, BackStartsTheAdaptersOver) {
    struct Case {
        const char *name;
        bool adapterCheck, cableGuide;
        int32_t previous;
    };
    const Case cases[] = {
        {"adapter check, cable guide", true, true, engine::kPageLed},
        {"adapter check only", true, false, engine::kPageWelcome},
        {"neither", false, false, engine::kPageWelcome},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tasks::AdapterState adapters;
        // Both copies are marked, so the test can see which ones Back overwrites.
        std::strcpy(adapters.selected[0].description, "router found here");
        std::strcpy(adapters.selected[1].description, "router found here");
        FakePc pc;
        pc.adapters = {kWlan, kWired};
        DetectSwitches switches;
        switches.adapterCheck = c.adapterCheck;
        switches.cableGuide = c.cableGuide;
        CntTypeLogic page;
        // The LED page comes back only with both the adapter check and the cable guide; the other
        // two cases go back to the welcome page.
        EXPECT_EQ(page.back(adapters, switches, pc.taker()), c.previous);
        // With the adapter check on, Back reads a fresh table into currentTable. It clears
        // selected[0] and puts the first entry into selected[1], even though that entry is
        // wireless. Without the check, nothing is read and the marks stay.
        if (c.adapterCheck) {
            EXPECT_EQ(pc.tablesTaken, 1);
            EXPECT_EQ(adapters.currentTable.count, 2);
            EXPECT_EQ(adapters.selected[0].description[0], '\0');
            EXPECT_STREQ(adapters.selected[1].description, "Wireless wlan0")
                << "the first entry, as the welcome page takes it";
        } else {
            EXPECT_EQ(pc.tablesTaken, 0);
            EXPECT_STREQ(adapters.selected[1].description, "router found here");
        }
    }
}

} // namespace
} // namespace orvane::detect
