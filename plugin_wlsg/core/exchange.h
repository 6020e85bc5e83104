// One request, one reply: the retry and serial-matching rules every router
// operation of the plug-in shares.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

#include "packet_io.h"

namespace orvane::wlsg {

// The session as the access library hands it over. Addresses and ports are in
// network order.
struct Session {
    std::int32_t initialised = 0;
    std::uint32_t routerPort = 0;
    std::uint32_t routerAddr = 0;
    std::uint32_t localPort = 0;
    std::uint32_t localAddr = 0;
    std::int32_t socket = -1;
};

// Sends `request` and waits for its reply under `lock`, by the attempt rule
// of exchange_rule.hpp. Returns true when that rule found the answer; `reply`
// then holds it (kPacketSize bytes of room) and replyLength its size.
bool exchange(PacketIo &io, const Session &session, std::mutex &lock, const unsigned char *request,
              int requestLength, unsigned char *reply, int &replyLength, int timeoutMs);

// The payload of a decoded reply, bounded by what was received whatever the
// header claims.
std::string_view replyPayload(const unsigned char *reply, int replyLength);

} // namespace orvane::wlsg
