// The lab comes up and goes down in seconds without leaving anything behind,
// its options break exactly what they say, and runs side by side keep apart.
#include "lab_fixture.h"
#include "netns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>

namespace orvane {
namespace {

using std::chrono::milliseconds;
using testing::LabRun;
using testing::readFile;
namespace fs = std::filesystem;

class LabTest : public testing::RootTest {
protected:
    std::string ip = process::findProgram("ip");
    std::unique_ptr<process::ProgramRunner> runner = process::makeSystemProgramRunner();

    // A snapshot of links, IPv4 addresses, routes and the resolver file; comparing two snapshots
    // shows whether a run touched the machine's own network.
    std::string hostState() {
        return runner->run({ip, "-o", "link"}, milliseconds(5000)).output +
               runner->run({ip, "-4", "-o", "addr"}, milliseconds(5000)).output +
               runner->run({ip, "route"}, milliseconds(5000)).output + readFile("/etc/resolv.conf");
    }

    // A namespace counts as present while its named file exists under /run/netns.
    bool namespaceExists(const std::string &name) { return fs::exists("/run/netns/" + name); }

    // The pc as a user would set it up by hand: address, route, resolver.
    static void configurePc(LabRun &lab) {
        // An ASSERT failing inside this helper returns only from the helper; the calling test goes
        // on.
        ASSERT_TRUE(
            lab.exec("pc", {"ip", "addr", "add", "192.168.2.10/24", "dev", "eth0"}).succeeded());
        ASSERT_TRUE(
            lab.exec("pc", {"ip", "route", "add", "default", "via", "192.168.2.1"}).succeeded());
        // The pc's resolver file path comes from the up script's output; the pc then sends its
        // lookups to the router's address.
        std::ofstream(lab.var("LAB_PC_RESOLV_CONF")) << "nameserver 192.168.2.1\n";
    }

    static bool ping(LabRun &lab, const std::string &target) {
        // One echo request with a two-second wait; success is the command exiting zero.
        return lab.exec("pc", {"ping", "-c", "1", "-W", "2", target}).succeeded();
    }

