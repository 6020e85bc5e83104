/*
 * Runs the ICMP reachability walk: each listed name is resolved, sent kExchangesPerHost echo
 * requests, and judged by how its replies decode. openPingSocket picks a raw or datagram socket,
 * and socketForm later recovers which one it is, together with the identifier that replies must
 * carry. pingHosts wraps the descriptor in SystemEchoSocket and hands it to the socket-agnostic
 * walk, which calls pingHost for each host and acceptReply for each datagram. The sequence counter
 * runs across all hosts of one call, and echoRepliesSeen persists across calls.
 */
#include "ping_probe.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <linux/icmp.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <new>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "domain_names.h"
#include "icmp_echo.h"
#include "zrai_probe.h"

namespace zrai::probe {

namespace {

// Only used to decide whether the record-route diagnostic is still wanted.
std::atomic<int> echoRepliesSeen{0};

// Milliseconds truncated to 32 bits; acceptReply takes the stamp difference in unsigned
// arithmetic, so it stays right across a wrap.
uint32_t tickCount() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

bool isTimeout(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

bool setTimeouts(int fd) {
    timeval tv{};
    // 1000 ms becomes tv_sec 1 and tv_usec 0; the same limit bounds each send and each receive.
    tv.tv_sec = kPingTimeoutMs / 1000;
    tv.tv_usec = (kPingTimeoutMs % 1000) * 1000;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
        std::printf("setsockopt(SO_RCVTIMEO) failed: %d\n", errno);
        return false;
    }
    if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) {
        std::printf("setsockopt(SO_SNDTIMEO) failed: %d\n", errno);
        return false;
    }
    return true;
}

uint16_t processIdentifier() {
    // Only the low 16 bits of the process id fit the echo identifier field.
    return static_cast<uint16_t>(getpid() & 0xFFFF);
}

// The datagram socket carries the kernel's identifier (its bound "port"),
// whatever we write; learning it from the socket keeps the probe stateless.
bool socketForm(int fd, SocketForm &form) {
    int type = 0;
    socklen_t typeLen = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLen) != 0) {
        return false;
    }
    // A raw socket carries whatever identifier we write, so the walk uses the same process-id
    // value that buildEchoRequest receives.
    if (type == SOCK_RAW) {
        form.withIpHeader = true;
        form.identifier = processIdentifier();
        return true;
    }
    sockaddr_in local{};
    socklen_t localLen = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localLen) != 0) {
        return false;
    }
    form.withIpHeader = false;
    // The port field holds the identifier exactly as it stands on the wire.
    std::memcpy(&form.identifier, &local.sin_port, sizeof form.identifier);
    return true;
}

bool resolveFirst(const std::string &name, sockaddr_in &address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_RAW;
    hints.ai_protocol = IPPROTO_ICMP;
    addrinfo *found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    // Only the first address found is used; with AF_INET it is a sockaddr_in.
    std::memcpy(&address, found->ai_addr, sizeof address);
    freeaddrinfo(found);
    return true;
}

std::string dotted(uint32_t networkOrder) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr in{};
    in.s_addr = networkOrder;
    inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
}

// One received datagram: prints what it is and tells whether it is our reply.
bool acceptReply(const uint8_t *data, size_t len, const SocketForm &form, const sockaddr_in &from) {
    EchoDecode decoded = decodeEchoReply(data, len, form.withIpHeader, form.identifier);
    std::string sender = dotted(from.sin_addr.s_addr);
    // The diagnostic prints only while no reply has been accepted in this process, and only for a
    // 60-byte header, the size a full option area gives.
    if (decoded.ipHeaderSize == kIpv4MaxHeaderSize && echoRepliesSeen.load() == 0) {
        std::printf("RR:   ");
        for (uint32_t hop : recordRouteAddresses(data, len)) {
            std::printf("(%-15s)\n", dotted(hop).c_str());
        }
    }
    switch (decoded.verdict) {
    case EchoVerdict::TooShort:
        std::printf("Too few bytes from %s\n", sender.c_str());
        return false;
    case EchoVerdict::NotEchoReply:
        std::printf("nonecho type %d recvd\n", decoded.type);
        return false;
    case EchoVerdict::Foreign:
        std::printf("someone else's packet!\n");
        return false;
    case EchoVerdict::OurReply:
        break;
    }
    std::printf("%zu bytes from %s:", len, sender.c_str());
    std::printf(" icmp_seq = %d. ", decoded.sequence);
    std::printf(" time: %d ms", static_cast<int>(tickCount() - decoded.stamp));
    std::printf("\n");
    echoRepliesSeen.fetch_add(1);
    return true;
}

