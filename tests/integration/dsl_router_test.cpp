// The DSL family end to end: the real VkcpDsl module, loaded by the registry
// by family number, writes and reads the circuit of a routersim in DSL mode,
// which keeps it over a save and a reboot.
#include "router_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace integration {
namespace {

constexpr std::uint32_t kDslStyleB = 0x00040102u;
constexpr std::int32_t kDslFamily = 4;

class DslStack : public RouterTest {
protected:
    void OpenDslSession(std::uint32_t expectedProduct) {
        ASSERT_EQ(NetWorkInit(Ip("127.0.0.1"), htons(VKCP2_LOCAL_PORT)), 1);
        std::uint32_t product = 0;
        ASSERT_TRUE(Discover(&product, std::chrono::seconds(5)));
        ASSERT_EQ(product, expectedProduct);
        ASSERT_EQ(InitDllInfos(), 1);
        ASSERT_EQ(SearchSupportedProID(), 1);
        ASSERT_EQ(LoadLibraryByCommID(kDslFamily), 1) << "dist/Lib must hold VkcpDsl.so";
    }

    std::string State() const {
        std::ifstream in(statePath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The fields a write of that type carries, copied from one block to another.
void CopyCircuit(const PvcInfo &from, PvcInfo &to) {
    to.vpi = from.vpi;
    to.vci = from.vci;
    to.dslConnType = from.dslConnType;
    to.encapsulation = from.encapsulation;
}
// The PPP group takes `useStaticIp` and `ipAddress` as well, but not the mask, gateway or DNS,
// which only `CopyIp` changes.
void CopyPpp(const PvcInfo &from, PvcInfo &to) {
    std::memcpy(to.pppUser, from.pppUser, sizeof to.pppUser);
    std::memcpy(to.pppPassword, from.pppPassword, sizeof to.pppPassword);
    std::memcpy(to.pppServiceName, from.pppServiceName, sizeof to.pppServiceName);
    to.dialOnDemand = from.dialOnDemand;
    to.idleMinutes = from.idleMinutes;
    to.useStaticIp = from.useStaticIp;
    to.ipAddress = from.ipAddress;
}
// The static IP group overwrites `useStaticIp` and `ipAddress` as set by an earlier PPP step,
// while the PPP user, password and timers stay as that step left them.
void CopyIp(const PvcInfo &from, PvcInfo &to) {
    to.useStaticIp = from.useStaticIp;
    to.ipAddress = from.ipAddress;
    to.subnetMask = from.subnetMask;
    to.gateway = from.gateway;
    to.dns1 = from.dns1;
    to.dns2 = from.dns2;
}

// Compares every field of the circuit block one by one and tags each failure with `step`, so a
// mismatch names the write after which it appeared.
void ExpectSameBlock(const PvcInfo &got, const PvcInfo &want, const char *step) {
    EXPECT_EQ(got.vpi, want.vpi) << step;
    EXPECT_EQ(got.vci, want.vci) << step;
    EXPECT_EQ(got.dslConnType, want.dslConnType) << step;
    EXPECT_EQ(got.encapsulation, want.encapsulation) << step;
    EXPECT_STREQ(got.pppUser, want.pppUser) << step;
    EXPECT_STREQ(got.pppPassword, want.pppPassword) << step;
    EXPECT_STREQ(got.pppServiceName, want.pppServiceName) << step;
    EXPECT_EQ(got.dialOnDemand, want.dialOnDemand) << step;
    EXPECT_EQ(got.idleMinutes, want.idleMinutes) << step;
    EXPECT_EQ(got.useStaticIp, want.useStaticIp) << step;
    EXPECT_EQ(got.ipAddress, want.ipAddress) << step;
    EXPECT_EQ(got.subnetMask, want.subnetMask) << step;
    EXPECT_EQ(got.gateway, want.gateway) << step;
    EXPECT_EQ(got.dns1, want.dns1) << step;
    EXPECT_EQ(got.dns2, want.dns2) << step;
}

// Three writes of different connection types in a row, each read back, then saved and read again
// after a reboot; the expected block piles up what each write carried, so the router is also
// checked to keep the fields a write leaves out.
TEST_F(DslStack, CircuitWrittenSavedAndBackAfterReboot) {
    StartRouter({"--product", "0x00040102", "--reboot-time", "300"});
    OpenDslSession(kDslStyleB);
    std::int32_t family = 0;
    ASSERT_EQ(GetDllIdByProId(kDslStyleB, &family), 1);
    EXPECT_EQ(family, kDslFamily);

    // Factory circuit of a style B router.
    BasicInfo basic{};
    ASSERT_EQ(GetBasicInfo(1, &basic, kReplyMs), 1);
    // Starts as the factory block: VPI 8, VCI 35, type 6 and 15 idle minutes, with every other
    // field zero; the loop below then changes it step by step.
    PvcInfo expected{};
    expected.vpi = 8;
    expected.vci = 35;
    expected.dslConnType = 6;
    expected.idleMinutes = 15;
    ExpectSameBlock(basic.pvc, expected, "factory");
    EXPECT_EQ(basic.dynMtu, 1500) << "the Ethernet keys are still read";

    PvcInfo ppp{};
    ppp.vpi = 0;
    ppp.vci = 100;
    ppp.dslConnType = 7; // PPPoA
    ppp.encapsulation = 1;
    std::strcpy(ppp.pppUser, "user name@isp \xc3\xa4");
    std::strcpy(ppp.pppPassword, "pa ss");
    std::strcpy(ppp.pppServiceName, "svc");
    ppp.dialOnDemand = 1;
    ppp.idleMinutes = 546;
    ppp.useStaticIp = 1;
    ppp.ipAddress = Ip("100.64.0.9");

    PvcInfo fixed{};
    fixed.vpi = 1;
    fixed.vci = 32;
    fixed.dslConnType = 8; // static IP
    fixed.encapsulation = 0;
    fixed.useStaticIp = 1;
    fixed.ipAddress = Ip("203.0.113.7");
    fixed.subnetMask = Ip("255.255.255.0");
    fixed.gateway = Ip("203.0.113.1");
    fixed.dns1 = Ip("198.51.100.53");
    fixed.dns2 = 0;

    // The bridge step has no group copier, so only its circuit fields enter `expected`; its
    // `pppUser` must not come back, and the PPP and IP fields from the two earlier steps must
    // survive.
    PvcInfo bridge{};
    bridge.vpi = 255;
    bridge.vci = 65535;
    bridge.dslConnType = 10;
    bridge.encapsulation = 5;
    std::strcpy(bridge.pppUser, "not written");

    const struct {
        const char *name;
        const PvcInfo *block;
        void (*group)(const PvcInfo &, PvcInfo &);
    } steps[] = {
        {"PPPoA", &ppp, CopyPpp}, {"static IP", &fixed, CopyIp}, {"bridge", &bridge, nullptr}};
    for (const auto &step : steps) {
        // Each write starts from the factory read and swaps in only the step's circuit block, so
        // the other basic settings sent stay the same in every step.
        BasicInfo write = basic;
        write.pvc = *step.block;
        ASSERT_EQ(SetBasicInfo(1, &write, kReplyMs), 1) << step.name;
        CopyCircuit(*step.block, expected);
        // `nullptr` marks a type whose write carries nothing beyond the circuit fields.
        if (step.group != nullptr) {
            step.group(*step.block, expected);
        }
        BasicInfo read{};
        ASSERT_EQ(GetBasicInfo(1, &read, kReplyMs), 1) << step.name;
        ExpectSameBlock(read.pvc, expected, step.name);
    }
    // The router logs "ignored" for a line it would not take, so its absence shows every key of
    // all three writes was accepted.
    EXPECT_EQ(router_->Log().find("ignored"), std::string::npos) << "every line was taken";

    ASSERT_EQ(RouterSave(kReplyMs), 1);
    const std::string state = State();
    // The saved lines show the state after all three steps: the bridge circuit (VPI 255, VCI
    // 65535, type 10, encapsulation 5), the PPP user, password and idle time from the first step,
    // the address and gateway from the second, and an unset second DNS written as 0.0.0.0.
    for (const char *line :
         {"dsl_vpi 1 255\n", "dsl_vci 1 65535\n", "dsl_typ 1 10\n", "dsl_encap 1 5\n",
          "dsl_ppp_usr 1 user name@isp \xc3\xa4\n", "dsl_ppp_pwd 1 pa ss\n", "dsl_ppp_idle 1 546\n",
          "dsl_ip 1 203.0.113.7\n", "dsl_gw 1 203.0.113.1\n", "dsl_dns2 1 0.0.0.0\n"}) {
        EXPECT_NE(state.find(line), std::string::npos) << line << "in\n" << state;
    }

    // After the reboot the session is found again by discovery before the circuit is read, and the
    // block must match the one expected before the save.
    ASSERT_EQ(RouterReboot(kReplyMs), 1);
    std::uint32_t product = 0;
    ASSERT_TRUE(Discover(&product, std::chrono::seconds(5)));
    BasicInfo after{};
    ASSERT_EQ(GetBasicInfo(1, &after, kReplyMs), 1);
    ExpectSameBlock(after.pvc, expected, "after the reboot");
}

// Style A refuses connection type 4, and a PPP user with CR LF followed by a key line; both writes
// return 0, and the log shows no write reached the router.
TEST_F(DslStack, RefusedCircuitSendsNothing) {
    StartRouter({"--product", "0x00040101"});
    OpenDslSession(0x00040101u);
    BasicInfo basic{};
    ASSERT_EQ(GetBasicInfo(1, &basic, kReplyMs), 1);
    EXPECT_EQ(basic.pvc.dslConnType, 0) << "style A's PPPoE";
    basic.pvc.dslConnType = 4;
    EXPECT_EQ(SetBasicInfo(1, &basic, kReplyMs), 0);
    basic.pvc.dslConnType = 0;
    std::strcpy(basic.pvc.pppUser, "a\r\ndsl_typ 1 3");
    EXPECT_EQ(SetBasicInfo(1, &basic, kReplyMs), 0);
    EXPECT_EQ(router_->Log().find("write"), std::string::npos) << "nothing reached the router";
}

// The default product has no DSL keys: the write is still answered, but the router takes none of
// its lines, and a read of the circuit clears the field preset to 77 to 0 instead of leaving it.
TEST_F(DslStack, WirelessRouterNeitherTakesNorReportsTheCircuit) {
    StartRouter();
    OpenDslSession(kFactoryProduct);
    BasicInfo basic{};
    basic.pvc.vpi = 1;
    basic.pvc.vci = 40;
    basic.pvc.dslConnType = 3;
    ASSERT_EQ(SetBasicInfo(1, &basic, kReplyMs), 1) << "the write is answered";
    EXPECT_NE(router_->Log().find("write 0 lines, ignored \"unknown key: dsl_vpi 1 1\""),
              std::string::npos)
        << router_->Log();
    BasicInfo read{};
    read.pvc.vpi = 77;
    ASSERT_EQ(GetBasicInfo(1, &read, kReplyMs), 1);
    EXPECT_EQ(read.pvc.vpi, 0) << "an unknown key is answered with no line";
    EXPECT_EQ(read.pvc.vci, 0);
    ASSERT_EQ(RouterSave(kReplyMs), 1);
    EXPECT_EQ(State().find("dsl_"), std::string::npos);
}

// Lost requests and replies, duplicated packets and replies with a foreign serial; up to three
// reads with a 150 ms wait each must still return the factory circuit, and the log must show that
// both a drop and a duplicate happened.
TEST_F(DslStack, CircuitReadThroughLossAndDuplicates) {
    StartRouter({"--product", "0x00040102", "--loss-in", "15", "--loss-out", "15", "--duplicate",
                 "20", "--foreign-serial", "10", "--seed", "5"});
    OpenDslSession(kDslStyleB);
    BasicInfo basic{};
    bool read = false;
    for (int i = 0; i < 3 && !read; ++i) {
        read = GetBasicInfo(1, &basic, 150) == 1;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(basic.pvc.vci, 35);
    EXPECT_EQ(basic.pvc.dslConnType, 6);
    const std::string log = router_->Log();
    EXPECT_NE(log.find("request dropped"), std::string::npos);
    EXPECT_NE(log.find("[duplicate]"), std::string::npos);
}

} // namespace
} // namespace integration