    static bool fetch(LabRun &lab, const std::string &url) {
        // busybox wget's own -T crashes in some builds; timeout bounds it instead.
        process::RunResult r =
            lab.exec("pc", {"timeout", "5", "busybox", "wget", "-q", "-O", "-", url});
        // Requiring the marker text means a page served from outside the lab does not count as
        // success.
        return r.succeeded() && r.output.find("orvane lab") != std::string::npos;
    }
};

TEST_F(LabTest, ComesUpAndGoesDownInSecondsWithoutTraces) {
    const std::string before = hostState();
    std::string pc, router, inet, dir;
    pid_t dnsmasq = 0;
    {
        // The clock starts before the LabRun constructor, so the ten-second limit covers the whole
        // up script.
        auto start = std::chrono::steady_clock::now();
        LabRun lab;
        ASSERT_TRUE(lab.up());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        pc = lab.var("LAB_NS_PC");
        router = lab.var("LAB_NS_ROUTER");
        inet = lab.var("LAB_NS_INET");
        dir = lab.var("LAB_DIR");
        // The names are copied out while the run exists, because the checks after the block need
        // them once the destructor has run down.
        for (const std::string &ns : {pc, router, inet}) {
            EXPECT_TRUE(namespaceExists(ns)) << ns;
            EXPECT_TRUE(fs::exists("/etc/netns/" + ns + "/resolv.conf")) << ns;
        }
        // A missing or empty pid file gives atoi 0, which the next assertion rejects.
        dnsmasq = std::atoi(readFile(dir + "/dnsmasq.pid").c_str());
        ASSERT_GT(dnsmasq, 1);
        // Signal 0 sends nothing; kill returns 0 only while the process exists.
        EXPECT_EQ(::kill(dnsmasq, 0), 0);
        // The machine's network must also be unchanged while the run is still up, not just after.
        EXPECT_EQ(hostState(), before) << "the host's network changed";
    }
    // The lab's destructor has run down by this point.
    for (const std::string &ns : {pc, router, inet}) {
        EXPECT_FALSE(namespaceExists(ns)) << ns;
        EXPECT_FALSE(fs::exists("/etc/netns/" + ns)) << ns;
    }
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(test_support::processGone(dnsmasq, std::chrono::seconds(3)))
        << "dnsmasq outlived its lab";
    EXPECT_EQ(hostState(), before);
}

TEST_F(LabTest, NetworkManagerStaysInsideThePcNamespace) {
    // An empty path from the lookup means the program is not installed, so the test skips.
    if (process::findSystemProgram("NetworkManager").empty()) {
        GTEST_SKIP() << "NetworkManager is not installed (Debian package network-manager)";
    }
    const std::string before = hostState();
    std::vector<pid_t> daemons;
    {
        LabRun lab({"--nm"});
        ASSERT_TRUE(lab.up());
        EXPECT_EQ(lab.var("LAB_NM"), "1");
        const std::string nmDir = lab.var("LAB_DIR") + "/nm";
        for (const char *name : {"NetworkManager", "polkitd", "dbus"}) {
            const pid_t pid = std::atoi(readFile(nmDir + "/" + name + ".pid").c_str());
            ASSERT_GT(pid, 1) << name;
            daemons.push_back(pid);
            // readlink writes no terminating NUL; zero-filled buffers read with one byte less than
            // their size stay terminated for the string comparison.
            char own[64] = {}, theirs[64] = {};
            ASSERT_GT(::readlink("/proc/self/ns/net", own, sizeof own - 1), 0);
            ASSERT_GT(::readlink(("/proc/" + std::to_string(pid) + "/ns/net").c_str(), theirs,
                                 sizeof theirs - 1),
                      0)
                << name;
            // Different link text for the two namespace files means the daemon is in another
            // network namespace than this test.
            EXPECT_STRNE(own, theirs) << name << " runs in the machine's network namespace";
        }
        const std::string config = readFile(nmDir + "/NetworkManager.conf");
        EXPECT_NE(config.find("dns=none\n"), std::string::npos);
        EXPECT_NE(config.find("rc-manager=unmanaged\n"), std::string::npos);
        process::RunResult device = lab.exec(
            "pc", {"nmcli", "-g", "GENERAL.STATE,GENERAL.CONNECTION", "device", "show", "eth0"});
        // With -g nmcli prints only the requested values, one per line, in the order asked.
        EXPECT_EQ(device.output, "100 (connected)\nWired lab\n");
        EXPECT_EQ(hostState(), before) << "the host's network or resolver changed";
    }
    // After the run is down every daemon it started must exit within five seconds.
    for (pid_t pid : daemons) {
        EXPECT_TRUE(test_support::processGone(pid, std::chrono::seconds(5)))
            << pid << " outlived its lab";
    }
    EXPECT_EQ(hostState(), before);
}

TEST_F(LabTest, FailedSetUpRemovesWhatItMade) {
    // The up script is called directly rather than through LabRun so the test can check what a
    // failed up leaves behind.
    const std::string run = "f" + std::to_string(::getpid());
    // /bin/true never binds the router port, so the set-up fails late.
    process::RunResult r =
        runner->run({std::string(ORVANE_LAB_DIR) + "/up", "--run", run, "--routersim", "/bin/true"},
                    std::chrono::seconds(30));
    EXPECT_EQ(r.outcome, process::RunResult::Outcome::Exited);
    EXPECT_NE(r.exitCode, 0);
    for (const char *role : {"pc", "router", "inet"}) {
        // The namespace names checked follow the pattern orvlab-<run>-<role>.
        const std::string ns = "orvlab-" + run + "-" + role;
        EXPECT_FALSE(namespaceExists(ns)) << ns;
        EXPECT_FALSE(fs::exists("/etc/netns/" + ns)) << ns;
    }
    EXPECT_FALSE(fs::exists("/tmp/orvane-lab/" + run));
}

TEST_F(LabTest, DownCleansARunWhoseFolderIsGone) {
    const std::string run = "g" + std::to_string(::getpid());
    ASSERT_TRUE(
        runner->run({std::string(ORVANE_LAB_DIR) + "/up", "--run", run}, std::chrono::seconds(30))
            .succeeded());
    // Deleting the run's folder leaves down with only the run name to find what it must remove.
    fs::remove_all("/tmp/orvane-lab/" + run);
    EXPECT_TRUE(runner->run({std::string(ORVANE_LAB_DIR) + "/down", run}, std::chrono::seconds(30))
                    .succeeded());
    for (const char *role : {"pc", "router", "inet"}) {
        EXPECT_FALSE(namespaceExists("orvlab-" + run + "-" + role)) << role;
    }
    // A second down on an already removed run must still exit zero.
    EXPECT_TRUE(runner->run({std::string(ORVANE_LAB_DIR) + "/down", run}, std::chrono::seconds(30))
                    .succeeded())
        << "a second down is harmless";
}

TEST_F(LabTest, PcReachesTheInternetThroughTheRouter) {
    LabRun lab;
    ASSERT_TRUE(lab.up());
    configurePc(lab);
    // By name, so the lookup goes through the router's resolver before the echo.
    EXPECT_TRUE(ping(lab, "www.example.com"));
    EXPECT_TRUE(fetch(lab, "http://www.wikipedia.org/"));
    EXPECT_NE(readFile(lab.var("LAB_DNSMASQ_LOG")).find("query[A] www.example.com"),
              std::string::npos);
    EXPECT_FALSE(ping(lab, "www.not-in-the-lab.test")) << "unknown names do not resolve";
}

TEST_F(LabTest, FaultOptionsBreakWhatTheySay) {
    // Each row says which of the three kinds of access should still work with that one option.
    struct Case {
        const char *option;
        bool pingByName;
        bool pingByAddress;
        bool http;
    };
    const Case cases[] = {
        {"--wan-down", false, false, false},
        {"--drop-icmp", false, false, true},
        {"--no-names", false, true, false},
    };
    // Each LabRun lives for one iteration, so every option gets a fresh lab and the previous one
    // is down before the next comes up.
    for (const Case &c : cases) {
        LabRun lab({c.option});
        ASSERT_TRUE(lab.up()) << c.option;
        configurePc(lab);
        EXPECT_EQ(ping(lab, "www.example.com"), c.pingByName) << c.option;
        // The target address comes from the up script's output, so this checks reaching the
        // outside without any name lookup.
        EXPECT_EQ(ping(lab, lab.var("LAB_HOST_ADDR")), c.pingByAddress) << c.option;
        EXPECT_EQ(fetch(lab, "http://www.example.com/"), c.http) << c.option;
    }
}

TEST_F(LabTest, NamesAndLossAreConfigurable) {
    LabRun lab({"--host", "probe.lab.test=198.51.100.77", "--loss", "20"});
    ASSERT_TRUE(lab.up());
    configurePc(lab);
    EXPECT_EQ(lab.var("LAB_HOSTS"), "probe.lab.test=198.51.100.77");
    const std::string loss = lab.var("LAB_LOSS");
    // The up script reports unavailable instead of a percentage when no loss could be set.
    if (loss == "unavailable") {
        // This kernel has no netem; the cable then carries everything.
        EXPECT_TRUE(ping(lab, "probe.lab.test"));
    } else {
        EXPECT_EQ(loss, "20%");
        process::RunResult q = lab.exec("pc", {"tc", "qdisc", "show", "dev", "eth0"});
        EXPECT_NE(q.output.find("loss 20%"), std::string::npos) << q.output;
    }
    // Asking the router's address directly tests the configured name without depending on the pc's
    // resolver file.
    process::RunResult a = lab.exec("pc", {"busybox", "nslookup", "probe.lab.test", "192.168.2.1"});
    EXPECT_NE(a.output.find("198.51.100.77"), std::string::npos) << a.output;
}

TEST_F(LabTest, RunsSideBySideKeepApart) {
    LabRun first;
    // Both runs exist at once; the second differs only in having no DHCP.
    LabRun second({"--no-dhcp"});
    ASSERT_TRUE(first.up());
    ASSERT_TRUE(second.up());
    EXPECT_NE(first.var("LAB_NS_PC"), second.var("LAB_NS_PC"));
    configurePc(first);
    configurePc(second);
    // Both pcs use the same address and gateway, which only works while each run's namespaces are
    // kept apart.
    EXPECT_TRUE(ping(first, "192.168.2.1"));
    EXPECT_TRUE(ping(second, "192.168.2.1"));
    EXPECT_EQ(first.var("LAB_DHCP"), "1");
    EXPECT_EQ(second.var("LAB_DHCP"), "0");
}

#ifdef ROUTERSIM_PATH
TEST_F(LabTest, StartsTheRouterEmulatorWithTheLogin) {
    // The emulator path and the login given here must reach the emulator's command line unchanged.
    LabRun lab({"--routersim", ROUTERSIM_PATH, "--login", "admin:s3cret"});
    ASSERT_TRUE(lab.up());
    const std::string pid = lab.var("LAB_ROUTERSIM_PID");
    ASSERT_FALSE(pid.empty());
    std::string cmdline = readFile("/proc/" + pid + "/cmdline");
    // The kernel separates arguments with NUL bytes; turning them into spaces lets an option and
    // its value be found as one string.
    for (char &ch : cmdline) {
        ch = ch == '\0' ? ' ' : ch;
    }
    EXPECT_NE(cmdline.find("--address 192.168.2.1"), std::string::npos) << cmdline;
    EXPECT_NE(cmdline.find("--login admin:s3cret"), std::string::npos) << cmdline;
}
#endif

} // namespace
} // namespace orvane
