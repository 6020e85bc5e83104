// routersim: an emulated router on UDP port 1040, for tests, the lab and
// development without hardware. See docs/routersim.md.
#include "options.h"
#include "router.h"
#include "settings_store.h"

#include "md5.h"
#include "vkcp2.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <map>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <span>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using routersim::Clock;

// Process exit statuses returned by Run and main; the usage text gives the same three meanings.
constexpr int kExitOk = 0;
constexpr int kExitRuntime = 1;
constexpr int kExitUsage = 2;
// Passed to SetKey as the length of the key taken from the MD5 digest of the login.
constexpr int kProtocolKeySize = VKCP2_KEY_SIZE;

// Set by the signal handler and read by the main loop and by Receive; sig_atomic_t keeps the write
// from the handler whole.
volatile std::sig_atomic_t gStop = 0;
// The socket the handler shuts down; it stays -1 until Run has opened the server, so a signal
// before then only sets the flag.
volatile std::sig_atomic_t gSocket = -1;

// Shutting the socket down for reading wakes a receive that is blocked, or
// about to block, and keeps it from blocking again: no stop signal is missed
// between the check of the flag and the wait.
void OnStopSignal(int) {
    gStop = 1;
    if (gSocket >= 0) {
        shutdown(gSocket, SHUT_RD);
    }
}

// Only per-request and timer lines go through here; start-up messages and errors in Run are
// printed directly and ignore quiet.
void Log(bool quiet, const std::string &line) {
    if (!quiet) {
        std::fprintf(stderr, "routersim: %s\n", line.c_str());
    }
}

// The device found for the router's address; both fields are filled by FindInterface, and the name
// may be replaced by --device.
struct Interface {
    std::string name;
    in_addr_t broadcast = 0; // network order; 0 when the device has none
};

// The device that holds the address: the router listens on it alone.
bool FindInterface(in_addr_t address, Interface *out) {
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    bool found = false;
    for (ifaddrs *it = list; it != nullptr && !found; it = it->ifa_next) {
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        if (reinterpret_cast<sockaddr_in *>(it->ifa_addr)->sin_addr.s_addr != address) {
            continue;
        }
        // The name is copied before freeifaddrs releases the list it points into.
        out->name = it->ifa_name;
        // Without IFF_BROADCAST or a broadcast address, out->broadcast keeps its 0, which ForUs
        // treats as no directed broadcast.
        if ((it->ifa_flags & IFF_BROADCAST) != 0 && it->ifa_broadaddr != nullptr) {
            out->broadcast = reinterpret_cast<sockaddr_in *>(it->ifa_broadaddr)->sin_addr.s_addr;
        }
        found = true;
    }
    freeifaddrs(list);
    return found;
}

// One received datagram: its bytes, its sender, and the destination address read from IP_PKTINFO,
// which stays 0 when the control data carried none.
struct Datagram {
    // One byte more than a packet, so an oversized datagram shows as such.
    std::array<unsigned char, VKCP2_PACKET_SIZE + 1> bytes;
    std::size_t size = 0;
    sockaddr_in from{};
    in_addr_t to = 0;
};

