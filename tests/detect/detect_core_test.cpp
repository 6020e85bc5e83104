// The adapter inventory over a scripted adapter list, and the switching of
// wireless adapters through the device console tool: with a recording
// stand-in, with a tool that is missing, and with the real tool in a namespace.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adapter_inventory.h"
#include "netns.h"
#include "wireless_switch.h"

namespace fs = std::filesystem;
using namespace orvane;
using namespace orvane::detect;

namespace {

// An adapter source that hands back a fixed list and a fixed answer. The list is copied to out
// even when the answer is false, so the failing case shows the table is cleared despite having
// entries to read.
class ScriptedAdapters : public net::AdapterSource {
public:
    explicit ScriptedAdapters(std::vector<net::Adapter> adapters, bool answers = true)
        : adapters_(std::move(adapters)), answers_(answers) {}
    bool list(std::vector<net::Adapter> &out) override {
        out = adapters_;
        return answers_;
    }

private:
    std::vector<net::Adapter> adapters_;
    bool answers_;
};

// Builds an adapter whose description and sysfs device path are derived from its name. The device
// path is what later shows up as the record's pnpInstanceId.
net::Adapter adapter(const std::string &name, int type, bool wireless = false,
                     bool isVirtual = false) {
    net::Adapter a;
    a.name = name;
    a.type = type;
    a.wireless = wireless;
    a.isVirtual = isVirtual;
    a.description = "driver (" + name + ")";
    a.devicePath = "/sys/devices/virtual/net/" + name;
    a.macText = "02-00-00-00-00-01";
    return a;
}

// Adapter names of the first count entries, in table order.
std::vector<std::string> names(const AdapterTable &table) {
    std::vector<std::string> out;
    for (int i = 0; i < table.count; ++i) {
        out.emplace_back(table.entries[i].adapterName);
    }
    return out;
}

// Of six listed adapters, only the Ethernet and IEEE 802.11 typed ones stay: PPP, tunnel and other
// types are dropped. A virtual Ethernet bridge is still kept, so the virtual flag alone removes
// nothing.
TEST(AdapterInventory, KeepsWiredAndWirelessInListOrder) {
    ScriptedAdapters source({
        adapter("ppp0", net::kTypePpp),
        adapter("eth0", net::kTypeEthernet),
        adapter("tun0", net::kTypeTunnel, false, true),
        adapter("wlan0", net::kTypeIeee80211, true),
        adapter("br0", net::kTypeEthernet, false, true),
        adapter("can0", net::kTypeOther),
    });
    AdapterTable table;
    // The result 1 means the source answered and listed something; it does not depend on how many
    // entries were kept.
    ASSERT_EQ(takeAdapterTable(table, source), 1);
    ASSERT_EQ(names(table), (std::vector<std::string>{"eth0", "wlan0", "br0"}));
    // entries[1] is wlan0, because kept adapters keep their list order: eth0, wlan0, br0.
    const AdapterRecord &wlan = table.entries[1];
    EXPECT_EQ(wlan.valid, 1);
    EXPECT_EQ(wlan.present, 1);
    EXPECT_EQ(wlan.wireless, 1);
    EXPECT_EQ(wlan.isVirtual, 0);
    EXPECT_EQ(wlan.interfaceType, 71);
    EXPECT_STREQ(wlan.pnpInstanceId, "/sys/devices/virtual/net/wlan0");
    EXPECT_EQ(table.entries[0].wireless, 0);
    EXPECT_EQ(table.entries[2].isVirtual, 1);
}

// Twelve Ethernet adapters fill the table to ten: eth0 to eth9 stay in order, and eth10 and eth11
// are dropped.
TEST(AdapterInventory, KeepsTheFirstTen) {
    std::vector<net::Adapter> many;
    for (int i = 0; i < 12; ++i) {
        many.push_back(adapter("eth" + std::to_string(i), net::kTypeEthernet));
    }
    ScriptedAdapters source(many);
    AdapterTable table;
    ASSERT_EQ(takeAdapterTable(table, source), 1);
    ASSERT_EQ(table.count, 10);
    EXPECT_STREQ(table.entries[0].adapterName, "eth0");
    EXPECT_STREQ(table.entries[9].adapterName, "eth9");
}

// A mobile broadband adapter stops the walk, so eth1 behind wwan0 is never reached even though it
// is Ethernet.
TEST(AdapterInventory, WideAreaModemEndsTheWalk) {
    ScriptedAdapters source({
        adapter("eth0", net::kTypeEthernet),
        adapter("wwan0", net::kTypeMobileBroadband),
        adapter("eth1", net::kTypeEthernet),
    });
    AdapterTable table;
    ASSERT_EQ(takeAdapterTable(table, source), 1);
    EXPECT_EQ(names(table), std::vector<std::string>{"eth0"});

    ScriptedAdapters highest({adapter("x0", 196), adapter("eth1", net::kTypeEthernet)});
    // The same table is reused, and eth0 from the earlier call is gone, so each call rebuilds the
    // table from empty. The adapter of type 196 is skipped without stopping the walk.
    ASSERT_EQ(takeAdapterTable(table, highest), 1);
    EXPECT_EQ(names(table), std::vector<std::string>{"eth1"}) << "196 itself does not end it";
}

// An empty list or a failed listing returns 0 and leaves the table empty with the first entry
// invalid. A list holding only tunnels returns 1 with count 0.
TEST(AdapterInventory, NothingListedClearsTheTable) {
    AdapterTable table;
    ScriptedAdapters one({adapter("eth0", net::kTypeEthernet)});
    ASSERT_EQ(takeAdapterTable(table, one), 1);

    ScriptedAdapters none({});
    EXPECT_EQ(takeAdapterTable(table, none), 0);
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.entries[0].valid, 0);

