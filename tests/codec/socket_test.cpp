// Runs in a network namespace of its own (ctest starts it through in-netns), so
// the interfaces it makes and every broadcast it sends stay inside it.
#include "vkcp2.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Fixed 8-byte protocol key that SetUp installs through SetKey before each test; fork copies the
// process, so the scripted router child seals and opens with the same key as the parent.
const std::array<uint8_t, 8> kKey = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe};
// Product value the scripted router puts in its discovery reply, sent in network order as the
// first 4 payload bytes after the header, where the broadcast test reads it back.
constexpr uint32_t kProduct = 0x00005107;

// inet_addr already gives network byte order, so results compare directly with sin_addr.s_addr and
// with the addresses CreateUdp, SendPacket and GetRouterIp take and give.
uint32_t ip(const char *dotted) {
    return inet_addr(dotted);
}

// True only when std::system reports status 0, so a failed ip command fails the ASSERT around it.
bool sh(const std::string &cmd) {
    return std::system(cmd.c_str()) == 0;
}

// Only a namespace with nothing but loopback is ours to change.
bool inPrivateNamespace() {
    // The loop ends at the entry whose if_index is 0; a null list leaves onlyLoopback true.
    struct if_nameindex *names = if_nameindex();
    bool onlyLoopback = true;
    for (struct if_nameindex *it = names; it != nullptr && it->if_index != 0; ++it) {
        onlyLoopback = onlyLoopback && std::strcmp(it->if_name, "lo") == 0;
    }
    if_freenameindex(names);
    return onlyLoopback;
}

class Vkcp2Socket : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests add and delete links, so outside a private namespace they skip rather than
        // fail; LoadSockModule and SetKey must both return 1 before any socket or packet call.
        if (!inPrivateNamespace()) {
            GTEST_SKIP() << "needs a network namespace of its own; run it through ctest (in-netns)";
        }
        ASSERT_EQ(LoadSockModule(), 1);
        ASSERT_EQ(SetKey(kKey.data(), 8), 1);
    }
    void TearDown() override {
        // Deleting one end of a veth pair removes its peer as well, which covers vr1 after it
        // moves into the router's namespace; errors are silenced because some tests make no cable.
        for (const char *link : {"vb0", "vr0"}) {
            sh(std::string("ip link del ") + link + " 2>/dev/null");
        }
    }
};

std::string boundDevice(int sock) {
    char name[IFNAMSIZ + 1] = {};
    socklen_t length = sizeof name;
    // SO_BINDTODEVICE is read back into a zeroed buffer, and strnlen within the returned length
    // drops any trailing NUL, so an unbound socket yields the empty string.
    if (getsockopt(sock, SOL_SOCKET, SO_BINDTODEVICE, name, &length) != 0) {
        return "<error>";
    }
    return std::string(name, strnlen(name, length));
}

TEST_F(Vkcp2Socket, CreateUdpBindsToTheDeviceThatOwnsTheAddress) {
    // The address exists only on vb0, so the device CreateUdp binds to must come from the address;
    // vb1 is brought up so the link has a carrier.
    ASSERT_TRUE(sh("ip link add vb0 type veth peer name vb1 && ip addr add 10.201.0.1/24 dev vb0 "
                   "&& ip link set vb0 up && ip link set vb1 up"));

    // Expected result: bound to the given address and port, pinned to vb0, with SO_BROADCAST on.
    const int sock = CreateUdp(ip("10.201.0.1"), htons(VKCP2_LOCAL_PORT));
    ASSERT_GE(sock, 0) << GetVkcpLastError();
    EXPECT_EQ(boundDevice(sock), "vb0");
    int broadcast = 0;
    socklen_t length = sizeof broadcast;
    ASSERT_EQ(getsockopt(sock, SOL_SOCKET, SO_BROADCAST, &broadcast, &length), 0);
    EXPECT_EQ(broadcast, 1);
    sockaddr_in local{};
    length = sizeof local;
    ASSERT_EQ(getsockname(sock, reinterpret_cast<sockaddr *>(&local), &length), 0);
    EXPECT_EQ(local.sin_addr.s_addr, ip("10.201.0.1"));
    EXPECT_EQ(local.sin_port, htons(VKCP2_LOCAL_PORT));
    EXPECT_EQ(CloseSocket(sock), 1);

    // The router's side listens on every device.
    const int any = CreateUdp(htonl(INADDR_ANY), htons(VKCP2_ROUTER_PORT));
    ASSERT_GE(any, 0);
    EXPECT_EQ(boundDevice(any), "");
    EXPECT_EQ(CloseSocket(any), 1);

    // No device owns this address: no socket, rather than one that broadcasts
    // wherever the default route points.
    EXPECT_EQ(CreateUdp(ip("10.202.0.9"), htons(VKCP2_LOCAL_PORT)), -1);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_SOCKET);
}

