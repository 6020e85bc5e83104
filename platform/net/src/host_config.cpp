#include "orvane/net/host_config.h"
#include "orvane/net/link.h"
#include "orvane/net/nethelper.h"
#include "orvane/net/network_changes.h"
#include "orvane/process/process.h"

#include <arpa/inet.h>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <net/if.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::net {
namespace {

using process::ProgramRunner;
using process::RunResult;
using std::chrono::milliseconds;

// nmcli's own exit codes for "timed out" and "activation failed": both are
// what a DHCP server that never answers looks like from outside.
constexpr int kNmcliTimeout = 3;
constexpr int kNmcliActivationFailed = 4;
constexpr int kNmDeviceUnmanaged = 10;
// nmcli's "no such connection or device".
constexpr int kNmcliNoSuchThing = 10;
// dhclient -1 gives up with 2 when no lease came.
constexpr int kDhclientNoLease = 2;
constexpr milliseconds kProbeLimit{5000};
constexpr int kNmDeviceConnected = 100;

bool isUuid(const std::string &text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// A random (version 4) UUID, or empty when no randomness can be had.
std::string newUuid() {
    unsigned char b[16];
    std::ifstream random("/dev/urandom", std::ios::binary);
    if (!random.read(reinterpret_cast<char *>(b), sizeof b)) {
        return {};
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out += '-';
        }
        out += hex[b[i] >> 4];
        out += hex[b[i] & 0x0F];
    }
    return out;
}

bool isDotted(const std::string &text) {
    in_addr a{};
    return !text.empty() && ::inet_pton(AF_INET, text.c_str(), &a) == 1;
}

bool fileExists(const std::string &path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string readFile(const std::string &path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// In place rather than by rename: inside a network namespace the file is a
// bind mount, which a rename would fail on.
bool writeFileInPlace(const std::string &path, const std::string &content) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

bool staticValuesUsable(const StaticConfig &c) {
    return isDotted(c.address) && prefixLength(c.mask) > 0 &&
           (c.gateway.empty() || isDotted(c.gateway)) && (c.dns.empty() || isDotted(c.dns));
}

// A connection profile of our own for the adapter, kept in NetworkManager's
// memory only (gone with a reboot, like the change log that names it):
// activated with the adapter's name and at the highest autoconnect priority,
// so that a reconnect or the router's reboot brings it back rather than the
// user's. As the desktop user it belongs to that user, which needs no more
// than an active session's rights (no password). restoreNetworkChanges
// deletes it and activates the user's previous profile again.
class NetworkManagerConfigurator final : public HostConfigurator {
public:
    NetworkManagerConfigurator(ProgramRunner &runner, const HostTools &tools)
        : runner_(runner), tools_(tools), log_(tools.changeLog) {}

    BackendKind kind() const override { return BackendKind::NetworkManager; }

    bool setStatic(const std::string &ifname, const StaticConfig &c) override {
        if (!staticValuesUsable(c)) {
            return false;
        }
        const std::string cidr = c.address + "/" + std::to_string(prefixLength(c.mask));
        const std::string uuid =
            applyProfile(ifname, {"ipv4.method", "manual", "ipv4.addresses", cidr, "ipv4.gateway",
                                  c.gateway, "ipv4.dns", c.dns, "ipv4.ignore-auto-dns", "yes"});
        return !uuid.empty() && activate(uuid, ifname, tools_.commandLimit).succeeded();
    }

    bool setDhcp(const std::string &ifname) override {
        return !applyProfile(ifname, {"ipv4.method", "auto", "ipv4.addresses", "", "ipv4.gateway",
                                      "", "ipv4.dns", "", "ipv4.ignore-auto-dns", "no"})
                    .empty();
    }

    bool canRenew() const override { return true; }

    // Activating the profile again drops the lease and asks for a new one.
    RenewOutcome renew(const std::string &ifname, milliseconds limit) override {
        const std::optional<NetworkChange> ours = log_.find(NetworkChange::Kind::Profile, ifname);
        if (!ours) {
            return RenewOutcome::Failed;
        }
        const RunResult r = activate(ours->subject, ifname, limit);
        if (r.succeeded()) {
            return RenewOutcome::Done;
        }
        if (r.outcome == RunResult::Outcome::TimedOut ||
            (r.outcome == RunResult::Outcome::Exited &&
             (r.exitCode == kNmcliTimeout || r.exitCode == kNmcliActivationFailed))) {
            return RenewOutcome::TimedOut;
        }
        return RenewOutcome::Failed;
    }

    bool unavailable(std::string &why) const override {
        why = why_;
        return !why_.empty();
    }

private:
    RunResult nmcli(std::vector<std::string> args, milliseconds limit) {
        args.insert(args.begin(), tools_.nmcli);
        return runner_.run(args, limit);
    }

    // nmcli times itself out; our own limit is the backstop a second later.
    RunResult activate(const std::string &uuid, const std::string &ifname, milliseconds limit) {
        const std::string seconds = std::to_string((limit.count() + 999) / 1000);
        return nmcli({"--wait", seconds, "connection", "up", uuid, "ifname", ifname},
                     limit + milliseconds(1000));
    }

    // Whether NetworkManager lets us change the network without asking for a
    // password; why_ says what stands in the way when it does not.
    bool permitted() {
        const RunResult r =
            nmcli({"-t", "-f", "PERMISSION,VALUE", "general", "permissions"}, kProbeLimit);
        if (!r.succeeded()) {
            why_ = r.outcome == RunResult::Outcome::TimedOut ? "NetworkManager is not answering"
                                                             : "NetworkManager is not running";
            return false;
        }
        const std::string settings = tools_.user.empty()
                                         ? "org.freedesktop.NetworkManager.settings.modify.system"
                                         : "org.freedesktop.NetworkManager.settings.modify.own";
        for (const std::string &action :
             {std::string("org.freedesktop.NetworkManager.network-control"), settings}) {
            if (r.output.find(action + ":yes") == std::string::npos) {
                why_ = "NetworkManager refuses us " + action.substr(action.rfind('.') + 1) +
                       " without a password";
                return false;
            }
        }
        return true;
    }

    // Our profile for the adapter with these IPv4 settings, made or changed;
    // its UUID, or empty when NetworkManager would not.
    std::string applyProfile(const std::string &ifname, const std::vector<std::string> &ipv4) {
        why_.clear();
        if (!permitted()) {
            return {};
        }
        std::optional<NetworkChange> ours = log_.find(NetworkChange::Kind::Profile, ifname);
        if (ours && profileExists(ours->subject)) {
            std::vector<std::string> args = {"connection", "modify", "--temporary", ours->subject};
            args.insert(args.end(), ipv4.begin(), ipv4.end());
            if (nmcli(args, tools_.commandLimit).succeeded()) {
                return ours->subject;
            }
            why_ = "NetworkManager refused to change our profile";
            return {};
        }
        NetworkChange change;
        change.kind = NetworkChange::Kind::Profile;
        change.ifname = ifname;
        change.subject = newUuid();
        // The user's profile, unless what is active is a profile of ours that
        // a crashed run left (the log still names the user's then).
        change.previous = ours ? ours->previous : activeConnection(ifname);
        // Recorded before it exists, so that no crash can leave it unrecorded.
        if (change.subject.empty() || !log_.add(change)) {
            return {};
        }
        std::vector<std::string> args = {"connection",
                                         "add",
                                         "save",
                                         "no",
                                         "type",
                                         "ethernet",
                                         "ifname",
                                         ifname,
                                         "con-name",
                                         "Orvane " + ifname,
                                         "connection.uuid",
                                         change.subject,
                                         "connection.autoconnect",
                                         "yes",
                                         "connection.autoconnect-priority",
                                         "999"};
        if (!tools_.user.empty()) {
            args.insert(args.end(), {"connection.permissions", "user:" + tools_.user});
        }
        args.insert(args.end(), ipv4.begin(), ipv4.end());
        if (!nmcli(args, tools_.commandLimit).succeeded()) {
            log_.remove(NetworkChange::Kind::Profile, ifname);
            why_ = "NetworkManager refused a profile of ours";
            return {};
        }
        return change.subject;
    }

    bool profileExists(const std::string &uuid) {
        return nmcli({"-g", "connection.uuid", "connection", "show", uuid}, tools_.commandLimit)
            .succeeded();
    }

    std::string activeConnection(const std::string &ifname) {
        const RunResult r =
            nmcli({"-g", "GENERAL.CON-UUID", "device", "show", ifname}, tools_.commandLimit);
        std::string uuid = r.succeeded() ? r.output : std::string{};
        while (!uuid.empty() && (uuid.back() == '\n' || uuid.back() == ' ')) {
            uuid.pop_back();
        }
        return isUuid(uuid) ? uuid : std::string{};
    }

    ProgramRunner &runner_;
    const HostTools &tools_;
    ChangeLog log_;
    std::string why_;
};

// iproute2 and the DHCP clients as root, through the privileged helper.
class HelperConfigurator final : public HostConfigurator {
public:
    HelperConfigurator(const HostTools &tools, int ifindex) : tools_(tools), index_(ifindex) {}

    BackendKind kind() const override { return BackendKind::Helper; }

    bool setStatic(const std::string &ifname, const StaticConfig &c) override {
        HelperRequest r = request(HelperRequest::Kind::Static, ifname);
        r.config = c;
        return tools_.elevation->request(r) == HelperReply::Done;
    }

    bool setDhcp(const std::string &ifname) override {
        return tools_.elevation->request(request(HelperRequest::Kind::Dhcp, ifname)) ==
               HelperReply::Done;
    }

    bool canRenew() const override {
        return !tools_.dhclient.empty() ||
               (!tools_.busybox.empty() && !tools_.udhcpcScript.empty());
    }

    RenewOutcome renew(const std::string &ifname, milliseconds limit) override {
        HelperRequest r = request(HelperRequest::Kind::Renew, ifname);
        r.leaseWait = limit;
        switch (tools_.elevation->request(r)) {
        case HelperReply::Done:
            return RenewOutcome::Done;
        case HelperReply::TimedOut:
            return RenewOutcome::TimedOut;
        case HelperReply::Failed:
        case HelperReply::Refused:
            break;
        }
        return RenewOutcome::Failed;
    }

private:
    HelperRequest request(HelperRequest::Kind kind, const std::string &ifname) const {
        HelperRequest r;
        r.kind = kind;
        r.ifname = ifname;
        r.index = index_;
        return r;
    }

    const HostTools &tools_;
    int index_;
};

class IpRouteConfigurator final : public HostConfigurator {
public:
    IpRouteConfigurator(ProgramRunner &runner, const HostTools &tools)
        : runner_(runner), tools_(tools) {}

    BackendKind kind() const override { return BackendKind::IpRoute; }

    bool setStatic(const std::string &ifname, const StaticConfig &c) override {
        if (!staticValuesUsable(c)) {
            return false;
        }
        // A DHCP client left running would put its lease back at the next renewal.
        stopDhcpClients(ifname);
        std::string cidr = c.address + "/" + std::to_string(prefixLength(c.mask));
        if (!ip({"-4", "addr", "flush", "dev", ifname}) ||
            !ip({"addr", "add", cidr, "dev", ifname}) ||
            !ip({"link", "set", "dev", ifname, "up"})) {
            return false;
        }
        if (!c.gateway.empty() &&
            !ip({"route", "replace", "default", "via", c.gateway, "dev", ifname})) {
            return false;
        }
        return c.dns.empty() || setDns(ifname, c.dns);
    }

    bool setDhcp(const std::string &ifname) override {
        return ip({"-4", "addr", "flush", "dev", ifname}) &&
               ip({"link", "set", "dev", ifname, "up"});
    }

    bool canRenew() const override {
        return !tools_.dhclient.empty() ||
               (!tools_.busybox.empty() && !tools_.udhcpcScript.empty());
    }

    RenewOutcome renew(const std::string &ifname, milliseconds limit) override {
        if (!tools_.dhclient.empty()) {
            std::vector<std::string> files = dhclientFiles(ifname);
            // The release also ends a dhclient left running for this adapter,
            // signalling whatever its pid file names.
            if (dropStalePidFile(files[1], "dhclient")) {
                run(withArgs({tools_.dhclient, "-r"}, files, ifname), tools_.commandLimit);
            }
            RunResult r = run(withArgs({tools_.dhclient, "-1"}, files, ifname), limit);
            if (r.succeeded()) {
                return RenewOutcome::Done;
            }
            if (r.outcome == RunResult::Outcome::TimedOut ||
                (r.outcome == RunResult::Outcome::Exited && r.exitCode == kDhclientNoLease)) {
                return RenewOutcome::TimedOut;
            }
            return RenewOutcome::Failed;
        }
        if (!tools_.busybox.empty() && !tools_.udhcpcScript.empty()) {
            stopDhcpClients(ifname);
            // -n: give up instead of going to the background without a lease.
            RunResult r = run({tools_.busybox, "udhcpc", "-i", ifname, "-n", "-q", "-t", "1000",
                               "-T", "1", "-s", tools_.udhcpcScript, "-p", udhcpcPidFile(ifname)},
                              limit);
            if (r.succeeded()) {
                return RenewOutcome::Done;
            }
            if (r.outcome == RunResult::Outcome::TimedOut ||
                r.outcome == RunResult::Outcome::Exited) {
                return RenewOutcome::TimedOut;
            }
        }
        return RenewOutcome::Failed;
    }

private:
    RunResult run(const std::vector<std::string> &argv, milliseconds limit) {
        return runner_.run(argv, limit);
    }

    bool ip(std::vector<std::string> args) {
        args.insert(args.begin(), tools_.ip);
        return run(std::move(args), tools_.commandLimit).succeeded();
    }

    // The per-interface files follow the system's own ifupdown naming, so a
    // release here also ends the client the system started for the adapter.
    std::vector<std::string> dhclientFiles(const std::string &ifname) const {
        return {"-pf", tools_.dhclientPidDir + "/dhclient." + ifname + ".pid", "-lf",
                tools_.dhclientLeaseDir + "/dhclient." + ifname + ".leases"};
    }

    static std::vector<std::string> withArgs(std::vector<std::string> head,
                                             const std::vector<std::string> &files,
                                             const std::string &ifname) {
        head.insert(head.end(), files.begin(), files.end());
        head.push_back(ifname);
        return head;
    }

    std::string udhcpcPidFile(const std::string &ifname) const {
        return tools_.dhclientPidDir + "/udhcpc." + ifname + ".pid";
    }

    void stopDhcpClients(const std::string &ifname) {
        std::vector<std::string> files = dhclientFiles(ifname);
        if (!tools_.dhclient.empty() && pidFileClient(files[1], "dhclient", tools_.procRoot) > 0) {
            // -x stops the client without giving the lease back first.
            run(withArgs({tools_.dhclient, "-x"}, files, ifname), tools_.commandLimit);
        }
        // As root a stale pid would be any process of the machine.
        const pid_t pid = pidFileClient(udhcpcPidFile(ifname), "udhcpc", tools_.procRoot);
        if (pid > 1) {
            ::kill(pid, SIGTERM);
        }
    }

    // dhclient signals whatever its pid file names. A file that names a live
    // process other than the client goes first; false when it cannot, and
    // the client must then not be asked to stop anything.
    bool dropStalePidFile(const std::string &pidFile, const std::string &program) {
        const pid_t named = std::atoi(readFile(pidFile).c_str());
        if (named <= 0 || !fileExists(tools_.procRoot + "/" + std::to_string(named)) ||
            pidFileClient(pidFile, program, tools_.procRoot) > 0) {
            return true;
        }
        return ::unlink(pidFile.c_str()) == 0;
    }

    bool setDns(const std::string &ifname, const std::string &server) {
        // With systemd-resolved the stub file is what resolv.conf points at, and
        // the server belongs to the link, not to the file.
        if (!tools_.resolvectl.empty() && fileExists(tools_.resolvedStub)) {
            char target[4096];
            ssize_t n = ::readlink(tools_.resolvConf.c_str(), target, sizeof target - 1);
            if (n > 0 && std::string(target, static_cast<std::size_t>(n)).find("systemd/resolve") !=
                             std::string::npos) {
                return run({tools_.resolvectl, "dns", ifname, server}, tools_.commandLimit)
                    .succeeded();
            }
        }
        return writeFileInPlace(tools_.resolvConf,
                                resolvConfWithServer(readFile(tools_.resolvConf), server));
    }

    ProgramRunner &runner_;
    const HostTools &tools_;
};

std::vector<std::string> commandLine(const std::string &path) {
    std::vector<std::string> args;
    std::string text = readFile(path);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\0', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        args.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return args;
}

std::string baseName(const std::string &path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

pid_t pidFileClient(const std::string &pidFile, const std::string &program,
                    const std::string &procRoot) {
    const std::string text = readFile(pidFile);
    char *end = nullptr;
    const long pid = std::strtol(text.c_str(), &end, 10);
    if (pid <= 1 || end == text.c_str() || pid > 0x3FFFFFFF) {
        return 0;
    }
    const std::vector<std::string> args =
        commandLine(procRoot + "/" + std::to_string(pid) + "/cmdline");
    // The program itself, or a multi-call binary (busybox) running it.
    bool runsProgram = false;
    for (std::size_t i = 0; i < args.size() && i < 2; ++i) {
        runsProgram = runsProgram || baseName(args[i]) == program;
    }
    bool namesFile = false;
    for (const std::string &arg : args) {
        namesFile = namesFile || arg == pidFile ||
                    (arg.size() > pidFile.size() && arg.ends_with(pidFile) &&
                     arg[arg.size() - pidFile.size() - 1] == '=');
    }
    return runsProgram && namesFile ? static_cast<pid_t>(pid) : 0;
}

int prefixLength(const std::string &mask) {
    in_addr a{};
    if (::inet_pton(AF_INET, mask.c_str(), &a) != 1) {
        return -1;
    }
    uint32_t m = ntohl(a.s_addr);
    int prefix = 0;
    while (prefix < 32 && (m & (0x80000000U >> prefix)) != 0) {
        ++prefix;
    }
    uint32_t expected = prefix == 0 ? 0 : ~((prefix == 32 ? 0U : (0xFFFFFFFFU >> prefix)));
    return m == expected ? prefix : -1;
}

std::string resolvConfWithServer(const std::string &current, const std::string &server) {
    std::istringstream in(current);
    std::string out = "nameserver " + server + "\n";
    std::string line;
    while (std::getline(in, line)) {
        std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 10, "nameserver") == 0) {
            continue;
        }
        out += line + "\n";
    }
    return out;
}

HostTools systemHostTools() {
    HostTools t;
    // As root these run with every right; as the desktop user nmcli does, and
    // the rest goes through the helper, which looks them up the same way.
    t.nmcli = process::findSystemProgram("nmcli");
    t.ip = process::findSystemProgram("ip");
    t.dhclient = process::findSystemProgram("dhclient");
    t.busybox = process::findSystemProgram("busybox");
    for (const char *script : {"/usr/share/udhcpc/default.script", "/etc/udhcpc/default.script"}) {
        if (fileExists(script)) {
            t.udhcpcScript = script;
            break;
        }
    }
    t.resolvectl = process::findSystemProgram("resolvectl");
    if (::geteuid() != 0) {
        t.elevation = &sharedElevation();
        if (const passwd *pw = ::getpwuid(::geteuid())) {
            t.user = pw->pw_name;
        }
    }
    return t;
}

namespace {

struct DeviceState {
    bool managed = false;
    int state = 0;
    std::string type;
};

// What NetworkManager says of the device; unmanaged when it is not running,
// does not answer or does not know the device.
DeviceState deviceState(ProgramRunner &runner, const HostTools &tools, const std::string &ifname) {
    DeviceState d;
    if (tools.nmcli.empty() || !isInterfaceName(ifname)) {
        return d;
    }
    const RunResult r = runner.run(
        {tools.nmcli, "-t", "-f", "GENERAL.STATE,GENERAL.TYPE", "device", "show", ifname},
        kProbeLimit);
    if (!r.succeeded()) {
        return d;
    }
    // "GENERAL.STATE:100 (connected)" and "GENERAL.TYPE:ethernet".
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("GENERAL.STATE:")) {
            d.state = std::atoi(line.c_str() + 14);
        } else if (line.starts_with("GENERAL.TYPE:")) {
            d.type = line.substr(13);
        }
    }
    d.managed = d.state != 0 && d.state != kNmDeviceUnmanaged;
    return d;
}

int indexOf(const std::string &ifname, int ifindex) {
    return ifindex > 0 ? ifindex : static_cast<int>(::if_nametoindex(ifname.c_str()));
}

bool elevatedLink(const HostTools &tools, const std::string &ifname, int ifindex, bool up) {
    HelperRequest r;
    r.kind = up ? HelperRequest::Kind::LinkUp : HelperRequest::Kind::LinkDown;
    r.ifname = ifname;
    r.index = indexOf(ifname, ifindex);
    if (tools.elevation == nullptr) {
        return isInterfaceName(ifname) && setLinkUp(ifname, up) == 0;
    }
    return tools.elevation->request(r) == HelperReply::Done;
}

bool undo(ProgramRunner &runner, const HostTools &tools, const NetworkChange &c) {
    auto nmcli = [&](std::vector<std::string> args, milliseconds limit) {
        args.insert(args.begin(), tools.nmcli);
        return runner.run(args, limit);
    };
    // Asked for, not waited for: the wizard may be ending on its window's
    // thread, and whether the user's network comes up is NetworkManager's
    // business from here on.
    auto activateLater = [&](const std::string &uuid, const std::string &ifname) {
        nmcli({"--wait", "0", "connection", "up", uuid, "ifname", ifname}, tools.commandLimit);
    };
    switch (c.kind) {
    case NetworkChange::Kind::Profile: {
        if (tools.nmcli.empty()) {
            return false;
        }
        const RunResult gone = nmcli({"connection", "delete", c.subject}, tools.commandLimit);
        // 10: no such profile (any more), which is what we want.
        if (!gone.succeeded() &&
            !(gone.outcome == RunResult::Outcome::Exited && gone.exitCode == kNmcliNoSuchThing)) {
            return false;
        }
        if (!c.previous.empty()) {
            // The user's profile may be gone meanwhile; nothing of ours is left either way.
            activateLater(c.previous, c.ifname);
        }
        return true;
    }
    case NetworkChange::Kind::Wifi:
        if (tools.nmcli.empty()) {
            return false;
        }
        activateLater(c.subject, c.ifname);
        return true;
    case NetworkChange::Kind::Link:
        return elevatedLink(tools, c.ifname, std::atoi(c.subject.c_str()), true);
    }
    return false;
}

} // namespace

