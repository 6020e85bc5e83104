// Giving one adapter its IPv4 configuration through whatever manages it:
// NetworkManager when it manages the device, else iproute2 with the system's
// DHCP client and resolver.
#ifndef ORVANE_NET_HOST_CONFIG_H
#define ORVANE_NET_HOST_CONFIG_H

#include "orvane/process/program_runner.h"

#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>

namespace orvane::net {

enum class BackendKind { NetworkManager, IpRoute, None };

struct StaticConfig {
    std::string address; // dotted
    std::string mask;    // dotted, contiguous
    std::string gateway; // dotted; empty: no default route
    std::string dns;     // dotted; empty: resolver left alone
};

enum class RenewOutcome { Done, TimedOut, Failed };

// Paths of the programs and files the back ends use. An empty program path
// means the program is not there.
struct HostTools {
    std::string nmcli;
    std::string ip;
    std::string dhclient;
    std::string busybox;      // for udhcpc
    std::string udhcpcScript; // busybox udhcpc configures nothing without one
    std::string resolvectl;
    std::string pkexec;   // elevation for iproute2 when not root
    bool elevate = false; // prefix iproute2 and DHCP commands with pkexec
    std::string resolvConf = "/etc/resolv.conf";
    std::string resolvedStub = "/run/systemd/resolve/stub-resolv.conf";
    std::string dhclientLeaseDir = "/var/lib/dhcp";
    std::string dhclientPidDir = "/run";
    std::string procRoot = "/proc"; // where a pid file's process is checked
    std::chrono::milliseconds commandLimit{30000};
    // The wait for a lease: what a system DHCP client gives its first attempt
    // (dhclient's own default time-out), so that a router that has just booted
    // and answers slowly still gives the PC an address.
    std::chrono::milliseconds leaseWait{60000};
};

// Looks the tools up on this system (findProgram) and decides on elevation.
HostTools systemHostTools();

class HostConfigurator {
public:
    virtual ~HostConfigurator() = default;
    virtual BackendKind kind() const = 0;
    // False when the values are unusable or a command failed.
    virtual bool setStatic(const std::string &ifname, const StaticConfig &config) = 0;
    // Hands the address and the resolver over to DHCP; the lease itself comes from renew.
    virtual bool setDhcp(const std::string &ifname) = 0;
    // Releases the current lease and waits at most limit for a new one.
    virtual RenewOutcome renew(const std::string &ifname, std::chrono::milliseconds limit) = 0;
    // Whether renew has a DHCP client to run at all; asked before setDhcp,
    // which takes the adapter's addresses away.
    virtual bool canRenew() const = 0;
};

// NetworkManager when nmcli reports the device as managed, else iproute2 when
// `ip` is there, else none.
std::unique_ptr<HostConfigurator> chooseConfigurator(process::ProgramRunner &runner,
                                                     const HostTools &tools,
                                                     const std::string &ifname);

// The process a DHCP client's pid file names, when it is that client: a live
// process whose command line runs `program` with this very pid file. A file
// left behind by a client that ended can name any process by now. 0 when not.
pid_t pidFileClient(const std::string &pidFile, const std::string &program,
                    const std::string &procRoot = "/proc");

// The prefix length of a contiguous dotted mask, or -1.
int prefixLength(const std::string &mask);

// Rewrites a resolv.conf text so that server is its only name server; other
// lines (search, options) stay.
std::string resolvConfWithServer(const std::string &current, const std::string &server);

} // namespace orvane::net

#endif
