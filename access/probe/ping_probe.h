// The ICMP side of the reachability probe: socket set-up and the walk over a
// host list. The socket is the caller's; nothing else survives between calls.
#ifndef ZRAI_PROBE_PING_PROBE_H
#define ZRAI_PROBE_PING_PROBE_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <sys/types.h>

#include "router_records.h"

namespace zrai::probe {

inline constexpr int kPingTimeoutMs = 1000;
inline constexpr int kExchangesPerHost = 4;
inline constexpr int kPacketBufferSize = 1024;

// Opens the ICMP socket, raw when this process may, else the unprivileged
// datagram form. Returns the descriptor or -1.
int openPingSocket();

// Walks the list as ChkConnectInetByPing documents and returns its result code.
int32_t pingHosts(int fd, const DomainList *list);

// How the walk reads the replies of its socket.
struct SocketForm {
    bool withIpHeader = true; // raw sockets deliver the IPv4 header too
    uint16_t identifier = 0;  // echo identifier, as it stands on the wire
};

// What the walk does with its socket: the system's calls on a descriptor, or
// a script where a test needs what a real network cannot be made to do (a
// send that times out).
class EchoSocket {
public:
    virtual ~EchoSocket() = default;
    // As sendto and recvfrom: a byte count, or -1 with errno set.
    virtual ssize_t send(const uint8_t *data, size_t size, const sockaddr_in &to) = 0;
    virtual ssize_t receive(uint8_t *buffer, size_t size, sockaddr_in &from) = 0;
    // Drops whatever is queued before the first request to a host.
    virtual void discardQueued(uint8_t *scratch, size_t size) = 0;
    // The pause after a received datagram.
    virtual void pause(std::chrono::milliseconds duration) = 0;
};

int32_t pingHosts(EchoSocket &socket, const SocketForm &form, const DomainList *list);

} // namespace zrai::probe

#endif
