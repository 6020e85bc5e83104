// The network check with the real access library, plug-in and codec against
// routersim. Each test runs in network namespaces of its own: the PC side
// holds the cables; the router sits in a namespace behind one of them, so the
// broadcast leaves through a real adapter and the answer comes back through
// it. Only the host address step's system configuration is left out (it
// could reach for the machine's network manager): the PC's adapters hold
// their addresses already, and AssignPcIpAddr is replaced by a stand-in.
#include "router_behind_cable.h"
#include "sim_support.h"
#include "task_fixtures.h"

#include "netns.h"
#include "session_log.h"
#include "zrai_api.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvane::tasks {
namespace {

namespace fs = std::filesystem;
using testing::isolated;
using testing::libraryApi;
using testing::Note;
using testing::readAll;
using testing::RecordingPage;
using testing::RouterBehindCable;
using testing::TestClock;
using testing::waitFor;
using Notes = std::vector<Note>;

// The login from which CheckRun derives the default key, with an empty password. Tests that start
// routersim with --login give the router another login, so this key is refused and the page is
// asked for logins.
constexpr char kFactoryLogin[] = "pakorvintelum";
// The notes every run that gets past the host address step sends first. The tests append each
// case's ending to them.
const Notes kHostAddressDone = {{9300, 1, 0}, {9301, 1, 1}};
// The whole sequence expected from a check against a healthy router that accepts the default key.
const Notes kDone = {{9300, 1, 0}, {9301, 1, 1}, {9301, 1, 2}, {5162, 0, 11}};

// a is taken by value, so the result is a copy with b appended and the shared constants are left
// untouched.
Notes concat(Notes a, const Notes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Everything one task run needs. The page is given a pointer to the context, so the context must
// outlive the page; the unique_ptr keeps the context's address fixed even if the CheckRun is
// moved.
struct CheckRun {
    std::unique_ptr<RouterContext> context;
    std::shared_ptr<RecordingPage> page;
    TaskSettings settings;

    explicit CheckRun(RouterApi api = libraryApi(),
                      std::shared_ptr<Clock> clock = std::make_shared<TestClock>(40, 40)) {
        context = std::make_unique<RouterContext>(std::move(api), std::move(clock));
        page = std::make_shared<RecordingPage>(context.get());
        settings.defaultKey = deriveProtocolKey(kFactoryLogin, "");
        settings.macClone = true;
        settings.wireless = true;
    }

    // Runs the whole network check; the expectations straight after each call rely on it having
    // ended.
    void check() { NetworkCheckTask(*context, settings, page); }

    // What every ending must leave: no session, no plug-in, no heartbeat.
    void expectClosedAfterCleanup() {
        // Cleanup runs first, so the three checks hold for every ending, including a success that
        // left the session open.
        CleanupTask(*context, *page);
        EXPECT_EQ(IsNetWorkInit(), 0);
        EXPECT_EQ(IsLibraryLoaded(), 0);
        EXPECT_FALSE(context->heartbeatRunning());
    }
};

TEST(NetworkCheckSim, MainPathReadsTheRouter) {
    isolated([] {
        RouterBehindCable router;
        ASSERT_TRUE(router.startRouterSim("pc0"));
        CheckRun run;
        run.check();
        // On failure, the simulator's log is printed beside the mismatch.
        EXPECT_EQ(run.page->sentByTask(), kDone) << router.log();
        RouterData &d = run.context->data();
        EXPECT_EQ(d.lanStatus.lanIp, testing::ipValue("192.168.2.1"));
        EXPECT_STREQ(d.wanMac, "00-1A-2B-3C-4D-5E");
        EXPECT_STREQ(d.factoryMac, "00-1A-2B-3C-4D-5E");
        EXPECT_EQ(d.basicRead.connType, CONN_TYPE_DYNAMIC_IP);
        EXPECT_EQ(d.basicWork.dynMtu, 1500);
        EXPECT_STREQ(d.wlsWork.ssid, "Orvane");
        EXPECT_EQ(d.physicalLink, 1);
        EXPECT_EQ(d.savedRouterId, 0x00030101u);
        // The router sits behind pc0, and the check must have recorded that adapter in its
        // selection.
        EXPECT_STREQ(run.context->adapters().selected[1].adapterName, "pc0");
        // Unlike a failed check, a successful one leaves the session and heartbeat running, and
        // only cleanup ends them.
        EXPECT_EQ(IsNetWorkInit(), 1) << "the session stays open for the next pages";
        EXPECT_TRUE(run.context->heartbeatRunning());
        run.expectClosedAfterCleanup();
        // After cleanup, the simulator's log must show the end of configuration, proving that the
        // closing step reached the router.
        EXPECT_NE(router.log().find("end of configuration"), std::string::npos) << router.log();
    });
}

TEST(NetworkCheckSim, RouterRefusingTheFactoryLogin) {
    struct Case {
        const char *name;
        std::vector<RecordingPage::Login> logins;
        Notes expected;
    };
    const RecordingPage::Login wrong{"admin", "nope"};
    const RecordingPage::Login right{"admin", "letmein"};
    // In the first case the router accepts the third login typed, so the run ends like a success
    // after three extra notes. In the second case all three are wrong, and the run ends with a
    // different pair of notes and no success note.
    const Case cases[] = {
        {"right login in the third box",
         {wrong, wrong, right},
         concat(kHostAddressDone,
                {{9312, 0, 0}, {9312, 0, 0}, {9312, 0, 0}, {9301, 1, 2}, {5162, 0, 11}})},
        {"a fourth refusal",
         {wrong, wrong, wrong},
         concat(kHostAddressDone,
                {{9312, 0, 0}, {9312, 0, 0}, {9312, 0, 0}, {9324, 0, 0}, {9301, 0, 2}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        isolated([&c] {
            RouterBehindCable router;
            // The router accepts only admin:letmein, so the factory default key fails and the task
            // must ask the page for logins.
            ASSERT_TRUE(router.startRouterSim("pc0", {"--login", "admin:letmein"}));
            CheckRun run;
            // The login answers the page hands back, in order.
            run.page->answerLoginWith(c.logins);
            run.check();
            EXPECT_EQ(run.page->sentByTask(), c.expected);
            // The session stays open only when the run ended with 5162, the last note of a
            // success.
            EXPECT_EQ(IsNetWorkInit(), c.expected.back().message == 5162 ? 1 : 0);
            run.expectClosedAfterCleanup();
        });
    }
}

TEST(NetworkCheckSim, RouterBehindTheSecondOfTwoCables) {
    isolated([] {
        // The first cable leads nowhere; its far end stays here without an address.
        ASSERT_TRUE(test_support::addVethPair("a0", "a1"));
        ASSERT_EQ(test_support::runProgram({"ip", "addr", "add", "192.168.3.100/24", "dev", "a0"}),
                  0);
        RouterBehindCable router;
        ASSERT_TRUE(router.startRouterSim("pc0"));
        CheckRun run;
        run.check();
        EXPECT_EQ(run.page->sentByTask(), kDone);
        const AdapterState &adapters = run.context->adapters();
        // Returns the index of the named adapter in the current table, or -1 when absent.
        auto position = [&adapters](const char *name) {
            for (int i = 0; i < adapters.currentTable.count; ++i) {
                if (std::strcmp(adapters.currentTable.entries[i].adapterName, name) == 0) {
                    return i;
                }
            }
            return -1;
        };
        ASSERT_GE(position("a0"), 0);
        // Because a0 comes before pc0, the check must try the dead cable first and then move on.
        // Both selected slots must end up on pc0.
        EXPECT_LT(position("a0"), position("pc0")) << "the cable without router is tried first";
        EXPECT_STREQ(adapters.selected[0].adapterName, "pc0");
        EXPECT_STREQ(adapters.selected[1].adapterName, "pc0");
        run.expectClosedAfterCleanup();
    });
}

TEST(NetworkCheckSim, WanLinkDown) {
    struct Case {
        const char *name;
        bool dslStyleA;
    };
    // The simulator reports the WAN port down. Without DslStyleA one reading is enough to give up,
    // while with it the task keeps reading at least 30 times. The heartbeat must run between those
    // readings.
    for (const Case &c : {Case{"one reading without DslStyleA", false},
                          Case{"30 readings with DslStyleA, heartbeat beside them", true}}) {
        SCOPED_TRACE(c.name);
        isolated([&c] {
            RouterBehindCable router;
            ASSERT_TRUE(router.startRouterSim("pc0", {"--ph-link", "down"}));
            // Pauses of milliseconds, so the heartbeat comes between the readings.
            CheckRun run(libraryApi(), std::make_shared<TestClock>(1000, 20));
            run.settings.dslStyleA = c.dslStyleA;
            run.check();
            // Both variants end with the same two notes after the host address notes.
            EXPECT_EQ(run.page->sentByTask(),
                      concat(kHostAddressDone, {{9311, 0, 0}, {9301, 0, 2}}));
            size_t readings = 0;
            const std::string log = router.log();
            // Counts "wan_ph_link" in the simulator log, searching from one past each hit, as the
            // number of link readings the router received.
            for (size_t at = log.find("wan_ph_link"); at != std::string::npos;
                 at = log.find("wan_ph_link", at + 1)) {
                ++readings;
            }
            EXPECT_GE(readings, c.dslStyleA ? 30u : 1u);
            if (c.dslStyleA) {
                EXPECT_GT(run.page->count(kNotifyHeartbeat), 0);
            }
            EXPECT_EQ(IsNetWorkInit(), 0) << "a failed check closes the session";
            EXPECT_FALSE(run.context->heartbeatRunning());
        });
    }
}

TEST(NetworkCheckSim, BadRouters) {
    struct Case {
        const char *name;
        std::function<bool(RouterBehindCable &)> start;
        // Called before the LAN status read, with the router.
        bool freezeBeforeRead;
        Notes end;
    };
    // The first three cases share one ending, while the router that goes silent after being found
    // ends with a different first note. Every case must also finish within 20 seconds and leave no
    // session, plug-in or heartbeat.
    const Case cases[] = {
        {"no router on the cable",
         [](RouterBehindCable &r) {
             // The router side is a process that only pauses: the cable has an address behind it,
             // but nothing ever answers.
             return r.start(
                 "pc0", "192.168.2.100", [] { ::pause(); }, false);
         },
         false,
         {{9289, 0, 0}, {9301, 0, 2}}},
        {"a router that answers garbage",
         [](RouterBehindCable &r) {
             // Answers up to 1000 datagrams on this port with a reply of the same length whose
             // bytes are scrambled by a fixed formula. It stops on a receive error.
             return r.start("pc0", "192.168.2.100", [] {
                 const int fd = socket(AF_INET, SOCK_DGRAM, 0);
                 sockaddr_in at{};
                 at.sin_family = AF_INET;
                 at.sin_port = htons(1040);
                 bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at);
                 unsigned char buffer[2048];
                 for (int i = 0; i < 1000; ++i) {
                     sockaddr_in from{};
                     socklen_t length = sizeof from;
                     const ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0,
                                                reinterpret_cast<sockaddr *>(&from), &length);
                     if (n <= 0) {
                         break;
                     }
                     for (ssize_t k = 0; k < n; ++k) {
                         buffer[k] = static_cast<unsigned char>(buffer[k] * 31 + k);
                     }
                     sendto(fd, buffer, static_cast<size_t>(n), 0,
                            reinterpret_cast<sockaddr *>(&from), length);
                 }
             });
         },
         false,
         {{9289, 0, 0}, {9301, 0, 2}}},
        {"replies that never come",
         [](RouterBehindCable &r) {
             // The simulator drops every reply it would send.
             return r.startRouterSim("pc0", {"--loss-out", "100"});
         },
         false,
         {{9289, 0, 0}, {9301, 0, 2}}},
        {"the router goes silent after it was found",
         [](RouterBehindCable &r) { return r.startRouterSim("pc0"); },
         true,
         {{9290, 0, 0}, {9301, 0, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        isolated([&c] {
            RouterBehindCable router;
            ASSERT_TRUE(c.start(router));
            RouterApi api = libraryApi();
            if (c.freezeBeforeRead) {
                // The LAN status read first freezes the router, then makes the real call, so the
                // router was found but stops answering exactly at this step. router outlives run
                // inside the body, so capturing it by reference holds.
                api.getLanStatus = [&router](LanStatus *status, int32_t timeoutMs) {
                    router.freeze();
                    return GetLanStatus(status, timeoutMs);
                };
            }
            CheckRun run(api);
            // The 20-second bound turns a missing timeout into a test failure rather than a
            // stalled suite.
            const auto start = std::chrono::steady_clock::now();
            run.check();
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20))
                << "something hung";
            EXPECT_EQ(run.page->sentByTask(), concat(kHostAddressDone, c.end));
            EXPECT_EQ(IsNetWorkInit(), 0);
            EXPECT_EQ(IsLibraryLoaded(), 0);
            EXPECT_FALSE(run.context->heartbeatRunning());
            router.stop();
        });
    }
}

// After a login box and a full read, the log holds none of the secrets: the
// typed login, the key derived from it, the router's PPPoE password and its
// wireless key.
TEST(NetworkCheckSim, SessionLogHoldsNoSecret) {
    // The router is first given a PPPoE password and a wireless key through the library directly,
    // with the key of the login it accepts. Then the session and plug-in are closed, so the task
    // starts from nothing while the session log is open.
    isolated([] {
        const std::string user = "typist-Alva";
        const std::string password = "Pw-7hq2Lk";
        const std::string pppoePassword = "ppp-Zx81Q";
        const std::string wirelessKey = "wlan-Secret-4711";
        RouterBehindCable router;
        ASSERT_TRUE(router.startRouterSim("pc0", {"--login", user + ":" + password}));

        // The router's settings get their secrets first, behind the test's back.
        const ProtocolKey key = deriveProtocolKey(user, password);
        // The library calls run in order: key, session, router id, plug-in list, product search,
        // plug-in load, and only then reads and writes of settings.
        ASSERT_EQ(SetEncryptKey(key.data(), kProtocolKeySize), 1);
        ASSERT_EQ(NetWorkInit(testing::ipValue("192.168.2.100"), htons(kLocalPort)), 1);
        uint32_t product = 0;
        ASSERT_EQ(GetRouterID(&product, 500), 1);
        ASSERT_EQ(InitDllInfos(), 1);
        ASSERT_EQ(SearchSupportedProID(), 1);
        ASSERT_EQ(LoadLibraryByCommID(3), 1);
        BasicInfo basic{};
        ASSERT_EQ(GetBasicInfo(1, &basic, 500), 1);
        // PPPoE is selected so the PPP user and password are part of the settings the task reads
        // back.
        basic.connType = CONN_TYPE_PPPOE;
        std::snprintf(basic.pppUser, sizeof basic.pppUser, "someone@isp");
        std::snprintf(basic.pppPassword, sizeof basic.pppPassword, "%s", pppoePassword.c_str());
        ASSERT_EQ(SetBasicInfo(1, &basic, 500), 1);
        WlsBasicInfo wls{};
        ASSERT_EQ(GetWlsBasicInfo(1, &wls, 500), 1);
        wls.secType = SEC_TYPE_WPA_PSK;
        wls.wpaVersion = 2;
        std::snprintf(wls.pskSecret, sizeof wls.pskSecret, "%s", wirelessKey.c_str());
        ASSERT_EQ(SetWlsBasicInfo(1, &wls, 500), 1);
        NetWorkClean();
        UnloadLibrary();

        // A private temporary folder for the log, removed at the end.
        char folder[] = "/tmp/orvane-tasks-log-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        const fs::path file = fs::path(folder) / "orvane.log";
        ASSERT_TRUE(openSessionLog(file));
        CheckRun run;
        // Answers the single login box with the router's login; the expected notes contain one
        // 9312 for it.
        run.page->answerLoginWith({{user, password}});
        run.check();
        run.expectClosedAfterCleanup();
        closeSessionLog();

        EXPECT_EQ(run.page->sentByTask(),
                  concat(kHostAddressDone, {{9312, 0, 0}, {9301, 1, 2}, {5162, 0, 11}}));
        EXPECT_STREQ(run.context->data().basicRead.pppPassword, pppoePassword.c_str())
            << "the read must have brought the secrets into the wizard";
        EXPECT_STREQ(run.context->data().wlsRead.pskSecret, wirelessKey.c_str());

        // The log must show the reads and notifications, so an empty or missing log cannot pass
        // the secret checks below.
        const std::string text = readAll(file);
        EXPECT_NE(text.find("router GetWlsBasicInfo -> 1"), std::string::npos) << text;
        EXPECT_NE(text.find("notify sent 9312"), std::string::npos);
        // The derived key in lowercase and uppercase hex, plus its first eight hex digits, catch a
        // key written out in either case or only in part.
        std::string hexLower;
        std::string hexUpper;
        for (unsigned char b : key) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", b);
            hexLower += two;
            std::snprintf(two, sizeof two, "%02X", b);
            hexUpper += two;
        }
        // The PPPoE user name "someone@isp" set above is checked alongside the secrets.
        for (const std::string &secret :
             {user, password, pppoePassword, wirelessKey, hexLower, hexUpper, hexLower.substr(0, 8),
              std::string("someone@isp")}) {
            EXPECT_EQ(text.find(secret), std::string::npos) << "the log holds " << secret;
        }
        fs::remove_all(folder);
    });
}

} // namespace
} // namespace orvane::tasks
