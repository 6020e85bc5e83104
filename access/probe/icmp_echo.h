// ICMP echo request building and echo reply decoding: pure functions over a
// caller's buffer, so the same code serves the probe, its tests and the fuzzer.
#ifndef ZRAI_PROBE_ICMP_ECHO_H
#define ZRAI_PROBE_ICMP_ECHO_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zrai::probe {

inline constexpr uint8_t kIcmpEchoReply = 0;
inline constexpr uint8_t kIcmpEchoRequest = 8;
inline constexpr size_t kIcmpHeaderSize = 8; // type, code, checksum, identifier, sequence
inline constexpr size_t kEchoStampSize = 4;  // tick count at sending, right after the header
inline constexpr size_t kEchoPayloadSize = 32;
inline constexpr uint8_t kEchoPayloadByte = 0x45;
inline constexpr size_t kEchoRequestSize = kIcmpHeaderSize + kEchoStampSize + kEchoPayloadSize;
inline constexpr size_t kIpv4MinHeaderSize = 20;
inline constexpr size_t kIpv4MaxHeaderSize = 60;
inline constexpr uint8_t kIpOptionEnd = 0;
inline constexpr uint8_t kIpOptionNop = 1;
inline constexpr uint8_t kIpOptionRecordRoute = 7;

// Internet checksum (RFC 1071) over len bytes. The result is to be stored in
// memory order (as the sum was taken), which is correct on either byte order.
uint16_t internetChecksum(const uint8_t *data, size_t len);

// Writes a complete echo request (checksum included) into buf. Identifier,
// sequence and stamp are stored in this host's byte order: the peer only
// echoes them, and only we read them back. Returns kEchoRequestSize, or 0 when
// cap is too small.
size_t buildEchoRequest(uint8_t *buf, size_t cap, uint16_t identifier, uint16_t sequence,
                        uint32_t stamp);

enum class EchoVerdict {
    OurReply,     // an echo reply carrying our identifier
    TooShort,     // shorter than its IP header plus an ICMP header
    NotEchoReply, // some other ICMP type
    Foreign,      // an echo reply of another process
};

struct EchoDecode {
    EchoVerdict verdict = EchoVerdict::TooShort;
    size_t ipHeaderSize = 0; // 0 when the datagram came without an IP header
    uint8_t type = 0;
    uint16_t identifier = 0;
    uint16_t sequence = 0;
    bool hasStamp = false;
    uint32_t stamp = 0;
};

// Classifies one received datagram. withIpHeader: the raw socket delivers the
// IPv4 header first; the unprivileged datagram socket delivers only the ICMP
// message.
EchoDecode decodeEchoReply(const uint8_t *data, size_t len, bool withIpHeader,
                           uint16_t ourIdentifier);

// The addresses (network byte order) of a record-route option in the IPv4
// header at data, read only within the header and within len.
std::vector<uint32_t> recordRouteAddresses(const uint8_t *data, size_t len);

} // namespace zrai::probe

#endif