// A socket bound as the client's with address reuse, as another local
// process could make one: it must not get a share of the client's port.
int rivalSocket(uint32_t addr, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // The rival asks for address reuse and pins itself to lo; its bind can only succeed if the
    // socket already holding the port allows sharing, which the client's socket must not.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, "lo", 2);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = addr;
    at.sin_port = port;
    // On a failed bind the descriptor is closed, so the caller sees only -1.
    if (bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST_F(Vkcp2Socket, NoOtherSocketCanShareTheClientPort) {
    const int sock = CreateUdp(htonl(INADDR_LOOPBACK), htons(VKCP2_LOCAL_PORT));
    ASSERT_GE(sock, 0);
    // Starts at -1 so a getsockopt that wrote nothing cannot pass as 0.
    int reuse = -1;
    socklen_t length = sizeof reuse;
    ASSERT_EQ(getsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &reuse, &length), 0);
    EXPECT_EQ(reuse, 0);
    const int rival = rivalSocket(htonl(INADDR_LOOPBACK), htons(VKCP2_LOCAL_PORT));
    EXPECT_EQ(rival, -1) << "a second socket on the port could take the replies";
    if (rival >= 0) {
        close(rival);
    }
    EXPECT_EQ(CloseSocket(sock), 1);

    // A rival that came first keeps the client from starting rather than
    // sharing the port with it.
    const int first = rivalSocket(htonl(INADDR_LOOPBACK), htons(VKCP2_LOCAL_PORT));
    ASSERT_GE(first, 0);
    EXPECT_EQ(CreateUdp(htonl(INADDR_LOOPBACK), htons(VKCP2_LOCAL_PORT)), -1);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_SOCKET);
    close(first);
}

// A scripted router in a namespace of its own behind a veth cable: it answers
// the first discovery request it can open, then exits with 0.
[[noreturn]] void die(int code) {
    // _exit skips gtest's teardown and exit handlers in the forked child, so only the parent
    // reports and deletes links; each code marks the failed step: 10 handshake, 11 addressing, 12
    // socket, 13 wrong request, 14 reply, 15 no request.
    _exit(code);
}

[[noreturn]] void runRouter(int fromParent, int toParent) {
    char go = 0;
    // Handshake: after unshare the child writes 'n' so the parent can move vr1 into the namespace
    // by pid, then blocks until 'g', because vr1 only exists here after that move.
    if (unshare(CLONE_NEWNET) != 0 || write(toParent, "n", 1) != 1 ||
        read(fromParent, &go, 1) != 1) {
        die(10);
    }
    if (!sh("ip link set lo up && ip addr add 10.201.1.2/24 dev vr1 && ip link set vr1 up")) {
        die(11);
    }
    // 'r' is written only once the router port is bound, so the parent never broadcasts before
    // someone listens.
    const int sock = CreateUdp(htonl(INADDR_ANY), htons(VKCP2_ROUTER_PORT));
    if (sock < 0 || write(toParent, "r", 1) != 1) {
        die(12);
    }
    std::array<unsigned char, VKCP2_PACKET_SIZE> buf{};
    // At most 50 waits of 200 ms each; anything that times out or does not open as a request is
    // skipped.
    for (int i = 0; i < 50; ++i) {
        int n = 0;
        if (RecvPacket(sock, 200, buf.data(), &n) <= 0 || deVkcpReqPacket(buf.data(), n) == 0) {
            continue;
        }
        if (buf[VKCP2_OFFSET_TYPE] != VKCP2_TYPE_COMMAND ||
            buf[VKCP2_OFFSET_SUBTYPE] != VKCP2_CMD_DISCOVER) {
            die(13);
        }
        const uint32_t product = htonl(kProduct);
        uint32_t client = 0;
        int m = 0;
        // The reply is built in place over the request buffer, and GetRouterIp gives the sender of
        // this thread's last received packet, which must be vr0's address, proving the broadcast
        // left through the bound device.
        if (enVkcpReplyPacket(buf.data(), buf.data(), reinterpret_cast<const uint8_t *>(&product),
                              4, &m) == 0 ||
            GetRouterIp(&client) == 0 || client != ip("10.201.1.1") ||
            SendPacket(sock, client, htons(VKCP2_LOCAL_PORT), buf.data(), m) != m) {
            die(14);
        }
        die(0);
    }
    die(15);
}

