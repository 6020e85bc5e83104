// The submit with the real access library, plug-in, codec and ICMP probe
// against routersim behind a cable, in network namespaces of its own: after
// a network check has found the router, the user's choices are written,
// saved, the router reboots (for a short while) and comes back with them, the
// WAN link needs its connect, and the router's own address answers the pings.
// routersim's saved state then holds what was written, field by field, and
// the session log none of the secrets. And the paths where the router
// misbehaves, each with its notifications.
#include "router_behind_cable.h"
#include "sim_support.h"
#include "task_fixtures.h"

#include "session_log.h"
#include "submit_task.h"
#include "zrai_api.h"

#include <filesystem>
#include <sstream>

namespace orvane::tasks {
namespace {

namespace fs = std::filesystem;
using testing::Note;
using testing::RecordingPage;
using testing::RouterBehindCable;
using Notes = std::vector<Note>;

// The state file's line of a setting: "key index value" or "key value".
std::string stateLine(const std::string &state, const std::string &key, int index) {
    std::istringstream lines(state);
    const std::string prefix = key + " " + std::to_string(index) + " ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) == 0) {
            return line.substr(prefix.size());
        }
    }
    return "(missing)";
}

TEST(SubmitSim, SettingsSurviveTheRebootAndTheRouterIsVerified) {
    testing::isolated([] {
        RouterBehindCable router;
        ASSERT_TRUE(router.startRouterSim(
            "pc0", {"--reboot-time", "300", "--logic-link", "connect", "--connect-time", "50"}));
        RouterContext context(testing::libraryApi(), std::make_shared<testing::TestClock>(40, 40));
        auto page = std::make_shared<RecordingPage>(&context);
        TaskSettings settings;
        settings.defaultKey = deriveProtocolKey("pakorvintelum", "");
        settings.macClone = true;
        settings.wireless = true;
        NetworkCheckTask(context, settings, page);
        ASSERT_EQ(page->sentByTask().back(), (Note{5162, 0, 11})) << router.log();

        // The user's choices, secrets included.
        const std::string pppPassword = "ppp-Zx81Q";
        const std::string wirelessKey = "wlan-Secret-4711";
        RouterData &data = context.data();
        data.basicWork.connType = CONN_TYPE_PPPOE;
        data.basicWork.pppMtu = 1480;
        std::snprintf(data.basicWork.pppUser, sizeof data.basicWork.pppUser, "someone@isp");
        std::snprintf(data.basicWork.pppPassword, sizeof data.basicWork.pppPassword, "%s",
                      pppPassword.c_str());
        std::snprintf(data.wlsWork.ssid, sizeof data.wlsWork.ssid, "Submitted");
        data.wlsWork.secType = SEC_TYPE_WPA_PSK;
        data.wlsWork.wpaVersion = 2;
        std::snprintf(data.wlsWork.pskSecret, sizeof data.wlsWork.pskSecret, "%s",
                      wirelessKey.c_str());
        std::snprintf(data.cloneMac, sizeof data.cloneMac, "00-11-22-33-44-55");
        // The router's own address answers every echo request: nothing leaves
        // the namespaces.
        settings.inetCheck = 1;
        settings.domains = {"192.168.2.1", "192.168.2.1", "192.168.2.1"};

        char folder[] = "/tmp/orvane-submit-log-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        const fs::path logFile = fs::path(folder) / "orvane.log";
        ASSERT_TRUE(openSessionLog(logFile));
        page = std::make_shared<RecordingPage>(&context);
        SubmitTask(context, settings, page);
        closeSessionLog();

        const std::string log = router.log();
        EXPECT_EQ(page->sentByTask(), (Notes{{9320, 1, 0},
                                             {9322, 1, 0},
                                             {9307, 1, 1},
                                             {9323, 1, 0},
                                             {9326, 1, 2},
                                             {9307, 1, 2}}))
            << log;
        EXPECT_NE(log.find("back from reboot with the saved settings"), std::string::npos) << log;
        EXPECT_EQ(IsNetWorkInit(), 1) << "the session stays for the next pages";

        const std::string state = router.savedState();
        const std::pair<const char *, std::string> fields[] = {
            {"wan_typ", "2"},
            {"wan_ppp_mtu", "1480"},
            {"wan_ppp_usr", "someone@isp"},
            {"wan_ppp_pwd", pppPassword},
            {"wan_mac", "00-11-22-33-44-55"},
            {"wlan_mbssid_str", "Submitted"},
            {"wlan_security_en", "1"},
            {"wlan_Auth", "3"},
            {"wlan_secSubType3", "2"},
            {"wlan_PskSecret", wirelessKey},
        };
        for (const auto &[key, value] : fields) {
            EXPECT_EQ(stateLine(state, key, 1), value) << key << "\n" << state;
        }

        const std::string text = testing::readAll(logFile);
        EXPECT_NE(text.find("submit: done"), std::string::npos) << text;
        for (const std::string &secret : {pppPassword, wirelessKey, std::string("someone@isp")}) {
            EXPECT_EQ(text.find(secret), std::string::npos) << "the log holds " << secret;
        }
        fs::remove_all(folder);
        CleanupTask(context, *page);
        EXPECT_EQ(IsNetWorkInit(), 0);
    });
}