std::unique_ptr<HostConfigurator> makeIpRouteConfigurator(ProgramRunner &runner,
                                                          const HostTools &tools) {
    return std::make_unique<IpRouteConfigurator>(runner, tools);
}

std::unique_ptr<HostConfigurator> chooseElevatedConfigurator(ProgramRunner &runner,
                                                             const HostTools &tools,
                                                             const std::string &ifname,
                                                             int ifindex) {
    if (tools.ip.empty()) {
        return nullptr;
    }
    if (tools.elevation != nullptr) {
        return std::make_unique<HelperConfigurator>(tools, indexOf(ifname, ifindex));
    }
    return makeIpRouteConfigurator(runner, tools);
}

std::unique_ptr<HostConfigurator> chooseConfigurator(ProgramRunner &runner, const HostTools &tools,
                                                     const std::string &ifname, int ifindex) {
    const DeviceState device = deviceState(runner, tools, ifname);
    // Our profile is a wired one; a wireless device keeps to the other back end.
    if (device.managed && device.type == "ethernet") {
        return std::make_unique<NetworkManagerConfigurator>(runner, tools);
    }
    return chooseElevatedConfigurator(runner, tools, ifname, ifindex);
}

bool restoreNetworkChanges(ProgramRunner &runner, const HostTools &tools) {
    ChangeLog log(tools.changeLog);
    bool all = true;
    for (const NetworkChange &c : log.entries()) {
        if (undo(runner, tools, c)) {
            log.remove(c.kind, c.ifname);
        } else {
            all = false;
        }
    }
    return all;
}

