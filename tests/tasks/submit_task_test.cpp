// The submit against a scripted router that a network check has just found:
// every call with its arguments, every notification in its order, per path;
// the writes that the switches leave out, the router that comes back as
// another, the WAN link that needs a connect or never comes up, the Internet
// check, a key refused between two writes, a PC whose address changed, and
// an ending wizard.
#include "task_fixtures.h"

#include "restore_task.h"
#include "session_log.h"
#include "submit_task.h"

#include <algorithm>

namespace orvane::tasks {
namespace {

using testing::Note;
using testing::RecordingPage;
using testing::ScriptedRouter;

using Calls = std::vector<std::string>;
using Notes = std::vector<Note>;

// Each entry in Calls is one call as the scripted router records it: name, then arguments.
constexpr char kCloneMac[] = "00-11-22-33-44-55";
// Stage 1's writes, in order, when both the MAC clone and the wireless switches are on.
const Calls kWrites = {"CloneMacAddr 1 00-11-22-33-44-55 8000", "SetBasicInfo 1 8000",
                       "SetWlsBasicInfo 1 8000", "RouterSave 5000"};
// How the session is taken down: end of configuration, network clean-up, plug-in unloaded.
const Calls kClose = {"SetConfigEnd 8000", "NetWorkClean", "UnloadLibrary"};
// How a session is opened again: network at the PC's address, router identified, plug-in found and
// loaded.
const Calls kOpen = {"NetWorkInit 192.168.2.100:61000", "GetRouterID 8000", "InitDllInfos",
                     "SearchSupportedProID", "LoadLibraryByCommID 3"};
// Each stage ends with a 9307 note whose third value is the stage, 1 or 2, and whose second value
// is 1 on success and 0 on failure, as the cases below pair them.
const Notes kStage1Done = {{9320, 1, 0}, {9322, 1, 0}, {9307, 1, 1}};
const Notes kStage2Done = {{9323, 1, 0}, {9326, 1, 2}, {9307, 1, 2}};
const Notes kStage1Failed = {{9325, 0, 1}, {9307, 0, 1}};
const Notes kStage2Failed = {{9323, 0, 0}, {9307, 0, 2}};

// Concatenates the parts in the order given, so expected call lists can be built from the named
// pieces above.
template <typename T>
std::vector<T> join(std::initializer_list<std::vector<T>> parts) {
    std::vector<T> all;
    for (const auto &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Counts the entries that start with prefix, so "GetRouterID" matches both "GetRouterID 8000" and
// "GetRouterID 3000".
int count(const Calls &calls, const std::string &prefix) {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&prefix](const auto &c) { return c.rfind(prefix, 0) == 0; }));
}

class Submit : public ::testing::Test {
protected:
    // The router's accepted key lets the network check log in without a login box; the three
    // domains are what the Internet check pings.
    Submit() {
        setSessionLogToStandardError(false);
        settings.defaultKey = router->acceptedKey;
        settings.macClone = true;
        settings.wireless = true;
        settings.domains = {"one.example", "two.example", "three.example"};
    }

    // The state a successful network check leaves: session open, plug-in
    // loaded, router identified, heartbeat running; then the user's choices.
    void routerFound(const RouterApi &api) {
        // Each call builds a new context, so every test and every case starts from a fresh
        // session.
        context = std::make_unique<RouterContext>(api, std::make_shared<testing::ShortPauses>());
        page = std::make_shared<RecordingPage>(context.get());
        NetworkCheckTask(*context, settings, page);
        // If the check does not end with {5162, 0, 11}, or the heartbeat is not running, the
        // submit would start from some other state, so the test stops here.
        ASSERT_EQ(page->sentByTask().back(), (Note{5162, 0, 11}));
        ASSERT_TRUE(context->heartbeatRunning());
        RouterData &data = context->data();
        data.basicWork.connType = CONN_TYPE_PPPOE;
        std::snprintf(data.basicWork.pppUser, sizeof data.basicWork.pppUser, "someone@isp");
        std::snprintf(data.wlsWork.ssid, sizeof data.wlsWork.ssid, "Chosen");
        std::snprintf(data.cloneMac, sizeof data.cloneMac, "%s", kCloneMac);
        // Clearing the calls and replacing the page leaves only the submit's calls and notes to
        // compare.
        router->clearCalls();
        page = std::make_shared<RecordingPage>(context.get());
    }
    void routerFound() { routerFound(router->api()); }

