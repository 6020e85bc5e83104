// An independent builder of reference packets for the codec tests: it spells
// the wire format out byte by byte from docs/protocol.md instead of reusing the
// library's own header code, so a mistake in one shows up against the other.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <sodium.h>
#include <string_view>
#include <vector>

namespace reference {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kMagic = 0xC5;
inline constexpr uint8_t kVersion = 0x02;
inline constexpr uint16_t kFlagReply = 0x0001;
inline constexpr uint16_t kFlagRefusal = 0x0002;
inline constexpr std::size_t kHeader = 28;
inline constexpr std::size_t kTag = 16;
inline constexpr std::string_view kKeyContext = "orvane vkcp2 packet key v2";

inline Bytes header(uint8_t type, uint8_t subType, uint32_t payloadLength, uint16_t serial,
                    uint16_t flags, const uint8_t *nonce12) {
    Bytes h;
    h.push_back(kMagic);   // 0: magic
    h.push_back(kVersion); // 1: version
    h.push_back(type);     // 2: type
    h.push_back(subType);  // 3: sub-type
    for (int shift = 24; shift >= 0; shift -= 8) {
        h.push_back(static_cast<uint8_t>(payloadLength >> shift)); // 4-7: payload length
    }
    h.push_back(static_cast<uint8_t>(serial >> 8)); // 8-9: serial
    h.push_back(static_cast<uint8_t>(serial));
    h.push_back(static_cast<uint8_t>(flags >> 8)); // 10-11: flags
    h.push_back(static_cast<uint8_t>(flags));
    for (int i = 0; i < 12; ++i) {
        h.push_back(nonce12 == nullptr ? 0 : nonce12[i]); // 12-23: nonce
    }
    h.insert(h.end(), 4, 0); // 24-27: reserved
    return h;
}

inline std::array<uint8_t, 32> aeadKey(const std::array<uint8_t, 8> &protocolKey) {
    std::array<uint8_t, 32> k{};
    crypto_generichash(k.data(), k.size(), protocolKey.data(), protocolKey.size(),
                       reinterpret_cast<const uint8_t *>(kKeyContext.data()), kKeyContext.size());
    return k;
}

// Seals payload under the header exactly as a peer of ours would.
inline Bytes seal(Bytes header, const Bytes &payload, const std::array<uint8_t, 8> &protocolKey) {
    const auto k = aeadKey(protocolKey);
    Bytes out = header;
    out.resize(kHeader + payload.size() + kTag);
    unsigned long long tagLength = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt_detached(
        out.data() + kHeader, out.data() + kHeader + payload.size(), &tagLength, payload.data(),
        payload.size(), header.data(), kHeader, nullptr, header.data() + 12, k.data());
    return out;
}

// Opens a sealed packet; false if it does not authenticate.
inline bool open(const Bytes &packet, const std::array<uint8_t, 8> &protocolKey, Bytes &payload) {
    if (packet.size() < kHeader + kTag) {
        return false;
    }
    const auto k = aeadKey(protocolKey);
    payload.resize(packet.size() - kHeader - kTag);
    return crypto_aead_chacha20poly1305_ietf_decrypt_detached(
               payload.data(), nullptr, packet.data() + kHeader, payload.size(),
               packet.data() + packet.size() - kTag, packet.data(), kHeader, packet.data() + 12,
               k.data()) == 0;
}

inline uint16_t serialOf(const uint8_t *p) {
    return static_cast<uint16_t>((p[8] << 8) | p[9]);
}
inline uint32_t lengthOf(const uint8_t *p) {
    return (uint32_t{p[4]} << 24) | (uint32_t{p[5]} << 16) | (uint32_t{p[6]} << 8) | p[7];
}

} // namespace reference
