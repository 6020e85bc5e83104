// The exchange rules and the operations, against a scripted peer.
#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scripted_peer.h"
#include "wlsg_plugin.h"

namespace orvane::wlsg {
namespace {

using test::garbled;
using test::reply;
using test::ScriptedPeer;
using test::SerialIs;
using test::socketError;
using test::Step;
using test::timeout;

// Socket number carried by the session; every send the peer records is checked against it.
constexpr int kSocket = 7;
// Passed to every operation; the exchange test checks that each receive the peer saw was given
// this value unchanged.
constexpr int kTimeout = 250;

// Builds a session marked initialised, with router and local endpoints in network byte order and
// socket kSocket. SetUp expects setNetWorkStatus to accept it, and the exchange test compares the
// peer's last destination with the same router address and port.
Session openSession() {
    Session s;
    s.initialised = 1;
    s.routerPort = htons(1040);
    s.routerAddr = inet_addr("192.168.2.1");
    s.localPort = htons(61000);
    s.localAddr = inet_addr("192.168.2.100");
    s.socket = kSocket;
    return s;
}

// Diagnostics are captured in memory rather than on the real standard output.
class Diagnostics {
public:
    // buffer_ and size_ are declared before file_, so their initializers have run before
    // open_memstream is given their addresses; the stream updates both on each flush and on close.
    Diagnostics() : file_(open_memstream(&buffer_, &size_)) {}
    // fclose comes first because closing the stream is what finalises buffer_; only then is it
    // freed.
    ~Diagnostics() {
        std::fclose(file_);
        std::free(buffer_);
    }
    // A copy would close the same stream and free the same buffer twice.
    Diagnostics(const Diagnostics &) = delete;
    Diagnostics &operator=(const Diagnostics &) = delete;
    std::FILE *file() { return file_; }
    // The flush brings buffer_ and size_ up to date, and the string is built from the explicit
    // size, not from a terminator.
    std::string text() {
        std::fflush(file_);
        return {buffer_, size_};
    }

private:
    char *buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE *file_;
};

// Each test starts from a freshly initialised module that holds the open session. peer and
// diagnostics are declared before plugin, so both exist when plugin is constructed from them.
class PluginTest : public testing::Test {
protected:
    void SetUp() override {
        plugin.initModule();
        ASSERT_EQ(plugin.setNetWorkStatus(openSession()), 1);
    }
    ScriptedPeer peer;
    Diagnostics diagnostics;
    Plugin plugin{peer, diagnostics.file()};
};

// One exchange (a WAN status read) under a scripted sequence of sends and
// receives.
struct ExchangeCase {
    // Row name, also used as the generated test name.
    const char *name;
    // Values the peer's send returns in turn; an empty list lets every send go out.
    std::vector<int> sendResults;
    // What each receive yields in turn: a reply, a timeout, a socket error or a reply that does
    // not decode.
    std::vector<Step> steps;
    // Expected return value of getWanStatus: 1 on success, 0 on failure.
    int result;
    // Expected count of sends and receives the peer records.
    int sends;
    int receives;
    int wanType; // what the read leaves in the caller's value (-1 untouched)
};

class Exchange : public PluginTest, public testing::WithParamInterface<ExchangeCase> {};

// The counts pin down the retry rule: each attempt is one send, followed by one receive only if
// the send went out.
TEST_P(Exchange, FollowsTheAttemptRules) {
    const ExchangeCase &c = GetParam();
    peer.sendResults.assign(c.sendResults.begin(), c.sendResults.end());
    peer.steps.assign(c.steps.begin(), c.steps.end());
    // -1 is not among the table's values, so a -1 left after the call shows the read never wrote
    // its output.
    std::int32_t type = -1;
    EXPECT_EQ(plugin.getWanStatus(1, &type, kTimeout), c.result);
    EXPECT_EQ(peer.sends, c.sends);
    EXPECT_EQ(peer.receives, c.receives);
    EXPECT_EQ(type, c.wanType);
    for (int t : peer.timeouts) {
        EXPECT_EQ(t, kTimeout);
    }
    for (int s : peer.sendSockets) {
        EXPECT_EQ(s, kSocket);
    }
    EXPECT_EQ(peer.lastAddr, inet_addr("192.168.2.1"));
    EXPECT_EQ(peer.lastPort, htons(1040));
}

// At most four attempts. A timeout or a stale serial starts the next attempt. A foreign serial is
// only used on the fourth attempt, and an earlier foreign reply is not kept: one foreign reply
// followed by three timeouts fails. A send returning -1, a receive socket error or an undecodable
// reply ends the exchange at once. A send returning 0 starts the next attempt without a receive,
// so {0, 0} gives three sends and one receive. Steps left over, like the fifth in AllFourLost, are
// never consumed.
const ExchangeCase kExchangeCases[] = {
    {"ReplyOnAttempt1", {}, {reply("wan_typ 1 2")}, 1, 1, 1, 2},
    {"ReplyOnAttempt2", {}, {timeout(), reply("wan_typ 1 2")}, 1, 2, 2, 2},
    {"ReplyOnAttempt3", {}, {timeout(), timeout(), reply("wan_typ 1 2")}, 1, 3, 3, 2},
    {"ReplyOnAttempt4", {}, {timeout(), timeout(), timeout(), reply("wan_typ 1 2")}, 1, 4, 4, 2},
    {"AllFourLost",
     {},
     {timeout(), timeout(), timeout(), timeout(), reply("wan_typ 1 2")},
     0,
     4,
     4,
     -1},
    {"StaleSerialThenTheRightOne",
     {},
     {reply("wan_typ 1 1", SerialIs::Stale), reply("wan_typ 1 2")},
     1,
     2,
     2,
     2},
    {"OnlyForeignSerialsTheFourthIsUsed",
     {},
     {reply("wan_typ 1 1", SerialIs::Foreign), reply("wan_typ 2 1", SerialIs::Foreign),
      reply("wan_typ 3 1", SerialIs::Foreign), reply("wan_typ 1 0", SerialIs::Foreign)},
     1,
     4,
     4,
     0},
    {"ForeignThenNotSentFails",
     {1, 1, 1, 0},
     {timeout(), timeout(), reply("wan_typ 1 1", SerialIs::Foreign)},
     0,
     4,
     3,
     -1},
    {"ForeignThenLostFails",
     {},
     {reply("wan_typ 1 1", SerialIs::Foreign), timeout(), timeout(), timeout()},
     0,
     4,
     4,
     -1},
    {"SendErrorEndsAtOnce", {-1}, {reply("wan_typ 1 2")}, 0, 1, 0, -1},
    {"NotSentTriesAgainWithoutReceiving", {0, 0}, {reply("wan_typ 1 2")}, 1, 3, 1, 2},
    {"NeverSent", {0, 0, 0, 0}, {reply("wan_typ 1 2")}, 0, 4, 0, -1},
    {"ReceiveErrorEndsAtOnce", {}, {timeout(), socketError(), reply("wan_typ 1 2")}, 0, 2, 2, -1},
    {"ReplyThatDoesNotDecode", {}, {garbled("wan_typ 1 2")}, 0, 1, 1, -1},
};

// Each instantiated test is named after its row's name field.
INSTANTIATE_TEST_SUITE_P(Plugin, Exchange, testing::ValuesIn(kExchangeCases),
                         [](const testing::TestParamInfo<ExchangeCase> &row) {
                             return std::string(row.param.name);
                         });

// The stale reply carries wan_conn 1 9. WanConn still reads 0 afterwards, which shows that nothing
// from that reply reached the store.
TEST_F(PluginTest, ForeignRepliesSkippedOnTheWayStillFillTheStoreOnlyWhenUsed) {
    // Stale replies are not parsed: the store only sees the answer.
    peer.steps = {reply("wan_typ 1 1\r\nwan_conn 1 9", SerialIs::Stale), reply("wan_typ 1 2")};
    std::int32_t type = -1;
    ASSERT_EQ(plugin.getWanStatus(1, &type, kTimeout), 1);
    EXPECT_EQ(plugin.storedNumber(Key::WanConn, 1), 0);
}

// The first read takes one send. The second sees a stale copy carrying wan_ph_link 1 0, drops it
// and sends again, so the value comes from the fresh reply and sends total 1 + 2 = 3.
TEST_F(PluginTest, DuplicateReplyIsDiscardedByTheNextExchange) {
    std::int32_t value = -1;
    peer.steps = {reply("wan_typ 1 2")};
    ASSERT_EQ(plugin.getWanStatus(1, &value, kTimeout), 1);
    // The router answered the first request twice; the copy arrives first.
    peer.steps = {reply("wan_typ 1 2\r\nwan_ph_link 1 0", SerialIs::Stale),
                  reply("wan_ph_link 1 1")};
    ASSERT_EQ(plugin.getPhLinkStatus(1, &value, kTimeout), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(peer.sends, 3);
}

// Diagnostics go to a null stream here. After the refused session, each of the three operations
// stops after one send on socket -1 and never waits for a reply; that includes the heartbeat,
// which sends once like the others.
TEST(PluginSession, WithoutASocketEveryExchangeFailsAtTheFirstSend) {
    ScriptedPeer peer;
    Plugin plugin(peer, nullptr);
    plugin.initModule();
    EXPECT_EQ(plugin.setNetWorkStatus(Session{}), 0); // socket -1 refused
    std::int32_t value = -1;
    EXPECT_EQ(plugin.getWanStatus(1, &value, kTimeout), 0);
    EXPECT_EQ(plugin.reboot(kTimeout), 0);
    EXPECT_EQ(plugin.heartBeat(), 0);
    EXPECT_EQ(peer.sends, 3);
    EXPECT_EQ(peer.receives, 0);
    EXPECT_EQ(peer.sendSockets, (std::vector<int>{-1, -1, -1}));
}

// The two scripted replies stay unread: receives stays 0 while all three operations fail on socket
// -1.
TEST_F(PluginTest, RefusedSessionDropsTheOneHeld) {
    // The closed socket's number may be handed to another socket at once;
    // nothing may go out through it any more.
    Session cleared;
    EXPECT_EQ(plugin.setNetWorkStatus(cleared), 0);
    peer.steps = {reply(""), reply("")};
    std::int32_t value = -1;
    EXPECT_EQ(plugin.save(kTimeout), 0);
    EXPECT_EQ(plugin.heartBeat(), 0);
    EXPECT_EQ(plugin.getWanStatus(1, &value, kTimeout), 0);
    EXPECT_EQ(peer.receives, 0);
    EXPECT_EQ(peer.sendSockets, (std::vector<int>{-1, -1, -1}));

    // A new session is taken as before.
    ASSERT_EQ(plugin.setNetWorkStatus(openSession()), 1);
    EXPECT_EQ(plugin.save(kTimeout), 1);
    EXPECT_EQ(peer.sendSockets.back(), kSocket);
}

// The failing calls cover, in order, a send error, a receive error, four timeouts and a reply that
// does not decode. The final successful read can only complete if each of those paths let go of
// the lock.
TEST_F(PluginTest, LockIsReleasedOnEveryWayOut) {
    // A lock left held would hang the next operation on this thread.
    std::int32_t value = 0;
    peer.sendResults = {-1};
    EXPECT_EQ(plugin.getWanStatus(1, &value, kTimeout), 0);
    peer.steps = {socketError()};
    EXPECT_EQ(plugin.getWanStatus(1, &value, kTimeout), 0);
    peer.steps = {timeout(), timeout(), timeout(), timeout()};
    EXPECT_EQ(plugin.getWanStatus(1, &value, kTimeout), 0);
    peer.steps = {garbled("")};
    EXPECT_EQ(plugin.getWanStatus(1, &value, kTimeout), 0);
    peer.steps = {reply("wan_typ 1 1")};
    EXPECT_EQ(plugin.getWanStatus(1, &value, kTimeout), 1);
    EXPECT_EQ(value, 1);
}

// Which requests each operation sends, in order.
TEST_F(PluginTest, ReadsAskForTheirKeysInOrder) {
    peer.responder = [](const test::SentRequest &) { return std::string(); };
    BasicInfo basic{};
    ASSERT_EQ(plugin.getBasicInfo(1, &basic, kTimeout), 1);
    EXPECT_EQ(
        peer.payloads(),
        (std::vector<std::string>{
            "wan_dyn_mtu",    "wan_dyn_ucst", "wan_dns_auto", "wan_dns1",         "wan_dns2",
            "wan_stc_mtu",    "wan_stc_ip",   "wan_stc_msk",  "wan_stc_gw",       "wan_stc_dns1",
            "wan_stc_dns2",   "wan_ppp_usr",  "wan_ppp_pwd",  "wan_ppp_dns_auto", "wan_ppp_dns1",
            "wan_ppp_dns2",   "wan_ppp_mtu",  "wan_ppp_svNm", "wan_ppp_acNm",     "wan_ppp_isp_en",
            "wan_ppp_isp_ip", "wan_ppp_ecRq"}));
    for (const test::SentRequest &r : peer.requests) {
        // All 22 basic-info reads go out as request type 2 with subtype 0.
        EXPECT_EQ(r.type, 2);
        EXPECT_EQ(r.subType, 0);
    }

    // Clearing the record means payloads() shows only the next operation's requests.
    peer.requests.clear();
    WlsAllInfo all{};
    ASSERT_EQ(plugin.getWlsAllInfo(1, &all, kTimeout), 1);
    std::vector<std::string> wireless = {
        "wlan_ap_mode",  "wlan_mode_mptAp",  "wlan_mbssid_en",   "wlan_mbssid_str",
        "wlan_ssid_brd", "wlan_rgn_ind",     "wlan_chnnl",       "wlan_security_en",
        "wlan_Auth",     "wlan_secSubType1", "wlan_Pirv_key",    "wlan_priv_defkey",
        "wlan_key_len",  "wlan_key_val",     "wlan_secSubType2", "wlan_PskSecret"};
    std::vector<std::string> advanced = {"wlan_beacon_intv", "wlan_rts_thrh", "wlan_frag_thrh",
                                         "wlan_wme_en", "wlan_shortPrm_dis"};
    std::vector<std::string> payloads = peer.payloads();
    // The combined wireless read first repeats the 22 basic-info reads, then sends the 16 wireless
    // keys and then the 5 advanced ones.
    ASSERT_EQ(payloads.size(), 22u + 16u + 5u);
    EXPECT_EQ(std::vector<std::string>(payloads.begin() + 22, payloads.begin() + 38), wireless);
    EXPECT_EQ(std::vector<std::string>(payloads.begin() + 38, payloads.end()), advanced);

    peer.requests.clear();
    LanStatus lan{};
    char mac[MAC_TEXT_SIZE];
    std::int32_t value = 0;
    ASSERT_EQ(plugin.getLanStatus(&lan, kTimeout), 1);
    // The second argument picks the key: 0 reads wan_mac and 1 reads factory_wan_mac.
    ASSERT_EQ(plugin.getMacAddr(1, 0, mac, kTimeout), 1);
    ASSERT_EQ(plugin.getMacAddr(1, 1, mac, kTimeout), 1);
    ASSERT_EQ(plugin.getWanStatus(1, &value, kTimeout), 1);
    ASSERT_EQ(plugin.getPhLinkStatus(1, &value, kTimeout), 1);
    ASSERT_EQ(plugin.getLogicLinkStatus(1, &value, kTimeout), 1);
    EXPECT_EQ(peer.payloads(),
              (std::vector<std::string>{"lan_ip", "lan_msk", "wan_mac", "factory_wan_mac",
                                        "wan_typ", "wan_ph_link", "wan_logic_link"}));
    // Requests 5 and 6 are the physical and logical link reads. Unlike the basic-info reads above,
    // they use type 3 with their own subtypes.
    EXPECT_EQ(peer.requests[5].type, 3);
    EXPECT_EQ(peer.requests[5].subType, 14);
    EXPECT_EQ(peer.requests[6].type, 3);
    EXPECT_EQ(peer.requests[6].subType, 15);
}

// Every request is answered with wan_conn 1 1, so the final store check tells which operation's
// reply was parsed.
TEST_F(PluginTest, ControlAndWriteRequests) {
    peer.responder = [](const test::SentRequest &) { return std::string("wan_conn 1 1"); };
    EXPECT_EQ(plugin.reboot(kTimeout), 1);
    EXPECT_EQ(plugin.save(kTimeout), 1);
    EXPECT_EQ(plugin.setConfigEnd(kTimeout), 1);
    EXPECT_EQ(plugin.cloneMacAddr(1, "00-1A-2B-3C-4D-5E", kTimeout), 1);
    EXPECT_EQ(plugin.setWanConn(1, 1, kTimeout), 1);
    EXPECT_EQ(plugin.heartBeat(), 1);
    ASSERT_EQ(peer.requests.size(), 6u);
    struct Expected {
        int type, subType;
        const char *payload;
        bool hasPayload;
    };
    // Reboot and save share one type and subtype and differ only by payload word. Config-end and
    // the heartbeat carry no payload, the MAC clone is a type 1 write, and the WAN connect uses
    // type 3 subtype 14 + 2 = 16.
    const Expected expected[] = {{3, 3, "reboot", true},
                                 {3, 3, "save", true},
                                 {3, 7, "", false},
                                 {1, 0, "wan_mac 1 00-1A-2B-3C-4D-5E", true},
                                 {3, 16, "wan_conn 1 1", true},
                                 {4, 0, "", false}};
    // Streaming i names the failing row in the message.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(peer.requests[i].type, expected[i].type) << i;
        EXPECT_EQ(peer.requests[i].subType, expected[i].subType) << i;
        EXPECT_EQ(peer.requests[i].payload, expected[i].payload) << i;
        EXPECT_EQ(peer.requests[i].hasPayload, expected[i].hasPayload) << i;
    }
    // The heartbeat waits for nothing; the five others got one reply each.
    EXPECT_EQ(peer.receives, 5);
    // Only the WAN connect reply was parsed.
    EXPECT_EQ(plugin.storedNumber(Key::WanConn, 1), 1);
}

// The setBasicInfo reply says wan_typ 1 2, yet WanTyp stays 0, so write replies never reach the
// store. The rfind at position 0 is a prefix test: the static-IP type goes out as wan_typ 1 1,
// followed by the static keys.
TEST_F(PluginTest, WriteRepliesAreNotParsed) {
    peer.responder = [](const test::SentRequest &) { return std::string("wan_typ 1 2"); };
    BasicInfo basic{};
    basic.connType = CONN_TYPE_STATIC_IP;
    EXPECT_EQ(plugin.setBasicInfo(1, &basic, kTimeout), 1);
    EXPECT_EQ(plugin.reboot(kTimeout), 1);
    EXPECT_EQ(plugin.storedNumber(Key::WanTyp, 1), 0);
    EXPECT_EQ(peer.requests[0].payload.rfind("wan_typ 1 1\r\nwan_stc_mtu 1 0", 0), 0u);
}

// Refused inputs are connection type 5, a combined wireless write (even with a zeroed record), a
// null record, WAN connect value 0 and an over-long MAC. Each returns 0 before anything is sent.
TEST_F(PluginTest, RefusedArgumentsSendNothing) {
    BasicInfo basic{};
    basic.connType = 5;
    WlsAllInfo all{};
    std::int32_t value = 0;
    char mac[MAC_TEXT_SIZE];
    char longMac[MAC_TEXT_SIZE + 4];
    // Fills every byte but the last, so the text is MAC_TEXT_SIZE + 3 characters long, more than
    // the MAC buffer holds.
    std::memset(longMac, 'A', sizeof longMac - 1);
    longMac[sizeof longMac - 1] = '\0';
    EXPECT_EQ(plugin.setBasicInfo(1, &basic, kTimeout), 0);
    EXPECT_EQ(plugin.setWlsAllInfo(1, &all, kTimeout), 0);
    EXPECT_EQ(plugin.setWlsAllInfo(1, nullptr, kTimeout), 0);
    EXPECT_EQ(plugin.setWanConn(1, 0, kTimeout), 0);
    EXPECT_EQ(plugin.cloneMacAddr(1, longMac, kTimeout), 0);
    // Caller indexes outside the slots of the keys copied from.
    EXPECT_EQ(plugin.getBasicInfo(0, &basic, kTimeout), 0);
    EXPECT_EQ(plugin.getBasicInfo(9, &basic, kTimeout), 0);
    EXPECT_EQ(plugin.getWlsBasicInfo(5, &all.wlsBasic, kTimeout), 0);
    EXPECT_EQ(plugin.getWlsAllInfo(5, &all, kTimeout), 0);
    EXPECT_EQ(plugin.getWanStatus(9, &value, kTimeout), 0);
    EXPECT_EQ(plugin.getMacAddr(-1, 0, mac, kTimeout), 0);
    EXPECT_EQ(plugin.getPhLinkStatus(9, &value, kTimeout), 0);
    EXPECT_EQ(plugin.getLogicLinkStatus(0, &value, kTimeout), 0);
    EXPECT_EQ(peer.sends, 0);
    EXPECT_TRUE(peer.requests.empty());
}

// After two answers, the third read times out on all four attempts, so only 3 requests go out. The
// record keeps its preset values, which shows copying into it happens only after every read
// succeeded, while the store keeps what the first two replies parsed.
TEST_F(PluginTest, FailedRequestMidwayLeavesTheRecordButKeepsWhatWasStored) {
    // The third read goes unanswered.
    peer.steps = {reply("wan_dyn_mtu 1 1400"),
                  reply("wan_dyn_ucst 1 1"),
                  timeout(),
                  timeout(),
                  timeout(),
                  timeout()};
    BasicInfo basic{};
    basic.dynMtu = 1234;
    std::strcpy(basic.pppUser, "kept");
    EXPECT_EQ(plugin.getBasicInfo(1, &basic, kTimeout), 0);
    EXPECT_EQ(peer.requests.size(), 3u);
    EXPECT_EQ(basic.dynMtu, 1234);
    EXPECT_STREQ(basic.pppUser, "kept");
    EXPECT_EQ(plugin.storedNumber(Key::WanDynMtu, 1), 1400);
    EXPECT_EQ(plugin.storedNumber(Key::WanDynUcst, 1), 1);
}

TEST_F(PluginTest, UnknownWirelessAuthenticationFailsTheRead) {
    // Security is reported enabled with authentication 4. Every other request, including the
    // channel read, gets an unindexed wlan_chnnl 9 line.
    peer.responder = [](const test::SentRequest &r) {
        if (r.payload == "wlan_security_en") {
            return std::string("wlan_security_en 1 1");
        }
        if (r.payload == "wlan_Auth") {
            return std::string("wlan_Auth 1 4");
        }
        return std::string("wlan_chnnl 9");
    };
    WlsBasicInfo info{};
    info.secType = 2;
    // The read returns 0 and secType keeps its preset 2, while channel is still filled with 9.
    EXPECT_EQ(plugin.getWlsBasicInfo(1, &info, kTimeout), 0);
    EXPECT_EQ(info.secType, 2);
    EXPECT_EQ(info.channel, 9); // the other steps still ran
}

// Both keys in the one write reply are stored, not only the one that was written.
TEST_F(PluginTest, WanConnectStoresTheReportedValue) {
    peer.steps = {reply("wan_conn 1 1\r\nwan_logic_link 1 1")};
    EXPECT_EQ(plugin.setWanConn(1, 1, kTimeout), 1);
    EXPECT_EQ(plugin.storedNumber(Key::WanConn, 1), 1);
    EXPECT_EQ(plugin.storedNumber(Key::WanLogicLink, 1), 1);
}

// initModule returns 1 and resets stored numbers to 0, even with a session already held.
TEST_F(PluginTest, InitModuleClearsTheStore) {
    peer.steps = {reply("wan_typ 1 2")};
    std::int32_t value = 0;
    ASSERT_EQ(plugin.getWanStatus(1, &value, kTimeout), 1);
    ASSERT_EQ(plugin.storedNumber(Key::WanTyp, 1), 2);
    EXPECT_EQ(plugin.initModule(), 1);
    EXPECT_EQ(plugin.storedNumber(Key::WanTyp, 1), 0);
}

TEST_F(PluginTest, ReplyLengthFieldCannotReachBeyondTheReceivedBytes) {
    // The header claims more payload than arrived; only what arrived is read.
    peer.steps = {reply("wan_typ 1 2")};
    // Wraps the scripted peer and passes every call through, except that receive overwrites the
    // header length byte and fills the rest of the packet with 'x'. If the claimed length were
    // believed, that filler would be read as payload.
    class LyingPeer final : public PacketIo {
    public:
        explicit LyingPeer(ScriptedPeer &inner) : inner_(inner) {}
        int encodeRequest(unsigned char *b, int t, int s, const char *p, int *l) override {
            return inner_.encodeRequest(b, t, s, p, l);
        }
        int send(int sock, std::uint32_t a, std::uint16_t p, const unsigned char *b,
                 int l) override {
            return inner_.send(sock, a, p, b, l);
        }
        int receive(int sock, int t, unsigned char *b, int *l) override {
            int r = inner_.receive(sock, t, b, l);
            b[kOffsetLength] = 0x7F; // about 2 GB
            std::memset(b + *l, 'x', kPacketSize - *l);
            return r;
        }
        int decode(unsigned char *b, int l) override { return inner_.decode(b, l); }

    private:
        ScriptedPeer &inner_;
    } lying(peer);
    // A second plugin over the wrapper, with a null diagnostic stream; the fixture's plugin is not
    // used.
    Plugin other(lying, nullptr);
    other.initModule();
    ASSERT_EQ(other.setNetWorkStatus(openSession()), 1);
    std::int32_t value = 0;
    EXPECT_EQ(other.getWanStatus(1, &value, kTimeout), 1);
    EXPECT_EQ(value, 2);
}

// A null entry returns 0. Prefilling the entry with 0x5A shows which fields the call writes:
// dllId, loaded and module are set, and fileName keeps the fill byte.
TEST(PluginIdentity, GetDllInfo) {
    EXPECT_EQ(Plugin::getDllInfo(nullptr), 0);
    NetDllInfo entry;
    std::memset(&entry, 0x5A, sizeof entry);
    ASSERT_EQ(Plugin::getDllInfo(&entry), 1);
    EXPECT_EQ(entry.dllId, 3);
    EXPECT_EQ(entry.loaded, 0);
    EXPECT_EQ(entry.module, nullptr);
    EXPECT_EQ(static_cast<unsigned char>(entry.fileName[0]), 0x5A); // not its to fill
}

// Null records and outputs: 0, nothing sent, and the one-line diagnostic.
struct NullCase {
    const char *name;
    // Runs one operation with a null or refused argument and returns its result.
    int (*call)(Plugin &);
    // Name the diagnostic line starts with; it does not always match the method's name, so each
    // row spells it out.
    const char *prefix;
};

// setWanConn with value 0 is included because it is refused the same way as a null argument and
// prints the same line.
const NullCase kNullCases[] = {
    {"GetBasicInfo", [](Plugin &p) { return p.getBasicInfo(1, nullptr, kTimeout); },
     "VkcpGetDefaultConnectTypePara"},
    {"GetWlsBasicInfo", [](Plugin &p) { return p.getWlsBasicInfo(1, nullptr, kTimeout); },
     "VkcpGetWlsBasicInfo"},
    {"GetWlsAdvInfo", [](Plugin &p) { return p.getWlsAdvInfo(1, nullptr, kTimeout); },
     "VkcpGetWlsAdvInfo"},
    {"GetWlsAllInfo", [](Plugin &p) { return p.getWlsAllInfo(1, nullptr, kTimeout); },
     "VkcpGetWlsRouterStatus"},
    {"GetWanStatus", [](Plugin &p) { return p.getWanStatus(1, nullptr, kTimeout); },
     "VkcpGetWanStatus"},
    {"GetLanStatus", [](Plugin &p) { return p.getLanStatus(nullptr, kTimeout); },
     "VkcpGetLanStatus"},
    {"GetMacAddr", [](Plugin &p) { return p.getMacAddr(1, 1, nullptr, kTimeout); },
     "VkcpGetMacAddr"},
    {"GetPhLinkStatus", [](Plugin &p) { return p.getPhLinkStatus(1, nullptr, kTimeout); },
     "VkcpGetPhLinkStatus"},
    {"GetLogicLinkStatus", [](Plugin &p) { return p.getLogicLinkStatus(1, nullptr, kTimeout); },
     "VkcpGetLogicLinkStatus"},
    {"SetBasicInfo", [](Plugin &p) { return p.setBasicInfo(1, nullptr, kTimeout); },
     "VkcpConfigWlsRouter"},
    {"SetWlsBasicInfo", [](Plugin &p) { return p.setWlsBasicInfo(1, nullptr, kTimeout); },
     "VkcpSetWlsBasicInfo"},
    {"CloneMacAddr", [](Plugin &p) { return p.cloneMacAddr(1, nullptr, kTimeout); },
     "VkcpCloneMacAddr"},
    {"SetWanConnZero", [](Plugin &p) { return p.setWanConn(1, 0, kTimeout); }, "VkcpSetWanConn"},
};

class NullArgument : public PluginTest, public testing::WithParamInterface<NullCase> {};

// The whole diagnostic text must be exactly the prefix, a colon, a fixed byte sequence and a
// newline, and nothing may have been sent.
TEST_P(NullArgument, FailsWithTheDiagnosticLine) {
    const NullCase &c = GetParam();
    EXPECT_EQ(c.call(plugin), 0);
    EXPECT_EQ(peer.sends, 0);
    EXPECT_EQ(diagnostics.text(), std::string(c.prefix) + ":\xB2\xCE\xCA\xFD\xB3\xF6\xB4\xED\n");
}

INSTANTIATE_TEST_SUITE_P(Plugin, NullArgument, testing::ValuesIn(kNullCases),
                         [](const testing::TestParamInfo<NullCase> &row) {
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace orvane::wlsg
