// The host exports inside the lab: a lease from the router's dnsmasq, a static
// address with route and resolver, a DHCP server that stays silent, and the
// link test when the router's end of the cable goes down.
#include "lab_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace orvane {
namespace {

using std::chrono::milliseconds;
using testing::keyValues;
using testing::LabRun;
using testing::readFile;

// Fixture whose helpers drive the host CLI inside the lab's "pc" namespace and read its key=value
// output.
class LabTest : public testing::RootTest {
protected:
    // Puts the CLI binary in front of the caller's words, runs it in "pc" within the limit (30 s
    // unless given), and parses the output with keyValues. The check is EXPECT, not ASSERT, so a
    // failed run still returns whatever keys it printed, and the caller's own checks show what
    // came back.
    static std::map<std::string, std::string> cli(LabRun &lab, std::vector<std::string> args,
                                                  milliseconds limit = milliseconds(30000)) {
        args.insert(args.begin(), ZRAI_HOST_CLI);
        process::RunResult r = lab.exec("pc", args, limit);
        EXPECT_TRUE(r.succeeded()) << "zrai_host_cli failed: " << r.output;
        return keyValues(r.output);
    }

    // Asks for eth0's link state every 50 ms until it equals expected or 5 s pass. A link change
    // in the lab shows up some time later, so one reading could come too early.
    static bool waitForAlive(LabRun &lab, const std::string &expected) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            // A missing "alive" key reads as "", which matches neither "1" nor "0", so polling
            // goes on.
            if (cli(lab, {"alive", "eth0"})["alive"] == expected) {
                return true;
            }
            std::this_thread::sleep_for(milliseconds(50));
        }
        return false;
    }
};

TEST_F(LabTest, DhcpFormGetsALeaseAndRefreshesTheRecord) {
    LabRun lab;
    ASSERT_TRUE(lab.up());
    auto out = cli(lab, {"dhcp", "eth0"});
    ASSERT_EQ(out["result"], "0");
    const std::string address = out["address"];
    // rfind with position 0 only looks at the start, so this is a prefix test: it yields 0 exactly
    // when the address begins with "192.168.2.".
    EXPECT_EQ(address.rfind("192.168.2.", 0), 0U) << address;
    EXPECT_EQ(out["mask"], "255.255.255.0");
    EXPECT_EQ(out["gateway"], "192.168.2.1");
    EXPECT_EQ(out["dhcpServer"], "192.168.2.1");
    EXPECT_EQ(out["valid"], "1");
    EXPECT_EQ(out["dhcp"], "1");

    // The router's dnsmasq log must hold a DHCPACK on lan0 for the very address the CLI reported.
    EXPECT_NE(readFile(lab.var("LAB_DNSMASQ_LOG")).find("DHCPACK(lan0) " + address),
              std::string::npos)
        << "the router's DHCP server handed out the address";
    process::RunResult shown = lab.exec("pc", {"ip", "-4", "-o", "addr", "show", "dev", "eth0"});
    EXPECT_NE(shown.output.find(address + "/24"), std::string::npos) << shown.output;
    EXPECT_NE(readFile(lab.var("LAB_PC_RESOLV_CONF")).find("nameserver 192.168.2.1"),
              std::string::npos);
}

TEST_F(LabTest, StaticFormSetsAddressRouteAndResolverAndEndsTheDhcpClient) {
    LabRun lab;
    ASSERT_TRUE(lab.up());
    // A lease comes first, so that a DHCP client is running and eth0 holds a dynamic address that
    // the static form must clear.
    ASSERT_EQ(cli(lab, {"dhcp", "eth0"})["result"], "0");
    // Another server and a search line are written first. The expected result keeps the search
    // line but puts the new nameserver before it.
    std::ofstream(lab.var("LAB_PC_RESOLV_CONF")) << "search lab\nnameserver 203.0.113.53\n";

    auto out =
        cli(lab, {"static", "eth0", "192.168.2.50", "255.255.255.0", "192.168.2.1", "192.168.2.1"});
    ASSERT_EQ(out["result"], "0");

    process::RunResult addresses =
        lab.exec("pc", {"ip", "-4", "-o", "addr", "show", "dev", "eth0"});
    EXPECT_NE(addresses.output.find("192.168.2.50/24"), std::string::npos) << addresses.output;
    // ip marks leased addresses "dynamic", so no such word means the lease was flushed.
    EXPECT_EQ(addresses.output.find("dynamic"), std::string::npos)
        << "the leased address is gone: " << addresses.output;
    process::RunResult route = lab.exec("pc", {"ip", "route", "show", "default"});
    EXPECT_NE(route.output.find("via 192.168.2.1 dev eth0"), std::string::npos) << route.output;
    EXPECT_EQ(readFile(lab.var("LAB_PC_RESOLV_CONF")), "nameserver 192.168.2.1\nsearch lab\n");
    // ip netns pids lists every process in the pc namespace, so empty output means no DHCP client
    // is left.
    EXPECT_EQ(lab.host({"/usr/sbin/ip", "netns", "pids", lab.var("LAB_NS_PC")}).output, "")
        << "no DHCP client left running to take the address back";
    EXPECT_TRUE(lab.exec("pc", {"ping", "-c", "1", "-W", "2", "192.168.2.1"}).succeeded());
}

TEST_F(LabTest, RenewalWithoutDhcpServerTimesOut) {
    LabRun lab({"--no-dhcp"});
    ASSERT_TRUE(lab.up());
    auto start = std::chrono::steady_clock::now();
    // With nothing answering DHCP, the run given 2000 as a third word must report result 2 and
    // finish in under 10 s.
    auto out = cli(lab, {"dhcp", "eth0", "2000"});
    EXPECT_EQ(out["result"], "2");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(lab.host({"/usr/sbin/ip", "netns", "pids", lab.var("LAB_NS_PC")}).output, "")
        << "the DHCP client was stopped at the time-out";
}

TEST_F(LabTest, LinkTestFollowsTheRoutersEndOfTheCable) {
    LabRun lab;
    ASSERT_TRUE(lab.up());
    EXPECT_TRUE(waitForAlive(lab, "1"));
    ASSERT_TRUE(lab.exec("router", {"ip", "link", "set", "lan0", "down"}).succeeded());
    EXPECT_TRUE(waitForAlive(lab, "0"));
}

} // namespace
} // namespace orvane
