// The protocol key: the first 8 bytes of the MD5 digest of a router login
// (login name immediately followed by the password). The codec seals every
// request with it; a router whose login gives another key refuses them.
#ifndef ORVANE_TASKS_PROTOCOL_KEY_H
#define ORVANE_TASKS_PROTOCOL_KEY_H

#include <array>
#include <cstddef>
#include <string_view>

namespace orvane::tasks {

inline constexpr int kProtocolKeySize = 8;
using ProtocolKey = std::array<unsigned char, kProtocolKeySize>;

inline constexpr std::size_t kCredentialTextSize = 256;
inline constexpr std::size_t kDigestSize = 16;

// The login the key was last derived from. Cleared at the start of every
// network check; never written anywhere.
struct Credentials {
    char login[kCredentialTextSize] = {};
    char password[kCredentialTextSize] = {};
    unsigned char digest[kDigestSize] = {};

    // Wipes the texts and the digest in a way the compiler keeps.
    void clear();
};

ProtocolKey deriveProtocolKey(std::string_view login, std::string_view password);

// Stores the login (each text cut to fit its field) and its digest, and
// returns the key.
ProtocolKey storeLogin(Credentials &credentials, std::string_view login, std::string_view password);

} // namespace orvane::tasks

#endif
