// The host exports against a real NetworkManager in the lab's pc namespace
// (lab/up --nm), run as a plain user whom the lab's polkit rules give what an
// active desktop session has: no password is asked anywhere (there is no
// agent to ask one), so every change below went through without a prompt.
// Both forms, the profile after a reconnect and a router reboot, the link
// test, the wireless switching, the end of a run and the start after a
// killed one, and a user NetworkManager refuses.
#include "lab_fixture.h"
#include "orvane/process/program_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <unistd.h>

namespace orvane {
namespace {

using std::chrono::milliseconds;
using testing::keyValues;
using testing::LabRun;
using testing::readFile;
namespace fs = std::filesystem;

constexpr const char *kUser = "nobody";
constexpr const char *kUserId = "65534";

class NmLabTest : public testing::RootTest {
protected:
    void SetUp() override {
        testing::RootTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (process::findSystemProgram("NetworkManager").empty()) {
            GTEST_SKIP() << "NetworkManager is not installed (Debian package network-manager)";
        }
    }

    // The desktop user's run state, as a login session has it.
    static std::string runtimeDir(LabRun &lab, const std::string &uid = kUserId) {
        const std::string dir = lab.var("LAB_DIR") + "/xdg-" + uid;
        fs::create_directories(dir);
        lab.host({"/bin/chown", uid, dir});
        fs::permissions(dir, fs::perms::owner_all);
        return dir;
    }

    // zrai_host_cli as a plain user in the pc namespace.
    static std::map<std::string, std::string> cli(LabRun &lab, std::vector<std::string> args,
                                                  const std::string &uid = kUserId,
                                                  milliseconds limit = milliseconds(90000)) {
        std::vector<std::string> argv = {"setpriv",
                                         "--reuid=" + uid,
                                         "--regid=" + uid,
                                         "--clear-groups",
                                         "env",
                                         "XDG_RUNTIME_DIR=" + runtimeDir(lab, uid),
                                         "HOME=/nonexistent",
                                         ZRAI_HOST_CLI};
        argv.insert(argv.end(), args.begin(), args.end());
        process::RunResult r = lab.exec("pc", argv, limit);
        EXPECT_TRUE(r.succeeded()) << "zrai_host_cli failed: " << r.output;
        return keyValues(r.output);
    }

    static std::string nm(LabRun &lab, std::vector<std::string> args) {
        args.insert(args.begin(), "nmcli");
        std::string out = lab.exec("pc", args).output;
        while (!out.empty() && out.back() == '\n') {
            out.pop_back();
        }
        return out;
    }

    // The profile active on the cable, once NetworkManager has settled on one.
    static std::string activeProfile(LabRun &lab, std::chrono::seconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        std::string state;
        do {
            state = nm(lab, {"-g", "GENERAL.STATE,GENERAL.CONNECTION", "device", "show", "eth0"});
            if (state.starts_with("100 ")) {
                return state.substr(state.find('\n') + 1);
            }
            std::this_thread::sleep_for(milliseconds(200));
        } while (std::chrono::steady_clock::now() < end);
        return "(" + state + ")";
    }

    static bool eventually(const std::function<bool()> &condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(milliseconds(200));
        }
        return true;
    }

    static bool waitForState(LabRun &lab, const std::string &state) {
        return eventually([&] {
            return nm(lab, {"-g", "GENERAL.STATE", "device", "show", "eth0"}) == state;
        });
    }

    static std::string addressOf(LabRun &lab) {
        return lab.exec("pc", {"ip", "-4", "-o", "addr", "show", "dev", "eth0"}).output;
    }

