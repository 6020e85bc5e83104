// The PC's network adapters as the wizard and the access library see them.
//
// Interface types follow the numbering the adapter record carries (6 Ethernet,
// 71 IEEE 802.11, ...), so callers can keep the record's rules unchanged.
#ifndef ORVANE_NET_ADAPTER_LIST_H
#define ORVANE_NET_ADAPTER_LIST_H

#include "adapter_record.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::net {

inline constexpr int kTypeOther = 1;
inline constexpr int kTypeEthernet = ADAPTER_TYPE_ETHERNET;
inline constexpr int kTypePpp = 23;
inline constexpr int kTypeLoopback = 24;
inline constexpr int kTypeIeee80211 = ADAPTER_TYPE_IEEE80211;
inline constexpr int kTypeTunnel = 131;
// Mobile broadband; the only type above 196, which ends the adapter inventory's walk.
inline constexpr int kTypeMobileBroadband = 243;
// Walks over the adapter list stop at the first adapter of a type above this.
inline constexpr int kLastWalkedType = 196;

// Operational status in the numbering of the interface table the link test
// was written against: 4 connected and 5 operational count as link.
enum class OperStatus : int {
    NonOperational = 0,
    Unreachable = 1,
    Disconnected = 2,
    Connecting = 3,
    Connected = 4,
    Operational = 5,
};

struct Adapter {
    int index = 0;
    int type = kTypeOther;
    std::string name;        // interface name
    std::string description; // driver or model and the name, for people
    std::string devicePath;  // sysfs device path, stable while the device exists
    std::string kind;        // link kind: "veth", "bridge", "tun", ... or empty for hardware
    std::string macText;     // "00-11-22-AA-BB-CC", empty without a 6-byte address
    std::string ipAddress;   // first IPv4 address, dotted
    std::string subnetMask;
    std::string gateway; // default gateway through this adapter
    std::string dhcpServer;
    bool dhcpEnabled = false;
    bool wireless = false;
    bool isVirtual = false;
    bool adminUp = false;
    OperStatus operStatus = OperStatus::NonOperational;

    bool hasLink() const {
        return operStatus == OperStatus::Connected || operStatus == OperStatus::Operational;
    }
};

// The adapters of the current network namespace in index order, loopback left out.
class AdapterSource {
public:
    virtual ~AdapterSource() = default;
    // False when the system could not be asked at all; an empty list is a valid answer.
    virtual bool list(std::vector<Adapter> &out) = 0;
};

// netlink for links, addresses and routes; sysfs for wireless and device paths;
// lease files for the DHCP server.
std::unique_ptr<AdapterSource> makeSystemAdapterSource();

// What the classification needs to know of one link, gathered from netlink and sysfs.
struct LinkFacts {
    unsigned arphrd = 0;          // ARPHRD_* of the link
    bool loopback = false;        // IFF_LOOPBACK
    std::string kind;             // IFLA_INFO_KIND
    std::string masterKind;       // kind of the device this one is enslaved to, if any
    bool wireless = false;        // sysfs wireless/ or phy80211 present
    bool mobileBroadband = false; // sysfs DEVTYPE=wwan, or a device of the wwan class
};

struct Classification {
    int type = kTypeOther;
    bool isVirtual = false;
};

// Software devices that cannot face a router are virtual; a veth on its own is
// a cable and counts as wired, but not once a bridge or bond has taken it.
Classification classify(const LinkFacts &facts);

// The link's state from its RFC 2863 operstate (IF_OPER_*), the administrative
// flag and the carrier.
OperStatus operStatusFrom(unsigned ifOperState, bool adminUp, bool carrier);

// Whether sysfs marks the interface directory as a wireless device.
bool sysfsSaysWireless(const std::string &interfaceDir);

// Whether sysfs marks the interface directory as a mobile-broadband modem: the
// USB modem drivers set DEVTYPE=wwan in its uevent, the kernel's WWAN framework
// hangs it below a device of the wwan class.
bool sysfsSaysMobileBroadband(const std::string &interfaceDir);

// The DHCP server of the lease that gave the interface its current address,
// from the lease files of dhclient (dhclient.<if>.leases, dhclient.leases) and
// of NetworkManager's internal client (internal-<uuid>-<if>.lease); empty when
// no lease file names that address.
std::string dhcpServerFromLeases(const std::string &interfaceName, const std::string &address,
                                 const std::string &dhclientDir,
                                 const std::string &networkManagerDir);

// The parsers behind it, over the text of one lease file.
std::string dhcpServerInDhclientLeases(std::string_view text, std::string_view interfaceName,
                                       std::string_view address);
std::string dhcpServerInNetworkManagerLease(std::string_view text, std::string_view address);

// "00-11-22-AA-BB-CC" from six bytes; empty for any other length.
std::string macText(const unsigned char *bytes, std::size_t length);

// Copies text into a fixed record field, always terminated; a value that does
// not fit is cut before the first UTF-8 character that would not fit whole.
void copyRecordText(char *field, std::size_t fieldSize, std::string_view text);

// Fills a zeroed record for a listed adapter (valid and present set to 1); the
// DNS server and the reserved field are left as they are.
void fillAdapterRecord(const Adapter &adapter, AdapterRecord &record);

} // namespace orvane::net

#endif