TEST_F(Vkcp2Socket, BroadcastDiscoveryReachesTheRouterBehindTheBoundDevice) {
    ASSERT_TRUE(sh("ip link add vr0 type veth peer name vr1"));
    int down[2];
    int up[2];
    ASSERT_EQ(pipe(down), 0);
    ASSERT_EQ(pipe(up), 0);
    const pid_t router = fork();
    ASSERT_GE(router, 0);
    // runRouter never returns, so the child never runs the rest of the test body.
    if (router == 0) {
        runRouter(down[0], up[1]);
    }
    char note = 0;
    ASSERT_EQ(read(up[0], &note, 1), 1);
    // Moves vr1 into the router's namespace and addresses vr0 on the client's side of the cable.
    ASSERT_TRUE(sh("ip link set vr1 netns " + std::to_string(router) +
                   " && ip addr add 10.201.1.1/24 dev vr0 && ip link set vr0 up"));
    ASSERT_EQ(write(down[1], "g", 1), 1);
    ASSERT_EQ(read(up[0], &note, 1), 1);
    ASSERT_EQ(note, 'r');

    const int sock = CreateUdp(ip("10.201.1.1"), htons(VKCP2_LOCAL_PORT));
    ASSERT_GE(sock, 0) << GetVkcpLastError();
    std::array<unsigned char, VKCP2_PACKET_SIZE> req{};
    std::array<unsigned char, VKCP2_PACKET_SIZE> rep{};
    int reqLength = 0;
    ASSERT_EQ(
        enVkcpReqPacket(req.data(), VKCP2_TYPE_COMMAND, VKCP2_CMD_DISCOVER, nullptr, &reqLength),
        1);
    bool answered = false;
    // A fresh cable may drop the first frames; the wizard retries the same way.
    for (int attempt = 0; attempt < 20 && !answered; ++attempt) {
        // 0xFFFFFFFF is the limited broadcast address, identical in either byte order, so it needs
        // no htonl.
        ASSERT_GT(SendPacket(sock, 0xFFFFFFFFu, htons(VKCP2_ROUTER_PORT), req.data(), reqLength),
                  0);
        int n = 0;
        answered = RecvPacket(sock, 250, rep.data(), &n) > 0 && deVkcpPacket(rep.data(), n) == 1;
    }
    ASSERT_TRUE(answered);
    // The reply must echo the request's 2-byte serial.
    EXPECT_EQ(std::memcmp(rep.data() + VKCP2_OFFSET_SERIAL, req.data() + VKCP2_OFFSET_SERIAL, 2),
              0);
    uint32_t product = 0;
    std::memcpy(&product, rep.data() + VKCP2_HEADER_SIZE, 4);
    EXPECT_EQ(ntohl(product), kProduct);
    uint32_t routerAddr = 0;
    // On the client side GetRouterIp now yields the router's address, learned from the reply.
    ASSERT_EQ(GetRouterIp(&routerAddr), 1);
    EXPECT_EQ(routerAddr, ip("10.201.1.2"));
    EXPECT_EQ(CloseSocket(sock), 1);

    int status = 0;
    // Reaps the child; any exit code other than 0 names the router step that failed.
    ASSERT_EQ(waitpid(router, &status, 0), router);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "router status " << status;
    for (int fd : {down[0], down[1], up[0], up[1]}) {
        close(fd);
    }
}

// Empty handler: SIGALRM then interrupts the wait instead of ending the process.
void onAlarm(int) {}

