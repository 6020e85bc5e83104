// The adapter list and the host exports against real links, made by the test
// inside the private network namespace it runs in.
#include "orvane/net/adapter_list.h"
#include "orvane/process/program_runner.h"
#include "zrai_api.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace orvane {
namespace {

using std::chrono::milliseconds;

// Fixture for tests that create real links with iproute2 and check what the adapter list and the
// exported functions report about them.
class NetnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without root no link can be made, so the test is skipped. gtest still runs TearDown
        // afterwards, which is why TearDown checks the euid again.
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to make links";
        }
        // An empty path means ip was not found, and every later call would fail.
        ipPath = process::findProgram("ip");
        ASSERT_FALSE(ipPath.empty());
    }

    // Every test starts from a namespace with loopback only.
    void TearDown() override {
        std::vector<net::Adapter> list;
        // Loopback never appears in the list (see the first test), so it survives. Deleting one
        // end of a veth also removes its peer, so a later delete of that peer may fail; the result
        // is ignored.
        if (::geteuid() == 0 && net::makeSystemAdapterSource()->list(list)) {
            for (const net::Adapter &a : list) {
                ip({"link", "del", a.name});
            }
        }
    }

    // Takes the arguments by value so the ip path can be put in front as argv[0] without touching
    // the caller's vector. Each command gets a 10 000 ms limit.
    bool ip(std::vector<std::string> args) {
        args.insert(args.begin(), ipPath);
        return runner->run(args, milliseconds(10000)).succeeded();
    }

    std::vector<net::Adapter> adapters() {
        std::vector<net::Adapter> list;
        EXPECT_TRUE(net::makeSystemAdapterSource()->list(list));
        return list;
    }

    // The returned pointer points into list and is valid only while that vector lives and is not
    // resized.
    const net::Adapter *find(const std::vector<net::Adapter> &list, const std::string &name) {
        for (const net::Adapter &a : list) {
            if (a.name == name) {
                return &a;
            }
        }
        return nullptr;
    }

    // Link state reaches netlink through the kernel's link watch, a moment later.
    bool waitForAlive(int index, int expected) {
        // Polls every 20 ms for up to 5 s, roughly 250 tries, before it gives up.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            if (CheckNetworkAliveByIndex(index) == expected) {
                return true;
            }
            std::this_thread::sleep_for(milliseconds(20));
        }
        return false;
    }

    std::string ipPath;
    // One runner is made per fixture and shared by every ip call in that test.
    std::unique_ptr<process::ProgramRunner> runner = process::makeSystemProgramRunner();
};

TEST_F(NetnsTest, ClassifiesCablesAndSoftwareDevices) {
    ASSERT_TRUE(ip({"link", "add", "cable0", "type", "veth", "peer", "name", "port0"}));
    ASSERT_TRUE(ip({"link", "add", "br0", "type", "bridge"}));
    // Enslaving port0 to br0 makes port0 a bridge port, which is still expected to be reported as
    // virtual.
    ASSERT_TRUE(ip({"link", "set", "port0", "master", "br0"}));
    ASSERT_TRUE(ip({"tuntap", "add", "tap0", "mode", "tap"}));
    ASSERT_TRUE(ip({"tuntap", "add", "tun0", "mode", "tun"}));
    // Some kernels are built without the dummy driver; its rule is covered by the table test.
    bool haveDummy = ip({"link", "add", "dummy0", "type", "dummy"});

    struct Expected {
        const char *name;
        int type;
        bool isVirtual;
    };
    std::vector<Expected> expected = {
        {"cable0", net::kTypeEthernet, false}, {"port0", net::kTypeEthernet, true},
        {"br0", net::kTypeEthernet, true},     {"tap0", net::kTypeEthernet, true},
        {"tun0", net::kTypeTunnel, true},
    };
    if (haveDummy) {
        expected.push_back({"dummy0", net::kTypeEthernet, true});
    }
    std::vector<net::Adapter> list = adapters();
    // The system source leaves loopback out of its list.
    EXPECT_EQ(find(list, "lo"), nullptr) << "loopback is no adapter";
    for (const Expected &e : expected) {
        const net::Adapter *a = find(list, e.name);
        ASSERT_NE(a, nullptr) << e.name;
        EXPECT_EQ(a->type, e.type) << e.name;
        EXPECT_EQ(a->isVirtual, e.isVirtual) << e.name;
        EXPECT_FALSE(a->wireless) << e.name;
        EXPECT_GT(a->index, 0) << e.name;
        // Each adapter's description must contain its link name.
        EXPECT_NE(a->description.find(e.name), std::string::npos) << a->description;
    }
    // Six bytes as two hex digits each, with five separators between them: 12 + 5 = 17 characters.
    EXPECT_EQ(find(list, "cable0")->macText.size(), 17U);
}

