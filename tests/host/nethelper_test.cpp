// The privileged helper: its request lines and what they may carry, the
// service that refuses anything else before running a thing, commands that
// hang ended within their bound on the root side, and the client that starts
// the helper once per run and does not count the password prompt.
#include "fakes.h"
#include "orvane/net/nethelper.h"
#include "orvane/net/network_changes.h"
#include "orvane/process/coprocess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvane {
namespace {

using net::HelperReply;
using net::HelperRequest;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

using testing::TempDir;

TEST(HelperRequests, OnlyWellFormedLinesPass) {
    const char *good[] = {
        "dhcp eth0 3",
        "static eth0 3 192.168.2.50 255.255.255.0 192.168.2.1 192.168.2.1",
        "static enp0s31f6 12 10.0.0.9 255.255.0.0 - -",
        "renew eth0 3 60000",
        "link wlan0 5 down",
        "link wlan0 5 up",
    };
    for (const char *line : good) {
        const auto request = net::parseRequest(line);
        ASSERT_TRUE(request) << line;
        EXPECT_EQ(net::formatRequest(*request), line) << "one text per request";
    }
    const char *bad[] = {
        "",
        "dhcp eth0",                                               // no index
        "dhcp eth0 3 extra",                                       // a word too many
        "dhcp -eth0 3",                                            // an option for a name
        "dhcp eth0/../x 3",                                        // a path
        "dhcp sixteen-bytes-xx 3",                                 // too long for a name
        "dhcp eth0 03",                                            // index not in its one form
        "dhcp eth0 0",                                             // no interface has it
        "dhcp eth0 -3",                                            // an option for an index
        "dhcp eth0 99999999999",                                   // beyond an int
        "dhcp  eth0 3",                                            // blank word
        "dhcp eth0 3\t",                                           // control character
        "static eth0 3 192.168.2.500 255.255.255.0 - -",           // no address
        "static eth0 3 192.168.002.50 255.255.255.0 - -",          // not canonical
        "static eth0 3 192.168.2.50 255.0.255.0 - -",              // mask with holes
        "static eth0 3 192.168.2.50 0.0.0.0 - -",                  // no network
        "static eth0 3 192.168.2.50 255.255.255.0 --help -",       // an option for a gateway
        "static eth0 3 192.168.2.50 255.255.255.0 192.168.2.1 -x", // an option for a server
        "static eth0 3 192.168.2.50 255.255.255.0 192.168.2.1",    // a word short
        "renew eth0 3 0",                                          // no wait at all
        "renew eth0 3 300001",                                     // longer than any lease wait
        "renew eth0 3 5s",                                         // not a number
        "link wlan0 5 sideways",                                   // no such state
        "reboot eth0 3",                                           // no such request
    };
    for (const char *line : bad) {
        EXPECT_FALSE(net::parseRequest(line)) << '"' << line << '"';
    }
    EXPECT_FALSE(net::parseRequest("dhcp eth0 3" + std::string(600, ' ')));
}

TEST(HelperService, RefusesWhatDoesNotMatchAndRunsNothing) {
    TempDir dir;
    testing::ScriptedRunner runner;
    net::HostTools tools;
    tools.ip = "/usr/sbin/ip";
    tools.dhclient = "/usr/sbin/dhclient";
    tools.dhclientPidDir = dir.path();
    tools.dhclientLeaseDir = dir.path();
    tools.procRoot = dir.path();
    tools.resolvConf = dir.path() + "/resolv.conf";
    net::HelperService service(runner, tools, [](const std::string &name) {
        return name == "eth0" ? 3 : name == "wlan0" ? 5 : 0;
    });
    const char *refused[] = {
        "dhcp eth0 4",       // the index of another adapter
        "dhcp eth1 3",       // a name this system does not know
        "link wlan0 3 down", // eth0's index with wlan0's name
        "static eth0 3 1.2.3 255.255.255.0 - -",
        "dhcp eth0 3; reboot",
    };
    for (const char *line : refused) {
        EXPECT_EQ(service.handleLine(line), "refused") << line;
    }
    EXPECT_TRUE(runner.commands.empty());

    EXPECT_EQ(service.handleLine("static eth0 3 192.168.2.50 255.255.255.0 192.168.2.1 -"), "done");
    ASSERT_EQ(runner.commands.size(), 4U);
    EXPECT_EQ(runner.joined(1), "/usr/sbin/ip addr add 192.168.2.50/24 dev eth0");
    runner.commands.clear();
    runner.answer({"-1"}, process::RunResult::Outcome::Exited, 2);
    EXPECT_EQ(service.handleLine("renew eth0 3 2000"), "timeout");
    EXPECT_EQ(runner.limits.back(), milliseconds(2000));
}

TEST(HelperService, AHangingCommandEndsWithinItsBound) {
    // The helper is root and may end what it started; the client need not.
    TempDir dir;
    auto runner = process::makeSystemProgramRunner();
    net::HostTools tools;
    tools.ip = "/usr/sbin/ip";
    tools.dhclient = dir.script("dhclient", "echo $$ >>" + dir.path() + "/pids\nexec sleep 30");
    tools.dhclientPidDir = dir.path();
    tools.dhclientLeaseDir = dir.path();
    tools.commandLimit = milliseconds(300);
    net::HelperService service(*runner, tools, [](const std::string &) { return 3; });
    HelperRequest renew;
    renew.kind = HelperRequest::Kind::Renew;
    renew.ifname = "eth0";
    renew.index = 3;
    renew.leaseWait = milliseconds(500);
    const auto start = Clock::now();
    EXPECT_EQ(service.handle(renew), HelperReply::TimedOut);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
    std::ifstream pids(dir.path() + "/pids");
    for (pid_t pid; pids >> pid;) {
        EXPECT_NE(::kill(pid, 0), 0) << "the hung client " << pid << " is gone";
    }
}

class HelperClient : public ::testing::Test {
protected:
    // A stand-in for pkexec that counts its starts, then plays the helper.
    net::HelperProcess::Options options(const std::string &helperBody) {
        net::HelperProcess::Options o;
        o.pkexec = dir.script("pkexec", "echo start >>" + dir.path() + "/starts\n" + helperBody);
        o.helperPath = "/usr/lib/orvane/orvane-nethelper";
        o.commandLimit = milliseconds(20);
        o.replyMargin = milliseconds(300);
        return o;
    }