enum class HostOutcome { Clean, Unclean, Silent, SocketError };

class SystemEchoSocket final : public EchoSocket {
public:
    explicit SystemEchoSocket(int fd) : fd_(fd) {}
    ssize_t send(const uint8_t *data, size_t size, const sockaddr_in &to) override {
        return sendto(fd_, data, size, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    }
    ssize_t receive(uint8_t *buffer, size_t size, sockaddr_in &from) override {
        socklen_t fromLen = sizeof from;
        return recvfrom(fd_, buffer, size, 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
    }
    // Whatever is queued before the first request to a host cannot be its
    // answer: late replies to the previous host, or the port-unreachable
    // errors that a failed name lookup provokes. Left in place they would make
    // a silent host look like one that answered badly and end the walk before
    // the next host.
    void discardQueued(uint8_t *scratch, size_t size) override {
        // Bounded so a steady stream of arrivals cannot keep this loop from returning; the first
        // failing receive, an empty queue included, ends it.
        constexpr int kMaxStale = 64;
        for (int i = 0; i < kMaxStale; ++i) {
            if (recv(fd_, scratch, size, MSG_DONTWAIT) < 0) {
                return;
            }
        }
    }
    void pause(std::chrono::milliseconds duration) override {
        std::this_thread::sleep_for(duration);
    }

private:
    int fd_;
};

HostOutcome pingHost(EchoSocket &socket, const SocketForm &form, const sockaddr_in &to,
                     uint16_t &sequence, uint8_t *sendBuf, uint8_t *recvBuf) {
    bool clean = true;
    int sendTimeouts = 0;
    int recvTimeouts = 0;
    socket.discardQueued(recvBuf, kPacketBufferSize);
    // The sequence number advances even for a request whose send times out, so each request of one
    // walk has its own.
    for (int exchange = 0; exchange < kExchangesPerHost; ++exchange) {
        size_t size =
            buildEchoRequest(sendBuf, kPacketBufferSize, form.identifier, sequence++, tickCount());
        ssize_t sent = socket.send(sendBuf, size, to);
        if (sent < 0) {
            if (isTimeout(errno)) {
                std::printf("sendto timed out\n");
                clean = false;
                ++sendTimeouts;
                // A timed-out send skips the receive and the one-second pause.
                continue;
            }
            std::printf("sendto() failed: %d\n", errno);
            return HostOutcome::SocketError;
        }
        if (static_cast<size_t>(sent) < size) {
            std::printf("Wrote %zd bytes\n", sent);
            clean = false;
        }
        sockaddr_in from{};
        ssize_t got;
        do {
            got = socket.receive(recvBuf, kPacketBufferSize, from);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            if (isTimeout(errno)) {
                std::printf("recvfrom timed out\n");
                clean = false;
                ++recvTimeouts;
                continue;
            }
            std::printf("recvfrom() failed: %d\n", errno);
            return HostOutcome::SocketError;
        }
        // A datagram that is not our reply costs this exchange; no further receive is attempted
        // for it.
        if (!acceptReply(recvBuf, static_cast<size_t>(got), form, from)) {
            std::printf("DecodeICMPHeader ERROR\n");
            clean = false;
        }
        socket.pause(std::chrono::milliseconds(1000));
    }
    // Silent needs every send or every receive to have timed out; two of each, for instance,
    // counts as Unclean.
    if (sendTimeouts == kExchangesPerHost || recvTimeouts == kExchangesPerHost) {
        return HostOutcome::Silent;
    }
    return clean ? HostOutcome::Clean : HostOutcome::Unclean;
}

} // namespace

int openPingSocket() {
    int fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        // On loopback a raw socket also sees our own requests come in; they
        // can never be an answer, so the kernel may drop them for us.
        icmp_filter filter{};
        // Each set bit names an ICMP type the kernel withholds from this socket; if setting the
        // filter fails, the socket is still used.
        filter.data = 1u << kIcmpEchoRequest;
        setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
    } else {
        // Reached when a raw socket cannot be opened.
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd < 0) {
            return -1;
        }
        // Prefer the process id as identifier, as the raw form uses; when
        // another socket holds it the kernel picks one.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        uint16_t identifier = processIdentifier();
        std::memcpy(&local.sin_port, &identifier, sizeof identifier);
        if (bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
            // Port 0 lets the kernel pick a free identifier, which socketForm later reads back.
            local.sin_port = 0;
            if (bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
                close(fd);
                return -1;
            }
        }
    }
    // Both forms need the timeouts, else a silent host would block the walk for good.
    if (!setTimeouts(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

int32_t pingHosts(int fd, const DomainList *list) {
    // The descriptor is checked before the list, so a bad socket wins when both are missing.
    if (fd == -1) {
        return PROBE_SOCKET_ERROR;
    }
    if (list == nullptr) {
        return PROBE_NO_LIST;
    }
    SocketForm form;
    if (!socketForm(fd, form)) {
        return PROBE_SOCKET_ERROR;
    }
    SystemEchoSocket socket(fd);
    return pingHosts(socket, form, list);
}

// Returns on the first host that answers at all, clean or not, or on a socket error; a silent or
// unresolvable host moves the walk on.
int32_t pingHosts(EchoSocket &socket, const SocketForm &form, const DomainList *list) {
    if (list == nullptr) {
        return PROBE_NO_LIST;
    }
    // Shared by every host of this call, so the second host's requests continue at sequence 4.
    uint16_t sequence = 0;
    bool anyResolved = false;
    for (int32_t i = 0; i < list->count; ++i) {
        std::string name = domainName(list, i);
        std::printf("domain name:%s\n", name.c_str());
        sockaddr_in to{};
        if (!resolveFirst(name, to)) {
            std::printf("cannot resolve host name %s\n", name.c_str());
            continue;
        }
        anyResolved = true;
        std::printf("address: %s\n", dotted(to.sin_addr.s_addr).c_str());

        // Fresh zeroed buffers for each resolved host; nothrow turns an allocation failure into
        // PROBE_NO_MEMORY rather than an exception.
        std::unique_ptr<uint8_t[]> sendBuf(new (std::nothrow) uint8_t[kPacketBufferSize]());
        std::unique_ptr<uint8_t[]> recvBuf(new (std::nothrow) uint8_t[kPacketBufferSize]());
        if (!sendBuf || !recvBuf) {
            std::printf("cannot allocate the packet buffers\n");
            return PROBE_NO_MEMORY;
        }
        switch (pingHost(socket, form, to, sequence, sendBuf.get(), recvBuf.get())) {
        case HostOutcome::Clean:
            std::printf("%s answered every echo request: the Internet is reachable\n",
                        name.c_str());
            return PROBE_INET_REACHABLE;
        case HostOutcome::Unclean:
            std::printf("%s answered, but not every exchange was clean\n", name.c_str());
            return PROBE_HOST_UNCLEAN;
        case HostOutcome::SocketError:
            return PROBE_SOCKET_ERROR;
        case HostOutcome::Silent:
            std::printf("%s did not answer\n", name.c_str());
            break;
        }
    }
    // Any resolved name that stayed silent makes the result NO_HOST_ANSWERED; otherwise DNS is
    // blamed.
    if (anyResolved) {
        std::printf("no host of the list answered\n");
        return PROBE_NO_HOST_ANSWERED;
    }
    std::printf("no host name could be resolved: check the DNS server configuration\n");
    return PROBE_NO_NAME_RESOLVED;
}

} // namespace zrai::probe