TEST_F(NetnsTest, ReadsAddressMaskGatewayAndDhcpFlag) {
    ASSERT_TRUE(ip({"link", "add", "c0", "type", "veth", "peer", "name", "c1"}));
    ASSERT_TRUE(ip({"link", "add", "d0", "type", "veth", "peer", "name", "d1"}));
    for (const char *name : {"c0", "c1", "d0", "d1"}) {
        ASSERT_TRUE(ip({"link", "set", name, "up"}));
    }
    ASSERT_TRUE(ip({"addr", "add", "10.9.0.2/24", "dev", "c0"}));
    ASSERT_TRUE(ip({"addr", "add", "10.9.0.3/24", "dev", "c0"})); // secondary: not the first
    ASSERT_TRUE(ip({"route", "add", "default", "via", "10.9.0.1", "dev", "c0"}));
    // What a DHCP client leaves: an address with a lifetime.
    ASSERT_TRUE(ip({"addr", "add", "172.20.5.9/20", "dev", "d0", "valid_lft", "3600",
                    "preferred_lft", "3600"}));

    // The links are listed only after every address and route is in place, so the list shows the
    // final state.
    std::vector<net::Adapter> list = adapters();
    const net::Adapter *c0 = find(list, "c0");
    const net::Adapter *d0 = find(list, "d0");
    ASSERT_NE(c0, nullptr);
    ASSERT_NE(d0, nullptr);
    EXPECT_EQ(c0->ipAddress, "10.9.0.2");
    // A /24 prefix gives three full octets: 255.255.255.0.
    EXPECT_EQ(c0->subnetMask, "255.255.255.0");
    EXPECT_EQ(c0->gateway, "10.9.0.1");
    // c0's addresses carry no finite lifetime, so it is reported as not using DHCP.
    EXPECT_FALSE(c0->dhcpEnabled);
    EXPECT_EQ(d0->ipAddress, "172.20.5.9");
    // A /20 prefix is 8 + 8 + 4 bits, so the third octet is binary 11110000, which is 240.
    EXPECT_EQ(d0->subnetMask, "255.255.240.0");
    // The only default route goes through c0, so d0 has no gateway.
    EXPECT_EQ(d0->gateway, "");
    EXPECT_TRUE(d0->dhcpEnabled);

    AdapterRecord record;
    // Zeroing first means any field that fillAdapterRecord leaves alone reads as 0 or as an empty
    // string.
    std::memset(&record, 0, sizeof record);
    net::fillAdapterRecord(*c0, record);
    EXPECT_EQ(record.valid, 1);
    EXPECT_EQ(record.present, 1);
    EXPECT_EQ(record.interfaceIndex, c0->index);
    EXPECT_STREQ(record.adapterName, "c0");
    EXPECT_STREQ(record.gateway, "10.9.0.1");
}

TEST_F(NetnsTest, LinkTestFollowsTheCable) {
    ASSERT_TRUE(ip({"link", "add", "e0", "type", "veth", "peer", "name", "e1"}));
    ASSERT_TRUE(ip({"link", "set", "e0", "up"}));
    ASSERT_TRUE(ip({"link", "set", "e1", "up"}));
    const net::Adapter *e0 = nullptr;
    std::vector<net::Adapter> list = adapters();
    e0 = find(list, "e0");
    ASSERT_NE(e0, nullptr);
    int index = e0->index;

    EXPECT_TRUE(waitForAlive(index, 1));
    // Taking the peer down removes the carrier on e0, even though e0 itself is still set up.
    ASSERT_TRUE(ip({"link", "set", "e1", "down"})); // the far end of the cable
    EXPECT_TRUE(waitForAlive(index, 0));
    ASSERT_TRUE(ip({"link", "set", "e1", "up"}));
    EXPECT_TRUE(waitForAlive(index, 1));
    ASSERT_TRUE(ip({"link", "set", "e0", "down"})); // our own end switched off
    EXPECT_TRUE(waitForAlive(index, 0));
    // An index that no link in the namespace has reads as not alive.
    EXPECT_EQ(CheckNetworkAliveByIndex(987654), 0);
}

TEST_F(NetnsTest, ExportsRefuseMissingRecordsAndOtherTypes) {
    // A null record gives ZRAI_ASSIGN_NO_ADAPTER for both values of the first argument.
    EXPECT_EQ(AssignPcIpAddr(0, nullptr, 8000), ZRAI_ASSIGN_NO_ADAPTER);
    EXPECT_EQ(AssignPcIpAddr(1, nullptr, 8000), ZRAI_ASSIGN_NO_ADAPTER);
    AdapterRecord record;
    std::memset(&record, 0, sizeof record);
    record.valid = 1;
    record.interfaceType = 23;
    std::strcpy(record.adapterName, "ppp0");
    // With type 23 the call answers ZRAI_ASSIGN_FAILED, not NO_ADAPTER, for both forms.
    EXPECT_EQ(AssignPcIpAddr(0, &record, 8000), ZRAI_ASSIGN_FAILED);
    EXPECT_EQ(AssignPcIpAddr(1, &record, 8000), ZRAI_ASSIGN_FAILED);

    // Only loopback here: the DHCP form finds no adapter at all.
    record.interfaceType = ADAPTER_TYPE_ETHERNET;
    record.interfaceIndex = 4242;
    std::strcpy(record.adapterName, "eth9");
    EXPECT_EQ(AssignPcIpAddr(0, &record, 2000), ZRAI_ASSIGN_NO_ADAPTER);
    // When no adapter is found, the call also clears the record's valid flag.
    EXPECT_EQ(record.valid, 0);
}

} // namespace
} // namespace orvane
