// The DSL family built from the plug-in core: the circuit write per DSL type,
// the circuit read, and that the wireless family stays as it was.
#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "copy_steps.h"
#include "family.h"
#include "payload_lines.h"
#include "reply_store.h"
#include "scripted_peer.h"
#include "wlsg_plugin.h"
#include "write_payloads.h"

namespace orvane::wlsg {
namespace {

// Timeout handed to every plugin call in these tests.
constexpr int kTimeout = 250;

std::uint32_t ip(const char *text) {
    return inet_addr(text);
}

// A block with every field set, so a line that should not be there shows.
PvcInfo circuit(std::int32_t type) {
    PvcInfo pvc{};
    pvc.vpi = 8;
    pvc.vci = 35;
    pvc.dslConnType = type;
    pvc.encapsulation = 1;
    std::strcpy(pvc.pppServiceName, "svc");
    pvc.dialOnDemand = 1;
    pvc.idleMinutes = 15;
    std::strcpy(pvc.pppUser, "user@isp");
    std::strcpy(pvc.pppPassword, "pa ss");
    pvc.useStaticIp = 1;
    pvc.ipAddress = ip("203.0.113.7");
    pvc.subnetMask = ip("255.255.255.0");
    pvc.gateway = ip("203.0.113.1");
    pvc.dns1 = ip("198.51.100.53");
    // dns2 is 0 so the IP payload shows that a zero address is written as 0.0.0.0.
    pvc.dns2 = 0;
    return pvc;
}

// Returns the key of each CR LF line, the text before its first space; a final line without CR LF
// ends the loop through the npos check, and an empty payload gives no keys.
std::vector<std::string> keysOf(std::string_view payload) {
    std::vector<std::string> keys;
    while (!payload.empty()) {
        std::size_t end = payload.find("\r\n");
        std::string_view line = payload.substr(0, end);
        keys.emplace_back(line.substr(0, line.find(' ')));
        if (end == std::string_view::npos) {
            break;
        }
        payload.remove_prefix(end + 2);
    }
    return keys;
}

// Every DSL type starts with these four circuit lines, in this order.
const std::vector<std::string> kCircuitKeys = {"dsl_vpi", "dsl_vci", "dsl_typ", "dsl_encap"};
// PPP types send the static flag and address but no mask, gateway or DNS lines.
const std::vector<std::string> kPppKeys = {"dsl_ppp_usr", "dsl_ppp_pwd",  "dsl_ppp_svNm",
                                           "dsl_ppp_dod", "dsl_ppp_idle", "dsl_stc_en",
                                           "dsl_ip"};
const std::vector<std::string> kIpKeys = {"dsl_stc_en", "dsl_ip",   "dsl_msk",
                                          "dsl_gw",     "dsl_dns1", "dsl_dns2"};

// Takes the left list by value, so appending leaves the named constants intact.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Types 0, 1, 6 and 7 add the PPP lines, 2, 5, 8 and 9 the IP lines, and 3 and 10 send the circuit
// alone; vector equality also checks the order of the keys.
TEST(PvcPayload, EachDslTypeWritesTheCircuitAndItsOwnParameters) {
    const struct {
        std::int32_t type;
        std::vector<std::string> keys;
    } cases[] = {
        {0, kCircuitKeys + kPppKeys}, {1, kCircuitKeys + kPppKeys}, {6, kCircuitKeys + kPppKeys},
        {7, kCircuitKeys + kPppKeys}, {2, kCircuitKeys + kIpKeys},  {5, kCircuitKeys + kIpKeys},
        {8, kCircuitKeys + kIpKeys},  {9, kCircuitKeys + kIpKeys},  {3, kCircuitKeys},
        {10, kCircuitKeys},
    };
    for (const auto &c : cases) {
        Payload payload;
        ASSERT_TRUE(buildPvcPayload(1, circuit(c.type), payload)) << c.type;
        EXPECT_EQ(keysOf(payload.view()), c.keys) << c.type;
    }
}

TEST(PvcPayload, HasExactBytes) {
    Payload ppp;
    ASSERT_TRUE(buildPvcPayload(1, circuit(6), ppp));
    // Lines are "key slot value" joined by CR LF with none after the last; the slot is the index
    // argument and addresses are written dotted.
    EXPECT_EQ(ppp.view(), "dsl_vpi 1 8\r\ndsl_vci 1 35\r\ndsl_typ 1 6\r\ndsl_encap 1 1\r\n"
                          "dsl_ppp_usr 1 user@isp\r\ndsl_ppp_pwd 1 pa ss\r\ndsl_ppp_svNm 1 svc\r\n"
                          "dsl_ppp_dod 1 1\r\ndsl_ppp_idle 1 15\r\ndsl_stc_en 1 1\r\n"
                          "dsl_ip 1 203.0.113.7");

    PvcInfo ipoa = circuit(5);
    // VPI 0, VCI 65535 and encapsulation 5 are accepted edges; the refusal test shows that 256,
    // 65536 and 6 fail.
    ipoa.vpi = 0;
    ipoa.vci = 65535;
    ipoa.encapsulation = 5;
    Payload ip;
    ASSERT_TRUE(buildPvcPayload(2, ipoa, ip));
    EXPECT_EQ(ip.view(), "dsl_vpi 2 0\r\ndsl_vci 2 65535\r\ndsl_typ 2 5\r\ndsl_encap 2 5\r\n"
                         "dsl_stc_en 2 1\r\ndsl_ip 2 203.0.113.7\r\ndsl_msk 2 255.255.255.0\r\n"
                         "dsl_gw 2 203.0.113.1\r\ndsl_dns1 2 198.51.100.53\r\ndsl_dns2 2 0.0.0.0");

    // An empty service name still leaves the separating space.
    PvcInfo bare = circuit(0);
    bare.pppServiceName[0] = '\0';
    Payload blank;
    ASSERT_TRUE(buildPvcPayload(1, bare, blank));
    EXPECT_NE(blank.view().find("\r\ndsl_ppp_svNm 1 \r\n"), std::string_view::npos);
}

TEST(PvcPayload, RefusesWhatCannotBeWrittenWithNothingBuilt) {
    const struct {
        const char *name;
        void (*spoil)(PvcInfo &);
    } cases[] = {
        {"type 4 is no DSL type", [](PvcInfo &p) { p.dslConnType = 4; }},
        {"type 11", [](PvcInfo &p) { p.dslConnType = 11; }},
        {"type -1", [](PvcInfo &p) { p.dslConnType = -1; }},
        {"VPI 256", [](PvcInfo &p) { p.vpi = 256; }},
        {"VPI -1", [](PvcInfo &p) { p.vpi = -1; }},
        {"VCI 65536", [](PvcInfo &p) { p.vci = 65536; }},
        {"encapsulation 6", [](PvcInfo &p) { p.encapsulation = 6; }},
        {"encapsulation -1", [](PvcInfo &p) { p.encapsulation = -1; }},
        {"CR LF in the user name", [](PvcInfo &p) { std::strcpy(p.pppUser, "u\r\ndsl_typ 1 3"); }},
        {"LF in the password", [](PvcInfo &p) { std::strcpy(p.pppPassword, "p\n"); }},
        {"CR in the service name", [](PvcInfo &p) { std::strcpy(p.pppServiceName, "s\r"); }},
    };
    // Refused: types 4, 11 and -1, VPI outside 0 to 255, VCI 65536, encapsulation outside 0 to 5,
    // and a CR or LF in any text the type writes, since such a value would start a new line, such
    // as a second dsl_typ.
    for (const auto &c : cases) {
        PvcInfo pvc = circuit(0);
        c.spoil(pvc);
        Payload payload;
        EXPECT_FALSE(buildPvcPayload(1, pvc, payload)) << c.name;
    }
    // A line break in a text the type does not write harms nothing.
    PvcInfo bridge = circuit(3);
    std::strcpy(bridge.pppUser, "u\r\nx");
    Payload payload;
    EXPECT_TRUE(buildPvcPayload(1, bridge, payload));
}

TEST(PvcPayload, AFieldWithoutTerminatorIsSentNoFurtherThanTheField) {
    PvcInfo pvc = circuit(0);
    // The service name fills its whole field with no terminator; exactly its 50 bytes are sent,
    // then CR LF, so the builder reads no further than the field.
    std::memset(pvc.pppServiceName, 's', sizeof pvc.pppServiceName);
    Payload payload;
    ASSERT_TRUE(buildPvcPayload(1, pvc, payload));
    EXPECT_NE(payload.view().find("dsl_ppp_svNm 1 " + std::string(50, 's') + "\r\n"),
              std::string_view::npos);
}

// Same reply parsing as the copy tests use.
void feed(ReplyStore &store, const std::string &lines) {
    parseReply(lines.data(), lines.size(), store);
}

TEST(CopyPvcInfo, FillsTheBlockFromTheCallersSlotAndLeavesTheReservedBytes) {
    // A store built with true also accepts the dsl_ keys; the default store drops them, as the
    // DslKeys test checks.
    ReplyStore store(true);
    feed(store, "dsl_vpi 2 0\r\ndsl_vci 2 100\r\ndsl_typ 2 7\r\ndsl_encap 2 3\r\n"
                "dsl_ppp_usr 2 alice smith\r\ndsl_ppp_pwd 2 p w\r\ndsl_ppp_svNm 2 svc\r\n"
                "dsl_ppp_dod 2 1\r\ndsl_ppp_idle 2 546\r\ndsl_stc_en 2 1\r\n"
                "dsl_ip 2 203.0.113.9\r\ndsl_msk 2 255.255.255.248\r\ndsl_gw 2 203.0.113.14\r\n"
                "dsl_dns1 2 1.1.1.1\r\ndsl_dns2 2 \r\n"
                "dsl_vpi 1 8\r\ndsl_ppp_usr 1 bob");
    PvcInfo pvc{};
    // Reserved bytes get patterns so the byte comparisons below prove copyPvcInfo leaves them
    // alone.
    std::memset(pvc.pvcReservedA, 0xA5, sizeof pvc.pvcReservedA);
    pvc.pvcReservedB = 77;
    std::memset(pvc.pvcReservedC, 0x5A, sizeof pvc.pvcReservedC);
    const PvcInfo before = pvc;

    // Index 2 is read while slot 1 holds other values, so a wrong slot shows as a mismatch;
    // dsl_dns2 has an empty value, which must read as 0.
    copyPvcInfo(store, 2, pvc);

    EXPECT_EQ(pvc.vpi, 0);
    EXPECT_EQ(pvc.vci, 100);
    EXPECT_EQ(pvc.dslConnType, 7);
    EXPECT_EQ(pvc.encapsulation, 3);
    EXPECT_STREQ(pvc.pppUser, "alice smith");
    EXPECT_STREQ(pvc.pppPassword, "p w");
    EXPECT_STREQ(pvc.pppServiceName, "svc");
    EXPECT_EQ(pvc.dialOnDemand, 1);
    EXPECT_EQ(pvc.idleMinutes, 546);
    EXPECT_EQ(pvc.useStaticIp, 1);
    EXPECT_EQ(pvc.ipAddress, ip("203.0.113.9"));
    EXPECT_EQ(pvc.subnetMask, ip("255.255.255.248"));
    EXPECT_EQ(pvc.gateway, ip("203.0.113.14"));
    EXPECT_EQ(pvc.dns1, ip("1.1.1.1"));
    EXPECT_EQ(pvc.dns2, 0u) << "no address reported is none, not 255.255.255.255";
    EXPECT_EQ(std::memcmp(pvc.pvcReservedA, before.pvcReservedA, sizeof pvc.pvcReservedA), 0);
    EXPECT_EQ(pvc.pvcReservedB, 77);
    EXPECT_EQ(std::memcmp(pvc.pvcReservedC, before.pvcReservedC, sizeof pvc.pvcReservedC), 0);
}

TEST(CopyPvcInfo, LongNamesAreCutAtCharacterBoundaries) {
    // "é" is two bytes: 48 ASCII bytes then "é" would end at byte 50, one past
    // the 49 a 50-byte field holds, so the cut comes before the whole "é".
    const std::string service = std::string(48, 's') + "\xc3\xa9" + "tail";
    // A multi-byte character after 118 bytes would pass the 119 bytes the user field holds, so it
    // is dropped whole; the plain ASCII password is cut at 119 bytes.
    const std::string user = std::string(118, 'u') + "\xe4\xb8\xad" + "tail";
    ReplyStore store(true);
    feed(store, "dsl_ppp_svNm 1 " + service + "\r\ndsl_ppp_usr 1 " + user + "\r\ndsl_ppp_pwd 1 " +
                    std::string(200, 'p'));
    PvcInfo pvc{};
    copyPvcInfo(store, 1, pvc);
    EXPECT_EQ(std::string(pvc.pppServiceName), std::string(48, 's'));
    EXPECT_EQ(std::string(pvc.pppUser), std::string(118, 'u'));
    EXPECT_EQ(std::string(pvc.pppPassword), std::string(119, 'p'));
}

TEST(DslKeys, OnlyADslStoreHoldsThem) {
    const std::string lines = "dsl_vpi 1 8\r\ndsl_ppp_usr 1 u\r\nwan_typ 1 2";
    ReplyStore wireless;
    ReplyStore dsl(true);
    // parseReply returns how many lines it stored: the wireless store keeps only wan_typ, the DSL
    // store all three.
    EXPECT_EQ(parseReply(lines.data(), lines.size(), wireless), 1);
    EXPECT_EQ(parseReply(lines.data(), lines.size(), dsl), 3);
    // A key the store does not hold reads as 0 or as empty text.
    EXPECT_EQ(wireless.number(Key::DslVpi, 1), 0);
    EXPECT_EQ(wireless.text(Key::DslPppUsr, 1), "");
    EXPECT_EQ(dsl.number(Key::DslVpi, 1), 8);
    EXPECT_EQ(dsl.text(Key::DslPppUsr, 1), "u");
    EXPECT_EQ(dsl.number(Key::WanTyp, 1), 2);

    EXPECT_EQ(kDslKeyCount, 15u);
    // The DSL keys fill the Key range from kKeyCount up to kAllKeyCount: each name maps back to
    // its key, starts with dsl_ and has 8 slots.
    for (std::size_t k = kKeyCount; k < kAllKeyCount; ++k) {
        const KeySpec &spec = keySpec(static_cast<Key>(k));
        EXPECT_EQ(findKey(spec.name), static_cast<Key>(k)) << spec.name;
        EXPECT_EQ(spec.name.substr(0, 4), "dsl_");
        EXPECT_EQ(spec.slots, 8) << spec.name << ": indexed like the wan_ keys";
    }
    // Each stored text width is at least the size of the field it is copied into, so the store
    // keeps any value the field could hold.
    EXPECT_GE(keySpec(Key::DslPppUsr).width, sizeof PvcInfo{}.pppUser);
    EXPECT_GE(keySpec(Key::DslPppPwd).width, sizeof PvcInfo{}.pppPassword);
    EXPECT_GE(keySpec(Key::DslPppSvNm).width, sizeof PvcInfo{}.pppServiceName);
}

// A session that setNetWorkStatus accepts; ports and addresses are given in network byte order.
Session openSession() {
    Session s;
    s.initialised = 1;
    s.routerPort = htons(1040);
    s.routerAddr = inet_addr("192.168.2.1");
    s.localPort = htons(61000);
    s.localAddr = inet_addr("192.168.2.100");
    s.socket = 7;
    return s;
}

class FamilyPlugin : public testing::Test {
protected:
    // Every test starts the same way: initModule, then the session, which must be accepted before
    // any other call.
    void start(Plugin &plugin) {
        plugin.initModule();
        ASSERT_EQ(plugin.setNetWorkStatus(openSession()), 1);
    }
    test::ScriptedPeer peer;
};

TEST_F(FamilyPlugin, DslReadAsksForTheCircuitAfterTheEthernetKeys) {
    // kDslFamily adds the circuit to the Ethernet reads and writes.
    Plugin plugin(peer, kDslFamily, nullptr);
    start(plugin);
    // Only dsl_vci and dsl_ppp_usr get values; every other request gets an empty reply.
    peer.responder = [](const test::SentRequest &r) {
        if (r.payload == "dsl_vci") {
            return std::string("dsl_vci 1 35");
        }
        return r.payload == "dsl_ppp_usr" ? std::string("dsl_ppp_usr 1 name") : std::string();
    };
    BasicInfo basic{};
    basic.connType = 9;
    ASSERT_EQ(plugin.getBasicInfo(1, &basic, kTimeout), 1);
    const std::vector<std::string> payloads = peer.payloads();
    // The 22 Ethernet requests, starting with wan_dyn_mtu, come before the 15 circuit keys in this
    // order.
    ASSERT_EQ(payloads.size(), 22u + 15u);
    EXPECT_EQ(payloads.front(), "wan_dyn_mtu");
    EXPECT_EQ(std::vector<std::string>(payloads.begin() + 22, payloads.end()),
              (std::vector<std::string>{"dsl_vpi", "dsl_vci", "dsl_typ", "dsl_encap", "dsl_ppp_usr",
                                        "dsl_ppp_pwd", "dsl_ppp_svNm", "dsl_ppp_dod",
                                        "dsl_ppp_idle", "dsl_stc_en", "dsl_ip", "dsl_msk", "dsl_gw",
                                        "dsl_dns1", "dsl_dns2"}));
    EXPECT_EQ(basic.pvc.vci, 35);
    EXPECT_STREQ(basic.pvc.pppUser, "name");
    EXPECT_EQ(basic.connType, 9) << "the type comes from the WAN status";

    // A circuit read that fails leaves the record as it was.
    peer.requests.clear();
    peer.responder = nullptr;
    // Only 22 empty replies are scripted, enough for the Ethernet requests alone; the circuit read
    // then fails, the call returns 0, and no byte of the record changes, not even the Ethernet
    // fields.
    peer.steps = std::deque<test::Step>(22, test::reply(""));
    BasicInfo kept = basic;
    kept.pvc.vpi = 99;
    const BasicInfo before = kept;
    EXPECT_EQ(plugin.getBasicInfo(1, &kept, kTimeout), 0);
    EXPECT_EQ(std::memcmp(&kept, &before, sizeof kept), 0);
}

TEST_F(FamilyPlugin, DslWriteIsTheCircuitAloneAndUnknownTypesSendNothing) {
    Plugin plugin(peer, kDslFamily, nullptr);
    start(plugin);
    peer.responder = [](const test::SentRequest &) { return std::string(); };
    BasicInfo basic{};
    basic.connType = 77; // no Ethernet type is written, so none is checked
    basic.pvc = circuit(10);
    // For the DSL family the write is a single type-1 request holding the circuit alone, and type
    // 10 adds no PPP or IP lines.
    ASSERT_EQ(plugin.setBasicInfo(1, &basic, kTimeout), 1);
    ASSERT_EQ(peer.requests.size(), 1u);
    EXPECT_EQ(peer.requests[0].type, 1);
    EXPECT_EQ(peer.requests[0].payload,
              "dsl_vpi 1 8\r\ndsl_vci 1 35\r\ndsl_typ 1 10\r\ndsl_encap 1 1");

    // Type 4 is refused before anything is sent: the call returns 0 and neither the requests nor
    // the sends grow.
    basic.pvc.dslConnType = 4;
    EXPECT_EQ(plugin.setBasicInfo(1, &basic, kTimeout), 0);
    EXPECT_EQ(peer.requests.size(), 1u);
    EXPECT_EQ(peer.sends, 1);
}

TEST_F(FamilyPlugin, WirelessFamilyNeitherWritesNorReadsTheCircuit) {
    // Without a family the plugin is the wireless one.
    Plugin plugin(peer, nullptr);
    start(plugin);
    // Every reply carries a dsl_vpi line, yet the read below leaves the circuit unchanged.
    peer.responder = [](const test::SentRequest &) { return std::string("dsl_vpi 1 8"); };
    // Each Ethernet type is written without any dsl_ line, whatever the circuit block holds.
    for (std::int32_t type : {CONN_TYPE_DYNAMIC_IP, CONN_TYPE_STATIC_IP, CONN_TYPE_PPPOE}) {
        BasicInfo basic{};
        basic.connType = type;
        basic.pvc = circuit(0);
        ASSERT_EQ(plugin.setBasicInfo(1, &basic, kTimeout), 1);
        EXPECT_EQ(peer.requests.back().payload.find("dsl_"), std::string::npos) << type;
    }
    peer.requests.clear();
    BasicInfo basic{};
    basic.pvc = circuit(3);
    const PvcInfo before = basic.pvc;
    ASSERT_EQ(plugin.getBasicInfo(1, &basic, kTimeout), 1);
    // The read is the 22 Ethernet requests alone, with none for the circuit.
    EXPECT_EQ(peer.requests.size(), 22u);
    EXPECT_EQ(std::memcmp(&basic.pvc, &before, sizeof before), 0);
}

} // namespace
} // namespace orvane::wlsg
