// Shared by the decoder harnesses and the seed generator: the seeds are sealed
// under this key, so the harnesses must open packets with it too.
#pragma once

#include "vkcp2.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fuzzing {

inline constexpr std::array<uint8_t, VKCP2_KEY_SIZE> kKey = {'f', 'u', 'z', 'z',
                                                             'k', 'e', 'y', '1'};

inline void useKey() {
    static const bool set = SetKey(kKey.data(), VKCP2_KEY_SIZE) == 1;
    if (!set) {
        std::abort();
    }
}

inline void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

inline uint32_t lengthField(const unsigned char *p) {
    return (uint32_t{p[4]} << 24) | (uint32_t{p[5]} << 16) | (uint32_t{p[6]} << 8) | p[7];
}

// What every successful decode must leave behind.
inline void checkDecoded(const std::vector<unsigned char> &buf, std::size_t size) {
    const uint32_t length = lengthField(buf.data());
    check(VKCP2_HEADER_SIZE + std::size_t{length} + VKCP2_TAG_SIZE == size, "length field");
    check(buf[VKCP2_HEADER_SIZE + length] == 0, "payload terminated");
}

} // namespace fuzzing
