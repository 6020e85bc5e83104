/*
 * Reads and sets the administrative up flag of a network interface with SIOCGIFFLAGS/SIOCSIFFLAGS
 * ioctls on a short-lived datagram socket, after the name passes isInterfaceName.
 */
#include "orvane/net/link.h"

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::net {
namespace {

bool flagsOf(const std::string &ifname, int fd, ifreq &request) {
    // Zeroing first leaves ifr_name NUL-terminated, because callers pass names of at most IFNAMSIZ
    // - 1 characters.
    request = ifreq{};
    std::memcpy(request.ifr_name, ifname.data(), ifname.size());
    return ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
}

} // namespace

bool isInterfaceName(const std::string &text) {
    // IFNAMSIZ counts the terminating NUL, so at most IFNAMSIZ - 1 characters fit in ifr_name.
    constexpr std::size_t kMaxLength = IFNAMSIZ - 1;
    if (text.empty() || text.size() > kMaxLength || text == "." || text == ".." ||
        text.front() == '-') {
        return false;
    }
    for (unsigned char c : text) {
        if (c <= ' ' || c == 0x7F || c == '/' || c == ':') {
            return false;
        }
    }
    return true;
}

// Returns 1 if up, 0 if down, and -1 for a bad name or a failed socket or ioctl.
int linkIsUp(const std::string &ifname) {
    if (!isInterfaceName(ifname)) {
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    ifreq request{};
    const int state = flagsOf(ifname, fd, request) ? ((request.ifr_flags & IFF_UP) != 0) : -1;
    ::close(fd);
    return state;
}

int setLinkUp(const std::string &ifname, bool up) {
    if (!isInterfaceName(ifname)) {
        return EINVAL;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return errno;
    }
    ifreq request{};
    int error = 0;
    if (!flagsOf(ifname, fd, request)) {
        error = errno;
    } else {
        const short flags = request.ifr_flags;
        request.ifr_flags = static_cast<short>(up ? (flags | IFF_UP) : (flags & ~IFF_UP));
        // The set ioctl runs only when the flag actually changes; the result is 0 or the errno of
        // the step that failed.
        if (request.ifr_flags != flags && ::ioctl(fd, SIOCSIFFLAGS, &request) != 0) {
            error = errno;
        }
    }
    ::close(fd);
    return error;
}

} // namespace orvane::net
