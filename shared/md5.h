/* MD5 message digest (RFC 1321). The router protocol derives its 8-byte key
 * from the digest of a login; nothing here is used for security beyond that. */
#ifndef ORVANE_MD5_H
#define ORVANE_MD5_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { ORV_MD5_DIGEST_SIZE = 16 };

typedef struct OrvMd5Context {
    uint32_t state[4];
    uint64_t length; /* bytes hashed so far */
    unsigned char block[64];
    size_t blockUsed;
} OrvMd5Context;

void OrvMd5Init(OrvMd5Context *ctx);
void OrvMd5Update(OrvMd5Context *ctx, const void *data, size_t length);
void OrvMd5Final(OrvMd5Context *ctx, unsigned char digest[ORV_MD5_DIGEST_SIZE]);

/* One-shot digest. Returns 1, or 0 (writing nothing) when digest is null or
 * digestSize is below 16, so a short buffer is never overrun. */
int OrvMd5(const void *data, size_t length, unsigned char *digest, size_t digestSize);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ORVANE_MD5_H */