    static bool hasOurProfile(LabRun &lab) {
        return nm(lab, {"-g", "NAME", "connection", "show"}).find("Orvane eth0") !=
               std::string::npos;
    }
};

TEST_F(NmLabTest, PlainUserAssignsBothFormsThroughAProfileThatOutlivesReconnects) {
    LabRun lab({"--nm"});
    ASSERT_TRUE(lab.up());
    ASSERT_EQ(activeProfile(lab, std::chrono::seconds(10)), "Wired lab");

    auto out =
        cli(lab, {"static", "eth0", "192.168.2.50", "255.255.255.0", "192.168.2.1", "192.168.2.1"});
    ASSERT_EQ(out["result"], "0");
    EXPECT_EQ(out["note"], "configuration backend NetworkManager");
    EXPECT_EQ(activeProfile(lab, std::chrono::seconds(10)), "Orvane eth0");
    EXPECT_NE(addressOf(lab).find("192.168.2.50/24"), std::string::npos) << addressOf(lab);
    EXPECT_NE(nm(lab, {"-g", "connection.permissions", "connection", "show", "Orvane eth0"})
                  .find(std::string("user\\:") + kUser),
              std::string::npos)
        << "the user's own profile, which needs no administrator";
    EXPECT_EQ(readFile(lab.var("LAB_PC_RESOLV_CONF")), "")
        << "NetworkManager keeps off resolv.conf";

    // The cable out and in again: NetworkManager connects our profile, not the user's.
    ASSERT_TRUE(lab.exec("pc", {"ip", "link", "set", "eth0", "down"}).succeeded());
    ASSERT_TRUE(waitForState(lab, "20 (unavailable)"));
    ASSERT_TRUE(lab.exec("pc", {"ip", "link", "set", "eth0", "up"}).succeeded());
    EXPECT_EQ(activeProfile(lab, std::chrono::seconds(10)), "Orvane eth0");
    EXPECT_NE(addressOf(lab).find("192.168.2.50/24"), std::string::npos) << addressOf(lab);

    out = cli(lab, {"dhcp", "eth0"});
    ASSERT_EQ(out["result"], "0");
    EXPECT_EQ(out["address"].rfind("192.168.2.1", 0), 0U) << out["address"];
    EXPECT_NE(out["address"], "192.168.2.50");
    EXPECT_EQ(out["dhcp"], "1");
    EXPECT_EQ(out["gateway"], "192.168.2.1");
    EXPECT_EQ(nm(lab, {"-g", "ipv4.method", "connection", "show", "Orvane eth0"}), "auto");

    // The router reboots: its end of the cable goes away for longer than
    // NetworkManager waits for a carrier, and comes back.
    ASSERT_TRUE(lab.exec("router", {"ip", "link", "set", "lan0", "down"}).succeeded());
    ASSERT_TRUE(waitForState(lab, "20 (unavailable)"));
    ASSERT_TRUE(lab.exec("router", {"ip", "link", "set", "lan0", "up"}).succeeded());
    EXPECT_EQ(activeProfile(lab, std::chrono::seconds(20)), "Orvane eth0");
    out = cli(lab, {"dhcp", "eth0"});
    EXPECT_EQ(out["result"], "0") << "renewal after the router's reboot";
    EXPECT_EQ(out["address"].rfind("192.168.2.1", 0), 0U) << out["address"];
    EXPECT_EQ(cli(lab, {"alive", "eth0"})["alive"], "1");

    // The wizard ends: the user's profile is back, ours is gone.
    EXPECT_EQ(cli(lab, {"restore"})["restored"], "1");
    EXPECT_FALSE(hasOurProfile(lab));
    EXPECT_EQ(activeProfile(lab, std::chrono::seconds(10)), "Wired lab");
    EXPECT_FALSE(fs::exists(runtimeDir(lab) + "/orvane/network-changes"));
}

TEST_F(NmLabTest, TheNextStartUndoesAKilledRun) {
    // No DHCP server: the assignment waits for a lease until it is killed.
    LabRun lab({"--nm", "--no-dhcp"});
    ASSERT_TRUE(lab.up());
    const std::string log = runtimeDir(lab) + "/orvane/network-changes";
    const process::RunResult killed =
        lab.exec("pc",
                 {"setpriv", std::string("--reuid=") + kUserId, std::string("--regid=") + kUserId,
                  "--clear-groups", "env", "XDG_RUNTIME_DIR=" + runtimeDir(lab), ZRAI_HOST_CLI,
                  "dhcp", "eth0"},
                 milliseconds(4000));
    ASSERT_EQ(killed.outcome, process::RunResult::Outcome::TimedOut);
    ASSERT_TRUE(hasOurProfile(lab)) << "the killed run left its profile";
    EXPECT_NE(readFile(log).find("profile eth0 "), std::string::npos);

    EXPECT_EQ(cli(lab, {"restore"})["restored"], "1");
    EXPECT_FALSE(hasOurProfile(lab));
    // Without a DHCP server the user's profile stays activating, which is as far as it gets.
    EXPECT_TRUE(eventually([&] {
        return nm(lab, {"-g", "GENERAL.CONNECTION", "device", "show", "eth0"}) == "Wired lab";
    }));
}

TEST_F(NmLabTest, WirelessSwitchingDisconnectsAndReconnectsExactlyOnce) {
    // The pc has no Wi-Fi here; its cable stands in, which NetworkManager
    // disconnects and connects the same way.
    LabRun lab({"--nm"});
    ASSERT_TRUE(lab.up());
    ASSERT_EQ(activeProfile(lab, std::chrono::seconds(10)), "Wired lab");
    EXPECT_EQ(cli(lab, {"wireless", "eth0", "off"})["switched"], "1");
    EXPECT_EQ(nm(lab, {"-g", "GENERAL.STATE", "device", "show", "eth0"}), "30 (disconnected)");
    EXPECT_EQ(cli(lab, {"wireless", "eth0", "on"})["switched"], "1");
    EXPECT_EQ(activeProfile(lab, std::chrono::seconds(10)), "Wired lab");

    // What the user had switched off stays off.
    nm(lab, {"device", "disconnect", "eth0"});
    EXPECT_EQ(cli(lab, {"wireless", "eth0", "off"})["switched"], "1");
    EXPECT_EQ(cli(lab, {"wireless", "eth0", "on"})["switched"], "1");
    EXPECT_EQ(nm(lab, {"-g", "GENERAL.STATE", "device", "show", "eth0"}), "30 (disconnected)");

    // Switched off by a run that was killed: the next start reconnects.
    nm(lab, {"--wait", "20", "connection", "up", "Wired lab"});
    EXPECT_EQ(cli(lab, {"wireless", "eth0", "off"})["switched"], "1");
    EXPECT_EQ(cli(lab, {"restore"})["restored"], "1");
    EXPECT_EQ(activeProfile(lab, std::chrono::seconds(10)), "Wired lab");
}

TEST_F(NmLabTest, AUserNetworkManagerRefusesFallsBackToTheHelperAndSaysSo) {
    // uid 1 has no rights in the lab's polkit rules; there is no agent to ask
    // for a password, and no helper beside the test program to start.
    LabRun lab({"--nm"});
    ASSERT_TRUE(lab.up());
    auto out =
        cli(lab, {"static", "eth0", "192.168.2.50", "255.255.255.0", "192.168.2.1", "192.168.2.1"},
            "1");
    EXPECT_EQ(out["result"], "-1");
    EXPECT_EQ(out["note"], "NetworkManager refuses us network-control without a password; "
                           "falling back to iproute2 through the privileged helper");
    EXPECT_FALSE(hasOurProfile(lab));
    EXPECT_EQ(activeProfile(lab, std::chrono::seconds(5)), "Wired lab");
}

} // namespace
} // namespace orvane
