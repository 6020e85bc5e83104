#include "orvane/net/adapter_list.h"

#include <array>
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
    switch (facts.arphrd) {
    case ARPHRD_ETHER:
        c.type = facts.wireless ? kTypeIeee80211 : kTypeEthernet;
        break;
    case ARPHRD_PPP:
        c.type = kTypePpp;
        break;
    case ARPHRD_NONE:
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case ARPHRD_IP6GRE:
        c.type = kTypeTunnel;
        break;
    default:
        c.type = kTypeOther;
        break;
    }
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

} // namespace orvane::net
