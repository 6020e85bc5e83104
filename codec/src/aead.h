// ChaCha20-Poly1305 (IETF) built from its two primitives. On packets of a
// few dozen to a few hundred bytes the combined call's fixed costs (two
// stream calls, six MAC updates, a MAC tuned for long messages) outweighed
// the cipher work. The key stream is the library's, drawn in one pass; the
// MAC is computed here (see Poly1305). The bytes on the wire are those of the
// combined call, which the codec tests check against an independent peer.
#pragma once

#include "wire.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <endian.h>
#include <sodium.h>

namespace vkcp2 {

static_assert(crypto_stream_chacha20_ietf_KEYBYTES == crypto_aead_chacha20poly1305_ietf_KEYBYTES);
static_assert(kNonceSize == crypto_stream_chacha20_ietf_NONCEBYTES);
static_assert(kTagSize == crypto_onetimeauth_poly1305_BYTES);

// Poly1305 in 44-bit limbs with 128-bit products. The library's own routine
// is tuned for long messages; its set-up costs more than a whole packet's MAC
// here, where the input is a few hundred bytes. Constant time: no branch or
// index depends on the key or the message.
inline uint64_t loadLe64(const uint8_t *p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return le64toh(v);
}

inline void storeLe64(uint8_t *p, uint64_t v) {
    v = htole64(v);
    std::memcpy(p, &v, sizeof v);
}

class Poly1305 {
public:
    static constexpr std::size_t kKeySize = 32;
    static constexpr std::size_t kBlock = 16;

    explicit Poly1305(const uint8_t *key) {
        const uint64_t t0 = loadLe64(key);
        const uint64_t t1 = loadLe64(key + 8);
        r0_ = t0 & 0xffc0fffffffULL;
        r1_ = ((t0 >> 44) | (t1 << 20)) & 0xfffffc0ffffULL;
        r2_ = (t1 >> 24) & 0x00ffffffc0fULL;
        pad0_ = loadLe64(key + 16);
        pad1_ = loadLe64(key + 24);
    }
    ~Poly1305() { sodium_memzero(this, sizeof *this); }
    Poly1305(const Poly1305 &) = delete;
    Poly1305 &operator=(const Poly1305 &) = delete;

    // Whole 16-byte blocks only: the one input here, the AEAD's, is padded
    // to them, so the algorithm's marking of a short last block never arises.
    void blocks(const uint8_t *m, std::size_t bytes) {
        const uint64_t s1 = r1_ * (5 << 2);
        const uint64_t s2 = r2_ * (5 << 2);
        uint64_t h0 = h0_, h1 = h1_, h2 = h2_;
        for (; bytes >= kBlock; m += kBlock, bytes -= kBlock) {
            const uint64_t t0 = loadLe64(m);
            const uint64_t t1 = loadLe64(m + 8);
            h0 += t0 & kMask44;
            h1 += ((t0 >> 44) | (t1 << 20)) & kMask44;
            h2 += ((t1 >> 24) & kMask42) | kHighBit;
            u128 d0 = u128{h0} * r0_ + u128{h1} * s2 + u128{h2} * s1;
            u128 d1 = u128{h0} * r1_ + u128{h1} * r0_ + u128{h2} * s2;
            u128 d2 = u128{h0} * r2_ + u128{h1} * r1_ + u128{h2} * r0_;
            uint64_t c = static_cast<uint64_t>(d0 >> 44);
            h0 = static_cast<uint64_t>(d0) & kMask44;
            d1 += c;
            c = static_cast<uint64_t>(d1 >> 44);
            h1 = static_cast<uint64_t>(d1) & kMask44;
            d2 += c;
            c = static_cast<uint64_t>(d2 >> 42);
            h2 = static_cast<uint64_t>(d2) & kMask42;
            h0 += c * 5;
            c = h0 >> 44;
            h0 &= kMask44;
            h1 += c;
        }
        h0_ = h0;
        h1_ = h1;
        h2_ = h2;
    }