    void submit() { SubmitTask(*context, settings, page); }
    Notes notes() { return page->sentByTask(); }

    std::unique_ptr<ScriptedRouter> router = std::make_unique<ScriptedRouter>();
    TaskSettings settings;
    std::unique_ptr<RouterContext> context;
    std::shared_ptr<RecordingPage> page;
};

// Writes, save, reboot, one identification, one link reading that is up, then the end of
// configuration; after all this the session and the heartbeat are still running.
TEST_F(Submit, MainPathWritesSavesRebootsAndVerifies) {
    routerFound();
    submit();
    EXPECT_EQ(router->calls(),
              join<std::string>({kWrites,
                                 {"RouterReboot 5000", "GetRouterID 8000",
                                  "GetLogicLinkStatus 1 8000", "SetConfigEnd 8000"}}));
    EXPECT_EQ(notes(), join<Note>({kStage1Done, kStage2Done}));
    EXPECT_EQ(router->writtenBasic.connType, CONN_TYPE_PPPOE);
    EXPECT_STREQ(router->writtenBasic.pppUser, "someone@isp");
    EXPECT_STREQ(router->writtenWireless.ssid, "Chosen");
    EXPECT_EQ(router->clonedMac, kCloneMac);
    EXPECT_TRUE(router->sessionOpen()) << "the session stays for the next pages";
    EXPECT_TRUE(context->heartbeatRunning()) << "started again after stage 1";
}

// An empty clone address drops CloneMacAddr even with the switch on; reboot 0 drops RouterReboot
// and its {9320, 1, 0} note, but the router is still identified before the link reading.
TEST_F(Submit, WritesAndRebootFollowTheSwitches) {
    struct Case {
        const char *name;
        bool macClone, wireless;
        const char *cloneMac;
        int32_t reboot;
        Calls calls;
        Notes notes;
    };
    const Calls rest = {"RouterReboot 5000", "GetRouterID 8000", "GetLogicLinkStatus 1 8000",
                        "SetConfigEnd 8000"};
    const Case cases[] = {
        {"MAC page never visited: no empty clone address", true, true, "", 1,
         join<std::string>(
             {{"SetBasicInfo 1 8000", "SetWlsBasicInfo 1 8000", "RouterSave 5000"}, rest}),
         join<Note>({kStage1Done, kStage2Done})},
        {"no MAC clone switch", false, true, kCloneMac, 1,
         join<std::string>(
             {{"SetBasicInfo 1 8000", "SetWlsBasicInfo 1 8000", "RouterSave 5000"}, rest}),
         join<Note>({kStage1Done, kStage2Done})},
        {"no wireless switch", true, false, kCloneMac, 1,
         join<std::string>(
             {{"CloneMacAddr 1 00-11-22-33-44-55 8000", "SetBasicInfo 1 8000", "RouterSave 5000"},
              rest}),
         join<Note>({kStage1Done, kStage2Done})},
        {"Reboot 0: identified at once, no reboot", true, true, kCloneMac, 0,
         join<std::string>(
             {kWrites, {"GetRouterID 8000", "GetLogicLinkStatus 1 8000", "SetConfigEnd 8000"}}),
         join<Note>({{{9322, 1, 0}, {9307, 1, 1}}, kStage2Done})},
    };
    // Settings carry over from case to case, but each case sets every field it varies before the
    // router is found.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        router = std::make_unique<ScriptedRouter>();
        settings.macClone = c.macClone;
        settings.wireless = c.wireless;
        settings.reboot = c.reboot;
        routerFound();
        // routerFound has just written kCloneMac, so the case's address must be written after it.
        std::snprintf(context->data().cloneMac, sizeof context->data().cloneMac, "%s", c.cloneMac);
        submit();
        EXPECT_EQ(router->calls(), c.calls);
        EXPECT_EQ(notes(), c.notes);
        // The context, built on the old router's api, is gone before the next case replaces that
        // router.
        context.reset();
    }
}

