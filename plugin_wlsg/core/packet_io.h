// What the plug-in needs from the packet codec and its socket. The module
// binds it to the codec library; tests script it.
#pragma once

#include <cstdint>

namespace orvane::wlsg {

inline constexpr int kPacketSize = 4096;
inline constexpr int kHeaderSize = 28;
inline constexpr int kOffsetLength = 4; // 32-bit payload length, network order
inline constexpr int kOffsetSerial = 8; // 16-bit serial, network order

class PacketIo {
public:
    virtual ~PacketIo() = default;

    // Nonzero on success; payload may be null.
    virtual int encodeRequest(unsigned char *buffer, int type, int subType, const char *payload,
                              int *outLength) = 0;
    // >0 sent, 0 not sent (try again), -1 socket error.
    virtual int send(int socket, std::uint32_t addr, std::uint16_t port,
                     const unsigned char *buffer, int length) = 0;
    // >0 received, 0 nothing within the time-out, -1 socket error.
    virtual int receive(int socket, int timeoutMs, unsigned char *buffer, int *outLength) = 0;
    // Nonzero when the reply is valid; decoded in place.
    virtual int decode(unsigned char *buffer, int length) = 0;
};

} // namespace orvane::wlsg
