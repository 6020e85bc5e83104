// The packet header as it stands on the wire; docs/protocol.md has the table.
#pragma once

#include "byte_buffer.h"
#include "vkcp2.h"

#include <array>
#include <cstdint>

namespace vkcp2 {

inline constexpr uint8_t kMagic = 0xC5;
inline constexpr uint8_t kVersion = 2;
inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kHeaderSize = VKCP2_HEADER_SIZE;
inline constexpr std::size_t kTagSize = VKCP2_TAG_SIZE;
inline constexpr std::size_t kPacketSize = VKCP2_PACKET_SIZE;
inline constexpr std::size_t kMaxPayload = VKCP2_MAX_PAYLOAD;

inline constexpr uint16_t kFlagReply = 0x0001;
// Set with kFlagReply on the plain answer to a request that did not
// authenticate; such a packet has no payload and no tag.
inline constexpr uint16_t kFlagRefusal = 0x0002;
inline constexpr uint16_t kKnownFlags = kFlagReply | kFlagRefusal;

struct Header {
    uint8_t magic = kMagic;
    uint8_t version = kVersion;
    uint8_t type = 0;
    uint8_t subType = 0;
    uint32_t payloadLength = 0;
    uint16_t serial = 0;
    uint16_t flags = 0;
    std::array<uint8_t, kNonceSize> nonce{};
    uint32_t reserved = 0;
};

inline bool readHeader(ByteReader &in, Header &h) {
    return in.u8(h.magic) && in.u8(h.version) && in.u8(h.type) && in.u8(h.subType) &&
           in.u32(h.payloadLength) && in.u16(h.serial) && in.u16(h.flags) && in.bytes(h.nonce) &&
           in.u32(h.reserved);
}

inline bool writeHeader(ByteWriter &out, const Header &h) {
    return out.u8(h.magic) && out.u8(h.version) && out.u8(h.type) && out.u8(h.subType) &&
           out.u32(h.payloadLength) && out.u16(h.serial) && out.u16(h.flags) &&
           out.bytes(h.nonce) && out.u32(h.reserved);
}

static_assert(1 + 1 + 1 + 1 + 4 + 2 + 2 + kNonceSize + 4 == kHeaderSize);

} // namespace vkcp2