    void finish(uint8_t *out) {
        uint64_t h0 = h0_, h1 = h1_, h2 = h2_;
        uint64_t c = h1 >> 44;
        h1 &= kMask44;
        h2 += c;
        c = h2 >> 42;
        h2 &= kMask42;
        h0 += c * 5;
        c = h0 >> 44;
        h0 &= kMask44;
        h1 += c;
        c = h1 >> 44;
        h1 &= kMask44;
        h2 += c;
        c = h2 >> 42;
        h2 &= kMask42;
        h0 += c * 5;
        c = h0 >> 44;
        h0 &= kMask44;
        h1 += c;

        // h - p, kept when h >= p, chosen without a branch.
        uint64_t g0 = h0 + 5;
        c = g0 >> 44;
        g0 &= kMask44;
        uint64_t g1 = h1 + c;
        c = g1 >> 44;
        g1 &= kMask44;
        uint64_t g2 = h2 + c - (1ULL << 42);
        c = (g2 >> 63) - 1;
        g0 &= c;
        g1 &= c;
        g2 &= c;
        c = ~c;
        h0 = (h0 & c) | g0;
        h1 = (h1 & c) | g1;
        h2 = (h2 & c) | g2;

        h0 += pad0_ & kMask44;
        c = h0 >> 44;
        h0 &= kMask44;
        h1 += (((pad0_ >> 44) | (pad1_ << 20)) & kMask44) + c;
        c = h1 >> 44;
        h1 &= kMask44;
        h2 += ((pad1_ >> 24) & kMask42) + c;
        h2 &= kMask42;

        storeLe64(out, h0 | (h1 << 44));
        storeLe64(out + 8, (h1 >> 20) | (h2 << 24));
    }

private:
    __extension__ typedef unsigned __int128 u128;
    static constexpr uint64_t kMask44 = 0xfffffffffffULL;
    static constexpr uint64_t kMask42 = 0x3ffffffffffULL;
    static constexpr uint64_t kHighBit = 1ULL << 40;

    uint64_t r0_, r1_, r2_;
    uint64_t h0_ = 0, h1_ = 0, h2_ = 0;
    uint64_t pad0_, pad1_;
};

static_assert(Poly1305::kKeySize == crypto_onetimeauth_poly1305_KEYBYTES);

// The AEAD's tag: the MAC over the header and the cipher text, each padded
// with zeros to 16 bytes, then both lengths as 64-bit little-endian numbers.
// The cipher text is read in place; only the padded edges are copied.
inline void aeadTag(uint8_t *out, const uint8_t *macKey, const uint8_t *header,
                    const uint8_t *cipher, std::size_t length) {
    constexpr std::size_t kBlock = Poly1305::kBlock;
    Poly1305 mac(macKey);
    std::array<uint8_t, (kHeaderSize + kBlock - 1) / kBlock * kBlock> head{};
    std::memcpy(head.data(), header, kHeaderSize);
    mac.blocks(head.data(), head.size());
    const std::size_t whole = length - length % kBlock;
    mac.blocks(cipher, whole);
    if (whole < length) {
        std::array<uint8_t, kBlock> tail{};
        std::memcpy(tail.data(), cipher + whole, length - whole);
        mac.blocks(tail.data(), tail.size());
    }
    std::array<uint8_t, kBlock> lengths;
    storeLe64(lengths.data(), kHeaderSize);
    storeLe64(lengths.data() + 8, length);
    mac.blocks(lengths.data(), lengths.size());
    mac.finish(out);
}

// How much key stream to draw for `length` bytes. Only whole blocks: the
// library pays for a partial block about twice what a whole one costs. And
// it computes 4 or 8 blocks side by side, so up to 4 blocks are drawn as 4
// and 5 to 8 as 8: measured, 8 blocks cost as little as 4 and less than 5
// drawn one by one. What is drawn beyond the message is discarded; the bytes
// a packet needs are the same either way.
constexpr std::size_t streamLength(std::size_t length) {
    constexpr std::size_t kBlock = 64;
    constexpr std::size_t kWide = 8 * kBlock;
    const std::size_t wide = length / kWide * kWide;
    const std::size_t blocks = (length - wide + kBlock - 1) / kBlock;
    const std::size_t rest = blocks <= 3 ? blocks * kBlock : blocks == 4 ? 4 * kBlock : kWide;
    return wide + rest;
}

constexpr bool streamFits(std::size_t most, std::size_t room) {
    for (std::size_t n = 0; n <= most; ++n) {
        if (streamLength(n) < n || streamLength(n) > room) {
            return false;
        }
    }
    return true;
}

// One pass of the key stream from block 0 over [64 zero bytes | message]:
// block 0 gives the one-time MAC key (its first half), the blocks after it
// encrypt or decrypt the message. One call instead of two saves the stream
// function's set-up.
class StreamPass {
public:
    static constexpr std::size_t kBlockSize = 64;
    static_assert(crypto_onetimeauth_poly1305_KEYBYTES <= kBlockSize);