// Owns one UDP socket: Open must succeed before Receive, Send or Fd are used, and the destructor
// closes the descriptor, even after a failed Open.
class Server {
public:
    Server(const routersim::Options &options, in_addr_t address, Interface device)
        : options_(options), address_(address), device_(std::move(device)) {}
    ~Server() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }

    // Steps run in order: socket, address reuse, packet info, device binding, then the wildcard
    // bind. The device binding is what limits the wildcard socket to the one interface. On failure
    // *error gets the step and errno text, and fd_ is left for the destructor to close.
    bool Open(std::string *error) {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            *error = std::string("socket: ") + std::strerror(errno);
            return false;
        }
        const int on = 1;
        // Its result is not checked; only the options after it are fatal.
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Destination of each request, to tell broadcasts from requests to us.
        if (setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0) {
            *error = std::string("IP_PKTINFO: ") + std::strerror(errno);
            return false;
        }
        // An empty name skips the device binding, so the socket hears every interface.
        if (!device_.name.empty() &&
            setsockopt(fd_, SOL_SOCKET, SO_BINDTODEVICE, device_.name.c_str(),
                       static_cast<socklen_t>(device_.name.size())) != 0) {
            *error = "cannot listen on " + device_.name + ": " + std::strerror(errno);
            return false;
        }
        // Broadcasts reach only a socket bound to the wildcard address.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(options_.port);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(fd_, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
            *error =
                "cannot bind port " + std::to_string(options_.port) + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    // Waits until a datagram arrives, the deadline passes or a stop signal
    // comes. Without a deadline the receive itself waits: one system call
    // less per request.
    bool Receive(Datagram *out, int timeoutMs) {
        int flags = 0;
        // A negative timeout means no deadline. Otherwise poll returning 0 (timeout) or -1 (error,
        // EINTR) ends the call, and MSG_DONTWAIT keeps the receive from blocking if the datagram
        // is gone by then.
        if (timeoutMs >= 0) {
            pollfd pfd{fd_, POLLIN, 0};
            if (poll(&pfd, 1, timeoutMs) <= 0) {
                return false;
            }
            flags = MSG_DONTWAIT;
        }
        // Reset first so a failed call leaves no stale size behind.
        out->size = 0;
        iovec iov{out->bytes.data(), out->bytes.size()};
        // Room for exactly one IP_PKTINFO message, aligned as cmsghdr requires.
        alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))];
        msghdr msg{};
        msg.msg_name = &out->from;
        msg.msg_namelen = sizeof out->from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        // Without MSG_TRUNC, n is at most bytes.size(); an oversized datagram therefore reports
        // VKCP2_PACKET_SIZE + 1, which Run drops.
        const ssize_t n = recvmsg(fd_, &msg, flags);
        // After the handler's shutdown, recvmsg returns 0 or fails, and the flag check keeps that
        // empty read from being handled as a request.
        if (n < 0 || gStop != 0) {
            return false;
        }
        out->size = static_cast<std::size_t>(n);
        out->to = 0;
        // If several IP_PKTINFO messages came, the last one wins; memcpy is used because CMSG_DATA
        // need not be aligned for in_pktinfo.
        for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info{};
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                // ipi_addr is the destination in the packet header, so a broadcast shows here as
                // the broadcast address rather than the router's own.
                out->to = info.ipi_addr.s_addr;
            }
        }
        return true;
    }

    int Fd() const { return fd_; }

    bool ForUs(in_addr_t to) const {
        return to == address_ || to == htonl(INADDR_BROADCAST) ||
               (device_.broadcast != 0 && to == device_.broadcast);
    }

    // Replies leave from the router's address whatever the request was sent to.
    void Send(std::span<const unsigned char> bytes, const sockaddr_in &to) {
        iovec iov{const_cast<unsigned char *>(bytes.data()), bytes.size()};
        // Zeroed so ipi_ifindex stays 0 and the kernel picks the outgoing interface by route; only
        // the source address is forced.
        alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr msg{};
        msg.msg_name = const_cast<sockaddr_in *>(&to);
        msg.msg_namelen = sizeof to;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        // Not null: msg_controllen was set to the full buffer, which holds one header.
        cmsghdr *c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = IPPROTO_IP;
        c->cmsg_type = IP_PKTINFO;
        c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_spec_dst.s_addr = address_;
        std::memcpy(CMSG_DATA(c), &info, sizeof info);
        // A failed send is only logged; the reply is lost and nothing retries it.
        if (sendmsg(fd_, &msg, 0) < 0) {
            Log(options_.quiet, std::string("send failed: ") + std::strerror(errno));
        }
    }

