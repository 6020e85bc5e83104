// Splitting a probe URL into host, port and request path: a pure function over
// the text and its length.
#ifndef ZRAI_PROBE_URL_H
#define ZRAI_PROBE_URL_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace zrai::probe {

// Error codes of the HTTP fetch; the URL ones come with their messages below.
enum UrlError : int32_t {
    kUrlOk = 0,
    kFetchSocketError = 1,
    kUrlEmpty = 2,
    kUrlTooLong = 3,
    kUrlBadScheme = 6,
    kUrlBadHost = 7,
    kUrlBadPort = 8,
};

inline constexpr size_t kUrlMaxLength = 255; // 256 characters or more are refused
inline constexpr size_t kHostTextSize = 64;  // the host text keeps its terminator
inline constexpr uint16_t kDefaultHttpPort = 80;

struct ParsedUrl {
    int32_t error = kUrlOk;
    std::string host;
    uint16_t port = kDefaultHttpPort;
    std::string requestPath; // always begins with "/"
};

ParsedUrl parseUrl(const char *text, size_t len);

// The fixed message of a URL error code, or "" for another code.
const char *urlErrorMessage(int32_t error);

} // namespace zrai::probe

#endif
