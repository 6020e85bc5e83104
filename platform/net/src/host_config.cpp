#include "orvane/net/host_config.h"
#include "orvane/process/process.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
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
// dhclient -1 gives up with 2 when no lease came.
constexpr int kDhclientNoLease = 2;
constexpr milliseconds kProbeLimit{5000};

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

class NetworkManagerConfigurator final : public HostConfigurator {
public:
    NetworkManagerConfigurator(ProgramRunner &runner, const HostTools &tools)
        : runner_(runner), tools_(tools) {}

    BackendKind kind() const override { return BackendKind::NetworkManager; }

    bool setStatic(const std::string &ifname, const StaticConfig &c) override {
        if (!staticValuesUsable(c)) {
            return false;
        }
        std::string cidr = c.address + "/" + std::to_string(prefixLength(c.mask));
        return runner_
            .run({tools_.nmcli, "device", "modify", ifname, "ipv4.method", "manual",
                  "ipv4.addresses", cidr, "ipv4.gateway", c.gateway, "ipv4.dns", c.dns},
                 tools_.commandLimit)
            .succeeded();
    }

    bool setDhcp(const std::string &ifname) override {
        return runner_
            .run({tools_.nmcli, "device", "modify", ifname, "ipv4.method", "auto", "ipv4.addresses",
                  "", "ipv4.gateway", "", "ipv4.dns", ""},
                 tools_.commandLimit)
            .succeeded();
    }

    bool canRenew() const override { return true; }

    RenewOutcome renew(const std::string &ifname, milliseconds limit) override {
        std::string seconds = std::to_string((limit.count() + 999) / 1000);
        runner_.run({tools_.nmcli, "--wait", seconds, "device", "disconnect", ifname},
                    tools_.commandLimit);
        // nmcli times itself out; our own limit is the backstop a second later.
        RunResult r = runner_.run({tools_.nmcli, "--wait", seconds, "device", "connect", ifname},
                                  limit + milliseconds(1000));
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

private:
    ProgramRunner &runner_;
    const HostTools &tools_;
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
    RunResult run(std::vector<std::string> argv, milliseconds limit) {
        if (tools_.elevate && !tools_.pkexec.empty()) {
            argv.insert(argv.begin(), tools_.pkexec);
        }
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
    t.nmcli = process::findProgram("nmcli");
    t.ip = process::findProgram("ip");
    t.dhclient = process::findProgram("dhclient");
    t.busybox = process::findProgram("busybox");
    for (const char *script : {"/usr/share/udhcpc/default.script", "/etc/udhcpc/default.script"}) {
        if (fileExists(script)) {
            t.udhcpcScript = script;
            break;
        }
    }
    t.resolvectl = process::findProgram("resolvectl");
    t.pkexec = process::findPkexec(); // system folders only: elevation must not follow PATH
    t.elevate = ::geteuid() != 0;
    return t;
}

std::unique_ptr<HostConfigurator> chooseConfigurator(ProgramRunner &runner, const HostTools &tools,
                                                     const std::string &ifname) {
    if (!tools.nmcli.empty()) {
        RunResult r = runner.run(
            {tools.nmcli, "-t", "-f", "GENERAL.STATE", "device", "show", ifname}, kProbeLimit);
        // "GENERAL.STATE:100 (connected)"; NetworkManager not running or not
        // knowing the device fails the command.
        std::size_t colon = r.output.find(':');
        if (r.succeeded() && colon != std::string::npos &&
            std::atoi(r.output.c_str() + colon + 1) != kNmDeviceUnmanaged) {
            return std::make_unique<NetworkManagerConfigurator>(runner, tools);
        }
    }
    if (!tools.ip.empty()) {
        return std::make_unique<IpRouteConfigurator>(runner, tools);
    }
    return nullptr;
}

} // namespace orvane::net