    ScriptedAdapters failing({adapter("eth0", net::kTypeEthernet)}, false);
    EXPECT_EQ(takeAdapterTable(table, failing), 0);
    EXPECT_EQ(table.count, 0);

    ScriptedAdapters onlyTunnels({adapter("tun0", net::kTypeTunnel)});
    EXPECT_EQ(takeAdapterTable(table, onlyTunnels), 1) << "listed, just nothing to keep";
    EXPECT_EQ(table.count, 0);
}

// A device path of more than 300 characters is left empty rather than cut short, and deviceIdOf
// then falls back to the adapter name.
TEST(AdapterInventory, PathTooLongForItsFieldIsNotCut) {
    net::Adapter a = adapter("wlan0", net::kTypeIeee80211, true);
    a.devicePath = "/sys/devices/" + std::string(300, 'p') + "/net/wlan0";
    ScriptedAdapters source({a});
    AdapterTable table;
    ASSERT_EQ(takeAdapterTable(table, source), 1);
    EXPECT_STREQ(table.entries[0].pnpInstanceId, "");
    EXPECT_EQ(deviceIdOf(table.entries[0]), "wlan0");
}

struct ToolCall {
    std::string program;
    std::vector<std::string> args;
    bool elevate;
};

struct RecordingTool {
    std::vector<ToolCall> starts;
    std::vector<std::pair<std::string, int>> waits;
    int failAtStart = 0; // 1-based; 0 never fails

    DeviceConsole console() {
        return DeviceConsole(
            [this](const std::string &program, const std::vector<std::string> &args,
                   const process::StartOptions &options) {
                starts.push_back({program, args, options.elevate});
                process::StartResult r;
                // starts.size() is counted after the push, so failAtStart 1 fails the first start.
                // With 0 there is never a match, because the size is at least 1 here.
                r.started = static_cast<int>(starts.size()) != failAtStart;
                return r;
            },
            [this](std::string_view name, int limit) {
                waits.emplace_back(std::string(name), limit);
                // Every wait reports the tool as ended at once.
                return process::WaitOutcome::Ended;
            });
    }
};

// Two wireless adapters: wlan0 keeps its sysfs path and wlan1 has it blanked, so both forms of the
// device argument get used.
AdapterTable startupTable() {
    AdapterTable table;
    ScriptedAdapters source({
        adapter("eth0", net::kTypeEthernet),
        adapter("wlan0", net::kTypeIeee80211, true),
        adapter("wlan1", net::kTypeIeee80211, true),
    });
    takeAdapterTable(table, source);
    // entries[2] is wlan1, since eth0, wlan0 and wlan1 are all kept in list order.
    table.entries[2].pnpInstanceId[0] = '\0'; // a namespace without its own sysfs
    return table;
}

