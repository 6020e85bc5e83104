// Host addressing against scripted adapters and programs: every result code,
// the commands each back end runs, and the record's text handling.
#include "fakes.h"
#include "host_assign.h"
#include "orvane/net/nethelper.h"
#include "orvane/net/network_changes.h"
#include "zrai_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane {
namespace {

using net::Adapter;
using net::OperStatus;
using Outcome = process::RunResult::Outcome;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

using testing::TempDir;

// Reads the whole file through its buffer. If the file cannot be opened, nothing is copied and the
// result is "".
std::string readAll(const std::string &path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the next line reads it.
void writeAll(const std::string &path, const std::string &text) {
    std::ofstream(path) << text;
}

// --- record text -----------------------------------------------------------

TEST(RecordText, CutsOnlyAtCharacterBoundaries) {
    struct Case {
        const char *name;
        std::string text;
        std::string expected;
    };
    // Field of 8 bytes: 7 for text and the terminator.
    const Case cases[] = {
        {"fits", "eth0", "eth0"},
        {"exactly full", "1234567", "1234567"},
        {"ascii cut", "123456789", "1234567"},
        {"two-byte character split", "123456\xC3\xA9", "123456"},
        {"three-byte character split", "12345\xE2\x82\xAC", "12345"},
        {"four-byte character split", "1234\xF0\x9F\x98\x80", "1234"},
        {"two-byte character ends at the cut", "12345\xC3\xA9", "12345\xC3\xA9"},
    };
    // Example: "123456" followed by a two-byte character is 8 bytes, but only 7 fit. Cutting after
    // the character's first byte would leave half a character, so both bytes go and 6 remain.
    // "12345" followed by the same character is exactly 7 bytes and is kept whole.
    for (const Case &c : cases) {
        // The buffer is 4 bytes wider than the 8-byte field and filled with 'x', so any write past
        // the field changes a guard byte.
        char field[8 + 4];
        std::memset(field, 'x', sizeof field);
        net::copyRecordText(field, 8, c.text);
        // Building a std::string reads up to the first NUL, so this only works because the copy
        // put a terminator inside the field.
        EXPECT_EQ(std::string(field), c.expected) << c.name;
        // Every byte after the text up to the width must be NUL. For example, "eth0" leaves bytes
        // 4 to 7 zero.
        for (std::size_t i = c.expected.size(); i < 8; ++i) {
            EXPECT_EQ(field[i], '\0') << c.name << " byte " << i;
        }
        EXPECT_EQ(field[8], 'x') << c.name << ": wrote past the field";
    }
}

// A record filled with 'A' has no terminator anywhere. fieldText must stop at the width it is
// given, so the length equals the field size instead of running on into the next field.
TEST(RecordText, FieldWithoutTerminatorIsReadOnlyToItsWidth) {
    AdapterRecord record;
    std::memset(&record, 'A', sizeof record);
    EXPECT_EQ(host::fieldText(record.adapterName, sizeof record.adapterName).size(),
              sizeof record.adapterName);
}

// --- classification --------------------------------------------------------

TEST(Classify, WiredWirelessAndVirtual) {
    struct Case {
        const char *name;
        net::LinkFacts facts;
        int type;
        bool isVirtual;
    };
    // The cases pin down these rules. A veth counts as virtual only under a bridge. A bond port is
    // virtual, a VLAN is not. A tap keeps the Ethernet type but is virtual. The mobile-broadband
    // flag wins over the hardware type, whether that is ARPHRD_NONE or ARPHRD_ETHER.
    const Case cases[] = {
        {"hardware Ethernet", {ARPHRD_ETHER, false, "", "", false}, net::kTypeEthernet, false},
        {"wireless", {ARPHRD_ETHER, false, "", "", true}, net::kTypeIeee80211, false},
        {"veth on its own is a cable",
         {ARPHRD_ETHER, false, "veth", "", false},
         net::kTypeEthernet,
         false},
        {"veth in a bridge",
         {ARPHRD_ETHER, false, "veth", "bridge", false},
         net::kTypeEthernet,
         true},
        {"port of a bond", {ARPHRD_ETHER, false, "", "bond", false}, net::kTypeEthernet, true},
        {"VLAN on a port", {ARPHRD_ETHER, false, "vlan", "", false}, net::kTypeEthernet, false},
        {"bridge", {ARPHRD_ETHER, false, "bridge", "", false}, net::kTypeEthernet, true},
        {"bond", {ARPHRD_ETHER, false, "bond", "", false}, net::kTypeEthernet, true},
        {"tap", {ARPHRD_ETHER, false, "tun", "", false}, net::kTypeEthernet, true},
        {"tun", {ARPHRD_NONE, false, "tun", "", false}, net::kTypeTunnel, true},
        {"dummy", {ARPHRD_ETHER, false, "dummy", "", false}, net::kTypeEthernet, true},
        {"wireguard", {ARPHRD_NONE, false, "wireguard", "", false}, net::kTypeTunnel, true},
        {"ppp", {ARPHRD_PPP, false, "", "", false}, net::kTypePpp, false},
        {"loopback", {ARPHRD_LOOPBACK, true, "", "", false}, net::kTypeLoopback, true},
        {"mobile broadband, raw IP",
         {ARPHRD_NONE, false, "", "", false, true},
         net::kTypeMobileBroadband,
         false},
        {"mobile broadband, Ethernet mode",
         {ARPHRD_ETHER, false, "", "", false, true},
         net::kTypeMobileBroadband,
         false},
    };
    for (const Case &c : cases) {
        net::Classification got = net::classify(c.facts);
        EXPECT_EQ(got.type, c.type) << c.name;
        EXPECT_EQ(got.isVirtual, c.isVirtual) << c.name;
    }
}

TEST(Classify, OperationalStatus) {
    struct Case {
        const char *name;
        unsigned operstate;
        bool adminUp;
        bool carrier;
        OperStatus expected;
    };
    // Admin down wins over IF_OPER_UP. IF_OPER_UNKNOWN is settled by the carrier. LOWERLAYERDOWN
    // counts as Disconnected, and dormant counts as Connecting.
    const Case cases[] = {
        {"up", IF_OPER_UP, true, true, OperStatus::Operational},
        {"cable out", IF_OPER_DOWN, true, false, OperStatus::Disconnected},
        {"peer of a veth down", IF_OPER_LOWERLAYERDOWN, true, false, OperStatus::Disconnected},
        {"switched off", IF_OPER_UP, false, true, OperStatus::NonOperational},
        {"unknown with carrier", IF_OPER_UNKNOWN, true, true, OperStatus::Connected},
        {"unknown without carrier", IF_OPER_UNKNOWN, true, false, OperStatus::Disconnected},
        {"dormant", IF_OPER_DORMANT, true, true, OperStatus::Connecting},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(net::operStatusFrom(c.operstate, c.adminUp, c.carrier), c.expected) << c.name;
    }
}

TEST(Classify, SysfsWirelessMarkers) {
    TempDir dir;
    // Either a phy80211 or a wireless subfolder marks an interface as wireless. A device folder
    // alone, as eth0 has, does not.
    fs::create_directories(dir.path() + "/wlan0/phy80211");
    fs::create_directories(dir.path() + "/wlp2s0/wireless");
    fs::create_directories(dir.path() + "/eth0/device");
    EXPECT_TRUE(net::sysfsSaysWireless(dir.path() + "/wlan0"));
    EXPECT_TRUE(net::sysfsSaysWireless(dir.path() + "/wlp2s0"));
    EXPECT_FALSE(net::sysfsSaysWireless(dir.path() + "/eth0"));
}

TEST(Classify, SysfsMobileBroadbandMarkers) {
    TempDir dir;
    const std::string root = dir.path();
    auto uevent = [&](const std::string &name, const std::string &text) {
        fs::create_directories(root + "/" + name);
        std::ofstream(root + "/" + name + "/uevent") << text;
    };
    uevent("wwan0", "DEVTYPE=wwan\nINTERFACE=wwan0\nIFINDEX=4\n");
    uevent("wlan0", "DEVTYPE=wlan\nINTERFACE=wlan0\n");
    // DEVTYPE must equal "wwan" as a whole value: "wwan_port" is refused below.
    uevent("wwanx", "DEVTYPE=wwan_port\nINTERFACE=wwanx\n");
    uevent("eth0", "INTERFACE=eth0\n");
    // A link made by the WWAN framework: its device is of the wwan class.
    fs::create_directories(root + "/class/wwan");
    fs::create_directories(root + "/devices/wwan0");
    // mhi0 has no uevent of its own. It is recognised only through its device link, whose
    // subsystem link leads to class/wwan.
    fs::create_symlink(root + "/class/wwan", root + "/devices/wwan0/subsystem");
    fs::create_directories(root + "/mhi0");
    fs::create_symlink(root + "/devices/wwan0", root + "/mhi0/device");

    EXPECT_TRUE(net::sysfsSaysMobileBroadband(root + "/wwan0"));
    EXPECT_TRUE(net::sysfsSaysMobileBroadband(root + "/mhi0"));
    EXPECT_FALSE(net::sysfsSaysMobileBroadband(root + "/wlan0"));
    EXPECT_FALSE(net::sysfsSaysMobileBroadband(root + "/wwanx"));
    EXPECT_FALSE(net::sysfsSaysMobileBroadband(root + "/eth0"));
    // A folder that does not exist answers false rather than failing.
    EXPECT_FALSE(net::sysfsSaysMobileBroadband(root + "/missing"));
}

// --- small parsers ---------------------------------------------------------

TEST(HostConfigText, PrefixLengthOfMasks) {
    EXPECT_EQ(net::prefixLength("255.255.255.0"), 24);
    EXPECT_EQ(net::prefixLength("255.255.255.255"), 32);
    EXPECT_EQ(net::prefixLength("255.255.240.0"), 20);
    EXPECT_EQ(net::prefixLength("0.0.0.0"), 0);
    EXPECT_EQ(net::prefixLength("255.0.255.0"), -1) << "holes";
    EXPECT_EQ(net::prefixLength("255.255.255"), -1);
    EXPECT_EQ(net::prefixLength(""), -1);
}

TEST(HostConfigText, ResolverKeepsSearchAndOptions) {
    // Every existing nameserver line, indented or not, is dropped. The new server comes first, and
    // all other lines keep their order. Empty input yields only the server line.
    EXPECT_EQ(net::resolvConfWithServer("search lan\nnameserver 8.8.8.8\n  nameserver 1.1.1.1\n"
                                        "options edns0\n",
                                        "192.168.2.1"),
              "nameserver 192.168.2.1\nsearch lan\noptions edns0\n");
    EXPECT_EQ(net::resolvConfWithServer("", "192.168.2.1"), "nameserver 192.168.2.1\n");
}

TEST(LeaseFiles, ServerOfTheLeaseInForce) {
    TempDir dir;
    fs::create_directories(dir.path() + "/nm");
    // The first two blocks lease the same address from different servers. The third is for another
    // address and must not interfere.
    writeAll(dir.path() + "/dhclient.eth0.leases",
             "lease {\n  interface \"eth0\";\n  fixed-address 192.168.2.148;\n"
             "  option dhcp-server-identifier 192.168.2.254;\n}\n"
             "lease {\n  interface \"eth0\";\n  fixed-address 192.168.2.148;\n"
             "  option dhcp-server-identifier 192.168.2.1;\n}\n"
             "lease {\n  interface \"eth0\";\n  fixed-address 10.0.0.5;\n"
             "  option dhcp-server-identifier 10.0.0.1;\n}\n");
    // The NetworkManager lease is found by the adapter name inside the file name. Its ADDRESS must
    // equal the address asked about.
    writeAll(dir.path() + "/nm/internal-1234-abcd-enp3s0.lease",
             "# This is private data.\nADDRESS=10.1.1.20\nSERVER_ADDRESS=10.1.1.1\n");
    const std::string nm = dir.path() + "/nm";
    EXPECT_EQ(net::dhcpServerFromLeases("eth0", "192.168.2.148", dir.path(), nm), "192.168.2.1")
        << "the last lease for the address wins";
    EXPECT_EQ(net::dhcpServerFromLeases("eth0", "192.168.2.7", dir.path(), nm), "")
        << "a stale lease for another address says nothing";
    EXPECT_EQ(net::dhcpServerFromLeases("enp3s0", "10.1.1.20", dir.path(), nm), "10.1.1.1");
    EXPECT_EQ(net::dhcpServerFromLeases("enp3s", "10.1.1.20", dir.path(), nm), "")
        << "names match whole";
}

TEST(LeaseFiles, UnfinishedBlocksSayNothing) {
    // The block has no closing brace, so it is not taken even though every field is present.
    EXPECT_EQ(net::dhcpServerInDhclientLeases("lease {\n  interface \"eth0\";\n"
                                              "  fixed-address 192.168.2.148;\n"
                                              "  option dhcp-server-identifier 192.168.2.1;\n",
                                              "eth0", "192.168.2.148"),
              "")
        << "a block cut off while dhclient wrote it";
    EXPECT_EQ(net::dhcpServerInDhclientLeases("", "eth0", "192.168.2.148"), "");
    EXPECT_EQ(net::dhcpServerInNetworkManagerLease("SERVER_ADDRESS=10.1.1.1\n", ""), "")
        << "no address in the file, none asked for";
}

// --- assigning addresses ---------------------------------------------------

Adapter wiredAdapter(int index, const std::string &name) {
    // An operational, admin-up Ethernet adapter with a fixed MAC. Tests change single fields to
    // build their other cases.
    Adapter a;
    a.index = index;
    a.type = net::kTypeEthernet;
    a.name = name;
    a.description = "veth (" + name + ")";
    a.macText = "02-00-00-00-00-01";
    a.operStatus = OperStatus::Operational;
    a.adminUp = true;
    return a;
}

// Zeroing first makes every byte that fillAdapterRecord does not set, padding included,
// predictable. The memcmp in DhcpWithoutAnyClientChangesNothing depends on that.
AdapterRecord recordFor(const Adapter &a) {
    AdapterRecord r;
    std::memset(&r, 0, sizeof r);
    net::fillAdapterRecord(a, r);
    return r;
}

// Every file path in tools points into the test's own folder, so the code under test reads and
// writes only there.
class AssignTest : public ::testing::Test {
protected:
    AssignTest() {
        tools.ip = "/usr/sbin/ip";
        tools.dhclient = "/usr/sbin/dhclient";
        tools.resolvConf = dir.path() + "/resolv.conf";
        tools.resolvedStub = dir.path() + "/no-stub";
        tools.dhclientLeaseDir = dir.path();
        tools.dhclientPidDir = dir.path();
        tools.procRoot = dir.path() + "/proc";
        // 4000 ms comes back as dhclient's run limit, as "renew eth0 3 4000" to the helper, and as
        // nmcli --wait 4 (4000 / 1000).
        tools.leaseWait = milliseconds(4000);
        tools.changeLog = dir.path() + "/state/network-changes";
        // A search line plus a foreign server, so each test can see whether the resolver was
        // rewritten.
        writeAll(tools.resolvConf, "search lan\nnameserver 9.9.9.9\n");
        adapters.adapters = {wiredAdapter(3, "eth0")};
        record = recordFor(adapters.adapters[0]);
    }

    // NetworkManager managing eth0 and letting the desktop user alice change it.
    void scriptNetworkManager(const std::string &permissions = kDesktopPermissions) {
        // The runner tries its rules in the order they were added. A rule a test adds before
        // calling this therefore wins over these defaults for the same command.
        tools.nmcli = "/usr/bin/nmcli";
        tools.user = "alice";
        // State 100 and type ethernet make NetworkManager the back end for eth0.
        runner.answer({"GENERAL.STATE,GENERAL.TYPE"}, Outcome::Exited, 0,
                      "GENERAL.STATE:100 (connected)\nGENERAL.TYPE:ethernet\n");
        // An empty string skips this rule, so a test can script its own permissions answer.
        if (!permissions.empty()) {
            runner.answer({"general", "permissions"}, Outcome::Exited, 0, permissions);
        }
        runner.answer({"GENERAL.CON-UUID"}, Outcome::Exited, 0, kUserProfile + "\n");
    }

    // The UUID of the profile of ours the change log names for eth0.
    std::string ourProfile() {
        // Reads the log file anew on each call. It gives "" when no Profile entry exists for eth0.
        auto entry =
            net::ChangeLog(tools.changeLog).find(net::NetworkChange::Kind::Profile, "eth0");
        return entry ? entry->subject : std::string{};
    }

    static inline const std::string kUserProfile = "0b7e3c4a-1111-4222-8333-444455556666";
    // network-control and settings.modify.own are both "yes", so the code may act without a
    // password. modify.system needs authentication.
    static inline const std::string kDesktopPermissions =
        "org.freedesktop.NetworkManager.network-control:yes\n"
        "org.freedesktop.NetworkManager.settings.modify.own:yes\n"
        "org.freedesktop.NetworkManager.settings.modify.system:auth\n";

    // A new HostSystem is built on each call, so changes to tools, runner or adapters between
    // calls take effect.
    int32_t assign(int32_t staticForm, AdapterRecord *r) {
        host::HostSystem system{adapters, runner, tools};
        return host::assignPcIpAddr(staticForm, r, system);
    }

    // A process as the fake /proc shows it.
    void fakeProcess(pid_t pid, const std::vector<std::string> &args) {
        const std::string folder = tools.procRoot + "/" + std::to_string(pid);
        fs::create_directories(folder);
        std::string line;
        for (const std::string &a : args) {
            // Each argument ends in a NUL, as in /proc cmdline. Adding the char appends one byte,
            // whereas adding the string literal "\0" would append nothing.
            line += a + '\0';
        }
        writeAll(folder + "/cmdline", line);
    }

    void setStaticValues(const char *address, const char *mask, const char *gateway,
                         const char *dns) {
        // Going through copyRecordText keeps each value within its field's width.
        net::copyRecordText(record.ipAddress, sizeof record.ipAddress, address);
        net::copyRecordText(record.subnetMask, sizeof record.subnetMask, mask);
        net::copyRecordText(record.gateway, sizeof record.gateway, gateway);
        net::copyRecordText(record.dnsServer, sizeof record.dnsServer, dns);
    }

    TempDir dir;
    net::HostTools tools;
    testing::FakeAdapters adapters;
    testing::ScriptedRunner runner;
    AdapterRecord record{};
};

TEST_F(AssignTest, RefusesMissingRecordAndOtherAdapterTypes) {
    // A null record gives NO_ADAPTER for both forms, and a PPP adapter gives FAILED. None of these
    // runs any command.
    EXPECT_EQ(assign(0, nullptr), ZRAI_ASSIGN_NO_ADAPTER);
    EXPECT_EQ(assign(1, nullptr), ZRAI_ASSIGN_NO_ADAPTER);
    record.interfaceType = net::kTypePpp;
    EXPECT_EQ(assign(0, &record), ZRAI_ASSIGN_FAILED);
    EXPECT_EQ(assign(1, &record), ZRAI_ASSIGN_FAILED) << "not reported as done";
    EXPECT_TRUE(runner.commands.empty());
}

TEST_F(AssignTest, StaticFormWithIproute) {
    setStaticValues("192.168.2.50", "255.255.255.0", "192.168.2.1", "192.168.2.1");
    ASSERT_EQ(assign(1, &record), ZRAI_ASSIGN_DONE);
    std::vector<std::string> got = runner.all();
    const std::vector<std::string> expected = {
        "/usr/sbin/ip -4 addr flush dev eth0",
        "/usr/sbin/ip addr add 192.168.2.50/24 dev eth0",
        "/usr/sbin/ip link set dev eth0 up",
        "/usr/sbin/ip route replace default via 192.168.2.1 dev eth0",
    };
    EXPECT_EQ(got, expected);
    // The given server now leads, and the search line is kept.
    EXPECT_EQ(readAll(tools.resolvConf), "nameserver 192.168.2.1\nsearch lan\n");
}

TEST_F(AssignTest, StaticFormStopsTheDhcpClientFirst) {
    const std::string pidFile = dir.path() + "/dhclient.eth0.pid";
    writeAll(pidFile, "4242\n");
    // The pid file and the fake /proc both show a dhclient started for this pid file on eth0, so
    // it is treated as ours to stop.
    fakeProcess(4242, {"/sbin/dhclient", "-4", "-pf", pidFile, "eth0"});
    setStaticValues("192.168.2.50", "255.255.255.0", "192.168.2.1", "");
    ASSERT_EQ(assign(1, &record), ZRAI_ASSIGN_DONE);
    ASSERT_FALSE(runner.commands.empty());
    // dhclient -x runs before any ip command, with the same pid and lease files dhclient uses.
    EXPECT_EQ(runner.joined(0), "/usr/sbin/dhclient -x -pf " + dir.path() +
                                    "/dhclient.eth0.pid -lf " + dir.path() +
                                    "/dhclient.eth0.leases eth0");
    EXPECT_EQ(readAll(tools.resolvConf), "search lan\nnameserver 9.9.9.9\n")
        << "no DNS server given: the resolver stays";
}

// A child that only waits to be ended; its fate tells whether it was signalled.
class Bystander {
public:
    // The child sleeps in pause() until a signal ends it. _exit keeps it from running the test
    // process's exit handlers.
    Bystander() {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    // A child that is still alive, or not yet reaped, is killed and reaped here, so none is left
    // behind.
    ~Bystander() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // The signal that ended it, 0 while it lives.
    int endedBy() {
        // Polls up to 50 times, 2 ms apart (about 100 ms), without blocking. It returns the signal
        // that ended the child, or 0 if the child still lives or exited normally.
        int status = 0;
        for (int i = 0; i < 50 && !ended_; ++i) {
            ended_ = ::waitpid(pid_, &status, WNOHANG) == pid_;
            if (!ended_) {
                ::usleep(2000);
            }
        }
        // && binds tighter than ?:, so this reads as (ended_ && WIFSIGNALED) ? signal : 0.
        return ended_ && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

// The bystander is a real process whose pid is written into both pid files.
TEST_F(AssignTest, StalePidFilesNeverSignalAnotherProcess) {
    // Both clients ended long ago; their pid files now name an unrelated process.
    Bystander unrelated;
    ASSERT_GT(unrelated.pid(), 0);
    const std::string udhcpcPid = dir.path() + "/udhcpc.eth0.pid";
    const std::string dhclientPid = dir.path() + "/dhclient.eth0.pid";
    // Under the real /proc the bystander's cmdline is the test binary's, which matches neither
    // DHCP client.
    tools.procRoot = "/proc";
    setStaticValues("192.168.2.50", "255.255.255.0", "192.168.2.1", "");
    for (int staticForm : {1, 0}) {
        writeAll(udhcpcPid, std::to_string(unrelated.pid()) + "\n");
        writeAll(dhclientPid, std::to_string(unrelated.pid()) + "\n");
        // Assigning a fresh runner drops both the rules and the recorded commands and limits.
        runner = {};
        assign(staticForm, &record);
        for (std::size_t i = 0; i < runner.commands.size(); ++i) {
            EXPECT_EQ(runner.joined(i).find("dhclient -x"), std::string::npos) << runner.joined(i);
        }
        EXPECT_EQ(unrelated.endedBy(), 0) << "form " << staticForm;
    }
    // The stale dhclient pid file is removed rather than passed to dhclient.
    EXPECT_FALSE(fs::exists(dhclientPid)) << "dhclient -r would have signalled what it names";

    // The client the file belongs to is stopped.
    tools.procRoot = dir.path() + "/proc";
    // Under the fake /proc the same pid now looks like udhcpc started for eth0 with this exact pid
    // file.
    fakeProcess(unrelated.pid(), {"busybox", "udhcpc", "-i", "eth0", "-n", "-q", "-p", udhcpcPid});
    writeAll(udhcpcPid, std::to_string(unrelated.pid()) + "\n");
    setStaticValues("192.168.2.50", "255.255.255.0", "192.168.2.1",
                    ""); // the DHCP form refreshed them
    ASSERT_EQ(assign(1, &record), ZRAI_ASSIGN_DONE);
    // The process that matched gets SIGTERM.
    EXPECT_EQ(unrelated.endedBy(), SIGTERM);
}

TEST_F(AssignTest, AdapterNameMustBeTheIndexedAdaptersOwn) {
    adapters.adapters.push_back(wiredAdapter(5, "eth1"));
    // The names refused are: empty, option-like, containing spaces, slashes, colons, tabs or
    // control bytes, the path parts "." and "..", 16 bytes where 15 is the limit, another
    // adapter's name, and an unknown name. All of them are refused before any command runs.
    const char *const refused[] = {
        "",     "-eth0", "--help", "eth0 -x", "../../etc", "eth0/x",
        "a:b",  ".",     "..",     "eth\tx",  "\x7f",      "sixteen-bytes-xx",
        "eth1", // a real adapter, but not the one with index 3
        "eth7", // no adapter of that name
    };
    setStaticValues("192.168.2.50", "255.255.255.0", "192.168.2.1", "");
    for (const char *name : refused) {
        for (int staticForm : {1, 0}) {
            runner = {};
            AdapterRecord r = record;
            net::copyRecordText(r.adapterName, sizeof r.adapterName, name);
            EXPECT_EQ(assign(staticForm, &r), ZRAI_ASSIGN_FAILED)
                << "'" << name << "' form " << staticForm;
            EXPECT_TRUE(runner.commands.empty()) << "'" << name << "' form " << staticForm;
        }
    }
    // 15 bytes is still allowed, as are dots and dashes.
    EXPECT_TRUE(host::isInterfaceName("fifteen-bytes-x"));
    EXPECT_TRUE(host::isInterfaceName("enp0s31f6"));
    EXPECT_TRUE(host::isInterfaceName("br-lan.10"));
}

TEST_F(AssignTest, StaticFormReportsFailures) {
    struct Case {
        const char *name;
        const char *address;
        const char *mask;
        const char *gateway;
        bool addFails;
        int32_t expected;
        bool runsCommands;
    };
    // Only a refusal by the system runs commands. Malformed values, or a gateway that begins with
    // a dash, are rejected first.
    const Case cases[] = {
        {"address refused by the system", "192.168.2.50", "255.255.255.0", "192.168.2.1", true,
         ZRAI_ASSIGN_FAILED, true},
        {"mask with holes", "192.168.2.50", "255.0.255.0", "192.168.2.1", false, ZRAI_ASSIGN_FAILED,
         false},
        {"address not dotted", "192.168.2", "255.255.255.0", "192.168.2.1", false,
         ZRAI_ASSIGN_FAILED, false},
        {"option smuggled as a gateway", "192.168.2.50", "255.255.255.0", "-f", false,
         ZRAI_ASSIGN_FAILED, false},
    };
    for (const Case &c : cases) {
        runner = {};
        if (c.addFails) {
            // This matches "ip addr add" but not "ip -4 addr flush", which has "addr" without
            // "add", so only the add step fails.
            runner.answer({"addr", "add"}, Outcome::Exited, 2);
        }
        setStaticValues(c.address, c.mask, c.gateway, "192.168.2.1");
        EXPECT_EQ(assign(1, &record), c.expected) << c.name;
        EXPECT_EQ(!runner.commands.empty(), c.runsCommands) << c.name;
    }
}

TEST_F(AssignTest, StaticFormWithoutAnyBackendDoesNothing) {
    // dhclient is still configured, but the static form does not use it, so NO_BACKEND comes back
    // with nothing run.
    tools.ip.clear();
    tools.nmcli.clear();
    setStaticValues("192.168.2.50", "255.255.255.0", "192.168.2.1", "192.168.2.1");
    EXPECT_EQ(assign(1, &record), ZRAI_ASSIGN_NO_BACKEND);
    EXPECT_TRUE(runner.commands.empty());
}

TEST_F(AssignTest, NetworkManagerGetsAProfileOfOursThatTheLogNames) {
    scriptNetworkManager();
    setStaticValues("10.0.0.9", "255.255.0.0", "10.0.0.1", "10.0.0.2");
    ASSERT_EQ(assign(1, &record), ZRAI_ASSIGN_DONE);
    const std::string ours = ourProfile();
    // 36 is the length of a UUID in text form: 32 hex digits and 4 dashes.
    ASSERT_EQ(ours.size(), 36U);
    std::vector<std::string> got = runner.all();
    const std::vector<std::string> expected = {
        "/usr/bin/nmcli -t -f GENERAL.STATE,GENERAL.TYPE device show eth0",
        "/usr/bin/nmcli -t -f PERMISSION,VALUE general permissions",
        "/usr/bin/nmcli -g GENERAL.CON-UUID device show eth0",
        // In memory only, the user's own (no password), ahead of every other profile.
        "/usr/bin/nmcli connection add save no type ethernet ifname eth0 con-name Orvane eth0 "
        "connection.uuid " +
            ours +
            " connection.autoconnect yes connection.autoconnect-priority 999 "
            "connection.permissions user:alice ipv4.method manual ipv4.addresses 10.0.0.9/16 "
            "ipv4.gateway 10.0.0.1 ipv4.dns 10.0.0.2 ipv4.ignore-auto-dns yes",
        "/usr/bin/nmcli --wait 30 connection up " + ours + " ifname eth0",
    };
    EXPECT_EQ(got, expected);
    auto entry = net::ChangeLog(tools.changeLog).find(net::NetworkChange::Kind::Profile, "eth0");
    ASSERT_TRUE(entry);
    // previous keeps the profile that was active before, so that restore can bring it back.
    EXPECT_EQ(entry->previous, kUserProfile);

    // The DHCP form changes the same profile; the user's stays the one to go back to,
    // although ours is what NetworkManager now reports as active.
    runner = {};
    scriptNetworkManager();
    runner.answer({"GENERAL.CON-UUID"}, Outcome::Exited, 0, ours + "\n");
    ASSERT_EQ(assign(0, &record), ZRAI_ASSIGN_DONE);
    got = runner.all();
    ASSERT_EQ(got.size(), 5U);
    // With a profile of ours in the log, the code checks that it still exists instead of taking
    // the device's active profile.
    EXPECT_EQ(got[2], "/usr/bin/nmcli -g connection.uuid connection show " + ours);
    // Empty values join as double spaces: the reset fields are passed as empty arguments.
    EXPECT_EQ(got[3], "/usr/bin/nmcli connection modify --temporary " + ours +
                          " ipv4.method auto ipv4.addresses  ipv4.gateway  ipv4.dns  "
                          "ipv4.ignore-auto-dns no");
    EXPECT_EQ(got[4], "/usr/bin/nmcli --wait 4 connection up " + ours + " ifname eth0");
    // nmcli waits 4 s and the run limit is 5000 ms, one second more.
    EXPECT_EQ(runner.limits.back(), milliseconds(5000)) << "nmcli's own wait, then ours";
    EXPECT_EQ(ourProfile(), ours);
    EXPECT_EQ(
        net::ChangeLog(tools.changeLog).find(net::NetworkChange::Kind::Profile, "eth0")->previous,
        kUserProfile);
}

TEST_F(AssignTest, DevicesNetworkManagerDoesNotRunGoToIproute) {
    // An unmanaged device and a wifi device both skip NetworkManager. After the state probe, the
    // next command is ip.
    const char *states[] = {"GENERAL.STATE:10 (unmanaged)\nGENERAL.TYPE:ethernet\n",
                            "GENERAL.STATE:30 (disconnected)\nGENERAL.TYPE:wifi\n"};
    setStaticValues("10.0.0.9", "255.255.0.0", "10.0.0.1", "");
    for (const char *state : states) {
        runner = {};
        tools.nmcli = "/usr/bin/nmcli";
        runner.answer({"GENERAL.STATE,GENERAL.TYPE"}, Outcome::Exited, 0, state);
        ASSERT_EQ(assign(1, &record), ZRAI_ASSIGN_DONE) << state;
        EXPECT_EQ(runner.commands.at(1).at(0), "/usr/sbin/ip") << state;
    }
}

// Requests as the helper would get them; each answers with `reply`.
struct RecordingElevation final : net::Elevation {
    // Keeps each request in the text form that formatRequest gives it, and answers every one with
    // reply.
    net::HelperReply request(const net::HelperRequest &r) override {
        requests.push_back(net::formatRequest(r));
        return reply;
    }
    std::vector<std::string> requests;
    net::HelperReply reply = net::HelperReply::Done;
};

TEST_F(AssignTest, NetworkManagerOutOfReachFallsBackToTheHelperAndSaysWhy) {
    struct Case {
        const char *name;
        std::function<void(testing::ScriptedRunner &)> script;
        const char *why;
    };
    // In each case, the case's rule is added before scriptNetworkManager's defaults, so it
    // overrides them.
    const Case cases[] = {
        {"needs a password",
         [](testing::ScriptedRunner &r) {
             r.answer({"general", "permissions"}, Outcome::Exited, 0,
                      "org.freedesktop.NetworkManager.network-control:auth\n"
                      "org.freedesktop.NetworkManager.settings.modify.own:yes\n");
         },
         "NetworkManager refuses us network-control without a password"},
        {"not running",
         [](testing::ScriptedRunner &r) {
             r.answer({"general", "permissions"}, Outcome::Exited, 8);
         },
         "NetworkManager is not running"},
        {"not answering",
         [](testing::ScriptedRunner &r) {
             r.answer({"general", "permissions"}, Outcome::TimedOut);
         },
         "NetworkManager is not answering"},
        {"refuses the profile",
         [](testing::ScriptedRunner &r) {
             r.answer({"connection", "add"}, Outcome::Exited, 4);
         },
         "NetworkManager refused a profile of ours"},
    };
    setStaticValues("192.168.2.50", "255.255.255.0", "192.168.2.1", "192.168.2.1");
    for (const Case &c : cases) {
        runner = {};
        RecordingElevation helper;
        // helper lives only for one pass of the loop. The pointer is replaced on the next pass and
        // cleared after the loop, so none is left pointing at it.
        tools.elevation = &helper;
        c.script(runner);
        scriptNetworkManager();
        EXPECT_EQ(assign(1, &record), ZRAI_ASSIGN_DONE) << c.name;
        EXPECT_EQ(helper.requests,
                  std::vector<std::string>{"static eth0 3 192.168.2.50 255.255.255.0 192.168.2.1 "
                                           "192.168.2.1"})
            << c.name;
        EXPECT_EQ(host::lastAssignNote(),
                  std::string(c.why) + "; falling back to iproute2 through the privileged helper")
            << c.name;
        // Even when the profile was refused, the log ends with no profile of ours for eth0.
        EXPECT_EQ(ourProfile(), "") << c.name << ": nothing of ours left to undo";
        for (const auto &command : runner.commands) {
            EXPECT_NE(command.at(0), "/usr/sbin/ip") << c.name << ": nothing runs unelevated";
        }
    }
    tools.elevation = nullptr;
}

TEST_F(AssignTest, HelperAnswersBecomeTheResultCodes) {
    struct Case {
        int32_t staticForm;
        net::HelperReply reply;
        int32_t expected;
    };
    const Case cases[] = {
        {1, net::HelperReply::Done, ZRAI_ASSIGN_DONE},
        {1, net::HelperReply::Failed, ZRAI_ASSIGN_FAILED},
        {1, net::HelperReply::Refused, ZRAI_ASSIGN_FAILED},
        {0, net::HelperReply::Done, ZRAI_ASSIGN_DONE},
        {0, net::HelperReply::TimedOut, ZRAI_ASSIGN_RENEW_TIMEOUT},
        {0, net::HelperReply::Failed, ZRAI_ASSIGN_FAILED},
        {0, net::HelperReply::Refused, ZRAI_ASSIGN_FAILED},
    };
    // Empty gateway and DNS are passed to the helper as "-".
    setStaticValues("192.168.2.50", "255.255.255.0", "", "");
    for (const Case &c : cases) {
        RecordingElevation helper;
        helper.reply = c.reply;
        tools.elevation = &helper;
        AdapterRecord r = record;
        EXPECT_EQ(assign(c.staticForm, &r), c.expected)
            << c.staticForm << " " << net::replyWord(c.reply);
        // A failed hand-over shows in the renewal, as with the other back ends.
        const std::vector<std::string> expected =
            c.staticForm != 0
                ? std::vector<std::string>{"static eth0 3 192.168.2.50 255.255.255.0 - -"}
                : std::vector<std::string>{"dhcp eth0 3", "renew eth0 3 4000"};
        EXPECT_EQ(helper.requests, expected) << c.staticForm << " " << net::replyWord(c.reply);
        EXPECT_TRUE(runner.commands.empty()) << "nothing runs without the helper";
    }
    tools.elevation = nullptr;
}

TEST_F(AssignTest, RestoreUndoesWhatTheLogRecordsForThisNamespaceOnly) {
    using Kind = net::NetworkChange::Kind;
    const std::string ours = "aaaaaaaa-1111-4222-8333-444455556666";
    const std::string wifi = "bbbbbbbb-1111-4222-8333-444455556666";
    net::ChangeLog log(tools.changeLog);
    // Entries hold the kind, the adapter and the subject. The Profile entry also records the
    // user's profile to bring back.
    ASSERT_TRUE(log.add({Kind::Profile, "eth0", ours, kUserProfile, {}}));
    ASSERT_TRUE(log.add({Kind::Wifi, "wlan0", wifi, {}, {}}));
    ASSERT_TRUE(log.add({Kind::Link, "wlan1", "7", {}, {}}));
    // A run in another network namespace (a lab, a container) is not ours to undo.
    std::ofstream(tools.changeLog, std::ios::app) << "profile eth0 " << ours << " - net:[1]\n";
    tools.nmcli = "/usr/bin/nmcli";
    RecordingElevation helper;
    tools.elevation = &helper;

    EXPECT_TRUE(net::restoreNetworkChanges(runner, tools));
    std::vector<std::string> got = runner.all();
    // Our profile is deleted before the user's profile is brought up. nmcli uses --wait 0, and the
    // link entry goes to the helper.
    const std::vector<std::string> expected = {
        "/usr/bin/nmcli connection delete " + ours,
        "/usr/bin/nmcli --wait 0 connection up " + kUserProfile + " ifname eth0",
        "/usr/bin/nmcli --wait 0 connection up " + wifi + " ifname wlan0",
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(helper.requests, std::vector<std::string>{"link wlan1 7 up"});
    EXPECT_TRUE(log.entries().empty());
    // entries() is empty, yet the other namespace's line is still in the file.
    EXPECT_NE(readAll(tools.changeLog).find("net:[1]"), std::string::npos);

    // A profile NetworkManager will not delete now stays recorded for the next
    // start; one that is gone already is done with.
    struct Case {
        const char *name;
        int deleteExit;
        bool undone;
    };
    // Exit 1 means the delete was refused, so the entry stays and restore reports false. Exit 10
    // counts as already gone.
    for (const Case &c : {Case{"refused", 1, false}, Case{"gone already", 10, true}}) {
        runner = {};
        ASSERT_TRUE(log.add({Kind::Profile, "eth0", ours, {}, {}}));
        runner.answer({"delete"}, Outcome::Exited, c.deleteExit);
        EXPECT_EQ(net::restoreNetworkChanges(runner, tools), c.undone) << c.name;
        EXPECT_EQ(log.find(Kind::Profile, "eth0").has_value(), !c.undone) << c.name;
        // Clears whatever the case left behind, so the next case starts with one fresh entry.
        log.remove(Kind::Profile, "eth0");
    }
    tools.elevation = nullptr;
}

TEST_F(AssignTest, WirelessSwitchingThroughNetworkManagerBringsBackExactlyWhatItTook) {
    tools.nmcli = "/usr/bin/nmcli";
    const std::string wifi = "cccccccc-1111-4222-8333-444455556666";
    struct Case {
        const char *name;
        const char *state;
        std::vector<std::string> offCommands;
        std::vector<std::string> onCommands;
    };
    const std::string probe = "/usr/bin/nmcli -t -f GENERAL.STATE,GENERAL.TYPE device show wlan0";
    // A connected wifi is disconnected and its profile is recorded. One the user had disconnected
    // is only probed, and nothing is recorded or brought back.
    const Case cases[] = {
        {"connected",
         "GENERAL.STATE:100 (connected)\nGENERAL.TYPE:wifi\n",
         {probe, "/usr/bin/nmcli -g GENERAL.CON-UUID device show wlan0",
          "/usr/bin/nmcli device disconnect wlan0"},
         {"/usr/bin/nmcli --wait 0 connection up " + wifi + " ifname wlan0"}},
        {"disconnected by the user",
         "GENERAL.STATE:30 (disconnected)\nGENERAL.TYPE:wifi\n",
         {probe},
         {}},
    };
    for (const Case &c : cases) {
        runner = {};
        runner.answer({"GENERAL.STATE,GENERAL.TYPE"}, Outcome::Exited, 0, c.state);
        runner.answer({"GENERAL.CON-UUID"}, Outcome::Exited, 0, wifi + "\n");
        ASSERT_TRUE(net::switchWireless(runner, tools, "wlan0", 5, false)) << c.name;
        std::vector<std::string> got = runner.all();
        EXPECT_EQ(got, c.offCommands) << c.name;
        // Unlike assigning a fresh runner, clearing commands keeps the rules.
        runner.commands.clear();
        ASSERT_TRUE(net::switchWireless(runner, tools, "wlan0", 5, true)) << c.name;
        got = runner.all();
        EXPECT_EQ(got, c.onCommands) << c.name;
        runner.commands.clear();
        ASSERT_TRUE(net::switchWireless(runner, tools, "wlan0", 5, true)) << c.name;
        EXPECT_TRUE(runner.commands.empty()) << c.name << ": brought back once only";
    }

    // A disconnect NetworkManager refuses leaves nothing recorded to undo.
    runner = {};
    runner.answer({"GENERAL.STATE,GENERAL.TYPE"}, Outcome::Exited, 0,
                  "GENERAL.STATE:100 (connected)\nGENERAL.TYPE:wifi\n");
    runner.answer({"GENERAL.CON-UUID"}, Outcome::Exited, 0, wifi + "\n");
    // Exit 6 on disconnect: nothing is recorded, so a later switch-on has nothing to bring back.
    runner.answer({"disconnect"}, Outcome::Exited, 6);
    EXPECT_FALSE(net::switchWireless(runner, tools, "wlan0", 5, false));
    EXPECT_TRUE(net::ChangeLog(tools.changeLog).entries().empty());
    EXPECT_FALSE(net::switchWireless(runner, tools, "-wlan0", 5, false)) << "not a name";
}

TEST_F(AssignTest, DhcpRenewalOutcomes) {
    struct Case {
        const char *name;
        bool networkManager;
        Outcome outcome;
        int exitCode;
        int32_t expected;
    };
    // For dhclient, exit 2 means it gave up without a lease and counts as a time-out. For nmcli,
    // exits 3 and 4 count as a time-out and 8 as failure. Outliving the run limit always counts as
    // a time-out.
    const Case cases[] = {
        {"dhclient got a lease", false, Outcome::Exited, 0, ZRAI_ASSIGN_DONE},
        {"dhclient outlived the time-out", false, Outcome::TimedOut, 0, ZRAI_ASSIGN_RENEW_TIMEOUT},
        {"dhclient gave up without a lease", false, Outcome::Exited, 2, ZRAI_ASSIGN_RENEW_TIMEOUT},
        {"dhclient failed otherwise", false, Outcome::Exited, 1, ZRAI_ASSIGN_FAILED},
        {"dhclient could not be started", false, Outcome::NotStarted, 0, ZRAI_ASSIGN_FAILED},
        {"nmcli connected", true, Outcome::Exited, 0, ZRAI_ASSIGN_DONE},
        {"nmcli timed out", true, Outcome::Exited, 3, ZRAI_ASSIGN_RENEW_TIMEOUT},
        {"nmcli activation failed", true, Outcome::Exited, 4, ZRAI_ASSIGN_RENEW_TIMEOUT},
        {"NetworkManager gone meanwhile", true, Outcome::Exited, 8, ZRAI_ASSIGN_FAILED},
        {"nmcli outlived its own wait", true, Outcome::TimedOut, 0, ZRAI_ASSIGN_RENEW_TIMEOUT},
    };
    for (const Case &c : cases) {
        runner = {};
        // The counter is reset so that calls counts only this case. FakeAdapters also switches to
        // later only after the first call.
        adapters.calls = 0;
        AdapterRecord r = record;
        if (c.networkManager) {
            runner.answer({"connection", "up"}, c.outcome, c.exitCode);
            scriptNetworkManager();
        } else {
            tools.nmcli.clear();
            // "-1" appears only in the dhclient renewal command, so only the renewal gets this
            // answer.
            runner.answer({"-1"}, c.outcome, c.exitCode);
        }
        EXPECT_EQ(assign(0, &r), c.expected) << c.name;
        if (c.expected != ZRAI_ASSIGN_DONE) {
            // A single adapter list read means the renewal's failure stops the run before the
            // second read, which would refresh the record.
            EXPECT_EQ(adapters.calls, 1) << c.name << ": the record is not refreshed";
        }
    }
}

TEST_F(AssignTest, DhcpCommandsReleaseThenRenewWithinTheLimit) {
    ASSERT_EQ(assign(0, &record), ZRAI_ASSIGN_DONE);
    std::vector<std::string> got = runner.all();
    const std::string files =
        " -pf " + dir.path() + "/dhclient.eth0.pid -lf " + dir.path() + "/dhclient.eth0.leases";
    // The release (-r) runs before the renewal (-1), both with pid and lease files in the
    // temporary folder. Only the renewal runs with leaseWait as its limit.
    const std::vector<std::string> expected = {
        "/usr/sbin/ip -4 addr flush dev eth0",
        "/usr/sbin/ip link set dev eth0 up",
        "/usr/sbin/dhclient -r" + files + " eth0",
        "/usr/sbin/dhclient -1" + files + " eth0",
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(runner.limits.back(), milliseconds(4000));
}

TEST_F(AssignTest, BusyboxUdhcpcWhenDhclientIsMissing) {
    tools.dhclient.clear();
    tools.busybox = "/bin/busybox";
    tools.udhcpcScript = "/etc/udhcpc/default.script";
    ASSERT_EQ(assign(0, &record), ZRAI_ASSIGN_DONE);
    // -n makes udhcpc give up instead of going on in the background; the default script is passed
    // with -s.
    EXPECT_EQ(runner.joined(runner.commands.size() - 1),
              "/bin/busybox udhcpc -i eth0 -n -q -t 1000 -T 1 -s /etc/udhcpc/default.script -p " +
                  dir.path() + "/udhcpc.eth0.pid");

    runner = {};
    runner.answer({"udhcpc"}, Outcome::Exited, 1); // -n: no lease, gave up
    EXPECT_EQ(assign(0, &record), ZRAI_ASSIGN_RENEW_TIMEOUT);

    // Without its script udhcpc would lease an address and configure nothing.
    runner = {};
    // Without the script the DHCP form fails before any command, as the next check confirms.
    tools.udhcpcScript.clear();
    EXPECT_EQ(assign(0, &record), ZRAI_ASSIGN_FAILED);
    EXPECT_TRUE(runner.commands.empty()) << "the adapter keeps its addresses";
}

TEST_F(AssignTest, DhcpWithoutAnyClientChangesNothing) {
    tools.dhclient.clear();
    // valid is set to 1 beforehand, so the byte comparison would also catch the flag being
    // cleared.
    record.valid = 1;
    const AdapterRecord before = record;
    EXPECT_EQ(assign(0, &record), ZRAI_ASSIGN_FAILED);
    // The message is built only when the check fails, that is when a command exists, so joined(0)
    // then has an entry to show.
    EXPECT_TRUE(runner.commands.empty()) << runner.joined(0);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

TEST_F(AssignTest, SeveralEntriesOfTheAdapterTheLastOneDecides) {
    adapters.adapters = {wiredAdapter(3, "eth0"), wiredAdapter(3, "eth0")};
    struct Case {
        const char *name;
        int firstExit;
        int lastExit;
        int32_t expected;
    };
    // Both entries are renewed, and only the result of the last one counts.
    const Case cases[] = {
        {"first renewed, last timed out", 0, 2, ZRAI_ASSIGN_RENEW_TIMEOUT},
        {"first timed out, last renewed", 2, 0, ZRAI_ASSIGN_DONE},
        {"first failed, last renewed", 1, 0, ZRAI_ASSIGN_DONE},
    };
    for (const Case &c : cases) {
        runner = {};
        adapters.calls = 0;
        int renewals = 0;
        // Added straight to rules, so each matching call can answer differently: the first gets
        // firstExit, every later one gets lastExit.
        runner.rules.push_back([&](const std::vector<std::string> &argv, process::RunResult &r) {
            if (argv.size() < 2 || argv[1] != "-1") {
                return false;
            }
            r.outcome = Outcome::Exited;
            r.exitCode = renewals++ == 0 ? c.firstExit : c.lastExit;
            return true;
        });
        EXPECT_EQ(assign(0, &record), c.expected) << c.name;
        EXPECT_EQ(renewals, 2) << c.name;
    }
}

TEST_F(AssignTest, LeaseWaitIsWhatASystemClientGivesItsFirstAttempt) {
    // The wizard's 8000 ms is too short for a router that has just booted.
    tools.leaseWait = net::systemHostTools().leaseWait;
    EXPECT_GE(tools.leaseWait, milliseconds(30000));
    EXPECT_LE(tools.leaseWait, milliseconds(120000));
    // The dhclient run limit equals leaseWait.
    ASSERT_EQ(assign(0, &record), ZRAI_ASSIGN_DONE);
    EXPECT_EQ(runner.limits.back(), tools.leaseWait);

    runner = {};
    scriptNetworkManager();
    ASSERT_EQ(assign(0, &record), ZRAI_ASSIGN_DONE);
    // nmcli takes whole seconds, count / 1000, so a wait of 45000 ms would give --wait 45.
    // ourProfile() is read after the run, so it names the profile the run created.
    EXPECT_EQ(runner.joined(runner.commands.size() - 1),
              "/usr/bin/nmcli --wait " + std::to_string(tools.leaseWait.count() / 1000) +
                  " connection up " + ourProfile() + " ifname eth0");
}

TEST_F(AssignTest, DhcpRefreshesTheRecord) {
    Adapter leased = adapters.adapters[0];
    leased.ipAddress = "192.168.2.148";
    leased.subnetMask = "255.255.255.0";
    leased.gateway = "192.168.2.1";
    leased.dhcpServer = "192.168.2.1";
    leased.dhcpEnabled = true;
    // later takes effect from the second list() call onward. The first call looks the adapter up,
    // the second refreshes the record after the renewal.
    adapters.later = std::vector<Adapter>{leased};
    net::copyRecordText(record.dnsServer, sizeof record.dnsServer, "8.8.4.4");
    net::copyRecordText(record.pnpInstanceId, sizeof record.pnpInstanceId, "/sys/x");
    record.valid = 0;

    ASSERT_EQ(assign(0, &record), ZRAI_ASSIGN_DONE);
    EXPECT_EQ(record.valid, 1);
    EXPECT_EQ(record.dhcpEnabled, 1);
    EXPECT_STREQ(record.ipAddress, "192.168.2.148");
    EXPECT_STREQ(record.subnetMask, "255.255.255.0");
    EXPECT_STREQ(record.gateway, "192.168.2.1");
    EXPECT_STREQ(record.dhcpServer, "192.168.2.1");
    EXPECT_STREQ(record.macText, "02-00-00-00-00-01");
    // dnsServer and pnpInstanceId keep what the caller wrote, while the rest comes from the
    // refreshed adapter.
    EXPECT_STREQ(record.dnsServer, "8.8.4.4") << "not the system's to refresh";
    EXPECT_STREQ(record.pnpInstanceId, "/sys/x");
}

TEST_F(AssignTest, DhcpAdapterGoneOrNoAdapterAtAll) {
    adapters.later = std::vector<Adapter>{wiredAdapter(4, "eth1")};
    record.valid = 1;
    // Index 3 is gone from the refreshed list, so the result is ADAPTER_GONE and valid is cleared.
    EXPECT_EQ(assign(0, &record), ZRAI_ASSIGN_ADAPTER_GONE);
    EXPECT_EQ(record.valid, 0);

    // The walk ends at a mobile-broadband modem, as the adapter inventory's does.
    Adapter modem = wiredAdapter(9, "wwan0");
    modem.type = net::kTypeMobileBroadband;
    adapters.calls = 0;
    adapters.later = std::vector<Adapter>{modem, wiredAdapter(3, "eth0")};
    EXPECT_EQ(assign(0, &record), ZRAI_ASSIGN_ADAPTER_GONE);

    adapters.calls = 0;
    adapters.later = std::vector<Adapter>{};
    // An empty refreshed list gives NO_ADAPTER instead of ADAPTER_GONE.
    EXPECT_EQ(assign(0, &record), ZRAI_ASSIGN_NO_ADAPTER);

    // Without any adapter there is nothing to renew either.
    runner = {};
    adapters.calls = 0;
    adapters.adapters.clear();
    adapters.later.reset();
    EXPECT_EQ(assign(0, &record), ZRAI_ASSIGN_NO_ADAPTER);
    for (const auto &command : runner.commands) {
        EXPECT_NE(command.at(0), "/usr/sbin/dhclient");
    }
}

TEST_F(AssignTest, DhcpWithoutBackendOnlyRefreshes) {
    tools.ip.clear();
    // Without ip the DHCP form runs no commands, but it still refreshes the record and returns
    // DONE.
    ASSERT_EQ(assign(0, &record), ZRAI_ASSIGN_DONE);
    EXPECT_TRUE(runner.commands.empty());
    EXPECT_EQ(record.valid, 1);
}

// --- link test -------------------------------------------------------------

TEST(LinkTest, OnlyEthernetWithLinkCounts) {
    testing::FakeAdapters adapters;
    Adapter up = wiredAdapter(2, "eth0");
    Adapter down = wiredAdapter(3, "eth1");
    down.operStatus = OperStatus::Disconnected;
    Adapter wireless = wiredAdapter(4, "wlan0");
    wireless.type = net::kTypeIeee80211;
    wireless.wireless = true;
    Adapter unknownWithCarrier = wiredAdapter(5, "eth2");
    // Connected is what operStatusFrom gives an unknown state with carrier, and it counts as a
    // live link here.
    unknownWithCarrier.operStatus = OperStatus::Connected;
    adapters.adapters = {up, down, wireless, unknownWithCarrier};

    EXPECT_EQ(host::checkNetworkAlive(2, adapters), 1);
    EXPECT_EQ(host::checkNetworkAlive(3, adapters), 0);
    EXPECT_EQ(host::checkNetworkAlive(4, adapters), 0) << "wireless adapters never count";
    EXPECT_EQ(host::checkNetworkAlive(5, adapters), 1);
    // An index in no entry gives 0, as does a list that cannot be read.
    EXPECT_EQ(host::checkNetworkAlive(99, adapters), 0);
    adapters.answers = false;
    EXPECT_EQ(host::checkNetworkAlive(2, adapters), 0);
}

} // namespace
} // namespace orvane
