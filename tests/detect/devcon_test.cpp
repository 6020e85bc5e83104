// The device console tool: its command line, how an id names an interface,
// and the real program setting links down and up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "devcon.h"
#include "netns.h"

namespace fs = std::filesystem;

namespace {

// One row of the table: the arguments as the tool receives them after its own name, whether
// parsing must succeed, and the verb and id expected when it does. The id is nullptr on rows that
// must fail, and the test body never reads it for those rows.
struct ParseCase {
    const char *name;
    std::vector<std::string> args;
    bool valid;
    bool enable;
    const char *id;
};

class DevconCommand : public testing::TestWithParam<ParseCase> {};

// The ASSERT stops the test before `command` is dereferenced when the optional's presence differs
// from the row. The enable and id fields are compared only for valid rows.
TEST_P(DevconCommand, Parses) {
    const ParseCase &c = GetParam();
    std::optional<devcon::Command> command = devcon::parseCommand(c.args);
    ASSERT_EQ(command.has_value(), c.valid);
    if (c.valid) {
        EXPECT_EQ(command->enable, c.enable);
        EXPECT_EQ(command->id, c.id);
    }
}

// An id after '@' may be quoted, in which case the quotes are stripped, or bare. A verb and its id
// may also arrive together in one argument, and a quoted id keeps its inner space. Parsing is
// rejected for a missing id, an id without '@', an empty quoted id, an unknown verb, and any extra
// argument. Each row's name becomes its test name, so the names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, DevconCommand,
    testing::Values(
        ParseCase{"DisableQuotedPath",
                  {"disable", "@\"/sys/devices/virtual/net/v0\""},
                  true,
                  false,
                  "/sys/devices/virtual/net/v0"},
        ParseCase{"EnableBareName", {"enable", "@wlan0"}, true, true, "wlan0"},
        ParseCase{"WholeParameterTextInOneArgument", {"disable @\"wlan0\""}, true, false, "wlan0"},
        ParseCase{"IdWithSpaces", {"enable", "@\"my card\""}, true, true, "my card"},
        ParseCase{"NoId", {"disable"}, false, false, nullptr},
        ParseCase{"IdWithoutAt", {"disable", "wlan0"}, false, false, nullptr},
        ParseCase{"EmptyId", {"disable", "@\"\""}, false, false, nullptr},
        ParseCase{"UnknownVerb", {"remove", "@wlan0"}, false, false, nullptr},
        ParseCase{"TrailingArgument", {"enable", "@wlan0", "now"}, false, false, nullptr}),
    [](const testing::TestParamInfo<ParseCase> &row) { return std::string(row.param.name); });

// Builds a small fake sysfs tree in a fresh directory and passes it to interfaceForId as the root.
// Lookups of /sys/... ids therefore resolve against this tree. PCI device 1f.6 holds one net
// interface, 14.0 holds two (wlp1 and wlp1mon), and v0 is virtual.
class DevconIds : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array and not a
        // string literal.
        char name[] = "/tmp/orvane-sys-XXXXXX";
        root_ = mkdtemp(name);
        fs::create_directories(root_ / "devices/pci0000:00/0000:00:1f.6/net/eno1");
        fs::create_directories(root_ / "devices/pci0000:00/0000:00:14.0/net/wlp1");
        fs::create_directories(root_ / "devices/pci0000:00/0000:00:14.0/net/wlp1mon");
        fs::create_directories(root_ / "devices/virtual/net/v0");
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string lookup(const std::string &id) { return devcon::interfaceForId(id, root_); }

    fs::path root_;
};

// A bare name is returned as it is, even when it is absent from the tree, as with eth0. A net path
// gives its last component, with or without a trailing slash or the /sys prefix. A device
// directory resolves only when exactly one interface lies under it. A missing path, "..", a name
// with a slash, and a 16-character name give "", because Linux interface names hold at most 15
// characters.
TEST_F(DevconIds, NamesTheInterface) {
    struct Row {
        const char *id;
        const char *interface;
    };
    const Row rows[] = {
        {"eth0", "eth0"},
        {"/sys/devices/pci0000:00/0000:00:1f.6/net/eno1", "eno1"},
        {"/sys/devices/virtual/net/v0/", "v0"},
        {"/devices/virtual/net/v0", "v0"},
        {"/sys/devices/pci0000:00/0000:00:1f.6", "eno1"}, // the device, one interface
        {"/sys/devices/pci0000:00/0000:00:14.0", ""},     // the device, two interfaces
        {"/sys/devices/virtual/net/gone", ""},
        {"..", ""},
        {"a/b", ""},
        {"name-of-sixteen!", ""},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(lookup(row.id), row.interface) << row.id;
    }
}

struct LinkCase {
    const char *name;
    std::vector<std::string> args;
    int exitCode;
    int v0Up; // state of v0 afterwards; both ends start up
};

class DevconLink : public testing::TestWithParam<LinkCase> {};

// Runs the built tool inside an isolated namespace with the v0/v1 pair up, so it switches a real
// link that the host never sees. The lambda's code tells the failure apart: 100 plus the tool's
// actual exit for a wrong exit code, 99 for a wrong link state, and 98 when switching back on
// fails.
TEST_P(DevconLink, SetsLinkInItsNamespace) {
    const LinkCase &c = GetParam();
    int code = test_support::runIsolated(test_support::vethCable(), [&c] {
        std::vector<std::string> argv = {DEVCON_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        int exit = test_support::runProgram(argv);
        if (exit != c.exitCode) {
            return 100 + exit;
        }
        // Checking v1 as well confirms that the tool changed only the end it was named.
        if (test_support::linkUp("v0") != c.v0Up || test_support::linkUp("v1") != 1) {
            return 99;
        }
        // Switching back on restores the link the tool took down.
        if (c.v0Up == 0 && (test_support::runProgram({DEVCON_PATH, "enable", "@\"v0\""}) != 0 ||
                            test_support::linkUp("v0") != 1)) {
            return 98;
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
}

// Disabling by name or by sysfs path returns kDone and leaves v0 down. Enabling a link that is
// already up still returns kDone. An unknown name or path returns kNoSuchDevice, and a missing id
// returns kUsage; in both cases v0 stays up.
INSTANTIATE_TEST_SUITE_P(
    Table, DevconLink,
    testing::Values(LinkCase{"DisableByName", {"disable", "@\"v0\""}, devcon::kDone, 0},
                    LinkCase{"DisableBySysfsPath",
                             {"disable", "@\"/sys/devices/virtual/net/v0\""},
                             devcon::kDone,
                             0},
                    LinkCase{"EnableWhileUp", {"enable", "@v0"}, devcon::kDone, 1},
                    LinkCase{"UnknownInterface", {"disable", "@\"v9\""}, devcon::kNoSuchDevice, 1},
                    LinkCase{"UnknownPath",
                             {"disable", "@\"/sys/devices/virtual/net/v9\""},
                             devcon::kNoSuchDevice,
                             1},
                    LinkCase{"Usage", {"disable"}, devcon::kUsage, 1}),
    [](const testing::TestParamInfo<LinkCase> &row) { return std::string(row.param.name); });

} // namespace
