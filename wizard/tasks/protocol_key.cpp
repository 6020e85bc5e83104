/*
 * Stores a login and password in fixed credential fields, and derives a protocol key from the
 * OrvMd5 digest of the login followed by the password; the key is the digest's first key.size()
 * bytes. Each temporary that holds a secret is zeroed through volatile writes, which the compiler
 * may not drop.
 */
#include "protocol_key.h"

#include <algorithm>
#include <string>

#include "md5.h"

namespace orvane::tasks {
namespace {

void wipe(void *data, std::size_t size) {
    volatile unsigned char *bytes = static_cast<volatile unsigned char *>(data);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = 0;
    }
}

void copyCut(char (&field)[kCredentialTextSize], std::string_view text) {
    wipe(field, sizeof field);
    // Copies at most sizeof field - 1 bytes after zeroing, so the field always ends with a NUL and
    // a longer text is cut.
    std::copy_n(text.data(), std::min(text.size(), sizeof field - 1), field);
}

void digestOf(std::string_view login, std::string_view password,
              unsigned char (&digest)[kDigestSize]) {
    OrvMd5Context context;
    OrvMd5Init(&context);
    OrvMd5Update(&context, login.data(), login.size());
    OrvMd5Update(&context, password.data(), password.size());
    OrvMd5Final(&context, digest);
    wipe(&context, sizeof context);
}

} // namespace

void Credentials::clear() {
    wipe(login, sizeof login);
    wipe(password, sizeof password);
    wipe(digest, sizeof digest);
}

// Hashes the texts uncut, while storeLogin hashes the cut copies held in the fields.
ProtocolKey deriveProtocolKey(std::string_view login, std::string_view password) {
    unsigned char digest[kDigestSize];
    digestOf(login, password, digest);
    ProtocolKey key{};
    std::copy_n(digest, key.size(), key.begin());
    wipe(digest, sizeof digest);
    return key;
}

ProtocolKey storeLogin(Credentials &credentials, std::string_view login,
                       std::string_view password) {
    copyCut(credentials.login, login);
    copyCut(credentials.password, password);
    // The digest is of what was stored, so a cut text and its key agree.
    digestOf(credentials.login, credentials.password, credentials.digest);
    ProtocolKey key{};
    std::copy_n(credentials.digest, key.size(), key.begin());
    return key;
}

} // namespace orvane::tasks
