/*
 * Tests the routersim emulator on its own. Its command line and state-file loading run as child
 * processes judged by exit code and log text, while SettingsStore is called directly. ApplyWrite
 * takes lines of key, optional slot and value split by \r\n, and returns the number applied or
 * kWriteRefused, filling the rejected vector when one is given. Serialise and Parse round-trip a
 * store, and Parse takes the router kind, so a DSL store's file reads back only as DSL. The
 * fixture gives each test a fresh temporary folder for logs and state files.
 */
#include "routersim_process.h"
#include "settings_store.h"
#include "vkcp2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace integration {
namespace {

namespace fs = std::filesystem;

class RouterSimCli : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/routersim-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Returns nullopt only when the process cannot start; otherwise it returns what WaitExit gives
    // within 10 seconds, with the log copied out before the process object goes away.
    std::optional<int> RunToExit(const std::vector<std::string> &args, std::string *log) {
        RouterSimProcess process((folder_ / "log").string());
        if (!process.Start(args)) {
            return std::nullopt;
        }
        auto code = process.WaitExit(std::chrono::seconds(10));
        *log = process.Log();
        return code;
    }

    // Writes the text exactly as given, so a case can hand in an empty or cut-off file.
    std::string WriteFile(const char *name, const std::string &text) {
        const fs::path path = folder_ / name;
        std::ofstream(path) << text;
        return path.string();
    }

    fs::path folder_;
};

TEST_F(RouterSimCli, BadCommandLinesExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--no-such-option"},
        {"--address"},
        {"--address", "300.1.1.1"},
        {"--loss-in", "101"},
        {"--loss-out", "-1"},
        {"--delay", "soon"},
        {"--port", "0"},
        {"--login", "no-colon"},
        {"--ph-link", "connect"},
        {"--product", "-3"},
        {"stray"},
    };
    // Every bad command line must exit with 2 and print usage; failures name only args[0], so each
    // case's first word identifies it.
    for (const auto &args : cases) {
        std::string log;
        EXPECT_EQ(RunToExit(args, &log), 2) << args[0];
        EXPECT_NE(log.find("usage: routersim"), std::string::npos) << args[0];
    }
}

TEST_F(RouterSimCli, UnreadableStateFilesExitWithTwo) {
    // A fresh store's own serialisation is the base, so each broken file differs from a valid one
    // by a single change.
    routersim::SettingsStore store("127.0.0.1");
    std::string full = store.Serialise();
    // rfind starts at size - 2 to skip the final newline and find the one before it, so
    // withoutLast keeps every line but the last. For "a\nb\n", rfind from index 2 finds index 1,
    // and the substring is "a\n".
    const std::string withoutLast = full.substr(0, full.rfind('\n', full.size() - 2) + 1);
    const std::pair<const char *, std::string> cases[] = {
        {"not a state file", "hello\n"},
        {"empty", ""},
        {"a setting missing", withoutLast},
        {"unknown key", full + "wan_bogus 1 1\n"},
        {"index out of range", full + "wan_typ 9 1\n"},
        {"last line cut", full.substr(0, full.size() - 1)},
    };
    for (const auto &[name, text] : cases) {
        std::string log;
        const std::string path = WriteFile("state", text);
        EXPECT_EQ(RunToExit({"--address", "127.0.0.1", "--state", path}, &log), 2) << name;
        EXPECT_NE(log.find("unreadable state file"), std::string::npos) << name << "\n" << log;
    }
    // A folder given as the state path must also exit with 2; the log text is not checked here.
    std::string log;
    EXPECT_EQ(RunToExit({"--address", "127.0.0.1", "--state", folder_.string()}, &log), 2)
        << "a folder is no state file";
}

