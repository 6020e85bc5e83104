// The ICMP side of the reachability probe: socket set-up and the walk over a
// host list. The socket is the caller's; nothing else survives between calls.
#ifndef ZRAI_PROBE_PING_PROBE_H
#define ZRAI_PROBE_PING_PROBE_H

#include <cstdint>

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

} // namespace zrai::probe

#endif
