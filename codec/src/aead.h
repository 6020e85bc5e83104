// ChaCha20-Poly1305 (IETF) built from its two primitives. The combined call
// feeds the MAC its input in six pieces, and on packets of a few dozen bytes
// the cost of each piece outweighed the cipher work; here the MAC reads one
// contiguous input. The bytes on the wire are those of the combined call.
#pragma once

#include "wire.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <sodium.h>

namespace vkcp2 {

static_assert(crypto_stream_chacha20_ietf_KEYBYTES == crypto_aead_chacha20poly1305_ietf_KEYBYTES);
static_assert(kNonceSize == crypto_stream_chacha20_ietf_NONCEBYTES);
static_assert(kTagSize == crypto_onetimeauth_poly1305_BYTES);

// The MAC input: the header padded to 16 bytes, the cipher text padded to 16
// bytes, then both lengths as 64-bit little-endian numbers.
class MacInput {
public:
    MacInput(const uint8_t *header, const uint8_t *cipher, std::size_t length) {
        std::memcpy(bytes_.data(), header, kHeaderSize);
        std::memset(bytes_.data() + kHeaderSize, 0, kHeaderSlot - kHeaderSize);
        std::size_t at = kHeaderSlot;
        if (length > 0) {
            std::memcpy(bytes_.data() + at, cipher, length);
        }
        at += length;
        const std::size_t pad = (16 - length % 16) % 16;
        std::memset(bytes_.data() + at, 0, pad);
        at += pad;
        at = putLength(at, kHeaderSize);
        size_ = putLength(at, length);
    }

    void tag(uint8_t *out, const uint8_t *macKey) const {
        crypto_onetimeauth_poly1305(out, bytes_.data(), size_, macKey);
    }

private:
    static constexpr std::size_t kHeaderSlot = (kHeaderSize + 15) / 16 * 16;

    std::size_t putLength(std::size_t at, uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            bytes_[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
        }
        return at + 8;
    }

    std::array<uint8_t, kHeaderSlot + kMaxPayload + 15 + 16> bytes_;
    std::size_t size_ = 0;
};

// The one-time MAC key: the first half of key stream block 0. Wiped when done.
// The whole block is drawn: a partial block costs the stream function more
// than a whole one.
class MacKey {
public:
    MacKey(const uint8_t *nonce, const uint8_t *key) {
        crypto_stream_chacha20_ietf(bytes_.data(), bytes_.size(), nonce, key);
    }
    ~MacKey() { sodium_memzero(bytes_.data(), bytes_.size()); }
    MacKey(const MacKey &) = delete;
    MacKey &operator=(const MacKey &) = delete;

    const uint8_t *data() const { return bytes_.data(); }

private:
    static constexpr std::size_t kBlockSize = 64;
    static_assert(crypto_onetimeauth_poly1305_KEYBYTES <= kBlockSize);
    std::array<uint8_t, kBlockSize> bytes_;
};

// Encrypts plain into cipher (they may be the same) and writes the tag that
// authenticates header and cipher text.
inline void aeadSeal(uint8_t *cipher, uint8_t *tag, const uint8_t *plain, std::size_t length,
                     const uint8_t *header, const uint8_t *nonce, const uint8_t *key) {
    const MacKey macKey(nonce, key);
    // The message stream starts at block 1; block 0 gave the MAC key.
    if (length > 0) {
        crypto_stream_chacha20_ietf_xor_ic(cipher, plain, length, nonce, 1, key);
    }
    MacInput(header, cipher, length).tag(tag, macKey.data());
}

// Checks the tag, then decrypts cipher into plain (they may be the same).
// False, with plain untouched, when the tag does not match.
inline bool aeadOpen(uint8_t *plain, const uint8_t *cipher, std::size_t length, const uint8_t *tag,
                     const uint8_t *header, const uint8_t *nonce, const uint8_t *key) {
    const MacKey macKey(nonce, key);
    std::array<uint8_t, kTagSize> expected;
    MacInput(header, cipher, length).tag(expected.data(), macKey.data());
    const bool authentic = crypto_verify_16(expected.data(), tag) == 0;
    sodium_memzero(expected.data(), expected.size());
    if (!authentic) {
        return false;
    }
    if (length > 0) {
        crypto_stream_chacha20_ietf_xor_ic(plain, cipher, length, nonce, 1, key);
    }
    return true;
}

} // namespace vkcp2
