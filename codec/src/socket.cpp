// The UDP transport. Kept apart from the packet code: nothing here looks
// inside a datagram.
#include "vkcp2.h"

#include "state.h"
#include "wire.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace vkcp2 {
namespace {

// A UDP socket that cannot take a datagram for this long is treated as busy:
// the caller tries again rather than failing the exchange.
constexpr int kSendWaitMs = 1000;

thread_local bool tlsHavePeer = false;
thread_local uint32_t tlsPeerAddr = 0;

// The interface that carries the IPv4 address (network order), or "" if none.
std::string deviceOwning(uint32_t addr) {
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0) {
        return {};
    }
    std::string name;
    for (const ifaddrs *it = list; it != nullptr; it = it->ifa_next) {
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        sockaddr_in sin;
        std::memcpy(&sin, it->ifa_addr, sizeof sin);
        if (sin.sin_addr.s_addr == addr) {
            name = it->ifa_name;
            break;
        }
    }
    freeifaddrs(list);
    return name;
}

int closeQuietly(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
}

// poll() for one event until the deadline, restarting after signals with the
// time that is left. 1 ready, 0 timed out, -1 error.
int waitFor(int sock, short events, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{sock, events, 0};
        const int r = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (r > 0) {
            // An error or hang-up is reported as ready; the following call
            // then returns the error itself.
            return 1;
        }
        if (r == 0) {
            return 0;
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

} // namespace
} // namespace vkcp2

using namespace vkcp2;

extern "C" {

VKCP2_API int LoadSockModule(void) {
    // Linux sockets need no start-up; the crypto library does, and starting
    // it here keeps the first packet of a session from paying for it.
    if (!cryptoReady()) {
        return fail(VKCP2_ERR_CRYPTO);
    }
    setLastError(VKCP2_OK);
    return 1;
}

VKCP2_API int UnloadSockModule(void) {
    setLastError(VKCP2_OK);
    return 1;
}

VKCP2_API int CreateUdp(uint32_t localAddr, uint16_t localPort) {
    const int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0) {
        setLastError(VKCP2_ERR_SOCKET);
        return -1;
    }
    // No address reuse: with it, any local process that binds the same
    // address, port and device with reuse set would share the port and could
    // be handed the router's replies in our place.
    const int on = 1;
    if (::setsockopt(sock, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        setLastError(VKCP2_ERR_SOCKET);
        return closeQuietly(sock);
    }
    if (localAddr != htonl(INADDR_ANY)) {
        // Without the device binding a broadcast to 255.255.255.255 follows
        // the default route, which may be another adapter than the one facing
        // the router. Failing is safer than broadcasting on the wrong network.
        const std::string device = deviceOwning(localAddr);
        if (device.empty() || ::setsockopt(sock, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(),
                                           static_cast<socklen_t>(device.size())) != 0) {
            setLastError(VKCP2_ERR_SOCKET);
            return closeQuietly(sock);
        }
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = localAddr;
    local.sin_port = localPort;
    if (::bind(sock, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        setLastError(VKCP2_ERR_SOCKET);
        return closeQuietly(sock);
    }
    setLastError(VKCP2_OK);
    return sock;
}

VKCP2_API int CloseSocket(int sock) {
    if (sock < 0 || ::close(sock) != 0) {
        return fail(VKCP2_ERR_SOCKET);
    }
    setLastError(VKCP2_OK);
    return 1;
}

VKCP2_API int SendPacket(int sock, uint32_t addr, uint16_t port, const unsigned char *buffer,
                         int length) {
    if (buffer == nullptr) {
        setLastError(VKCP2_ERR_NULL_ARG);
        return -1;
    }
    if (length <= 0 || static_cast<std::size_t>(length) > kPacketSize) {
        setLastError(VKCP2_ERR_BAD_ARG);
        return -1;
    }
    if (sock < 0) {
        setLastError(VKCP2_ERR_SOCKET);
        return -1;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = addr;
    to.sin_port = port;
    // Try the send first: a UDP socket almost always has room, and waiting
    // for readiness before every packet would cost a system call each time.
    bool waited = false;
    for (;;) {
        const ssize_t n =
            ::sendto(sock, buffer, static_cast<std::size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT,
                     reinterpret_cast<const sockaddr *>(&to), sizeof to);
        if (n > 0) {
            setLastError(VKCP2_OK);
            return static_cast<int>(n);
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS)) {
            if (waited) {
                setLastError(VKCP2_ERR_TIMEOUT);
                return 0;
            }
            const int ready = waitFor(sock, POLLOUT, kSendWaitMs);
            if (ready < 0) {
                setLastError(VKCP2_ERR_SOCKET);
                return -1;
            }
            if (ready == 0) {
                setLastError(VKCP2_ERR_TIMEOUT);
                return 0;
            }
            waited = true;
            continue;
        }
        setLastError(VKCP2_ERR_SOCKET);
        return -1;
    }
}

VKCP2_API int RecvPacket(int sock, int timeoutMs, unsigned char *buffer, int *outLength) {
    if (buffer == nullptr || outLength == nullptr) {
        setLastError(VKCP2_ERR_NULL_ARG);
        return -1;
    }
    if (sock < 0) {
        setLastError(VKCP2_ERR_SOCKET);
        return -1;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int ready = waitFor(sock, POLLIN, left > 0 ? static_cast<int>(left) : 0);
        if (ready < 0) {
            setLastError(VKCP2_ERR_SOCKET);
            return -1;
        }
        if (ready == 0) {
            *outLength = 0;
            setLastError(VKCP2_ERR_TIMEOUT);
            return 0;
        }
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(sock, buffer, kPacketSize, MSG_DONTWAIT | MSG_TRUNC,
                                     reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            setLastError(VKCP2_ERR_SOCKET);
            return -1;
        }
        // An empty datagram or one too large for any packet cannot be an
        // answer; dropping it keeps the wait for the real one going instead
        // of costing the caller an attempt.
        if (n == 0 || static_cast<std::size_t>(n) > kPacketSize) {
            continue;
        }
        tlsHavePeer = true;
        tlsPeerAddr = from.sin_addr.s_addr;
        *outLength = static_cast<int>(n);
        setLastError(VKCP2_OK);
        return static_cast<int>(n);
    }
}

VKCP2_API int GetRouterIp(uint32_t *outAddr) {
    if (outAddr == nullptr) {
        return fail(VKCP2_ERR_NULL_ARG);
    }
    if (!tlsHavePeer) {
        return fail(VKCP2_ERR_NO_PEER);
    }
    *outAddr = tlsPeerAddr;
    setLastError(VKCP2_OK);
    return 1;
}

} // extern "C"
