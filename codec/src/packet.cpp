// Sealing and opening packets, both directions. Every byte goes through
// ByteReader/ByteWriter; the cipher runs in place on spans they handed out.
#include "vkcp2.h"

#include "aead.h"
#include "byte_buffer.h"
#include "state.h"
#include "wire.h"

#include <array>
#include <cstring>
#include <sodium.h>
#include <span>

namespace vkcp2 {
namespace {

// Fixed context for the key derivation, so the 8-byte protocol key is never
// used as a cipher key directly and a future version can derive another.
constexpr char kKeyContext[] = "orvane vkcp2 packet key v2";
static_assert(sizeof(kKeyContext) - 1 >= crypto_generichash_KEYBYTES_MIN);
static_assert(kAeadKeySize == crypto_aead_chacha20poly1305_ietf_KEYBYTES);
static_assert(kNonceSize == crypto_aead_chacha20poly1305_ietf_NPUBBYTES);
static_assert(kTagSize == crypto_aead_chacha20poly1305_ietf_ABYTES);

struct KeyHolder {
    AeadKey key{};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

// Writes header, payload and tag into buffer. The payload may lie anywhere,
// the buffer included (a router answering in its request buffer), so it is
// staged before the header overwrites anything.
int seal(unsigned char *buffer, Header header, std::span<const uint8_t> payload, int *outLength) {
    if (payload.size() > kMaxPayload) {
        return fail(VKCP2_ERR_OVERSIZE);
    }
    if (!cryptoReady()) {
        return fail(VKCP2_ERR_CRYPTO);
    }
    const AeadKey *key = currentKey();
    if (key == nullptr) {
        return fail(VKCP2_ERR_NO_KEY);
    }
    std::array<uint8_t, kMaxPayload> staged;
    if (!payload.empty()) {
        std::memcpy(staged.data(), payload.data(), payload.size());
    }
    randomBytes(header.nonce.data(), header.nonce.size());
    header.payloadLength = static_cast<uint32_t>(payload.size());

    ByteWriter out({buffer, kPacketSize});
    std::span<uint8_t> body;
    std::span<uint8_t> tag;
    const bool written =
        writeHeader(out, header) && out.reserve(payload.size(), body) && out.reserve(kTagSize, tag);
    if (!written) {
        sodium_memzero(staged.data(), payload.size());
        return fail(VKCP2_ERR_OVERSIZE);
    }
    if (!body.empty()) {
        std::memcpy(body.data(), staged.data(), body.size());
        sodium_memzero(staged.data(), body.size());
    }
    // The whole header, nonce included, is authenticated with the payload.
    const std::span<const uint8_t> ad = out.written().first(kHeaderSize);
    if (!aeadSeal(body.data(), tag.data(), body.data(), body.size(), ad.data(), header.nonce.data(),
                  key->data())) {
        return fail(VKCP2_ERR_OVERSIZE);
    }
    *outLength = static_cast<int>(out.size());
    setLastError(VKCP2_OK);
    return 1;
}

// Checks and decrypts a received datagram in place. wantReply tells which
// direction the caller expects, so a packet can never be fed back to the side
// that produced it.
int open(unsigned char *buffer, int length, bool wantReply) {
    if (buffer == nullptr) {
        return fail(VKCP2_ERR_NULL_ARG);
    }
    if (length <= 0) {
        return fail(VKCP2_ERR_EMPTY);
    }
    if (static_cast<std::size_t>(length) > kPacketSize) {
        return fail(VKCP2_ERR_OVERSIZE);
    }
    const std::span<uint8_t> datagram(buffer, static_cast<std::size_t>(length));
    ByteReader in(datagram);
    Header h;
    if (!readHeader(in, h)) {
        return fail(VKCP2_ERR_TRUNCATED);
    }
    if (h.magic != kMagic) {
        return fail(VKCP2_ERR_MAGIC);
    }
    if (h.version != kVersion) {
        return fail(VKCP2_ERR_VERSION);
    }
    if ((h.flags & ~kKnownFlags) != 0 || h.reserved != 0) {
        return fail(VKCP2_ERR_HEADER);
    }
    const bool isReply = (h.flags & kFlagReply) != 0;
    if (isReply != wantReply) {
        return fail(VKCP2_ERR_DIRECTION);
    }
    if ((h.flags & kFlagRefusal) != 0) {
        if (!isReply) {
            return fail(VKCP2_ERR_HEADER);
        }
        // A refusal is bare: a header that says no payload and nothing after it.
        if (h.payloadLength != 0 || in.remaining() != 0) {
            return fail(VKCP2_ERR_LENGTH);
        }
        return fail(VKCP2_ERR_REFUSED);
    }
    if (h.payloadLength > kMaxPayload) {
        return fail(VKCP2_ERR_LENGTH);
    }
    const std::size_t sealedSize = h.payloadLength + kTagSize;
    if (in.remaining() < sealedSize) {
        return fail(VKCP2_ERR_TRUNCATED);
    }
    if (in.remaining() > sealedSize) {
        return fail(VKCP2_ERR_LENGTH);
    }
    std::span<const uint8_t> cipher;
    std::span<const uint8_t> tag;
    if (!in.view(h.payloadLength, cipher) || !in.view(kTagSize, tag)) {
        return fail(VKCP2_ERR_TRUNCATED);
    }
    if (!cryptoReady()) {
        return fail(VKCP2_ERR_CRYPTO);
    }
    const AeadKey *key = currentKey();
    if (key == nullptr) {
        return fail(VKCP2_ERR_NO_KEY);
    }
    const std::span<uint8_t> plain = datagram.subspan(kHeaderSize, h.payloadLength);
    if (!aeadOpen(plain.data(), cipher.data(), cipher.size(), tag.data(), datagram.data(),
                  h.nonce.data(), key->data())) {
        return fail(VKCP2_ERR_AUTH);
    }
    // The tag is spent; its first byte terminates text payloads for the parsers.
    ByteWriter tail(datagram.subspan(kHeaderSize + h.payloadLength));
    tail.zeros(kTagSize);
    setLastError(VKCP2_OK);
    return 1;
}

// The header of an answer to a request (decoded or not): the request's type,
// sub-type and serial with the answer's flags.
int answerHeader(const unsigned char *request, uint16_t flags, Header &out) {
    ByteReader in({request, kHeaderSize});
    Header h;
    if (!readHeader(in, h)) {
        return fail(VKCP2_ERR_TRUNCATED);
    }
    if (h.magic != kMagic) {
        return fail(VKCP2_ERR_MAGIC);
    }
    if (h.version != kVersion) {
        return fail(VKCP2_ERR_VERSION);
    }
    // Answering a reply would let two routers bounce packets between them.
    if ((h.flags & kFlagReply) != 0) {
        return fail(VKCP2_ERR_DIRECTION);
    }
    out = Header{};
    out.type = h.type;
    out.subType = h.subType;
    out.serial = h.serial;
    out.flags = flags;
    return 1;
}

} // namespace
} // namespace vkcp2

using namespace vkcp2;

extern "C" {

VKCP2_API int SetKey(const unsigned char *key, int length) {
    if (key == nullptr) {
        return fail(VKCP2_ERR_NULL_ARG);
    }
    if (length != VKCP2_KEY_SIZE) {
        return fail(VKCP2_ERR_BAD_ARG);
    }
    if (!cryptoReady()) {
        return fail(VKCP2_ERR_CRYPTO);
    }
    KeyHolder k;
    crypto_generichash(k.key.data(), k.key.size(), key, VKCP2_KEY_SIZE,
                       reinterpret_cast<const unsigned char *>(kKeyContext),
                       sizeof(kKeyContext) - 1);
    storeKey(k.key);
    setLastError(VKCP2_OK);
    return 1;
}

VKCP2_API int enVkcpReqPacket(unsigned char *buffer, int type, int subType, const char *payload,
                              int *outLength) {
    if (buffer == nullptr || outLength == nullptr) {
        return fail(VKCP2_ERR_NULL_ARG);
    }
    if (type < 0 || type > 0xFF || subType < 0 || subType > 0xFF) {
        return fail(VKCP2_ERR_BAD_ARG);
    }
    std::size_t length = 0;
    if (payload != nullptr) {
        // Bounded: an unterminated payload is refused instead of read past.
        length = strnlen(payload, kMaxPayload + 1);
    }
    Header h;
    h.type = static_cast<uint8_t>(type);
    h.subType = static_cast<uint8_t>(subType);
    h.serial = nextSerial();
    return seal(buffer, h, {reinterpret_cast<const uint8_t *>(payload), length}, outLength);
}

VKCP2_API int deVkcpPacket(unsigned char *buffer, int length) {
    return open(buffer, length, true);
}

VKCP2_API int deVkcpReqPacket(unsigned char *buffer, int length) {
    return open(buffer, length, false);
}

VKCP2_API int enVkcpReplyPacket(unsigned char *buffer, const unsigned char *request,
                                const unsigned char *payload, int payloadLength, int *outLength) {
    if (buffer == nullptr || request == nullptr || outLength == nullptr) {
        return fail(VKCP2_ERR_NULL_ARG);
    }
    if (payloadLength < 0) {
        return fail(VKCP2_ERR_BAD_ARG);
    }
    if (payload == nullptr && payloadLength > 0) {
        return fail(VKCP2_ERR_NULL_ARG);
    }
    if (static_cast<std::size_t>(payloadLength) > kMaxPayload) {
        return fail(VKCP2_ERR_OVERSIZE);
    }
    Header h;
    if (answerHeader(request, kFlagReply, h) == 0) {
        return 0;
    }
    return seal(buffer, h, {payload, static_cast<std::size_t>(payloadLength)}, outLength);
}

VKCP2_API int enVkcpRefusePacket(unsigned char *buffer, const unsigned char *request,
                                 int *outLength) {
    if (buffer == nullptr || request == nullptr || outLength == nullptr) {
        return fail(VKCP2_ERR_NULL_ARG);
    }
    Header h;
    if (answerHeader(request, kFlagReply | kFlagRefusal, h) == 0) {
        return 0;
    }
    ByteWriter out({buffer, kPacketSize});
    if (!writeHeader(out, h)) {
        return fail(VKCP2_ERR_OVERSIZE);
    }
    *outLength = static_cast<int>(out.size());
    setLastError(VKCP2_OK);
    return 1;
}

VKCP2_API int GetVkcpLastError(void) {
    return lastError();
}

} // extern "C"
