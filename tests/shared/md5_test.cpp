/*
 * Checks the MD5 wrapper against the RFC 1321 suite, with digests compared as lowercase hex. It
 * also checks that byte-at-a-time Init, Update and Final match the one-shot OrvMd5 around block
 * boundaries. Finally it checks that the one-shot call returns 0 without writing when the output
 * is short or a pointer is null.
 */
#include "md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Writes each digest byte as two lowercase hex digits; two leaves room for the terminator that
// snprintf adds.
std::string hex(const unsigned char *digest) {
    std::string out;
    char two[3];
    for (int i = 0; i < ORV_MD5_DIGEST_SIZE; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        out += two;
    }
    return out;
}

// The one-shot call is expected to return 1 on success, and the buffer is exactly the digest size.
std::string md5Hex(const std::string &text) {
    unsigned char digest[ORV_MD5_DIGEST_SIZE];
    EXPECT_EQ(OrvMd5(text.data(), text.size(), digest, sizeof digest), 1);
    return hex(digest);
}

struct Vector {
    const char *input;
    const char *digest;
};

// The test suite of RFC 1321, appendix A.5.
const Vector kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890"
     "123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, Rfc1321Suite) {
    for (const Vector &v : kRfc1321Suite) {
        EXPECT_EQ(md5Hex(v.input), v.digest) << "input \"" << v.input << "\"";
    }
}

// Lengths around the 55/56/64-byte padding boundaries are where a digest goes wrong.
TEST(Md5, IncrementalEqualsOneShotAcrossBlockBoundaries) {
    // 55 bytes is the longest message whose padding and 8-byte length fit in one 64-byte block,
    // while 56 forces a second block. Feeding one byte per update exercises buffering of every
    // partial block.
    for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        std::string text(length, 'x');
        for (size_t i = 0; i < length; ++i) {
            text[i] = static_cast<char>('a' + i % 26);
        }
        OrvMd5Context ctx;
        OrvMd5Init(&ctx);
        for (char c : text) {
            OrvMd5Update(&ctx, &c, 1);
        }
        unsigned char digest[ORV_MD5_DIGEST_SIZE];
        OrvMd5Final(&ctx, digest);
        EXPECT_EQ(hex(digest), md5Hex(text)) << "length " << length;
    }
}

TEST(Md5, RefusesShortOrMissingOutput) {
    // One byte short of a digest, and zero-filled so that any write would show.
    unsigned char small[15] = {0};
    EXPECT_EQ(OrvMd5("abc", 3, small, sizeof small), 0);
    for (unsigned char byte : small) {
        EXPECT_EQ(byte, 0) << "a refused call must not write";
    }
    EXPECT_EQ(OrvMd5("abc", 3, nullptr, 16), 0);
    unsigned char digest[ORV_MD5_DIGEST_SIZE];
    EXPECT_EQ(OrvMd5(nullptr, 3, digest, sizeof digest), 0);
}

} // namespace
