/*
 * Fetches one URL over plain TCP for the reachability probe: it parses the URL, opens and sets up
 * a socket, resolves the host, connects, sends a fixed HTTP/1.0 GET line by line, then reads until
 * the server closes, the size limit is reached or a time-out runs out. Every error return goes
 * through failure(), which prints a line and fills code, system error and message. success is set
 * only when at least one byte of answer arrived, and the Socket wrapper closes the descriptor on
 * every return path.
 */
#include "http_fetch.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "url.h"

namespace zrai::probe {

namespace {

// Owns one TCP descriptor; copying is deleted so that only one destructor ever closes it. fd_ is
// negative when socket() failed, which fetchUrl checks before any other use.
class Socket {
public:
    Socket() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

FetchResult failure(int32_t code, int32_t systemError, const char *message) {
    FetchResult result;
    result.code = code;
    result.systemError = systemError;
    result.message = message;
    std::printf("Error: %d, %d, %s\n", code, systemError, message);
    return result;
}

// Splits milliseconds into seconds and microseconds: 1500 ms gives 1 s and 500000 µs.
timeval toTimeval(int ms) {
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return tv;
}

// Loops because send may take only part of the line; EINTR retries, while a zero or negative count
// returns false with errno left for the caller's failure(). MSG_NOSIGNAL keeps a peer that has
// hung up from raising SIGPIPE.
bool sendAll(int fd, const std::string &line) {
    size_t at = 0;
    while (at < line.size()) {
        ssize_t sent = send(fd, line.data() + at, line.size() - at, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        at += static_cast<size_t>(sent);
    }
    return true;
}

// Name first, then dotted text, as a host given by address needs no resolver.
bool resolveHost(const std::string &host, in_addr &address, int32_t &error) {
    // An empty host skips the resolver and goes straight to inet_pton, which rejects it, so error
    // stays 0. Only the first address getaddrinfo returns is used.
    if (!host.empty()) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
        if (rc == 0 && found != nullptr) {
            address = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
            freeaddrinfo(found);
            return true;
        }
        error = rc;
    }
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) {
        return true;
    }
    return false;
}

} // namespace

// The Host line carries the parsed host without a port.
std::vector<std::string> httpRequestLines(const std::string &requestPath, const std::string &host) {
    return {
        "GET " + requestPath + " HTTP/1.0\r\n",
        "Accept: image/gif, image/x-bitmap, image/jpeg, image/pjpeg, "
        "application/vnd.ms-powerpoint, application/vnd.ms-excel, application/msword, "
        "application/x-comet, */*\r\n",
        "Accept-Language: en\r\n",
        "Accept-Encoding: gzip, deflate\r\n",
        "Cache-Control: no-cache\r\n",
        "Proxy-Connection: Keep-Alive\r\n",
        "User-Agent: Mozilla/4.0 (compatible; MSIE 5.0; Windows NT; DigExt; DTS Agent;)\r\n",
        "Host: " + host + "\r\n",
        "\r\n",
    };
}

FetchResult fetchUrl(const char *url, size_t len, const FetchOptions &options) {
    using Clock = std::chrono::steady_clock;
    // A negative total is taken as zero, so msLeft() is 0 from the start and the first receive
    // wait fails at once.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(std::max(options.totalTimeoutMs, 0));
    auto msLeft = [&deadline] {
        return static_cast<int>(std::max<int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count(),
            0));
    };
    ParsedUrl parsed = parseUrl(url, len);
    if (parsed.error != kUrlOk) {
        return failure(parsed.error, 0, urlErrorMessage(parsed.error));
    }

    Socket sock;
    if (sock.fd() < 0) {
        return failure(kFetchSocketError, errno, "Error when socket.");
    }
    // An aborting close: a probe has nothing left to deliver after the answer.
    linger noLinger{1, 0};
    if (setsockopt(sock.fd(), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger) != 0) {
        return failure(kFetchSocketError, errno, "Error when setsockopt(LINGER).");
    }
    timeval receiveTimeout = toTimeval(options.receiveTimeoutMs);
    if (setsockopt(sock.fd(), SOL_SOCKET, SO_RCVTIMEO, &receiveTimeout, sizeof receiveTimeout) !=
        0) {
        return failure(kFetchSocketError, errno, "Error when setsockopt(RCVTIME).");
    }
    // The send time-out also bounds the connect.
    timeval sendTimeout = toTimeval(std::min(options.sendTimeoutMs, options.totalTimeoutMs));
    // The send time-out is capped by the total so that a slow connect cannot outlast the whole
    // fetch.
    if (setsockopt(sock.fd(), SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout) != 0) {
        return failure(kFetchSocketError, errno, "Error when setsockopt(SNDTIMEO).");
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Address and port left zero: any local address, with the port chosen by the kernel.
    if (bind(sock.fd(), reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        return failure(kFetchSocketError, errno, "Error when bind socket.");
    }

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(parsed.port);
    int32_t resolveError = 0;
    if (!resolveHost(parsed.host, peer.sin_addr, resolveError)) {
        return failure(kUrlBadHost, resolveError, "Error when resolve host.");
    }

    // Zero-time poll; only a poll error ends the fetch here.
    pollfd once{sock.fd(), POLLOUT, 0};
    if (poll(&once, 1, 0) < 0) {
        return failure(kFetchSocketError, errno, "Error when select.");
    }
    if (connect(sock.fd(), reinterpret_cast<sockaddr *>(&peer), sizeof peer) != 0) {
        return failure(kFetchSocketError, errno, "Error when connect.");
    }
    for (const std::string &line : httpRequestLines(parsed.requestPath, parsed.host)) {
        if (!sendAll(sock.fd(), line)) {
            return failure(kFetchSocketError, errno, "Error when send.");
        }
    }

    FetchResult result;
    uint8_t chunk[kReceiveChunk];
    while (result.response.size() < kResponseLimit) {
        const int left = msLeft();
        // Each wait is the smaller of the receive time-out and what is left of the total.
        const int wait = std::min(left, options.receiveTimeoutMs);
        pollfd readable{sock.fd(), POLLIN, 0};
        const int ready = wait > 0 ? poll(&readable, 1, wait) : 0;
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return failure(kFetchSocketError, errno, "Error when recieve.");
        }
        // ETIMEDOUT when the total deadline cut the wait short, EAGAIN when a full receive
        // time-out passed: with receive 90000 ms and 2000 ms left, wait is 2000, so ETIMEDOUT.
        if (ready == 0) {
            return failure(kFetchSocketError, wait < options.receiveTimeoutMs ? ETIMEDOUT : EAGAIN,
                           "Error when recieve.");
        }
        // Caps the read so the response never passes kResponseLimit: with 4000 bytes held, room is
        // 96, and the loop then ends at exactly 4096.
        const size_t room = std::min(sizeof chunk, kResponseLimit - result.response.size());
        // poll has already waited, so the read must not block; a spurious EAGAIN goes back to
        // poll.
        ssize_t got = recv(sock.fd(), chunk, room, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (got < 0) {
            return failure(kFetchSocketError, errno, "Error when recieve.");
        }
        // An orderly close by the server ends the read; what was received so far is the answer.
        if (got == 0) {
            break;
        }
        try {
            result.response.insert(result.response.end(), chunk, chunk + got);
        } catch (const std::bad_alloc &) {
            return failure(kFetchSocketError, ENOMEM, "Error when memory alloc.");
        }
    }
    // A server that hangs up without a byte has not delivered a page.
    if (result.response.empty()) {
        return failure(kFetchSocketError, 0, "Error when recieve.");
    }
    result.success = true;
    return result;
}

} // namespace zrai::probe