TEST_F(Submit, AnotherRouterAfterTheRebootFailsStage1) {
    struct Case {
        const char *name;
        bool newAddress; // the PC gets another address while the router reboots
    };
    for (const Case &c : {Case{"same address", false}, Case{"new address", true}}) {
        SCOPED_TRACE(c.name);
        router = std::make_unique<ScriptedRouter>();
        router->productAfterReboot = 0x00030102u;
        router->reachableFrom.insert("192.168.2.101");
        RouterApi api = router->api();
        ScriptedRouter *r = router.get();
        // Changes the PC's adapter address just before the reboot goes through; c stays valid
        // because the loop's case outlives each iteration.
        api.routerReboot = [r, reboot = api.routerReboot, &c](int32_t t) {
            if (c.newAddress) {
                std::snprintf(r->adapters[0].ipAddress, sizeof r->adapters[0].ipAddress,
                              "192.168.2.101");
            }
            return reboot(t);
        };
        routerFound(api);
        submit();
        const Calls calls = router->calls();
        // Twenty identifications that see the other product, plus one after the session is
        // reopened at the new address.
        EXPECT_EQ(count(calls, "GetRouterID"), 20 + (c.newAddress ? 1 : 0));
        EXPECT_EQ(count(calls, "NetWorkInit 192.168.2.101"), c.newAddress ? 1 : 0);
        EXPECT_EQ(count(calls, "GetLogicLinkStatus"), 0);
        EXPECT_EQ(notes(), join<Note>({{{9320, 1, 0}}, kStage1Failed}));
        context.reset();
    }
}