// Failure paths of the real stack: the router's login changes after the first
// write, another router answers after the reboot, the WAN link stays down.
TEST(SubmitSim, RoutersThatMisbehave) {
    struct Case {
        const char *name;
        std::vector<std::string> options;
        Notes notes;
        int wanConnects;
    };
    const Case cases[] = {
        {"login changed after the first write: the box, then the writes go on",
         {"--login-after-write", "admin:letmein"},
         {{9312, 0, 0},
          {9320, 1, 0},
          {9322, 1, 0},
          {9307, 1, 1},
          {9323, 1, 0},
          {9326, 1, 2},
          {9307, 1, 2}},
         0},
        {"another router after the reboot",
         {"--product-after-reboot", "0x00030102"},
         {{9320, 1, 0}, {9325, 0, 1}, {9307, 0, 1}},
         0},
        {"WAN link that stays down",
         {"--logic-link", "down"},
         {{9320, 1, 0}, {9322, 1, 0}, {9307, 1, 1}, {9323, 0, 0}, {9307, 0, 2}},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing::isolated([&c] {
            RouterBehindCable router;
            std::vector<std::string> options = {"--reboot-time", "300"};
            options.insert(options.end(), c.options.begin(), c.options.end());
            ASSERT_TRUE(router.startRouterSim("pc0", options));
            RouterContext context(testing::libraryApi(),
                                  std::make_shared<testing::TestClock>(40, 40));
            auto page = std::make_shared<RecordingPage>(&context);
            TaskSettings settings;
            settings.defaultKey = deriveProtocolKey("pakorvintelum", "");
            settings.macClone = true;
            settings.wireless = true;
            NetworkCheckTask(context, settings, page);
            ASSERT_EQ(page->sentByTask().back(), (Note{5162, 0, 11})) << router.log();
            std::snprintf(context.data().cloneMac, sizeof context.data().cloneMac,
                          "00-11-22-33-44-55");
            std::snprintf(context.data().wlsWork.ssid, sizeof context.data().wlsWork.ssid,
                          "Submitted");

            page = std::make_shared<RecordingPage>(&context);
            page->answerLoginWith({{"admin", "letmein"}});
            SubmitTask(context, settings, page);
            const std::string log = router.log();
            EXPECT_EQ(page->sentByTask(), c.notes) << log;
            size_t connects = 0;
            for (size_t at = log.find("WAN connect \""); at != std::string::npos;
                 at = log.find("WAN connect \"", at + 1)) {
                ++connects;
            }
            EXPECT_EQ(connects, static_cast<size_t>(c.wanConnects)) << log;
            if (c.notes.back() == Note{9307, 1, 2}) {
                EXPECT_EQ(stateLine(router.savedState(), "wlan_mbssid_str", 1), "Submitted");
            }
            CleanupTask(context, *page);
        });
    }
}

} // namespace
} // namespace orvane::tasks
