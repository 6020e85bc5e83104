/*
 * Runs one locked request and reply round over PacketIo and bounds the payload of a reply.
 * exchange checks its buffers, then passes exchangeAttempts three steps: send, receive and a
 * serial match.
 */
#include "exchange.h"

#include <cstring>

#include "exchange_rule.hpp"

namespace orvane::wlsg {
namespace {

bool sameSerial(const unsigned char *request, const unsigned char *reply) {
    // The two serial bytes are compared raw, so their byte order does not matter.
    return std::memcmp(request + kOffsetSerial, reply + kOffsetSerial, 2) == 0;
}

} // namespace

bool exchange(PacketIo &io, const Session &session, std::mutex &lock, const unsigned char *request,
              int requestLength, unsigned char *reply, int &replyLength, int timeoutMs) {
    replyLength = 0;
    if (request == nullptr || reply == nullptr || requestLength < kOffsetSerial + 2 ||
        requestLength > kPacketSize) {
        return false;
    }
    // The lock is held across all attempts, so two callers sharing it cannot take each other's
    // replies.
    std::lock_guard guard(lock);
    return exchangeAttempts(
        [&] {
            return io.send(session.socket, session.routerAddr,
                           static_cast<std::uint16_t>(session.routerPort), request, requestLength);
        },
        [&] {
            // Zeroing before each receive keeps the bytes of an earlier attempt out of a shorter
            // reply.
            std::memset(reply, 0, kPacketSize);
            int length = 0;
            const int received = io.receive(session.socket, timeoutMs, reply, &length);
            replyLength = length < 0 ? 0 : (length > kPacketSize ? kPacketSize : length);
            return received;
        },
        [&] { return sameSerial(request, reply); });
}

std::string_view replyPayload(const unsigned char *reply, int replyLength) {
    if (reply == nullptr || replyLength <= kHeaderSize || replyLength > kPacketSize) {
        return {};
    }
    std::uint32_t claimed = (std::uint32_t{reply[kOffsetLength]} << 24) |
                            (std::uint32_t{reply[kOffsetLength + 1]} << 16) |
                            (std::uint32_t{reply[kOffsetLength + 2]} << 8) |
                            std::uint32_t{reply[kOffsetLength + 3]};
    std::uint32_t room = static_cast<std::uint32_t>(replyLength - kHeaderSize);
    // A replyLength of 100 with a claimed length of 500 gives 72 bytes, which is all that follows
    // the 28-byte header.
    std::uint32_t length = claimed < room ? claimed : room;
    return {reinterpret_cast<const char *>(reply + kHeaderSize), length};
}

} // namespace orvane::wlsg