// After the three scripted down readings, the fourth reading counts as up; forty down readings are
// more than the 35 the submit takes, so it gives up with the link still down.
TEST_F(Submit, WanLinkGetsExactlyOneConnect) {
    struct Case {
        const char *name;
        std::deque<int32_t> readings;
        int expectedReadings;
        Notes end;
    };
    const Case cases[] = {
        {"up after the connect", {0, 0, 0}, 4, kStage2Done},
        {"down for all 35 readings", std::deque<int32_t>(40, 0), 35, kStage2Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        router = std::make_unique<ScriptedRouter>();
        router->logicReadings = c.readings;
        routerFound();
        submit();
        const Calls calls = router->calls();
        // The connect is sent exactly once, whether or not the link ever comes up.
        EXPECT_EQ(count(calls, "SetWanConn 1 1 8000"), 1);
        EXPECT_EQ(count(calls, "GetLogicLinkStatus 1 8000"), c.expectedReadings);
        EXPECT_EQ(notes(), join<Note>({kStage1Done, c.end}));
        // The session stays open only when stage 2 succeeds; a failed stage 2 closes it.
        EXPECT_EQ(router->sessionOpen(), c.end == kStage2Done);
        context.reset();
    }
}

TEST_F(Submit, InternetChecks) {
    struct Case {
        const char *name;
        int32_t inetCheck;
        bool dslStyleA;
        bool pingOpens;
        int32_t pingResult;
        Calls afterLink; // from the first stage 2 call on
        Notes end;
        DiagnosisVerdict verdict;
    };
    const Calls link = {"GetLogicLinkStatus 1 8000"};
    const Calls pingAll = {"ChkInitCheckInetByPing",
                           "ChkConnectInetByPing 5 one.example,two.example,three.example",
                           "ChkCleanCheckInetByPing 5"};
    // The failure's diagnosis: a ping of the router's LAN address, then a
    // session of its own for the router's side, closed again.
    const Calls pingRouter = {"ChkInitCheckInetByPing", "ChkConnectInetByPing 5 192.168.2.1",
                              "ChkCleanCheckInetByPing 5"};
    // When the ICMP socket cannot be opened, nothing is pinged and the clean-up gets -1 instead of
    // 5.
    const Calls noSocket = {"ChkInitCheckInetByPing", "ChkCleanCheckInetByPing -1"};
    // The diagnosis opens a session of its own, with 3000 where the submit's calls have 8000,
    // reads both link states and closes it again.
    const Calls diagnosisSession = {"NetWorkInit 192.168.2.100:61000",
                                    "GetRouterID 3000",
                                    "InitDllInfos",
                                    "SearchSupportedProID",
                                    "LoadLibraryByCommID 3",
                                    "GetPhLinkStatus 1 3000",
                                    "GetLogicLinkStatus 1 3000",
                                    "SetConfigEnd 8000",
                                    "NetWorkClean",
                                    "UnloadLibrary"};
    // With result 6 the router's address is as silent as the hosts, so the diagnosis stops after
    // pinging it; with result 3 it goes on with its own session and pings the hosts again, giving
    // HostsPing.
    const Case cases[] = {
        {"a host answers", 1, false, true, 0,
         join<std::string>({link, kClose, pingAll, kOpen, {"SetConfigEnd 8000"}}), kStage2Done,
         DiagnosisVerdict::None},
        // The scripted probe gives every walk the same result: the router's
        // address is as silent as the hosts.
        {"no host answers", 1, false, true, 6,
         join<std::string>({link, kClose, pingAll, pingRouter}), kStage2Failed,
         DiagnosisVerdict::RouterSilent},
        {"a host answers, but not cleanly", 1, false, true, 3,
         join<std::string>({link, kClose, pingAll, pingRouter, diagnosisSession, pingAll}),
         kStage2Failed, DiagnosisVerdict::HostsPing},
        {"no ICMP socket: the diagnosis cannot judge the pings", 1, false, false, 0,
         join<std::string>({link, kClose, noSocket, noSocket, diagnosisSession, noSocket}),
         kStage2Failed, DiagnosisVerdict::None},
        {"DslStyleA pings the first host before the link, whatever it answers", 0, true, true, 6,
         join<std::string>({kClose,
                            {"ChkInitCheckInetByPing", "ChkConnectInetByPing 5 one.example",
                             "ChkCleanCheckInetByPing 5"},
                            kOpen,
                            link,
                            {"SetConfigEnd 8000"}}),
         kStage2Done, DiagnosisVerdict::None},
    };
    // Each case gets a fresh router, and sets both the Internet check and DslStyleA, so nothing
    // leaks from the case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        router = std::make_unique<ScriptedRouter>();
        router->pingOpens = c.pingOpens;
        router->pingResult = c.pingResult;
        settings.inetCheck = c.inetCheck;
        settings.dslStyleA = c.dslStyleA;
        routerFound();
        submit();
        Calls calls = router->calls();
        // What comes after the re-identification of stage 1.
        const auto id = std::find(calls.begin(), calls.end(), "GetRouterID 8000");
        ASSERT_NE(id, calls.end());
        EXPECT_EQ(Calls(id + 1, calls.end()), c.afterLink);
        EXPECT_EQ(notes(), join<Note>({kStage1Done, c.end}));
        EXPECT_EQ(context->data().diagnosis, c.verdict);
        context.reset();
    }
}

// SetWlsBasicInfo is refused the given number of times; every refusal sends SetEncryptKey 8 and a
// login box, answered with three factory logins, so the first four calls are the same in both
// cases.
TEST_F(Submit, KeyRefusedBetweenTheWrites) {
    struct Case {
        const char *name;
        int refusals;
        Notes notes;
    };
    const Case cases[] = {
        {"the login box, then the write goes on", 1,
         join<Note>({{{9312, 0, 0}}, kStage1Done, kStage2Done})},
        {"a fourth refusal",
         4,
         {{9312, 0, 0}, {9312, 0, 0}, {9312, 0, 0}, {9324, 0, 0}, {9307, 0, 1}}},
    };
    // One refusal: the box, then the write goes through and both stages succeed. Four refusals:
    // three boxes, then 9324, and stage 1 fails before anything is saved.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        router = std::make_unique<ScriptedRouter>();
        router->failures["SetWlsBasicInfo"] = std::deque<int32_t>(c.refusals, kErrorKeyRefused);
        routerFound();
        page->answerLoginWith({{"factory", ""}, {"factory", ""}, {"factory", ""}});
        submit();
        const Calls calls = router->calls();
        EXPECT_EQ(Calls(calls.begin(), calls.begin() + 4),
                  (Calls{"CloneMacAddr 1 00-11-22-33-44-55 8000", "SetBasicInfo 1 8000",
                         "SetWlsBasicInfo 1 8000", "SetEncryptKey 8"}));
        // RouterSave only comes once the wireless write has gone through.
        EXPECT_EQ(count(calls, "RouterSave"), c.refusals == 1 ? 1 : 0);
        EXPECT_EQ(notes(), c.notes);
        context.reset();
    }
}