// Waits for the listening line before stopping, so Stop reaches a running server; Stop returning 0
// and a logged stopped line show a clean end.
TEST_F(RouterSimCli, StopsCleanlyOnTerm) {
    RouterSimProcess process((folder_ / "log").string());
    ASSERT_TRUE(process.Start({"--address", "127.0.0.1"}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (process.Log().find("listening") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(process.Stop(), 0);
    EXPECT_NE(process.Log().find("stopped"), std::string::npos);
}

// Only \r\n splits lines, so the bare \n stays inside the wan_ppp_usr value along with the
// backslash and space. The mbssid line ends right after its separating space, giving an empty
// value. All three lines apply, and Serialise then Parse must bring each value back unchanged.
TEST(RouterSimState, RoundTripKeepsOddValues) {
    routersim::SettingsStore store("10.0.0.1");
    std::vector<std::string> rejected;
    ASSERT_EQ(
        store.ApplyWrite("wan_ppp_usr 2 a\\b\nc d\r\nwlan_mbssid_str 1 \r\nwan_typ 1 2", &rejected),
        3);
    EXPECT_TRUE(rejected.empty());
    std::string error;
    const auto copy = routersim::SettingsStore::Parse(store.Serialise(), &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->Get("wan_ppp_usr", 2), "a\\b\nc d");
    EXPECT_EQ(copy->Get("wlan_mbssid_str", 1), "");
    EXPECT_EQ(copy->Get("wan_typ", 1), "2");
    EXPECT_EQ(copy->Get("lan_ip"), "10.0.0.1");
    EXPECT_TRUE(*copy == store);
}

// Of five lines only wlan_chnnl applies. The unknown key, slots 9 and 123 of wan_typ, and
// wan_ph_link, which holds the router's status, are each rejected, so the count is 1 and rejected
// holds 4.
TEST(RouterSimState, WritesIgnoreWhatTheRouterDoesNotHold) {
    routersim::SettingsStore store;
    std::vector<std::string> rejected;
    EXPECT_EQ(store.ApplyWrite("wan_bogus 1 1\r\nwan_typ 9 2\r\nwan_typ 123 2\r\n"
                               "wan_ph_link 1 0\r\nwlan_chnnl 11",
                               &rejected),
              1);
    EXPECT_EQ(rejected.size(), 4u);
    EXPECT_EQ(store.Get("wan_typ", 1), "0");
    EXPECT_EQ(store.Get("wlan_chnnl"), "11");
    EXPECT_EQ(store.Get("wan_ph_link", 1), "0") << "status is the router's, not the client's";
}

// A value of exactly kMaxValueLength is taken. One byte more, or far more, refuses the whole write
// with kWriteRefused, including the valid wlan_chnnl line before it, and names only the offending
// line.
TEST(RouterSimState, ValueLongerThanASlotRefusesTheWholeWrite) {
    routersim::SettingsStore store;
    std::vector<std::string> rejected;
    const std::string longest(routersim::kMaxValueLength, 'u');
    ASSERT_EQ(store.ApplyWrite("wan_ppp_usr 1 " + longest, &rejected), 1);
    EXPECT_EQ(store.Get("wan_ppp_usr", 1), longest);

    // 4000 bytes in one slot would make the key's read reply too long to build.
    for (std::size_t size : {routersim::kMaxValueLength + 1, std::size_t{4000}}) {
        rejected.clear();
        EXPECT_EQ(
            store.ApplyWrite("wlan_chnnl 11\r\nwan_ppp_usr 2 " + std::string(size, 'x'), &rejected),
            routersim::kWriteRefused)
            << size;
        ASSERT_EQ(rejected.size(), 1u) << size;
        EXPECT_NE(rejected[0].find("wan_ppp_usr"), std::string::npos);
        EXPECT_EQ(store.Get("wan_ppp_usr", 2), "") << size;
        EXPECT_EQ(store.Get("wlan_chnnl"), "6") << size << ": nothing of the write applied";
    }
    // Every key still reads back within one packet.
    for (const routersim::KeySpec &key : routersim::KeyTable()) {
        EXPECT_LE(store.RenderKey(key).size(), std::size_t{VKCP2_MAX_PAYLOAD}) << key.name;
    }

    // A state file cannot bring such a value in either.
    std::string state = store.Serialise();
    const std::string line = "wan_ppp_usr 1 " + longest;
    const std::size_t at = state.find(line);
    ASSERT_NE(at, std::string::npos);
    // Inserting one x at the end of that line makes the value one byte over the limit, so Parse
    // must fail and name the key.
    state.insert(at + line.size(), "x");
    std::string error;
    EXPECT_FALSE(routersim::SettingsStore::Parse(state, &error));
    EXPECT_NE(error.find("wan_ppp_usr"), std::string::npos) << error;
}

TEST(RouterSimDsl, ProductChoosesTheKindOfRouter) {
    using routersim::RouterKind;
    // Here only the two 0x0004 products ending in 01 and 02 map to a DSL kind; the other two shown
    // are wireless.
    EXPECT_EQ(routersim::KindOfProduct(0x00040101u), RouterKind::DslStyleA);
    EXPECT_EQ(routersim::KindOfProduct(0x00040102u), RouterKind::DslStyleB);
    EXPECT_EQ(routersim::KindOfProduct(0x00040201u), RouterKind::Wireless);
    EXPECT_EQ(routersim::KindOfProduct(0x00030101u), RouterKind::Wireless);
}

// The two DSL styles differ here only in dsl_typ; slots 1 and 8 must both hold the same factory
// circuit.
TEST(RouterSimDsl, FactoryCircuitOfEachStyle) {
    const struct {
        routersim::RouterKind kind;
        const char *type;
    } cases[] = {{routersim::RouterKind::DslStyleA, "0"}, {routersim::RouterKind::DslStyleB, "6"}};
    for (const auto &c : cases) {
        const routersim::SettingsStore store("10.0.0.1", c.kind);
        for (int slot : {1, 8}) {
            EXPECT_EQ(store.Get("dsl_typ", slot), c.type);
            EXPECT_EQ(store.Get("dsl_vpi", slot), "8");
            EXPECT_EQ(store.Get("dsl_vci", slot), "35");
            EXPECT_EQ(store.Get("dsl_encap", slot), "0");
            EXPECT_EQ(store.Get("dsl_ppp_idle", slot), "15");
            EXPECT_EQ(store.Get("dsl_ppp_dod", slot), "0");
            EXPECT_EQ(store.Get("dsl_stc_en", slot), "0");
            EXPECT_EQ(store.Get("dsl_ppp_usr", slot), "");
            EXPECT_EQ(store.Get("dsl_ip", slot), "0.0.0.0");
        }
        // Everything a wireless router holds is there too.
        EXPECT_EQ(store.Get("wlan_mbssid_str", 1), "Orvane");
        EXPECT_EQ(store.Get("lan_ip"), "10.0.0.1");
    }
}

TEST(RouterSimDsl, OnlyADslRouterHoldsTheCircuit) {
    const std::string write =
        "dsl_vpi 1 0\r\ndsl_ppp_usr 2 a b\r\ndsl_gw 8 1.2.3.4\r\nwlan_chnnl 11";
    // On a wireless store the three dsl lines are rejected as unknown keys and only wlan_chnnl
    // applies; a DSL store takes the same write in full.
    routersim::SettingsStore wireless;
    std::vector<std::string> rejected;
    EXPECT_EQ(wireless.ApplyWrite(write, &rejected), 1);
    EXPECT_EQ(rejected.size(), 3u);
    EXPECT_NE(rejected[0].find("unknown key"), std::string::npos);
    EXPECT_EQ(wireless.Get("dsl_vpi", 1), "");
    EXPECT_EQ(wireless.Find("dsl_vpi"), nullptr);
    EXPECT_EQ(wireless.Serialise().find("dsl_"), std::string::npos);
    // Nor does a value too long for a slot refuse its write: the line is unknown.
    EXPECT_EQ(
        wireless.ApplyWrite("dsl_ppp_usr 1 " + std::string(500, 'u') + "\r\nwlan_chnnl 3", nullptr),
        1);

    routersim::SettingsStore dsl("192.168.2.1", routersim::RouterKind::DslStyleB);
    rejected.clear();
    EXPECT_EQ(dsl.ApplyWrite(write, &rejected), 4);
    EXPECT_TRUE(rejected.empty());
    EXPECT_NE(dsl.Find("dsl_vpi"), nullptr);

    // The state file keeps the circuit, and belongs to its kind of router.
    std::string error;
    const std::string state = dsl.Serialise();
    EXPECT_NE(state.find("\ndsl_ppp_usr 2 a b\n"), std::string::npos);
    // Parse needs the store's kind: the DSL file fails when parsed as the default kind, and the
    // wireless file fails as DSL because its dsl slots are missing.
    const auto again = routersim::SettingsStore::Parse(state, &error, dsl.Kind());
    ASSERT_TRUE(again) << error;
    EXPECT_TRUE(*again == dsl);
    EXPECT_EQ(again->Get("dsl_gw", 8), "1.2.3.4");
    EXPECT_FALSE(routersim::SettingsStore::Parse(state, &error));
    EXPECT_NE(error.find("dsl_"), std::string::npos) << error;
    EXPECT_FALSE(routersim::SettingsStore::Parse(wireless.Serialise(), &error, dsl.Kind()));
    EXPECT_NE(error.find("setting missing: dsl_vpi 1"), std::string::npos) << error;
}

// A dsl --set line on the default product must exit with 2. The second run names a DSL product, so
// the same line is taken, and the startup log shows the kind chosen.
TEST_F(RouterSimCli, SetTakesDslKeysOnlyOnADslRouter) {
    std::string log;
    EXPECT_EQ(RunToExit({"--address", "127.0.0.1", "--set", "dsl_vpi 1 0"}, &log), 2);
    EXPECT_NE(log.find("bad --set line: dsl_vpi 1 0"), std::string::npos) << log;

    RouterSimProcess process((folder_ / "log").string());
    ASSERT_TRUE(process.Start({"--address", "127.0.0.1", "--product", "0x00040101", "--set",
                               "dsl_vpi 1 0", "--set", "dsl_ppp_usr 1 a b"}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (process.Log().find("listening") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(process.Log().find("product 0x00040101, DSL router, style A"), std::string::npos)
        << process.Log();
    EXPECT_EQ(process.Stop(), 0);
}

} // namespace
} // namespace integration