    StreamPass(const uint8_t *message, std::size_t length, const uint8_t *nonce, const uint8_t *key)
        : drawn_(streamLength(kBlockSize + length)) {
        std::memset(bytes_.data(), 0, kBlockSize);
        if (length > 0) {
            std::memcpy(bytes_.data() + kBlockSize, message, length);
        }
        std::memset(bytes_.data() + kBlockSize + length, 0, drawn_ - kBlockSize - length);
        crypto_stream_chacha20_ietf_xor_ic(bytes_.data(), bytes_.data(), drawn_, nonce, 0, key);
    }
    // The MAC key and the message, plain text on either side, leave no trace.
    ~StreamPass() { sodium_memzero(bytes_.data(), drawn_); }
    StreamPass(const StreamPass &) = delete;
    StreamPass &operator=(const StreamPass &) = delete;

    const uint8_t *macKey() const { return bytes_.data(); }
    const uint8_t *message() const { return bytes_.data() + kBlockSize; }

private:
    std::size_t drawn_;
    static constexpr std::size_t kRoom = streamLength(kBlockSize + kMaxPayload);
    static_assert(streamFits(kBlockSize + kMaxPayload, kRoom));
    std::array<uint8_t, kRoom> bytes_;
};

// Encrypts plain into cipher (they may be the same) and writes the tag that
// authenticates header and cipher text. False for a message longer than a
// packet can carry.
inline bool aeadSeal(uint8_t *cipher, uint8_t *tag, const uint8_t *plain, std::size_t length,
                     const uint8_t *header, const uint8_t *nonce, const uint8_t *key) {
    if (length > kMaxPayload) {
        return false;
    }
    const StreamPass pass(plain, length, nonce, key);
    if (length > 0) {
        std::memcpy(cipher, pass.message(), length);
    }
    aeadTag(tag, pass.macKey(), header, cipher, length);
    return true;
}

// Decrypts cipher into plain (they may be the same) once the tag matches.
// False, with plain untouched, when it does not: the plain text stays in the
// pass, which wipes it.
inline bool aeadOpen(uint8_t *plain, const uint8_t *cipher, std::size_t length, const uint8_t *tag,
                     const uint8_t *header, const uint8_t *nonce, const uint8_t *key) {
    if (length > kMaxPayload) {
        return false;
    }
    const StreamPass pass(cipher, length, nonce, key);
    std::array<uint8_t, kTagSize> expected;
    aeadTag(expected.data(), pass.macKey(), header, cipher, length);
    const bool authentic = crypto_verify_16(expected.data(), tag) == 0;
    sodium_memzero(expected.data(), expected.size());
    if (!authentic) {
        return false;
    }
    if (length > 0) {
        std::memcpy(plain, pass.message(), length);
    }
    return true;
}

} // namespace vkcp2
