// The built module, loaded the way the access library loads it, against a
// fake router that speaks through the real codec on loopback.
#include <arpa/inet.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "vkcp2.h"
#include "vkcp_wlsg.h"

namespace {

// Both the fake router and the module's client socket use loopback.
const std::uint32_t kLoopback = inet_addr("127.0.0.1");
constexpr int kTimeout = 300;

// One request as the fake router decoded it from the wire.
struct Request {
    int type;
    int subType;
    std::string payload;
};

// Answers every request from a table of reply texts keyed by request payload;
// a write gets an empty reply. Optionally sends the next reply twice, or
// refuses the next request as a router with another login would.
class FakeRouter {
public:
    // Binds the router's well-known port on loopback and starts serving only if the socket was
    // created; ready() reports whether it was.
    FakeRouter() {
        socket_ = CreateUdp(kLoopback, htons(VKCP2_ROUTER_PORT));
        if (socket_ >= 0) {
            thread_ = std::thread([this] { serve(); });
        }
    }
    // stop_ is set before the join. serve waits at most 20 per receive, so it sees the flag soon
    // after, and the socket is closed only after the thread has ended.
    ~FakeRouter() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (socket_ >= 0) {
            CloseSocket(socket_);
        }
    }
    FakeRouter(const FakeRouter &) = delete;
    FakeRouter &operator=(const FakeRouter &) = delete;

    bool ready() const { return socket_ >= 0; }
    // Entries are scanned in insertion order, so for a repeated request text the first answer
    // added wins.
    void answer(const std::string &request, const std::string &reply) {
        std::lock_guard guard(mutex_);
        answers_.emplace_back(request, reply);
    }
    // One-shot flags: serve clears each with exchange(false), so only the next request is
    // affected.
    void duplicateNext() { duplicate_ = true; }
    void refuseNext() { refuse_ = true; }
    std::vector<Request> requests() {
        std::lock_guard guard(mutex_);
        return requests_;
    }

private:
    void serve() {
        std::vector<unsigned char> packet(VKCP2_PACKET_SIZE);
        std::vector<unsigned char> raw(VKCP2_PACKET_SIZE);
        std::vector<unsigned char> out(VKCP2_PACKET_SIZE);
        while (!stop_) {
            int length = 0;
            if (RecvPacket(socket_, 20, packet.data(), &length) <= 0) {
                continue;
            }
            // Keeps the bytes as received, and the refusal is built from that untouched copy.
            std::memcpy(raw.data(), packet.data(), VKCP2_PACKET_SIZE);
            int outLength = 0;
            // A refused request is answered and then skipped before replyFor, so it never shows up
            // in requests().
            if (refuse_.exchange(false)) {
                if (enVkcpRefusePacket(out.data(), raw.data(), &outLength) != 0) {
                    SendPacket(socket_, kLoopback, htons(VKCP2_LOCAL_PORT), out.data(), outLength);
                }
                continue;
            }
            // A request that does not decode is dropped unanswered and unrecorded.
            if (deVkcpReqPacket(packet.data(), length) == 0) {
                continue;
            }
            std::uint32_t payloadLength = 0;
            // The length field is read as four big-endian bytes; memcpy avoids an unaligned load.
            std::memcpy(&payloadLength, packet.data() + VKCP2_OFFSET_LENGTH, 4);
            payloadLength = ntohl(payloadLength);
            Request request{packet[VKCP2_OFFSET_TYPE], packet[VKCP2_OFFSET_SUBTYPE],
                            std::string(reinterpret_cast<char *>(packet.data()) + VKCP2_HEADER_SIZE,
                                        payloadLength)};
            // replyFor runs before the heartbeat check, so heartbeats are recorded but never
            // answered.
            std::string reply = replyFor(request);
            if (request.type == VKCP2_TYPE_HEARTBEAT) {
                continue;
            }
            if (enVkcpReplyPacket(out.data(), packet.data(),
                                  reinterpret_cast<const unsigned char *>(reply.data()),
                                  static_cast<int>(reply.size()), &outLength) == 0) {
                continue;
            }
            // When duplication was requested, the same reply packet goes out twice, giving the
            // client a late copy to discard.
            int copies = duplicate_.exchange(false) ? 2 : 1;
            for (int i = 0; i < copies; ++i) {
                SendPacket(socket_, kLoopback, htons(VKCP2_LOCAL_PORT), out.data(), outLength);
            }
        }
    }

