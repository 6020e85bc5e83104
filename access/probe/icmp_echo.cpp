/*
 * Builds ICMP echo requests into a caller's buffer and decodes replies, with every read and write
 * bounded by ByteWriter and ByteReader. A request is written with a zero checksum, summed with
 * internetChecksum and then patched. A reply has any IPv4 header skipped before its ICMP header is
 * classified, and recordRouteAddresses reads the header's options on its own.
 */
#include "icmp_echo.h"

#include <cstring>

#include "byte_cursor.h"

namespace zrai::probe {

uint16_t internetChecksum(const uint8_t *data, size_t len) {
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < len; i += 2) {
        uint16_t word;
        std::memcpy(&word, data + i, sizeof word);
        sum += word;
    }
    if (i < len) {
        // The odd byte is the first byte of a zero-padded word in memory order.
        uint16_t word = 0;
        std::memcpy(&word, data + i, 1);
        sum += word;
    }
    // Folds carries into the low 16 bits until none remain, e.g. 0x1FFFE gives 0xFFFE + 1 =
    // 0xFFFF.
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum);
}

size_t buildEchoRequest(uint8_t *buf, size_t cap, uint16_t identifier, uint16_t sequence,
                        uint32_t stamp) {
    ByteWriter out(buf, cap);
    out.u8(kIcmpEchoRequest);
    out.u8(0); // code
    out.hostU16(0);
    out.hostU16(identifier);
    out.hostU16(sequence);
    out.hostU32(stamp);
    out.fill(kEchoPayloadByte, kEchoPayloadSize);
    // A short buffer shows only here, so 0 is returned unless all 44 bytes fit.
    if (!out.ok()) {
        return 0;
    }
    uint16_t checksum = internetChecksum(buf, kEchoRequestSize);
    std::memcpy(buf + 2, &checksum, sizeof checksum);
    return kEchoRequestSize;
}

EchoDecode decodeEchoReply(const uint8_t *data, size_t len, bool withIpHeader,
                           uint16_t ourIdentifier) {
    EchoDecode result;
    ByteReader in(data, len);
    if (withIpHeader) {
        uint8_t first = 0;
        if (!in.peekU8(first)) {
            return result;
        }
        // The low nibble counts 32-bit words: 0x45 gives 20 bytes, 0x4F gives 60.
        result.ipHeaderSize = static_cast<size_t>(first & 0x0F) * 4;
        // A header length below the minimum is not an IPv4 datagram we can read.
        if (result.ipHeaderSize < kIpv4MinHeaderSize || !in.skip(result.ipHeaderSize)) {
            return result;
        }
    }
    ByteReader icmp = in;
    uint8_t code = 0;
    uint16_t checksum = 0;
    // Any of the eight ICMP header bytes missing leaves the default TooShort verdict.
    if (!icmp.u8(result.type) || !icmp.u8(code) || !icmp.hostU16(checksum) ||
        !icmp.hostU16(result.identifier) || !icmp.hostU16(result.sequence)) {
        return result;
    }
    result.hasStamp = icmp.hostU32(result.stamp);
    if (result.type != kIcmpEchoReply) {
        result.verdict = EchoVerdict::NotEchoReply;
    } else if (result.identifier != ourIdentifier) {
        result.verdict = EchoVerdict::Foreign;
    } else {
        result.verdict = EchoVerdict::OurReply;
    }
    return result;
}

std::vector<uint32_t> recordRouteAddresses(const uint8_t *data, size_t len) {
    std::vector<uint32_t> addresses;
    if (len < 1) {
        return addresses;
    }
    size_t headerSize = static_cast<size_t>(data[0] & 0x0F) * 4;
    // Clamping to len keeps option parsing inside the datagram.
    if (headerSize > len) {
        headerSize = len;
    }
    size_t at = kIpv4MinHeaderSize;
    while (at < headerSize) {
        uint8_t kind = data[at];
        if (kind == kIpOptionEnd) {
            break;
        }
        if (kind == kIpOptionNop) {
            ++at;
            continue;
        }
        if (at + 1 >= headerSize) {
            break;
        }
        size_t optionSize = data[at + 1];
        // A length below 2 would never advance the walk, so it ends here just as an overrun does.
        if (optionSize < 2 || at + optionSize > headerSize) {
            break;
        }
        if (kind == kIpOptionRecordRoute && optionSize >= 3) {
            // The pointer byte (1-based, within the option) marks the first free slot.
            size_t used = data[at + 2] > 4 ? data[at + 2] - 1u : 3u;
            if (used > optionSize) {
                used = optionSize;
            }
            for (size_t slot = at + 3; slot + 4 <= at + used; slot += 4) {
                uint32_t address;
                std::memcpy(&address, data + slot, sizeof address);
                addresses.push_back(address);
            }
        }
        at += optionSize;
    }
    return addresses;
}

} // namespace zrai::probe
