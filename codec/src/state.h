// What the library keeps between calls: the key every caller seals with, the
// serial counter, and each thread's last error and last sender.
#pragma once

#include <array>
#include <cstdint>

namespace vkcp2 {

inline constexpr std::size_t kAeadKeySize = 32;
using AeadKey = std::array<uint8_t, kAeadKeySize>;

// libsodium must be initialised before any random byte or cipher call.
bool cryptoReady();

void storeKey(const AeadKey &key);
// The key as this thread last saw it, refreshed when another call stored a
// new one; null while no key has been set. Valid on the calling thread until
// its next call here.
const AeadKey *currentKey();

uint16_t nextSerial();

// Fills out with bytes from the system's secure generator. Bytes are drawn in
// blocks and handed out once each, so a packet does not pay a system call for
// its nonce; a forked child never reuses its parent's unspent bytes.
void randomBytes(uint8_t *out, std::size_t size);

void setLastError(int code);
int lastError();

// Sets the code and returns 0, the failure result of most exports.
inline int fail(int code) {
    setLastError(code);
    return 0;
}

} // namespace vkcp2
