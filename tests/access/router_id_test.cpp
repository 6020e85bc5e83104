// Discovery against a scripted router on loopback: what GetRouterID makes of
// each answer, and where its requests go.
#include "zrai_fixture.h"

#include "vkcp2.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zrai_test {
namespace {

// The router answers from this address, which is not the session's own, so
// a request sent to it can only have followed the discovery reply.
const std::uint32_t kRouterAddr = htonl(0x7F000005u); // 127.0.0.5
// Requests sent before the router is known must arrive with this destination, as IP_PKTINFO
// reports it.
const std::uint32_t kBroadcast = 0xFFFFFFFFu;

// Reply echoes the request serial. ForeignSerial answers with a changed serial that the session
// did not send. Refuse sends a refusal packet, and Silent sends nothing.
enum class Answer { Reply, ForeignSerial, Refuse, Silent };

// One scripted answer; the payload is used only by Reply and ForeignSerial.
struct Step {
    Answer answer = Answer::Reply;
    std::vector<unsigned char> payload;
};

// Listens on the router port of every address, as a router does, and answers
// each discovery request with the next step of its script (silence once the
// script is used up). It records where each request was sent to.
class ScriptedRouter {
public:
    // Binds the router port on every address with IP_PKTINFO, so each receive reports the
    // destination address the request was sent to. The thread starts only if the socket, option
    // and bind all succeed, so the destructor joins only a started thread.
    explicit ScriptedRouter(std::vector<Step> script) : script_(script.begin(), script.end()) {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(VKCP2_ROUTER_PORT);
        ready_ = fd_ >= 0 && setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0 &&
                 bind(fd_, reinterpret_cast<sockaddr *>(&any), sizeof any) == 0;
        if (ready_) {
            thread_ = std::thread([this] { Serve(); });
        }
    }
    // Serve polls in 20 ms slices, so it sees stop_ within about one slice and the join returns
    // promptly.
    ~ScriptedRouter() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    ScriptedRouter(const ScriptedRouter &) = delete;
    ScriptedRouter &operator=(const ScriptedRouter &) = delete;

    bool Ready() const { return ready_; }
    // Returns a copy taken under the lock because the serving thread keeps appending.
    std::vector<std::uint32_t> Destinations() {
        std::lock_guard guard(mutex_);
        return destinations_;
    }

private:
    void Serve() {
        std::array<unsigned char, VKCP2_PACKET_SIZE> packet{};
        std::array<unsigned char, VKCP2_PACKET_SIZE> out{};
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // On a timeout or error the loop goes back to check stop_.
            if (poll(&p, 1, 20) <= 0) {
                continue;
            }
            sockaddr_in from{};
            std::uint32_t to = 0;
            const int length = Receive(packet.data(), &from, &to);
            if (length <= 0) {
                continue;
            }
            // The refusal is built from the header as received, while the reply is built from
            // packet after deVkcpReqPacket has processed it.
            std::array<unsigned char, VKCP2_HEADER_SIZE> raw{};
            std::memcpy(raw.data(), packet.data(), raw.size());
            // Packets that do not decode as requests are neither recorded nor answered.
            if (deVkcpReqPacket(packet.data(), length) == 0) {
                continue;
            }
            Step step;
            {
                std::lock_guard guard(mutex_);
                // The destination is recorded before the answer is chosen, so silent attempts
                // count as requests too.
                destinations_.push_back(to);
                if (!script_.empty()) {
                    step.answer = script_.front().answer;
                    step.payload = script_.front().payload;
                    script_.pop_front();
                } else {
                    // Once the script is used up, every further request goes unanswered.
                    step.answer = Answer::Silent;
                }
            }
            int outLength = 0;
            bool built = false;
            switch (step.answer) {
            case Answer::Silent:
                // continue skips the send and waits for the next request.
                continue;
            case Answer::Refuse:
                built = enVkcpRefusePacket(out.data(), raw.data(), &outLength) != 0;
                break;
            case Answer::ForeignSerial:
                // Changing the serial in the request makes the reply carry a serial the session
                // never sent. It falls through to build an otherwise normal reply.
                packet[VKCP2_OFFSET_SERIAL] ^= 0x5A;
                [[fallthrough]];
            case Answer::Reply:
                built = enVkcpReplyPacket(out.data(), packet.data(), step.payload.data(),
                                          static_cast<int>(step.payload.size()), &outLength) != 0;
                break;
            }
            if (built) {
                // The answer goes back to the address and port the request came from.
                SendFrom(out.data(), outLength, from);
            }
        }
    }

    // Uses recvmsg with a control buffer so the in_pktinfo header yields the request's destination
    // address. *to keeps its value if no such header arrives. Returns -1 on error, which Serve
    // skips.
    int Receive(unsigned char *buffer, sockaddr_in *from, std::uint32_t *to) {
        iovec io{buffer, VKCP2_PACKET_SIZE};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr message{};
        message.msg_name = from;
        message.msg_namelen = sizeof *from;
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(fd_, &message, 0);
        for (cmsghdr *c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info{};
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                *to = info.ipi_addr.s_addr;
            }
        }
        return static_cast<int>(n);
    }

    // Setting ipi_spec_dst to kRouterAddr makes the reply's source 127.0.0.5. The session then
    // learns that address, and any later request sent there is distinguishable from a broadcast.
    void SendFrom(const unsigned char *buffer, int length, const sockaddr_in &to) {
        iovec io{const_cast<unsigned char *>(buffer), static_cast<std::size_t>(length)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr message{};
        message.msg_name = const_cast<sockaddr_in *>(&to);
        message.msg_namelen = sizeof to;
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = IPPROTO_IP;
        c->cmsg_type = IP_PKTINFO;
        c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_spec_dst.s_addr = kRouterAddr;
        std::memcpy(CMSG_DATA(c), &info, sizeof info);
        sendmsg(fd_, &message, 0);
    }

    int fd_ = -1;
    bool ready_ = false;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::deque<Step> script_;
    std::vector<std::uint32_t> destinations_;
};

