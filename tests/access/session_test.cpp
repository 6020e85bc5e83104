/*
 * Checks the session that NetWorkInit opens and NetWorkClean closes. It also checks that router
 * operations fail without sending anything when no plug-in is loaded. With a plug-in loaded, they
 * forward their arguments and turn its result into 1 or 0, and the plug-in receives every change
 * of session status. Listener binds the router port to count any datagrams the session sends, and
 * the fixture sets a fresh folder, table and key for each test.
 */
#include "zrai_fixture.h"

#include "vkcp2.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

namespace zrai_test {
namespace {

using Session = ZrAiTest;

// A socket where a router would listen, to see whether anything was sent.
class Listener {
public:
    // SO_REUSEADDR lets the bind share port 1040; Bound reports false if the bind still failed.
    Listener() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(1040);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        bound_ = bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~Listener() { close(fd_); }
    bool Bound() const { return bound_; }
    // Waits waitMs for the first datagram, then drains the rest without waiting and returns how
    // many arrived.
    int Pending(int waitMs) {
        int count = 0;
        pollfd pfd{fd_, POLLIN, 0};
        while (poll(&pfd, 1, waitMs) > 0) {
            unsigned char buffer[4096];
            recv(fd_, buffer, sizeof buffer, 0);
            ++count;
            waitMs = 0;
        }
        return count;
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

// Returns the socket's local address in network order, as getsockname reports it.
std::uint32_t BoundAddress(int sock) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(sock, reinterpret_cast<sockaddr *>(&address), &length);
    return address.sin_addr.s_addr;
}

// A second NetWorkInit with another address reports success but keeps the first socket, still
// bound to loopback.
TEST_F(Session, SecondInitKeepsTheFirstSocket) {
    EXPECT_EQ(IsNetWorkInit(), 0);
    EXPECT_EQ(GetSocket(), -1);
    ASSERT_EQ(NetWorkInit(Loopback(), htons(61000)), 1);
    const int first = GetSocket();
    ASSERT_GE(first, 0);
    EXPECT_EQ(NetWorkInit(htonl(0x7F000002u), htons(61001)), 1);
    EXPECT_EQ(GetSocket(), first);
    EXPECT_EQ(BoundAddress(first), Loopback());

    EXPECT_EQ(NetWorkClean(), 1);
    EXPECT_EQ(IsNetWorkInit(), 0);
    EXPECT_EQ(GetSocket(), -1);
    EXPECT_EQ(NetWorkClean(), 1) << "closing a closed session still succeeds";
}

TEST_F(Session, InitOnAnAddressOfNoDeviceFailsClosed) {
    // The bind fails, and no half-open session is left behind.
    EXPECT_EQ(NetWorkInit(htonl(0xC0A80264u), htons(61000)), 0); // 192.168.2.100, not here
    EXPECT_EQ(IsNetWorkInit(), 0);
    EXPECT_EQ(GetSocket(), -1);
}

// The fixture has set a key, so the request is built; with no socket the send fails and the id
// stays unchanged. With a session, a null out pointer still fails.
TEST_F(Session, RouterIdBeforeInitFails) {
    std::uint32_t id = 0x1234;
    EXPECT_EQ(GetRouterID(&id, 50), 0);
    EXPECT_EQ(id, 0x1234u);
    EXPECT_EQ(GetQvLastError(), VKCP2_ERR_SOCKET) << "the request was built, the send failed";
    ASSERT_EQ(NetWorkInit(Loopback(), htons(61000)), 1);
    EXPECT_EQ(GetRouterID(nullptr, 50), 0);
}

// With a session but no plug-in, every operation returns 0 and the listener on the router port
// receives nothing.
TEST_F(Session, OperationsWithoutAPluginSendNothing) {
    Listener router;
    ASSERT_TRUE(router.Bound());
    ASSERT_EQ(NetWorkInit(Loopback(), htons(61000)), 1);
    BasicInfo basic{};
    WlsBasicInfo wls{};
    WlsAllInfo all{};
    LanStatus lan{};
    std::int32_t value = 0;
    char mac[MAC_TEXT_SIZE] = {};
    const std::function<std::int32_t()> operations[] = {
        [] { return HeartBeat(50); },
        [] { return RouterReboot(50); },
        [] { return RouterSave(50); },
        [] { return SetConfigEnd(50); },
        [&] { return GetBasicInfo(1, &basic, 50); },
        [&] { return SetBasicInfo(1, &basic, 50); },
        [&] { return GetWlsBasicInfo(1, &wls, 50); },
        [&] { return SetWlsBasicInfo(1, &wls, 50); },
        [&] { return GetWlsAllInfo(1, &all, 50); },
        [&] { return SetWlsAllInfo(1, &all, 50); },
        [&] { return GetWanStatus(1, &value, 50); },
        [&] { return GetLanStatus(&lan, 50); },
        [&] { return GetMacAddr(1, 0, mac, 50); },
        [&] { return CloneMacAddr(1, "00-11-22-33-44-55", 50); },
        [&] { return SetWanConn(1, 1, 50); },
        [&] { return GetPhLinkStatus(1, &value, 50); },
        [&] { return GetLogicLinkStatus(1, &value, 50); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        EXPECT_EQ(operations[i](), 0) << "operation " << i;
    }
    EXPECT_EQ(router.Pending(100), 0);

    // The listener does see the session's traffic: discovery reaches it.
    std::uint32_t id = 0;
    // Discovery does not go through a plug-in. Its broadcasts reach the listener, which shows the
    // silence above is real.
    EXPECT_EQ(GetRouterID(&id, 50), 0);
    EXPECT_EQ(router.Pending(100), 4) << "four attempts, then give up";
}

TEST_F(Session, ForwardsToThePluginWithItsArguments) {
    LoadFamily3();
    FakePluginCalls *calls = Calls(kFamily3);

    std::int32_t connType = -1;
    ASSERT_EQ(GetWanStatus(7, &connType, 100), 1);
    EXPECT_STREQ(calls->lastExport, "VkcpGetWanStatus");
    EXPECT_EQ(calls->lastIndex, 1) << "the plug-in is always asked for connection 1";
    EXPECT_EQ(connType, CONN_TYPE_PPPOE);

    char mac[MAC_TEXT_SIZE] = {};
    // For the MAC address, both the index and the flag are passed through unchanged.
    ASSERT_EQ(GetMacAddr(2, 1, mac, 100), 1);
    EXPECT_EQ(calls->lastIndex, 2);
    EXPECT_EQ(calls->lastFlag, 1);

    const int before = calls->calls;
    // SetWanConn with 0 fails before any call is made; with 1 it forwards the flag 1.
    EXPECT_EQ(SetWanConn(1, 0, 100), 0);
    EXPECT_EQ(calls->calls, before) << "a zero value never reaches the plug-in";
    EXPECT_EQ(SetWanConn(1, 1, 100), 1);
    EXPECT_EQ(calls->lastFlag, 1);

    // Any nonzero plug-in result is success, zero is failure.
    calls->result = 5;
    // A plug-in result of 5 still counts as success.
    EXPECT_EQ(RouterSave(100), 1);
    calls->result = 0;
    EXPECT_EQ(RouterSave(100), 0);
    EXPECT_STREQ(calls->lastExport, "VkcpSave");
}

// Every operation with a pointer argument rejects null before calling the plug-in, so its call
// counter stays 0.
TEST_F(Session, NullArgumentsNeverReachThePlugin) {
    LoadFamily3();
    FakePluginCalls *calls = Calls(kFamily3);
    const std::function<std::int32_t()> operations[] = {
        [] { return GetBasicInfo(1, nullptr, 50); },
        [] { return SetBasicInfo(1, nullptr, 50); },
        [] { return GetWlsBasicInfo(1, nullptr, 50); },
        [] { return SetWlsBasicInfo(1, nullptr, 50); },
        [] { return GetWlsAllInfo(1, nullptr, 50); },
        [] { return SetWlsAllInfo(1, nullptr, 50); },
        [] { return GetWanStatus(1, nullptr, 50); },
        [] { return GetLanStatus(nullptr, 50); },
        [] { return GetMacAddr(1, 0, nullptr, 50); },
        [] { return CloneMacAddr(1, nullptr, 50); },
        [] { return GetPhLinkStatus(1, nullptr, 50); },
        [] { return GetLogicLinkStatus(1, nullptr, 50); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        EXPECT_EQ(operations[i](), 0) << "operation " << i;
    }
    EXPECT_EQ(calls->calls, 0);
}

// Closing the session sends exactly one more status to the plug-in, with no socket, not
// initialised and router address 0.
TEST_F(Session, CleanTellsThePluginTheSessionIsGone) {
    LoadFamily3();
    FakePluginCalls *calls = Calls(kFamily3);
    const int handed = calls->setStatus;
    EXPECT_EQ(NetWorkClean(), 1);
    EXPECT_EQ(calls->setStatus, handed + 1);
    EXPECT_EQ(calls->lastStatus.socket, -1);
    EXPECT_EQ(calls->lastStatus.initialised, 0);
    EXPECT_EQ(calls->lastStatus.routerAddr, 0u);
}

// A new session after a close reaches the still-loaded plug-in with the new socket and port, and
// the router address resets to broadcast. InitModule still counts 1, so the module was not
// reloaded.
TEST_F(Session, NewSessionReachesThePluginStillLoaded) {
    LoadFamily3();
    FakePluginCalls *calls = Calls(kFamily3);
    ASSERT_EQ(NetWorkClean(), 1);
    ASSERT_EQ(calls->lastStatus.socket, -1);
    ASSERT_EQ(NetWorkInit(Loopback(), htons(61001)), 1);
    EXPECT_EQ(calls->lastStatus.socket, GetSocket());
    EXPECT_EQ(calls->lastStatus.initialised, 1);
    EXPECT_EQ(calls->lastStatus.localPort, htons(61001));
    EXPECT_EQ(calls->lastStatus.routerAddr, 0xFFFFFFFFu);
    EXPECT_EQ(calls->initModule, 1) << "the same loaded module, not a new load";
}

} // namespace
} // namespace zrai_test