bool switchWireless(ProgramRunner &runner, const HostTools &tools, const std::string &ifname,
                    int ifindex, bool on) {
    if (!isInterfaceName(ifname)) {
        return false;
    }
    ChangeLog log(tools.changeLog);
    if (on) {
        bool ok = true;
        for (auto kind : {NetworkChange::Kind::Wifi, NetworkChange::Kind::Link}) {
            if (auto c = log.find(kind, ifname)) {
                const bool undone = undo(runner, tools, *c);
                ok = ok && undone;
                if (undone) {
                    log.remove(kind, ifname);
                }
            }
        }
        return ok;
    }
    const DeviceState device = deviceState(runner, tools, ifname);
    if (device.managed) {
        if (device.state != kNmDeviceConnected) {
            return true; // out of the way already; nothing to bring back
        }
        const RunResult r = runner.run(
            {tools.nmcli, "-g", "GENERAL.CON-UUID", "device", "show", ifname}, kProbeLimit);
        std::string uuid = r.output.substr(0, r.output.find('\n'));
        if (!r.succeeded() || !isUuid(uuid) ||
            !log.add({NetworkChange::Kind::Wifi, ifname, uuid, {}, {}})) {
            return false;
        }
        if (runner.run({tools.nmcli, "device", "disconnect", ifname}, tools.commandLimit)
                .succeeded()) {
            return true;
        }
        log.remove(NetworkChange::Kind::Wifi, ifname);
        return false;
    }
    const int up = linkIsUp(ifname);
    if (up != 1) {
        return up == 0;
    }
    const int index = indexOf(ifname, ifindex);
    if (!log.add({NetworkChange::Kind::Link, ifname, std::to_string(index), {}, {}})) {
        return false;
    }
    if (elevatedLink(tools, ifname, index, false)) {
        return true;
    }
    log.remove(NetworkChange::Kind::Link, ifname);
    return false;
}

} // namespace orvane::net
