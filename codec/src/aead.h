// The packet seal: ChaCha20-Poly1305 (IETF) from libsodium over the payload,
// with the whole header as associated data. Kept behind these two calls so
// the packet code reads the same whatever the construction's plumbing.
//
// A hand-composed variant (the library's key stream plus a Poly1305 of our
// own) measured about 4% faster on the network check's read set; a MAC we
// would have to vouch for ourselves is not worth that, so the library's
// combined call stays.
#pragma once

#include "wire.h"

#include <cstdint>
#include <sodium.h>

namespace vkcp2 {

static_assert(kNonceSize == crypto_aead_chacha20poly1305_ietf_NPUBBYTES);
static_assert(kTagSize == crypto_aead_chacha20poly1305_ietf_ABYTES);

// Encrypts plain into cipher (they may be the same) and writes the tag that
// authenticates header and cipher text. False for a message longer than a
// packet can carry.
inline bool aeadSeal(uint8_t *cipher, uint8_t *tag, const uint8_t *plain, std::size_t length,
                     const uint8_t *header, const uint8_t *nonce, const uint8_t *key) {
    if (length > kMaxPayload) {
        return false;
    }
    crypto_aead_chacha20poly1305_ietf_encrypt_detached(cipher, tag, nullptr, plain, length, header,
                                                       kHeaderSize, nullptr, nonce, key);
    return true;
}

// Decrypts cipher into plain (they may be the same) once the tag matches;
// false, with plain untouched, when it does not.
inline bool aeadOpen(uint8_t *plain, const uint8_t *cipher, std::size_t length, const uint8_t *tag,
                     const uint8_t *header, const uint8_t *nonce, const uint8_t *key) {
    if (length > kMaxPayload) {
        return false;
    }
    return crypto_aead_chacha20poly1305_ietf_decrypt_detached(plain, nullptr, cipher, length, tag,
                                                              header, kHeaderSize, nonce, key) == 0;
}

} // namespace vkcp2