// The failing call decides which notes come: a write or the save fails with 9325, the reboot with
// {9320, 0, 0}, the link reading and the end of configuration in stage 2.
TEST_F(Submit, EachFailedStepSendsItsMessages) {
    struct Case {
        const char *call;
        Notes notes;
    };
    const Case cases[] = {
        {"SetBasicInfo", {{9325, 0, 0}, {9307, 0, 1}}},
        {"RouterSave", {{9325, 0, 0}, {9307, 0, 1}}},
        {"RouterReboot", {{9320, 0, 0}, {9307, 0, 1}}},
        {"GetLogicLinkStatus", join<Note>({kStage1Done, {{9323, 0, 0}, {9307, 0, 2}}})},
        {"SetConfigEnd", join<Note>({kStage1Done, {{9323, 1, 0}, {9326, 0, 0}, {9307, 0, 2}}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        router = std::make_unique<ScriptedRouter>();
        // A single scripted failure, so only the first call of that name fails, with code 3.
        router->failures[c.call] = {3};
        routerFound();
        submit();
        EXPECT_EQ(notes(), c.notes);
        EXPECT_FALSE(router->sessionOpen()) << "a failed operation closes the session";
        context.reset();
    }
}

// The PC's address is not the one the router was found on: it gets one
// again, and the router is searched anew before anything is written.
TEST_F(Submit, NewAddressBeforeTheWrites) {
    struct Case {
        const char *name;
        bool pluginLoads;
        Notes notes;
    };
    const Case cases[] = {
        {"router found again", true, join<Note>({kStage1Done, kStage2Done})},
        {"its plug-in does not load", false, {{9325, 0, 0}, {9307, 0, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        router = std::make_unique<ScriptedRouter>();
        router->reachableFrom.insert("192.168.2.77");
        routerFound();
        std::snprintf(router->adapters[0].ipAddress, sizeof router->adapters[0].ipAddress,
                      "192.168.2.77");
        if (!c.pluginLoads) {
            // A load result of 0 makes the search fail after the new session is open, so there is
            // no LAN status read and no write.
            router->failures["LoadLibraryByCommID"] = {0};
        }
        submit();
        const Calls calls = router->calls();
        const Calls search = {"AssignPcIpAddr 0 eth0 8000", "SetConfigEnd 8000", "NetWorkClean",
                              "UnloadLibrary", "NetWorkInit 192.168.2.77:61000"};
        ASSERT_GE(calls.size(), search.size());
        // The first five calls: a new address for the PC, the old session taken down, and a new
        // one opened at the new address.
        EXPECT_EQ(Calls(calls.begin(), calls.begin() + 5), search);
        EXPECT_EQ(count(calls, "GetLanStatus"), c.pluginLoads ? 1 : 0);
        EXPECT_EQ(count(calls, "SetBasicInfo"), c.pluginLoads ? 1 : 0);
        EXPECT_EQ(notes(), c.notes);
        context.reset();
    }
}

// With enableNtw at 0 no call reaches the router, yet both stages report success; there is no
// reboot note and no 9323.
TEST_F(Submit, DemonstrationTouchesNoNetwork) {
    settings.enableNtw = 0;
    context =
        std::make_unique<RouterContext>(router->api(), std::make_shared<testing::ShortPauses>());
    page = std::make_shared<RecordingPage>(context.get());
    submit();
    EXPECT_EQ(notes(), (Notes{{9322, 1, 0}, {9307, 1, 1}, {9326, 1, 2}, {9307, 1, 2}}));
    EXPECT_TRUE(router->calls().empty());
}

// The wizard ends while the page handles the reboot's report: the task stops
// there, calls the router no more and sends nothing more.
TEST_F(Submit, ClosingStopsTheTaskAtItsNextStep) {
    routerFound();
    // The page holds the task inside its 9320 notification, so the closing begins while the task
    // waits for the page.
    page->blockOn(9320);
    // The submit runs on a worker so that this thread can begin the closing while it is blocked.
    context->startWorker([this] { submit(); });
    ASSERT_TRUE(page->waitUntilBlocked());
    const size_t callsBefore = router->calls().size();
    context->beginClosing();
    page->release();
    // Waits for the worker to end so that the call and note counts are final.
    context->joinWorkers();
    EXPECT_EQ(router->calls().size(), callsBefore);
    EXPECT_EQ(notes(), (Notes{{9320, 1, 0}}));
}

// A restore after a submit that failed once it had written: what the check
// read goes back in the submit's order, with the WPA version turned back into
// the code a write takes, and only to the router that was read.
class Restore : public Submit {
protected:
    // Runs the restore with the context, settings and page that the submit left.
    void restore() { RestoreTask(*context, settings, page); }
};

TEST_F(Restore, WritesWhatWasReadBackToTheSameRouter) {
    // Forty down readings make stage 2 fail after stage 1 has written, so submitWrote is set for
    // the restore.
    router->logicReadings.assign(40, 0); // the WAN link never comes up
    routerFound();
    RouterData &data = context->data();
    std::snprintf(data.wlsRead.ssid, sizeof data.wlsRead.ssid, "Before");
    data.wlsRead.wpaVersion = 4; // WPA2 as a read reports it
    std::snprintf(data.wanMac, sizeof data.wanMac, "00-1A-2B-3C-4D-5E");
    submit();
    ASSERT_EQ(notes().back(), (Note{9307, 0, 2}));
    ASSERT_TRUE(data.submitWrote);
    router->clearCalls();
    page = std::make_shared<RecordingPage>(context.get());
    restore();
    // The restore opens a session, writes the read values in the submit's order, cloning the read
    // WAN MAC, then saves, reboots and closes, and clears submitWrote.
    EXPECT_EQ(router->calls(),
              join<std::string>({kOpen,
                                 {"CloneMacAddr 1 00-1A-2B-3C-4D-5E 8000", "SetBasicInfo 1 8000",
                                  "SetWlsBasicInfo 1 8000", "RouterSave 5000", "RouterReboot 5000"},
                                 kClose}));
    EXPECT_EQ(notes(), (Notes{{9340, 1, 0}}));
    EXPECT_STREQ(router->writtenWireless.ssid, "Before");
    EXPECT_EQ(router->writtenWireless.wpaVersion, 2) << "the read code 4 is WPA2, written as 2";
    EXPECT_EQ(router->clonedMac, "00-1A-2B-3C-4D-5E");
    EXPECT_FALSE(data.submitWrote);
}

TEST_F(Restore, AnotherRouterIsLeftAlone) {
    // The product changes at the reboot, so stage 1 fails, and the restore must write nothing to
    // this router.
    router->productAfterReboot = 0x00030102u;
    routerFound();
    submit();
    ASSERT_EQ(notes().back(), (Note{9307, 0, 1}));
    router->clearCalls();
    page = std::make_shared<RecordingPage>(context.get());
    restore();
    for (const char *write : {"CloneMacAddr", "SetBasicInfo", "SetWlsBasicInfo", "RouterSave"}) {
        EXPECT_EQ(count(router->calls(), write), 0) << write << " to a router that was not read";
    }
    // The only note is the restore's own failure, carrying kRestoreAnotherRouter.
    EXPECT_EQ(notes(), (Notes{{9340, 0, kRestoreAnotherRouter}}));
}

} // namespace
} // namespace orvane::tasks