private:
    // A reference: the Options passed in must outlive the Server, as Run's options do.
    const routersim::Options &options_;
    in_addr_t address_;
    Interface device_;
    int fd_ = -1;
};

// Formats as address:port for log lines, with the port converted from network order.
std::string Endpoint(const sockaddr_in &address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

// Order matters: find the device, build the start-up settings, set the protocol key, open the
// socket, build the router, install the handlers, then loop until a stop signal.
int Run(const routersim::Options &options) {
    in_addr parsed{};
    inet_pton(AF_INET, options.address.c_str(), &parsed);
    Interface device;
    // The address must be held by a local device; otherwise the run ends with exit status 1 before
    // anything is bound.
    if (!FindInterface(parsed.s_addr, &device)) {
        std::fprintf(stderr, "routersim: no device holds the address %s\n",
                     options.address.c_str());
        return kExitRuntime;
    }
    // --device replaces only the name; the broadcast address stays that of the device holding the
    // router's address.
    if (!options.device.empty()) {
        device.name = options.device;
    }

    const routersim::RouterKind kind = routersim::KindOfProduct(options.productId);
    // Factory settings for this address and kind, kept unless the state file supplies others.
    routersim::SettingsStore startup(options.address, kind);
    if (!options.stateFile.empty()) {
        bool missing = false;
        std::string error;
        const auto text = routersim::ReadFile(options.stateFile, &missing, &error);
        if (!text) {
            std::fprintf(stderr, "routersim: unreadable state file: %s\n", error.c_str());
            return kExitUsage;
        }
        // A missing file is not an error: the factory settings stay in place. An unreadable or
        // unparsable file ends the run with status 2.
        if (!missing) {
            auto loaded = routersim::SettingsStore::Parse(*text, &error, kind);
            if (!loaded) {
                std::fprintf(stderr, "routersim: unreadable state file %s: %s\n",
                             options.stateFile.c_str(), error.c_str());
                return kExitUsage;
            }
            startup = std::move(*loaded);
        }
    }
    // Presets are applied in command-line order after the state file, so a --set line overrides a
    // saved value. Each must yield exactly one applied line, or the run ends with status 2.
    for (const std::string &preset : options.presets) {
        std::vector<std::string> rejected;
        if (startup.ApplyWrite(preset, &rejected) != 1) {
            std::fprintf(stderr, "routersim: bad --set line: %s\n", preset.c_str());
            return kExitUsage;
        }
    }

    // User and password are joined without a separator before hashing; "u" with "pw" hashes "upw".
    const std::string login = options.loginUser + options.loginPassword;
    unsigned char digest[ORV_MD5_DIGEST_SIZE];
    if (OrvMd5(login.data(), login.size(), digest, sizeof digest) == 0 ||
        SetKey(digest, kProtocolKeySize) == 0) {
        std::fprintf(stderr, "routersim: cannot set the protocol key\n");
        return kExitRuntime;
    }

    // Opened only after the settings have been validated, so a bad state file or --set line exits
    // with status 2 without binding the port.
    Server server(options, parsed.s_addr, device);
    std::string error;
    if (!server.Open(&error)) {
        std::fprintf(stderr, "routersim: %s\n", error.c_str());
        return kExitRuntime;
    }

    // The lambda holds its own copy of the path. With no path, a save reports success without
    // writing, so the router still updates its saved settings in memory.
    const std::string stateFile = options.stateFile;
    routersim::Router router(options, std::move(startup),
                             [stateFile](const routersim::SettingsStore &store, std::string *why) {
                                 return stateFile.empty() || routersim::WriteFileAtomically(
                                                                 stateFile, store.Serialise(), why);
                             });

    // Set before the handlers are installed, so any handled signal finds the socket to shut down.
    gSocket = server.Fd();
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    // sa_flags stays 0, so there is no SA_RESTART and a signal also interrupts a blocked poll or
    // recvmsg with EINTR.
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    // The kind's name is appended only for a non-wireless router, after a comma.
    std::fprintf(stderr, "routersim: listening on %s:%u (%s), product 0x%08X%s%s\n",
                 options.address.c_str(), options.port, device.name.c_str(), router.ProductId(),
                 kind == routersim::RouterKind::Wireless ? "" : ", ",
                 kind == routersim::RouterKind::Wireless ? "" : routersim::KindName(kind));

    // Delayed replies ordered by due time; entries with equal times stay in insertion order, so
    // duplicates leave in the order they were made.
    std::multimap<Clock::time_point, std::pair<std::vector<unsigned char>, sockaddr_in>> queue;
    // Kept across requests: a packet's worth of buffer and the reply list are
    // not worth allocating and clearing for every datagram.
    Datagram datagram;
    std::vector<routersim::Outgoing> out;
    // Each turn advances the router's timers, sends replies that are due, waits until the earlier
    // of the next router event and the earliest queued reply, then handles at most one datagram.
    while (gStop == 0) {
        Clock::time_point now = Clock::now();
        const std::string event = router.Tick(now);
        if (!event.empty()) {
            Log(options.quiet, event);
        }
        while (!queue.empty() && queue.begin()->first <= now) {
            server.Send(queue.begin()->second.first, queue.begin()->second.second);
            queue.erase(queue.begin());
        }
        std::optional<Clock::time_point> next = router.NextEvent();
        if (!queue.empty() && (!next || queue.begin()->first < *next)) {
            next = queue.begin()->first;
        }
        int timeoutMs = -1;
        if (next) {
            // Rounded up so the wait never ends before the deadline: 2.3 ms left waits 3 ms. An
            // overdue deadline clamps to 0, so poll returns at once.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
            timeoutMs = static_cast<int>(std::max<long long>(0, wait));
        }
        // On a timeout, a signal or an error, the loop turns again, which re-checks the flag and
        // runs the timers.
        if (!server.Receive(&datagram, timeoutMs)) {
            continue;
        }
        // The wildcard socket also receives datagrams sent to other addresses; those are dropped
        // without a log line.
        if (!server.ForUs(datagram.to)) {
            continue;
        }
        // Built only when it will be logged; "(broadcast)" marks any accepted destination other
        // than the router's own address.
        const std::string from =
            options.quiet
                ? std::string()
                : Endpoint(datagram.from) + (datagram.to != parsed.s_addr ? " (broadcast)" : "");
        // More than a packet means the receive filled the extra byte, so the datagram was cut off.
        if (datagram.size > VKCP2_PACKET_SIZE) {
            Log(options.quiet, from + " oversized datagram -> dropped");
            continue;
        }
        out.clear();
        // Refreshed because the receive may have waited a long time since the top of the loop.
        now = Clock::now();
        const std::string line =
            router.Handle(datagram.bytes.data(), static_cast<int>(datagram.size), now, &out);
        if (!options.quiet) {
            Log(options.quiet, from + " " + line);
        }
        // Every reply goes to the sender of this request.
        for (routersim::Outgoing &packet : out) {
            // Due now with nothing waiting before it: the queue would only
            // hand it back on the next turn of the loop.
            if (queue.empty() && packet.due <= now) {
                server.Send(packet.Packet(), datagram.from);
                continue;
            }
            const auto bytes = packet.Packet();
            queue.emplace(packet.due,
                          std::make_pair(std::vector<unsigned char>(bytes.begin(), bytes.end()),
                                         datagram.from));
        }
    }
    std::fprintf(stderr, "routersim: stopped\n");
    return kExitOk;
}

} // namespace

int main(int argc, char **argv) {
    std::string error;
    const auto options =
        routersim::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "routersim: %s\n%s", error.c_str(), routersim::UsageText());
        return kExitUsage;
    }
    if (options->help) {
        std::fputs(routersim::UsageText(), stdout);
        return kExitOk;
    }
    return Run(*options);
}
