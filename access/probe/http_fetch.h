// The HTTP side of the reachability probe: one plain GET per URL over TCP.
#ifndef ZRAI_PROBE_HTTP_FETCH_H
#define ZRAI_PROBE_HTTP_FETCH_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zrai::probe {

inline constexpr int kHttpTimeoutMs = 90000;
inline constexpr size_t kReceiveChunk = 1023;
// Nobody looks at the page: this much of it shows that a web server answered,
// and a server that sends without end cannot make the probe grow.
inline constexpr size_t kResponseLimit = 4096;

struct FetchOptions {
    int receiveTimeoutMs = kHttpTimeoutMs;
    int sendTimeoutMs = kHttpTimeoutMs;
    // The whole fetch, from the connect to the last byte: a server that
    // trickles a byte now and then cannot hold the probe beyond it.
    int totalTimeoutMs = kHttpTimeoutMs;
};

struct FetchResult {
    bool success = false;
    int32_t code = 0;        // 0 on success; UrlError codes, 1 for socket-level errors
    int32_t systemError = 0; // errno or resolver code; 0 for URL errors
    std::string message;
    std::vector<uint8_t> response; // at most kResponseLimit bytes
};

// The request exactly as sent, one string per line (each line is sent by itself).
std::vector<std::string> httpRequestLines(const std::string &requestPath, const std::string &host);

FetchResult fetchUrl(const char *url, size_t len, const FetchOptions &options = {});

} // namespace zrai::probe

#endif