    // Records every decoded request and returns the first matching answer, or an empty reply when
    // none matches, which is how writes get their empty replies.
    std::string replyFor(const Request &request) {
        std::lock_guard guard(mutex_);
        requests_.push_back(request);
        for (const auto &[asked, reply] : answers_) {
            if (asked == request.payload) {
                return reply;
            }
        }
        return {};
    }

    int socket_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> duplicate_{false};
    std::atomic<bool> refuse_{false};
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> answers_;
    std::vector<Request> requests_;
};

// Returns null when the module does not export the name; open() checks for that before calling.
template <typename F>
F symbol(void *module, const char *name) {
    return reinterpret_cast<F>(dlsym(module, name));
}

class Module : public testing::Test {
protected:
    // The socket module and key are set up before the plug-in is loaded. RTLD_NOW makes unresolved
    // symbols fail at dlopen, and the client is bound to the local port the fake router replies
    // to.
    void SetUp() override {
        ASSERT_NE(LoadSockModule(), 0);
        const unsigned char key[VKCP2_KEY_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8};
        ASSERT_NE(SetKey(key, VKCP2_KEY_SIZE), 0);
        module = dlopen("./Lib/VkcpWlsG.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        client = CreateUdp(kLoopback, htons(VKCP2_LOCAL_PORT));
        ASSERT_GE(client, 0);
        ASSERT_TRUE(router.ready());
    }
    // Undoes SetUp in reverse order, skipping whatever was never created.
    void TearDown() override {
        if (client >= 0) {
            CloseSocket(client);
        }
        if (module != nullptr) {
            dlclose(module);
        }
        UnloadSockModule();
    }
    // Returns 0 if either export is missing or InitModule does not return 1. Otherwise it returns
    // the session result for an initialised session from the client socket to the fake router.
    int open() {
        auto init = symbol<int (*)()>(module, "InitModule");
        auto setStatus = symbol<int (*)(int32_t, uint32_t, uint32_t, uint32_t, uint32_t, int32_t)>(
            module, "VkcpSetNetWorkStatus");
        if (init == nullptr || setStatus == nullptr || init() != 1) {
            return 0;
        }
        return setStatus(1, htons(VKCP2_ROUTER_PORT), kLoopback, htons(VKCP2_LOCAL_PORT), kLoopback,
                         client);
    }

    FakeRouter router;
    void *module = nullptr;
    int client = -1;
};

TEST_F(Module, ExportsEveryOperationWithCLinkage) {
    const char *names[] = {"GetDllInfo",
                           "InitModule",
                           "VkcpSetNetWorkStatus",
                           "VkcpHeartBeat",
                           "VkcpReboot",
                           "VkcpSave",
                           "VkcpSetConfigEnd",
                           "VkcpSetWlsAllInfo",
                           "VkcpGetBasicInfo",
                           "VkcpGetWlsBasicInfo",
                           "VkcpGetWlsAdvInfo",
                           "VkcpGetWlsAllInfo",
                           "VkcpGetWanStatus",
                           "VkcpGetLanStatus",
                           "VkcpGetMacAddr",
                           "VkcpGetPhLinkStatus",
                           "VkcpGetLogicLinkStatus",
                           "VkcpSetBasicInfo",
                           "VkcpSetWlsBasicInfo",
                           "VkcpCloneMacAddr",
                           "VkcpSetWanConn"};
    for (const char *name : names) {
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    }
    // Nothing of the implementation leaks out.
    EXPECT_EQ(dlsym(module, "_ZN6orvane4wlsg11parseReplyEPKcmRNS0_10ReplyStoreE"), nullptr);

    auto getDllInfo = symbol<int (*)(NetDllInfo *)>(module, "GetDllInfo");
    EXPECT_EQ(getDllInfo(nullptr), 0);
    NetDllInfo entry{};
    // loaded is preset to 1 so the test can see the call reset it to 0.
    entry.loaded = 1;
    EXPECT_EQ(getDllInfo(&entry), 1);
    EXPECT_EQ(entry.dllId, WLSG_FAMILY_ID);
    EXPECT_EQ(entry.loaded, 0);
}

TEST_F(Module, RefusesAClosedSession) {
    auto init = symbol<int (*)()>(module, "InitModule");
    auto setStatus = symbol<int (*)(int32_t, uint32_t, uint32_t, uint32_t, uint32_t, int32_t)>(
        module, "VkcpSetNetWorkStatus");
    auto reboot = symbol<int (*)(int)>(module, "VkcpReboot");
    ASSERT_EQ(init(), 1);
    // An all-zero session with socket -1 is refused, and the reboot afterwards reaches nothing the
    // router records.
    EXPECT_EQ(setStatus(0, 0, 0, 0, 0, -1), 0);
    EXPECT_EQ(reboot(kTimeout), 0);
    EXPECT_TRUE(router.requests().empty());
}

TEST_F(Module, ReadsAndWritesAgainstTheRouter) {
    ASSERT_EQ(open(), 1);
    const std::string user(64, 'u');
    router.answer("wan_ppp_usr", "wan_ppp_usr 1 " + user);
    router.answer("wan_stc_ip", "wan_stc_ip 1 203.0.113.9");
    router.answer("lan_ip", "lan_ip 192.168.2.1");
    router.answer("lan_msk", "lan_msk 255.255.255.0");
    router.answer("wan_ph_link", "wan_ph_link 1 1");

    auto getBasic = symbol<int (*)(int, BasicInfo *, int)>(module, "VkcpGetBasicInfo");
    BasicInfo basic{};
    // connType is preset to 2 and expected unchanged, since this read does not set it.
    basic.connType = 2;
    ASSERT_EQ(getBasic(1, &basic, kTimeout), 1);
    EXPECT_EQ(std::string(basic.pppUser), user);
    EXPECT_EQ(basic.staticIp, inet_addr("203.0.113.9"));
    EXPECT_EQ(basic.connType, 2);

    auto getLan = symbol<int (*)(LanStatus *, int)>(module, "VkcpGetLanStatus");
    LanStatus lan{};
    ASSERT_EQ(getLan(&lan, kTimeout), 1);
    EXPECT_EQ(lan.lanIp, inet_addr("192.168.2.1"));
    EXPECT_EQ(lan.lanMask, inet_addr("255.255.255.0"));

    auto phLink = symbol<int (*)(int, int32_t *, int)>(module, "VkcpGetPhLinkStatus");
    int32_t link = -1;
    ASSERT_EQ(phLink(1, &link, kTimeout), 1);
    EXPECT_EQ(link, 1);

    // Taken after the reads, so the count below covers only the two writes.
    std::size_t before = router.requests().size();
    auto setAll = symbol<int (*)(int, WlsAllInfo *, int)>(module, "VkcpSetWlsAllInfo");
    WlsAllInfo all{};
    EXPECT_EQ(setAll(1, &all, kTimeout), 0);

    auto setBasic = symbol<int (*)(int, BasicInfo *, int)>(module, "VkcpSetBasicInfo");
    BasicInfo dynamic{};
    dynamic.dynMtu = 1500;
    // A zeroed record with only dynMtu set writes type 0 followed by the dynamic keys; zero
    // addresses go out as 0.0.0.0.
    ASSERT_EQ(setBasic(1, &dynamic, kTimeout), 1);
    std::vector<Request> requests = router.requests();
    ASSERT_EQ(requests.size(), before + 1); // nothing from the refused combined write
    EXPECT_EQ(requests.back().type, VKCP2_TYPE_WRITE);
    EXPECT_EQ(requests.back().payload,
              "wan_typ 1 0\r\nwan_dyn_mtu 1 1500\r\nwan_dyn_ucst 1 0\r\nwan_dns_auto 1 0\r\n"
              "wan_dns1 1 0.0.0.0\r\nwan_dns2 1 0.0.0.0");
}

// The duplicate of the WAN-type reply is still waiting when the logical-link read starts; that
// read must drop it and return its own value.
TEST_F(Module, DuplicateReplyDoesNotAnswerTheNextRequest) {
    ASSERT_EQ(open(), 1);
    router.answer("wan_typ", "wan_typ 1 2");
    router.answer("wan_logic_link", "wan_logic_link 1 1");
    auto wanStatus = symbol<int (*)(int, int32_t *, int)>(module, "VkcpGetWanStatus");
    auto logicLink = symbol<int (*)(int, int32_t *, int)>(module, "VkcpGetLogicLinkStatus");
    int32_t value = -1;
    router.duplicateNext();
    ASSERT_EQ(wanStatus(1, &value, kTimeout), 1);
    EXPECT_EQ(value, 2);
    value = -1;
    ASSERT_EQ(logicLink(1, &value, kTimeout), 1);
    EXPECT_EQ(value, 1);
}

TEST_F(Module, HeartbeatFromAnotherThreadDoesNotDisturbReads) {
    ASSERT_EQ(open(), 1);
    router.answer("wan_typ", "wan_typ 1 1");
    auto heartBeat = symbol<int (*)(int)>(module, "VkcpHeartBeat");
    auto wanStatus = symbol<int (*)(int, int32_t *, int)>(module, "VkcpGetWanStatus");
    std::atomic<bool> done{false};
    std::atomic<int> beats{0};
    // Heartbeats repeat every millisecond until done is set, and beats counts those that returned
    // 1.
    std::thread beater([&] {
        while (!done) {
            beats += heartBeat(kTimeout);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Reads start once the heartbeat is under way, so the two overlap.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits up to five seconds for a first successful heartbeat before the 50 reads begin.
    while (beats == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int ok = 0;
    for (int i = 0; i < 50; ++i) {
        int32_t value = -1;
        ok += wanStatus(1, &value, kTimeout) == 1 && value == 1 ? 1 : 0;
    }
    done = true;
    beater.join();
    EXPECT_EQ(ok, 50);
    EXPECT_GT(beats.load(), 0);
}

// The router refuses one request: the save fails and the codec's last error reports refusal. The
// refuse flag is one-shot, so the second save gets a normal reply and succeeds.
TEST_F(Module, RefusedKeyFailsWithTheCodecsCode) {
    ASSERT_EQ(open(), 1);
    auto save = symbol<int (*)(int)>(module, "VkcpSave");
    router.refuseNext();
    EXPECT_EQ(save(kTimeout), 0);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_REFUSED);
    EXPECT_EQ(save(kTimeout), 1);
}

TEST_F(Module, NullArgumentPrintsTheDiagnosticOnStandardOutput) {
    ASSERT_EQ(open(), 1);
    auto getBasic = symbol<int (*)(int, BasicInfo *, int)>(module, "VkcpGetBasicInfo");
    auto clone = symbol<int (*)(int, const char *, int)>(module, "VkcpCloneMacAddr");
    // The loaded module writes its diagnostics to the process's standard output, so they are
    // captured there rather than through a stream handed in.
    testing::internal::CaptureStdout();
    EXPECT_EQ(getBasic(1, nullptr, kTimeout), 0);
    EXPECT_EQ(clone(1, nullptr, kTimeout), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "VkcpGetDefaultConnectTypePara:\xB2\xCE\xCA\xFD\xB3\xF6\xB4\xED\n"
                   "VkcpCloneMacAddr:\xB2\xCE\xCA\xFD\xB3\xF6\xB4\xED\n");
    EXPECT_TRUE(router.requests().empty());
}

} // namespace