// For both directions, there is one elevated start per wireless adapter and none for eth0. The
// device argument is @"path", or @"name" when the path is empty. Each start is followed by one
// wait with a limit of 30.
TEST(WirelessSwitching, StartsTheToolForEachWirelessAdapterAndWaits) {
    std::string arch;
    process::processorArchitecture(arch);
    std::string program = DeviceConsole::toolPath(arch);
    AdapterTable table = startupTable();
    for (bool on : {false, true}) {
        RecordingTool tool;
        EXPECT_EQ(switchWirelessAdapters(table, on, tool.console()), 1);
        const char *verb = on ? "enable" : "disable";
        ASSERT_EQ(tool.starts.size(), 2u);
        EXPECT_EQ(tool.starts[0].program, program);
        EXPECT_EQ(tool.starts[0].args,
                  (std::vector<std::string>{verb, "@\"/sys/devices/virtual/net/wlan0\""}));
        EXPECT_TRUE(tool.starts[0].elevate);
        EXPECT_EQ(tool.starts[1].args, (std::vector<std::string>{verb, "@\"wlan1\""}));
        ASSERT_EQ(tool.waits.size(), 2u);
        // substr(6) drops the six characters of "./lib/". For example "./lib/devcon_x86_64"
        // becomes "devcon_x86_64", the process name the wait looks for.
        EXPECT_EQ(tool.waits[0], std::make_pair(program.substr(6), 30));
    }
}

// When the first start fails, the result is 0, wlan1 is never started, and no wait is made. So a
// wait follows only a start that succeeded.
TEST(WirelessSwitching, StopsAtTheFirstToolThatCannotStart) {
    RecordingTool tool;
    tool.failAtStart = 1;
    EXPECT_EQ(switchWirelessAdapters(startupTable(), false, tool.console()), 0);
    EXPECT_EQ(tool.starts.size(), 1u);
    EXPECT_TRUE(tool.waits.empty());
}

TEST(WirelessSwitching, ToolPathPerArchitecture) {
    EXPECT_EQ(DeviceConsole::toolPath("x86_64"), "./lib/devcon_x86_64");
    EXPECT_EQ(DeviceConsole::toolPath("aarch64"), "./lib/devcon_aarch64");
    EXPECT_EQ(DeviceConsole::toolPath("x86"), "./lib/devcon_x86");
    // ia64 gets the x86 tool, the same as x86 itself.
    EXPECT_EQ(DeviceConsole::toolPath("ia64"), "./lib/devcon_x86");
}

TEST(WirelessSwitching, MissingToolReportsFailure) {
    // A folder without lib/: the real start fails, so the switching does.
    int code = test_support::runIsolated(test_support::vethCable(), [] {
        // mkdtemp replaces the X's with a unique suffix. Changing into this empty folder leaves
        // the relative ./lib/ path with nothing to find.
        char dir[] = "/tmp/orvane-notool-XXXXXX";
        if (mkdtemp(dir) == nullptr || chdir(dir) != 0) {
            return test_support::kSetupFailed;
        }
        AdapterTable table = startupTable();
        int result = switchWirelessAdapters(table, false);
        int direct = DevconSetDevice("x86_64", "wlan0", 1);
        rmdir(dir);
        // Packs both results into one code as switching*10 + direct. Only 0 means both calls
        // failed; for example, a switching success alone would give 10.
        return result * 10 + direct;
    });
    EXPECT_EQ(code, 0);
}

TEST(WirelessSwitching, RealToolTakesWirelessLinkDownAndUp) {
    // Runs from the program folder, where lib/ holds the tool. v0 plays the
    // wireless adapter, v1 the wired one that must stay as it is.
    ASSERT_TRUE(fs::exists(DeviceConsole::toolPath([] {
        std::string arch;
        process::processorArchitecture(arch);
        return arch;
    }())));
    int code = test_support::runIsolated(test_support::vethCable(), [] {
        AdapterTable table;
        // A hand-built table: v1 first as the wired entry, v0 as wireless with a sysfs path, so
        // only v0 is switched.
        table.count = 2;
        std::strcpy(table.entries[0].adapterName, "v1");
        std::strcpy(table.entries[1].adapterName, "v0");
        std::strcpy(table.entries[1].pnpInstanceId, "/sys/devices/virtual/net/v0");
        table.entries[1].wireless = 1;
        if (switchWirelessAdapters(table, false) != 1) {
            return 10;
        }
        // After disabling, v0 must be down (0) and v1 still up (1). The return codes 10 to 13 each
        // name the step that went wrong.
        if (test_support::linkUp("v0") != 0 || test_support::linkUp("v1") != 1) {
            return 11;
        }
        if (switchWirelessAdapters(table, true) != 1) {
            return 12;
        }
        return test_support::linkUp("v0") == 1 ? 0 : 13;
    });
    EXPECT_EQ(code, 0);
}

} // namespace