// Signals arrive in a real program (a debugger, a child ending); a wait
// interrupted by one must go on for the rest of its time, not report nothing.
TEST_F(Vkcp2Socket, ReceiveWaitsOutSignalsAndSkipsEmptyDatagrams) {
    // Port 0 lets the system pick one; getsockname then gives the peer an address to send to.
    const int sock = CreateUdp(htonl(INADDR_LOOPBACK), 0);
    ASSERT_GE(sock, 0);
    sockaddr_in self{};
    socklen_t length = sizeof self;
    ASSERT_EQ(getsockname(sock, reinterpret_cast<sockaddr *>(&self), &length), 0);

    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = onAlarm; // no SA_RESTART: poll() sees EINTR
    sigaction(SIGALRM, &action, &previous);
    // The timer fires every 20 ms, about 15 interruptions during the 300 ms wait, which must still
    // last at least 290 ms and well under 2 s.
    itimerval every20ms{{0, 20000}, {0, 20000}};
    setitimer(ITIMER_REAL, &every20ms, nullptr);
    std::array<unsigned char, VKCP2_PACKET_SIZE> buf{};
    int n = -1;
    const auto start = std::chrono::steady_clock::now();
    const int got = RecvPacket(sock, 300, buf.data(), &n);
    const auto waited = std::chrono::steady_clock::now() - start;
    itimerval off{};
    // Timer and handler are restored right after the wait so later steps run undisturbed.
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous, nullptr);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_TIMEOUT);
    EXPECT_GE(waited, std::chrono::milliseconds(290));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));

    // An empty datagram is noise; the one after it is the answer.
    const int peer = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(peer, 0);
    // 50 bytes, the first 1 and the rest 0; the first sendto sends none of them, making an empty
    // datagram.
    const unsigned char payload[50] = {1};
    ASSERT_EQ(sendto(peer, payload, 0, 0, reinterpret_cast<sockaddr *>(&self), sizeof self), 0);
    ASSERT_EQ(
        sendto(peer, payload, sizeof payload, 0, reinterpret_cast<sockaddr *>(&self), sizeof self),
        50);
    // Returns the 50-byte datagram, having skipped the empty one before it.
    EXPECT_EQ(RecvPacket(sock, 1000, buf.data(), &n), 50);
    EXPECT_EQ(n, 50);
    uint32_t from = 0;
    ASSERT_EQ(GetRouterIp(&from), 1);
    EXPECT_EQ(from, htonl(INADDR_LOOPBACK));

    // The sender is remembered per thread: a thread that received nothing has none.
    int otherResult = -1;
    int otherError = -1;
    // A fresh thread has received nothing, so GetRouterIp must fail there with VKCP2_ERR_NO_PEER
    // while the main thread still has its sender.
    std::thread([&] {
        uint32_t unused = 0;
        otherResult = GetRouterIp(&unused);
        otherError = GetVkcpLastError();
    }).join();
    EXPECT_EQ(otherResult, 0);
    EXPECT_EQ(otherError, VKCP2_ERR_NO_PEER);
    close(peer);
    EXPECT_EQ(CloseSocket(sock), 1);
}

TEST_F(Vkcp2Socket, SocketErrorsAreMinusOneNotCrashes) {
    std::array<unsigned char, VKCP2_PACKET_SIZE> buf{};
    int n = 0;
    // Bad descriptors, a null buffer, zero length and one byte over VKCP2_PACKET_SIZE must all
    // give -1; CloseSocket reports 0 rather than -1 for an invalid descriptor.
    EXPECT_EQ(SendPacket(-1, htonl(INADDR_LOOPBACK), htons(1), buf.data(), 10), -1);
    EXPECT_EQ(RecvPacket(-1, 10, buf.data(), &n), -1);
    EXPECT_EQ(CloseSocket(-1), 0);
    const int sock = CreateUdp(htonl(INADDR_LOOPBACK), 0);
    ASSERT_GE(sock, 0);
    EXPECT_EQ(SendPacket(sock, htonl(INADDR_LOOPBACK), htons(1), nullptr, 10), -1);
    EXPECT_EQ(SendPacket(sock, htonl(INADDR_LOOPBACK), htons(1), buf.data(), 0), -1);
    EXPECT_EQ(SendPacket(sock, htonl(INADDR_LOOPBACK), htons(1), buf.data(), VKCP2_PACKET_SIZE + 1),
              -1);
    EXPECT_EQ(RecvPacket(sock, 10, nullptr, &n), -1);
    EXPECT_EQ(CloseSocket(sock), 1);
    // After CloseSocket the old descriptor must be rejected for sending and receiving alike.
    EXPECT_EQ(SendPacket(sock, htonl(INADDR_LOOPBACK), htons(1), buf.data(), 10), -1);
    EXPECT_EQ(RecvPacket(sock, 10, buf.data(), &n), -1);
}

} // namespace
