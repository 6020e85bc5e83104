// Giving one adapter its IPv4 configuration through whatever manages it:
// NetworkManager when it manages the device (a connection profile of our own,
// no elevation), else iproute2 with the system's DHCP client and resolver,
// run as root: in-process when we are root, else through the privileged
// helper (nethelper.h).
#ifndef ORVANE_NET_HOST_CONFIG_H
#define ORVANE_NET_HOST_CONFIG_H

#include "orvane/process/program_runner.h"

#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>

namespace orvane::net {

class Elevation;

enum class BackendKind { NetworkManager, IpRoute, Helper, None };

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
    // The way to root for iproute2 and the DHCP clients; none: run them
    // directly (we are root, or a test).
    Elevation *elevation = nullptr;
    // Where our NetworkManager changes are recorded (network_changes.h);
    // empty: defaultChangeLogPath().
    std::string changeLog;
    // The desktop user our NetworkManager profiles belong to; empty for
    // root, whose profiles are the system's.
    std::string user;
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

// Looks the tools up in the system's own folders (findSystemProgram) and
// decides on elevation: none as root, else the process-wide helper.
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
    // After a failed step: the back end itself is out of reach (not running,
    // not answering, or refusing us), so another one should be tried. The
    // text says why, for the session log.
    virtual bool unavailable(std::string & /*why*/) const { return false; }
};

// NetworkManager when nmcli reports the device as managed, else the
// privileged back end (chooseElevatedConfigurator). ifindex is the adapter's
// interface index, which every request to the helper carries.
std::unique_ptr<HostConfigurator> chooseConfigurator(process::ProgramRunner &runner,
                                                     const HostTools &tools,
                                                     const std::string &ifname, int ifindex);

// iproute2 with the DHCP clients, in-process when tools.elevation is none,
// else through it; none when `ip` is missing.
std::unique_ptr<HostConfigurator> chooseElevatedConfigurator(process::ProgramRunner &runner,
                                                             const HostTools &tools,
                                                             const std::string &ifname,
                                                             int ifindex);

// The iproute2 back end that runs its commands directly: the privileged
// helper's own, and ours as root.
std::unique_ptr<HostConfigurator> makeIpRouteConfigurator(process::ProgramRunner &runner,
                                                          const HostTools &tools);

// Undoes what the change log records for this network namespace: our
// profiles deleted and the user's previous ones activated again, Wi-Fi
// devices reconnected, wireless links brought up. What cannot be undone now
// stays recorded for the next try. True when nothing is left.
bool restoreNetworkChanges(process::ProgramRunner &runner, const HostTools &tools);

// Takes one wireless adapter out of the way (on false) or brings back exactly
// what was taken (on true): with NetworkManager managing it, its connection is
// disconnected and later activated again; otherwise its link goes down and
// later up, as root. An adapter that was already out of the way is left, and
// not brought back. False when the change could not be made.
bool switchWireless(process::ProgramRunner &runner, const HostTools &tools,
                    const std::string &ifname, int ifindex, bool on);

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