// Shorthands for building scripts.
Step Reply(std::vector<unsigned char> payload) {
    return {Answer::Reply, std::move(payload)};
}
Step Foreign(std::vector<unsigned char> payload) {
    return {Answer::ForeignSerial, std::move(payload)};
}
Step Silent() {
    return {Answer::Silent, {}};
}

// requests is how many requests the router saw. lastError is checked only when result is 0 and
// lastError is nonzero.
struct RouterIdCase {
    const char *name;
    std::vector<Step> script;
    std::int32_t result;
    std::uint32_t id; // what the out value holds afterwards
    int requests;
    std::int32_t lastError; // after a failure
};

// Encodes 0x00030101 in network order, a family 3 product.
const std::vector<unsigned char> kIdBytes = {0x00, 0x03, 0x01, 0x01};
// Sentinel that shows the out value was not written.
constexpr std::uint32_t kUntouched = 0xDEADBEEFu;

// Each session makes at most four attempts (NoRouter sees four). A mismatched reply is accepted
// only on the last attempt. Earlier, it is ignored and the next attempt follows
// (ForeignThenTheRightReply sees two). A payload shorter than four bytes fails after one request.
const RouterIdCase kRouterIdCases[] = {
    {"IdentifierInNetworkOrder", {Reply({0x12, 0x34, 0x56, 0x78})}, 1, 0x12345678u, 1, 0},
    {"LongerPayloadTakesTheFirstFourBytes",
     {Reply({0, 3, 1, 1, 0xFF, 0xFF})},
     1,
     0x00030101u,
     1,
     0},
    {"PayloadShorterThanTheIdentifier", {Reply({0x00, 0x03, 0x01})}, 0, kUntouched, 1, 0},
    {"EmptyPayload", {Reply({})}, 0, kUntouched, 1, 0},
    {"AnsweredOnTheFourthAttempt",
     {Silent(), Silent(), Silent(), Reply(kIdBytes)},
     1,
     0x00030101u,
     4,
     0},
    {"ForeignReplyOnTheLastAttemptIsTheAnswer",
     {Silent(), Silent(), Silent(), Foreign(kIdBytes)},
     1,
     0x00030101u,
     4,
     0},
    {"ForeignReplyEarlierIsNeverTheAnswer",
     {Silent(), Silent(), Foreign(kIdBytes), Silent()},
     0,
     kUntouched,
     4,
     VKCP2_ERR_TIMEOUT},
    {"ForeignThenTheRightReply", {Foreign({0, 4, 1, 1}), Reply(kIdBytes)}, 1, 0x00030101u, 2, 0},
    {"RefusedKey", {{Answer::Refuse, {}}}, 0, kUntouched, 1, VKCP2_ERR_REFUSED},
    {"NoRouter", {}, 0, kUntouched, 4, VKCP2_ERR_TIMEOUT},
};

// Runs each row of kRouterIdCases in the fixture's fresh folder and session.
class RouterId : public ZrAiTest, public ::testing::WithParamInterface<RouterIdCase> {};

// The router is created before the session so it is already listening when the first request goes
// out.
TEST_P(RouterId, TakesTheAnswerByTheExchangeRule) {
    const RouterIdCase &c = GetParam();
    ScriptedRouter router(c.script);
    ASSERT_TRUE(router.Ready());
    ASSERT_EQ(NetWorkInit(Loopback(), htons(VKCP2_LOCAL_PORT)), 1);
    std::uint32_t id = kUntouched;
    EXPECT_EQ(GetRouterID(&id, 100), c.result);
    // Only rows that name an error check it.
    if (c.result == 0 && c.lastError != 0) {
        EXPECT_EQ(GetQvLastError(), c.lastError);
    }
    EXPECT_EQ(id, c.id);
    const std::vector<std::uint32_t> sent = router.Destinations();
    EXPECT_EQ(static_cast<int>(sent.size()), c.requests);
    // Before any answer reaches the session, every request goes to the broadcast address.
    for (std::uint32_t to : sent) {
        EXPECT_EQ(to, kBroadcast) << "the router is not known yet";
    }
}

// Row names become the test names, so each must be a valid identifier.
INSTANTIATE_TEST_SUITE_P(Session, RouterId, ::testing::ValuesIn(kRouterIdCases),
                         [](const ::testing::TestParamInfo<RouterIdCase> &row) {
                             return std::string(row.param.name);
                         });

// After the first answer, the session sends the next request only to the address that answered. It
// also passes that address on to the loaded plug-in. The second reply's payload becomes the new
// id, 0x00030102.
TEST_F(ZrAiTest, RouterThatAnsweredIsAskedAloneFromThenOn) {
    ScriptedRouter router({Reply(kIdBytes), Reply({0, 3, 1, 2})});
    ASSERT_TRUE(router.Ready());
    LoadFamily3();
    std::uint32_t id = 0;
    ASSERT_EQ(GetRouterID(&id, 100), 1);
    ASSERT_EQ(GetRouterID(&id, 100), 1);
    EXPECT_EQ(id, 0x00030102u);
    EXPECT_EQ(router.Destinations(), (std::vector<std::uint32_t>{kBroadcast, kRouterAddr}));
    EXPECT_EQ(Calls(kFamily3)->lastStatus.routerAddr, kRouterAddr)
        << "the loaded plug-in follows the session to the router";
}

} // namespace
} // namespace zrai_test