    static HelperRequest dhcp() {
        HelperRequest r;
        r.kind = HelperRequest::Kind::Dhcp;
        r.ifname = "eth0";
        r.index = 3;
        return r;
    }

    TempDir dir;
};

TEST_F(HelperClient, ThePasswordPromptIsNoCommandsTimeAndComesOnce) {
    // A second at the prompt, far beyond what a request may take.
    net::HelperProcess helper(options("sleep 1\necho ready\nwhile read line; do echo \"$line\" >>" +
                                      dir.path() + "/got; echo done; done"));
    EXPECT_EQ(helper.request(dhcp()), HelperReply::Done);
    EXPECT_EQ(helper.request(dhcp()), HelperReply::Done);
    EXPECT_EQ(dir.lines("starts"), 1);
    EXPECT_EQ(dir.lines("got"), 2);

    HelperRequest smuggled = dhcp();
    smuggled.ifname = "--help";
    EXPECT_EQ(helper.request(smuggled), HelperReply::Refused) << "never sent";
    EXPECT_EQ(dir.lines("got"), 2);
}

TEST_F(HelperClient, WorkerThreadsShareTheOneHelper) {
    // The helper answers each request with its own index, so a mixed-up answer shows.
    net::HelperProcess helper(options("echo ready\nwhile read kind name index; do "
                                      "[ \"$index\" -gt 1 ] && echo done || echo failed; done"));
    std::vector<std::thread> workers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                HelperRequest r = dhcp();
                r.index = (i + t) % 2 == 0 ? 1 : 2;
                const HelperReply expected = r.index > 1 ? HelperReply::Done : HelperReply::Failed;
                wrong += helper.request(r) != expected;
            }
        });
    }
    for (std::thread &w : workers) {
        w.join();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(dir.lines("starts"), 1);
}

TEST(ChangeLog, ThreadsLoseNoEntry) {
    TempDir dir;
    const std::string path = dir.path() + "/state/network-changes";
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            net::ChangeLog log(path);
            for (int i = 0; i < 25; ++i) {
                const std::string ifname = "if" + std::to_string(t) + "x" + std::to_string(i);
                log.add({net::NetworkChange::Kind::Link, ifname, std::to_string(i + 1), {}, {}});
                if (i % 2 == 1) {
                    log.remove(net::NetworkChange::Kind::Link, ifname);
                }
            }
        });
    }
    for (std::thread &w : workers) {
        w.join();
    }
    EXPECT_EQ(net::ChangeLog(path).entries().size(), 4U * 13U);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600U) << "the user's own";
}

TEST_F(HelperClient, ADeclinedPasswordIsNotAskedAgain) {
    // pkexec's own answer when the user dismisses the dialog.
    net::HelperProcess helper(options("exit 126"));
    EXPECT_EQ(helper.request(dhcp()), HelperReply::Failed);
    EXPECT_EQ(helper.request(dhcp()), HelperReply::Failed);
    EXPECT_EQ(dir.lines("starts"), 1);
}

TEST_F(HelperClient, AHelperThatStopsAnsweringIsGivenUpWithinTheBound) {
    net::HelperProcess helper(options("echo ready\nread line\nexec sleep 30"));
    const auto start = Clock::now();
    EXPECT_EQ(helper.request(dhcp()), HelperReply::TimedOut);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(helper.request(dhcp()), HelperReply::Failed);
    EXPECT_EQ(dir.lines("starts"), 1) << "no second prompt";
}

#ifdef NETHELPER_PATH
TEST(HelperProgram, AnswersEachLineAndEndsWithItsInput) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the helper runs as root only";
    }
    process::Coprocess helper;
    ASSERT_TRUE(helper.start({NETHELPER_PATH}));
    const auto deadline = [] { return Clock::now() + std::chrono::seconds(10); };
    EXPECT_EQ(helper.readLine(deadline()), "ready");
    const char *refused[] = {
        "link nosuch0 5 down",
        "static lo 1 1.2.3.4 255.255.255.0 -x -",
        "rm -rf /",
        "dhcp lo 999999",
    };
    for (const char *line : refused) {
        ASSERT_TRUE(helper.writeLine(line));
        EXPECT_EQ(helper.readLine(deadline()), "refused") << line;
    }
    ASSERT_TRUE(helper.writeLine(std::string(5000, 'x')));
    EXPECT_EQ(helper.readLine(deadline()), "refused") << "an over-long line, whole";
    const pid_t pid = helper.pid();
    helper.close();
    EXPECT_NE(::kill(pid, 0), 0) << "ended at the end of its input";
}
#endif

} // namespace
} // namespace orvane
