/*
 * Splits a URL into host, port and request path by consuming the text left to right: an optional
 * scheme, the host up to ':' or '/', an optional decimal port, then the path. Each failure returns
 * a ParsedUrl carrying only an error code.
 */
#include "url.h"

#include <string_view>

namespace zrai::probe {

const char *urlErrorMessage(int32_t error) {
    switch (error) {
    case kUrlEmpty:
        return "Error, url is nothing.";
    case kUrlTooLong:
        return "Error, url too long.";
    case kUrlBadScheme:
        return "Error, proto parse failed.";
    case kUrlBadHost:
        return "Error, bad host in URL.";
    case kUrlBadPort:
        return "Error, bad port in URL.";
    default:
        return "";
    }
}

namespace {
// The other fields keep their defaults, so a failed parse has an empty host and port 80.
ParsedUrl failed(int32_t error) {
    ParsedUrl url;
    url.error = error;
    return url;
}
} // namespace

ParsedUrl parseUrl(const char *text, size_t len) {
    if (text == nullptr || len == 0) {
        return failed(kUrlEmpty);
    }
    if (len > kUrlMaxLength) {
        return failed(kUrlTooLong);
    }
    std::string_view rest(text, len);
    // Text after an embedded terminator was never part of the URL.
    rest = rest.substr(0, rest.find('\0'));
    if (rest.empty()) {
        return failed(kUrlEmpty);
    }

    // A scheme is whatever precedes "://"; a colon before the first slash that
    // is followed by a single slash cannot be a port either.
    size_t colon = rest.find(':');
    // Example: "host:8080/x" keeps its text since the colon is not followed by "//", while "a:/x"
    // is refused; any text before "://" is dropped whatever it is.
    if (colon != std::string_view::npos && colon < rest.find('/')) {
        std::string_view after = rest.substr(colon + 1);
        if (after.starts_with("//")) {
            rest = after.substr(2);
        } else if (after.starts_with("/")) {
            return failed(kUrlBadScheme);
        }
    }

    ParsedUrl url;
    size_t hostEnd = rest.find_first_of(":/");
    std::string_view host = rest.substr(0, hostEnd);
    // At most 63 characters, so the host still fits a 64-byte field with its terminator.
    if (host.empty() || host.size() >= kHostTextSize) {
        return failed(kUrlBadHost);
    }
    url.host.assign(host);
    rest = hostEnd == std::string_view::npos ? std::string_view() : rest.substr(hostEnd);

    if (rest.starts_with(":")) {
        size_t portEnd = rest.find('/');
        std::string_view digits = rest.substr(
            1, portEnd == std::string_view::npos ? std::string_view::npos : portEnd - 1);
        if (digits.empty()) {
            return failed(kUrlBadPort);
        }
        uint32_t port = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') {
                return failed(kUrlBadPort);
            }
            port = port * 10 + static_cast<uint32_t>(c - '0');
            // Checked after each digit, so "65536" fails on its last digit and a long run of
            // digits cannot overflow.
            if (port > 65535) {
                return failed(kUrlBadPort);
            }
        }
        url.port = static_cast<uint16_t>(port);
        rest = portEnd == std::string_view::npos ? std::string_view() : rest.substr(portEnd);
    }

    url.requestPath = "/";
    if (rest.starts_with("/")) {
        // Appending after the leading slash yields rest itself, e.g. "/a/b"; a URL without a path
        // gets "/".
        url.requestPath.append(rest.substr(1));
    }
    return url;
}

} // namespace zrai::probe
