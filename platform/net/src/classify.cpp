#include "orvane/net/adapter_list.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <sys/stat.h>

namespace orvane::net {
namespace {

// Link kinds that can carry frames to a router on their own: a veth is the
// lab's cable, the others sit on top of a real port.
constexpr std::array kCableKinds = {std::string_view{"veth"}, std::string_view{"vlan"},
                                    std::string_view{"macvlan"}, std::string_view{"ipvlan"},
                                    std::string_view{"macvtap"}};

// A port of one of these has handed its traffic to the master device.
constexpr std::array kAggregatingMasters = {std::string_view{"bridge"}, std::string_view{"bond"},
                                            std::string_view{"team"},
                                            std::string_view{"openvswitch"}};

template <typename Array>
bool contains(const Array &set, std::string_view value) {
    for (std::string_view item : set) {
        if (item == value) {
            return true;
        }
    }
    return false;
}

int typeOfLink(const LinkFacts &facts) {
    switch (facts.arphrd) {
    case ARPHRD_ETHER:
        return facts.wireless ? kTypeIeee80211 : kTypeEthernet;
    case ARPHRD_PPP:
        return kTypePpp;
    case ARPHRD_NONE:
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case ARPHRD_IP6GRE:
        return kTypeTunnel;
    default:
        return kTypeOther;
    }
}

bool exists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

Classification classify(const LinkFacts &facts) {
    Classification c;
    if (facts.loopback || facts.arphrd == ARPHRD_LOOPBACK) {
        c.type = kTypeLoopback;
        c.isVirtual = true;
        return c;
    }
    // A modem shows as Ethernet or as raw IP depending on its driver's mode;
    // either way it is the mobile-broadband link, not a cable or a tunnel.
    c.type = facts.mobileBroadband ? kTypeMobileBroadband : typeOfLink(facts);
    c.isVirtual = (!facts.kind.empty() && !contains(kCableKinds, facts.kind)) ||
                  contains(kAggregatingMasters, facts.masterKind);
    return c;
}

OperStatus operStatusFrom(unsigned ifOperState, bool adminUp, bool carrier) {
    if (!adminUp) {
        return OperStatus::NonOperational;
    }
    switch (ifOperState) {
    case IF_OPER_UP:
        return OperStatus::Operational;
    case IF_OPER_DORMANT:
    case IF_OPER_TESTING:
        return OperStatus::Connecting;
    case IF_OPER_UNKNOWN:
        // Drivers that never report a state leave it unknown; the carrier still tells.
        return carrier ? OperStatus::Connected : OperStatus::Disconnected;
    case IF_OPER_NOTPRESENT:
        return OperStatus::Unreachable;
    default:
        return OperStatus::Disconnected;
    }
}

bool sysfsSaysWireless(const std::string &interfaceDir) {
    return exists(interfaceDir + "/wireless") || exists(interfaceDir + "/phy80211");
}

bool sysfsSaysMobileBroadband(const std::string &interfaceDir) {
    std::ifstream uevent(interfaceDir + "/uevent");
    std::string line;
    while (std::getline(uevent, line)) {
        if (line == "DEVTYPE=wwan") {
            return true;
        }
    }
    char resolved[PATH_MAX];
    if (::realpath((interfaceDir + "/device/subsystem").c_str(), resolved) == nullptr) {
        return false;
    }
    return std::string_view(resolved).ends_with("/class/wwan");
}

} // namespace orvane::net
