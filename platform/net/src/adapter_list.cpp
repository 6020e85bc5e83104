/*
 * Builds the PC's adapter list from three netlink dumps (links, IPv4 addresses, IPv4 routes), each
 * gathered into rows keyed by interface index. It then classifies each link with facts from sysfs,
 * drops loopback, and merges in the link's first primary address, its main-table default gateway,
 * an ethtool driver name and, for leased addresses, the DHCP server from the lease files. All
 * three dumps must succeed or the list fails. Fd owns every socket opened here, so each early
 * return closes it.
 */
#include "orvane/net/adapter_list.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <linux/ethtool.h>
#include <linux/if.h>
#include <linux/if_addr.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <map>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::net {
namespace {

// Each wait for the next reply datagram is bounded by this; a kernel that stays silent this long
// fails the whole dump.
constexpr int kNetlinkTimeoutMs = 2000;
const char *const kSysClassNet = "/sys/class/net/";

// Owns one descriptor and closes it at scope exit; copying is deleted so the descriptor is closed
// exactly once, and a negative value (a failed socket call) is never closed.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The kernel's netlink macros cast const away, which strict warnings reject
// (clang also inside macros of system headers); these do the same arithmetic
// on const pointers.
const void *attributeData(const rtattr *a) {
    return reinterpret_cast<const char *>(a) + RTA_LENGTH(0);
}

const void *messageData(const nlmsghdr *h) {
    return reinterpret_cast<const char *>(h) + NLMSG_HDRLEN;
}

// The attributes that follow a message's fixed header (ifinfomsg, ifaddrmsg, rtmsg).
template <typename Header>
const rtattr *attributesAfter(const Header *header) {
    return reinterpret_cast<const rtattr *>(reinterpret_cast<const char *>(header) +
                                            NLMSG_ALIGN(sizeof(Header)));
}

// One attribute walk over a netlink payload; the length checks are the kernel's RTA_OK.
template <typename Visit>
void forEachAttribute(const rtattr *first, int length, Visit visit) {
    // Stops at the first attribute that is shorter than its own header or runs past the bytes
    // left; each step is the aligned length, so an rta_len of 5 advances 8 bytes.
    const rtattr *a = first;
    while (length >= static_cast<int>(sizeof(rtattr)) && a->rta_len >= sizeof(rtattr) &&
           a->rta_len <= length) {
        visit(a);
        int step = static_cast<int>(RTA_ALIGN(a->rta_len));
        length -= step;
        a = reinterpret_cast<const rtattr *>(reinterpret_cast<const char *>(a) + step);
    }
}

// Cuts at the first NUL inside the payload, so text that lacks a terminator still stays within the
// attribute.
std::string attributeText(const rtattr *a) {
    const char *data = static_cast<const char *>(attributeData(a));
    std::size_t size = RTA_PAYLOAD(a);
    return std::string(data, strnlen(data, size));
}

template <typename T>
bool attributeValue(const rtattr *a, T &out) {
    // A payload shorter than T leaves out untouched; memcpy also avoids an unaligned read from the
    // packed message.
    if (RTA_PAYLOAD(a) < sizeof(T)) {
        return false;
    }
    std::memcpy(&out, attributeData(a), sizeof(T));
    return true;
}

// Sends one dump request and hands every reply message to visit until the
// dump is done. False on any socket error, time-out or netlink error reply.
template <typename Visit>
bool netlinkDump(int type, unsigned char family, Visit visit) {
    Fd sock(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (sock.get() < 0) {
        return false;
    }
    struct {
        nlmsghdr header;
        rtgenmsg body;
    } request{};
    // The request is a bare header plus rtgenmsg, whose only field is the address family that
    // filters the dump.
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = static_cast<unsigned short>(type);
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.body.rtgen_family = family;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(sock.get(), &request, sizeof request, 0, reinterpret_cast<sockaddr *>(&kernel),
                 sizeof kernel) < 0) {
        return false;
    }
    // 64 KiB is kept off the stack, one buffer per thread, and aligned so it can be read as
    // nlmsghdr; it is reused by every dump on the thread, so visitors must copy what they keep, as
    // the parsers do.
    alignas(nlmsghdr) static thread_local char buffer[65536];
    for (;;) {
        pollfd p{sock.get(), POLLIN, 0};
        // poll returns 0 on time-out, and that ends the dump as a failure just as an error does.
        int ready = ::poll(&p, 1, kNetlinkTimeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        // MSG_TRUNC reports the datagram's real size, so a cut message is noticed.
        ssize_t got = ::recv(sock.get(), buffer, sizeof buffer, MSG_TRUNC);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A datagram larger than the buffer was cut, and its later messages are lost, so the dump
        // is refused rather than returned incomplete.
        if (static_cast<std::size_t>(got) > sizeof buffer) {
            return false;
        }
        int length = static_cast<int>(got);
        // The loop conditions are the kernel's NLMSG_OK; NLMSG_NEXT takes the aligned message
        // length off length, and one datagram may carry many messages.
        for (auto *h = reinterpret_cast<nlmsghdr *>(buffer);
             length >= static_cast<int>(sizeof(nlmsghdr)) && h->nlmsg_len >= sizeof(nlmsghdr) &&
             h->nlmsg_len <= static_cast<unsigned>(length);
             h = NLMSG_NEXT(h, length)) {
            // NLMSG_DONE closes a multi-part dump; an error message in its place means the kernel
            // refused the request.
            if (h->nlmsg_type == NLMSG_DONE) {
                return true;
            }
            if (h->nlmsg_type == NLMSG_ERROR) {
                return false;
            }
            visit(h);
        }
    }
}

// One RTM_NEWLINK message; operState stays IF_OPER_UNKNOWN and carrier false when the kernel sends
// no such attribute.
struct LinkRow {
    int index = 0;
    std::string name;
    unsigned flags = 0;
    unsigned arphrd = 0;
    std::string macText;
    int master = 0;
    std::string kind;
    unsigned operState = IF_OPER_UNKNOWN;
    bool carrier = false;
};

struct AddressRow {
    std::string address;
    std::string mask;
    bool permanent = true;
};

std::string dotted(const void *bytes) {
    char text[INET_ADDRSTRLEN];
    if (::inet_ntop(AF_INET, bytes, text, sizeof text) == nullptr) {
        return {};
    }
    return text;
}

// The host-order mask has the top prefix bits set: 24 gives ~((1 << 8) - 1) = 0xFFFFFF00, which is
// 255.255.255.0. Prefixes 0 and 32 or more are handled apart because a shift by 32 is undefined.
std::string maskText(unsigned prefix) {
    uint32_t host = prefix == 0 ? 0 : (prefix >= 32 ? 0xFFFFFFFFU : ~((1U << (32 - prefix)) - 1));
    uint32_t wire = htonl(host);
    return dotted(&wire);
}

void parseLink(const nlmsghdr *h, std::vector<LinkRow> &links) {
    if (h->nlmsg_type != RTM_NEWLINK) {
        return;
    }
    const auto *info = static_cast<const ifinfomsg *>(messageData(h));
    LinkRow row;
    row.index = info->ifi_index;
    row.flags = info->ifi_flags;
    row.arphrd = info->ifi_type;
    forEachAttribute(
        attributesAfter(info), static_cast<int>(IFLA_PAYLOAD(h)), [&](const rtattr *a) {
            switch (a->rta_type) {
            case IFLA_IFNAME:
                row.name = attributeText(a);
                break;
            case IFLA_ADDRESS:
                // macText yields text only for a 6-byte address, so links with no or longer
                // hardware addresses get an empty value.
                row.macText =
                    macText(static_cast<const unsigned char *>(attributeData(a)), RTA_PAYLOAD(a));
                break;
            case IFLA_MASTER: {
                uint32_t master = 0;
                if (attributeValue(a, master)) {
                    row.master = static_cast<int>(master);
                }
                break;
            }
            case IFLA_OPERSTATE: {
                uint8_t state = 0;
                if (attributeValue(a, state)) {
                    row.operState = state;
                }
                break;
            }
            case IFLA_CARRIER: {
                uint8_t carrier = 0;
                if (attributeValue(a, carrier)) {
                    row.carrier = carrier != 0;
                }
                break;
            }
            case IFLA_LINKINFO:
                // IFLA_LINKINFO is a nested attribute set; only its kind is read.
                forEachAttribute(static_cast<const rtattr *>(attributeData(a)),
                                 static_cast<int>(RTA_PAYLOAD(a)), [&](const rtattr *inner) {
                                     if (inner->rta_type == IFLA_INFO_KIND) {
                                         row.kind = attributeText(inner);
                                     }
                                 });
                break;
            default:
                break;
            }
        });
    // A link without a name is dropped, so every row can be matched to its sysfs directory.
    if (!row.name.empty()) {
        links.push_back(std::move(row));
    }
}

// Keeps, for each interface, the first primary IPv4 address in dump order; secondary addresses and
// any later primaries are skipped.
void parseAddress(const nlmsghdr *h, std::map<int, AddressRow> &first) {
    if (h->nlmsg_type != RTM_NEWADDR) {
        return;
    }
    const auto *info = static_cast<const ifaddrmsg *>(messageData(h));
    if (info->ifa_family != AF_INET) {
        return;
    }
    // ifa_flags is only 8 bits wide; the IFA_FLAGS attribute, when present, replaces it with the
    // full 32-bit set that holds flags such as IFA_F_PERMANENT.
    uint32_t flags = info->ifa_flags;
    std::string local;
    std::string address;
    forEachAttribute(attributesAfter(info), static_cast<int>(IFA_PAYLOAD(h)), [&](const rtattr *a) {
        if (a->rta_type == IFA_LOCAL && RTA_PAYLOAD(a) >= 4) {
            local = dotted(attributeData(a));
        } else if (a->rta_type == IFA_ADDRESS && RTA_PAYLOAD(a) >= 4) {
            address = dotted(attributeData(a));
        } else if (a->rta_type == IFA_FLAGS) {
            attributeValue(a, flags);
        }
    });
    int index = static_cast<int>(info->ifa_index);
    if ((flags & IFA_F_SECONDARY) != 0 || first.count(index) != 0) {
        return;
    }
    AddressRow row;
    // IFA_LOCAL is preferred because on a point-to-point link IFA_ADDRESS holds the peer's
    // address.
    row.address = local.empty() ? address : local;
    row.mask = maskText(info->ifa_prefixlen);
    // An address with a lifetime was handed out by a DHCP client; one set by hand is permanent.
    row.permanent = (flags & IFA_F_PERMANENT) != 0;
    first.emplace(index, std::move(row));
}

// Records the gateway of the IPv4 default route (destination length 0, unicast) in the main table,
// the first one for each outgoing interface.
void parseRoute(const nlmsghdr *h, std::map<int, std::string> &gateways) {
    if (h->nlmsg_type != RTM_NEWROUTE) {
        return;
    }
    const auto *info = static_cast<const rtmsg *>(messageData(h));
    if (info->rtm_family != AF_INET || info->rtm_dst_len != 0 || info->rtm_type != RTN_UNICAST) {
        return;
    }
    // rtm_table is 8 bits wide; RTA_TABLE carries the full table id and overrides it.
    uint32_t table = info->rtm_table;
    uint32_t oif = 0;
    std::string gateway;
    forEachAttribute(attributesAfter(info), static_cast<int>(RTM_PAYLOAD(h)), [&](const rtattr *a) {
        if (a->rta_type == RTA_TABLE) {
            attributeValue(a, table);
        } else if (a->rta_type == RTA_OIF) {
            attributeValue(a, oif);
        } else if (a->rta_type == RTA_GATEWAY && RTA_PAYLOAD(a) >= 4) {
            gateway = dotted(attributeData(a));
        }
    });
    // Routes without a gateway (on-link) or without an outgoing interface are skipped, multipath
    // routes among them since they carry no RTA_OIF.
    if (table != RT_TABLE_MAIN || oif == 0 || gateway.empty()) {
        return;
    }
    gateways.emplace(static_cast<int>(oif), gateway);
}

// Asks the driver name through SIOCETHTOOL; the name is copied without a terminator and relies on
// the zeroed ifreq and the size check below IFNAMSIZ. Failure of any step gives an empty text.
std::string ethtoolDriver(const std::string &name) {
    Fd sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (sock.get() < 0 || name.size() >= IFNAMSIZ) {
        return {};
    }
    ethtool_drvinfo info{};
    info.cmd = ETHTOOL_GDRVINFO;
    ifreq request{};
    std::memcpy(request.ifr_name, name.data(), name.size());
    request.ifr_data = reinterpret_cast<char *>(&info);
    if (::ioctl(sock.get(), SIOCETHTOOL, &request) != 0) {
        return {};
    }
    return std::string(info.driver, strnlen(info.driver, sizeof info.driver));
}

// /sys may have been mounted in another network namespace than ours (a plain
// unshare --net keeps the host's), so a directory counts only when its
// ifindex is the one netlink gave.
std::string sysfsDirFor(const LinkRow &link) {
    std::string dir = kSysClassNet + link.name;
    std::ifstream indexFile(dir + "/ifindex");
    int index = 0;
    if (!(indexFile >> index) || index != link.index) {
        return {};
    }
    return dir;
}

std::string realPath(const std::string &path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        return {};
    }
    return resolved;
}

class SystemAdapterSource final : public AdapterSource {
public:
    // out is cleared first, so a failed dump leaves it empty; links are walked in the order the
    // kernel dumped them.
    bool list(std::vector<Adapter> &out) override {
        out.clear();
        std::vector<LinkRow> links;
        std::map<int, AddressRow> addresses;
        std::map<int, std::string> gateways;
        if (!netlinkDump(RTM_GETLINK, AF_UNSPEC, [&](const nlmsghdr *h) { parseLink(h, links); }) ||
            !netlinkDump(RTM_GETADDR, AF_INET,
                         [&](const nlmsghdr *h) { parseAddress(h, addresses); }) ||
            !netlinkDump(RTM_GETROUTE, AF_INET,
                         [&](const nlmsghdr *h) { parseRoute(h, gateways); })) {
            return false;
        }
        // Built before the main loop so that an enslaved link finds its master's kind whatever
        // order the two came in.
        std::map<int, std::string> kindByIndex;
        for (const LinkRow &link : links) {
            kindByIndex[link.index] = link.kind;
        }
        for (const LinkRow &link : links) {
            std::string sysDir = sysfsDirFor(link);
            LinkFacts facts;
            facts.arphrd = link.arphrd;
            facts.loopback = (link.flags & IFF_LOOPBACK) != 0;
            facts.kind = link.kind;
            if (link.master != 0) {
                auto master = kindByIndex.find(link.master);
                // A master index absent from the dump still gives a non-empty masterKind, so
                // classify treats the link as taken.
                facts.masterKind = master != kindByIndex.end() ? master->second : "unknown";
            }
            // Both sysfs facts stay false when sysfsDirFor rejected the directory as belonging to
            // another namespace.
            facts.wireless = !sysDir.empty() && sysfsSaysWireless(sysDir);
            facts.mobileBroadband = !sysDir.empty() && sysfsSaysMobileBroadband(sysDir);
            Classification c = classify(facts);
            if (c.type == kTypeLoopback) {
                continue;
            }
            Adapter a;
            a.index = link.index;
            a.type = c.type;
            a.isVirtual = c.isVirtual;
            a.wireless = facts.wireless;
            a.name = link.name;
            a.kind = link.kind;
            a.macText = link.macText;
            a.adminUp = (link.flags & IFF_UP) != 0;
            a.operStatus = operStatusFrom(link.operState, a.adminUp, link.carrier);
            // Example: with no ethtool driver, a bridge br0 becomes "bridge (br0)" and a link of
            // no kind "network adapter (eth0)".
            std::string driver = ethtoolDriver(link.name);
            if (driver.empty()) {
                driver = link.kind.empty() ? "network adapter" : link.kind;
            }
            a.description = driver + " (" + link.name + ")";
            // The /sys/class/net entry is a symbolic link; resolving it yields the device's path
            // below /sys/devices.
            a.devicePath = sysDir.empty() ? std::string{} : realPath(sysDir);
            if (auto addr = addresses.find(link.index); addr != addresses.end()) {
                a.ipAddress = addr->second.address;
                a.subnetMask = addr->second.mask;
                // Only a lifetime-limited address marks the adapter as DHCP-configured; an adapter
                // without an IPv4 address keeps dhcpEnabled false.
                a.dhcpEnabled = !addr->second.permanent;
            }
            if (auto gw = gateways.find(link.index); gw != gateways.end()) {
                a.gateway = gw->second;
            }
            // The lease files are read only for a leased address, looked up by the interface name
            // and that address.
            if (a.dhcpEnabled) {
                a.dhcpServer = dhcpServerFromLeases(a.name, a.ipAddress, "/var/lib/dhcp",
                                                    "/var/lib/NetworkManager");
            }
            out.push_back(std::move(a));
        }
        return true;
    }
};

} // namespace

// Each call returns a new source; a source keeps no state between list calls.
std::unique_ptr<AdapterSource> makeSystemAdapterSource() {
    return std::make_unique<SystemAdapterSource>();
}

} // namespace orvane::net
