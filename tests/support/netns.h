// Test support for code that touches the network: run part of a test in a
// child with network and mount namespaces of its own, so that whatever it
// sends, broadcasts and DHCP included, cannot leave the machine, and whatever
// it changes (links, addresses, /etc/hosts, resolv.conf, sysctls) is gone when
// the child ends. Plus the small tools such tests keep needing: a program run
// with a deadline, link flags, veth pairs, waiting for a process to go.
//
//     int code = test_support::runIsolated(test_support::vethCable("v0", "v1"), [] {
//         return test_support::linkUp("v0") == 1 ? 0 : 1;
//     });
//
// The child's exit code is the body's value; kSetupFailed means the namespace
// could not be built. Needs root (or a user namespace that grants it).
#ifndef ORVANE_TESTS_SUPPORT_NETNS_H
#define ORVANE_TESTS_SUPPORT_NETNS_H

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <net/if.h>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace test_support {

// The child's exit code for a namespace it could not build, well above any
// result code under test.
inline constexpr int kSetupFailed = 200;

// Runs a program found in PATH with an argument vector, never a shell: its
// exit code, or -1 when it could not start, died of a signal or was still
// running at the limit (it is killed then).
inline int runProgram(const std::vector<std::string> &args,
                      std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    if (args.empty()) {
        return -1;
    }
    std::vector<std::string> copy = args;
    std::vector<char *> argv;
    for (std::string &arg : copy) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) {
        return -1;
    }
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool writeFile(const std::string &path, const std::string &text) {
    FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        return false;
    }
    bool ok = std::fputs(text.c_str(), f) >= 0;
    return std::fclose(f) == 0 && ok;
}

// 1 up, 0 down, -1 no such interface.
inline int linkUp(const std::string &name) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    ifreq req{};
    std::snprintf(req.ifr_name, sizeof req.ifr_name, "%s", name.c_str());
    int state = ioctl(fd, SIOCGIFFLAGS, &req) == 0 ? ((req.ifr_flags & IFF_UP) != 0) : -1;
    close(fd);
    return state;
}

// Sets IFF_UP without a program, for loopback before anything else exists.
inline bool setLinkUp(const std::string &name) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    ifreq req{};
    std::snprintf(req.ifr_name, sizeof req.ifr_name, "%s", name.c_str());
    bool ok = ioctl(fd, SIOCGIFFLAGS, &req) == 0;
    req.ifr_flags = static_cast<short>(req.ifr_flags | IFF_UP);
    ok = ok && ioctl(fd, SIOCSIFFLAGS, &req) == 0;
    close(fd);
    return ok;
}

// A veth pair, both ends up: a cable whose two ends this namespace holds.
inline bool addVethPair(const std::string &a, const std::string &b) {
    return runProgram({"ip", "link", "add", a, "type", "veth", "peer", "name", b}) == 0 &&
           runProgram({"ip", "link", "set", a, "up"}) == 0 &&
           runProgram({"ip", "link", "set", b, "up"}) == 0;
}

// Gone, or a zombie waiting for its parent, within the limit.
inline bool processGone(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pidField, comm, state;
        if (!(stat >> pidField >> comm >> state) || state == "Z") {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct Isolation {
    // Mount a sysfs of the new namespace over /sys, so that /sys/class/net
    // shows its interfaces rather than the machine's.
    bool freshSysfs = false;
    std::vector<std::pair<std::string, std::string>> vethPairs;
    // Lines of a private /etc/hosts after "127.0.0.1 localhost"; none: the machine's.
    std::optional<std::string> hosts;
    // Text of a private /etc/resolv.conf; none: the machine's.
    std::optional<std::string> resolvConf;
    // Files under /proc/sys/net to write, per namespace (path, value).
    std::vector<std::pair<std::string, std::string>> sysctls;
};

// A cable of two interfaces that nothing else can see, as sysfs shows them.
inline Isolation vethCable(const std::string &a = "v0", const std::string &b = "v1") {
    Isolation net;
    net.freshSysfs = true;
    net.vethPairs = {{a, b}};
    return net;
}

namespace detail {

inline bool bindOver(const std::string &text, const char *target, const std::string &scratch) {
    return writeFile(scratch, text) &&
           mount(scratch.c_str(), target, nullptr, MS_BIND, nullptr) == 0;
}

// In the forked child; false when anything could not be set up.
inline bool isolate(const Isolation &net) {
    if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !setLinkUp("lo")) {
        return false;
    }
    if (net.freshSysfs && mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0) {
        return false;
    }
    for (const auto &[a, b] : net.vethPairs) {
        if (!addVethPair(a, b)) {
            return false;
        }
    }
    if (net.hosts || net.resolvConf) {
        char dir[] = "/tmp/orvane-netns-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            return false;
        }
        const std::string hosts = std::string(dir) + "/hosts";
        const std::string resolv = std::string(dir) + "/resolv.conf";
        bool ok =
            (!net.hosts || bindOver("127.0.0.1 localhost\n" + *net.hosts, "/etc/hosts", hosts)) &&
            (!net.resolvConf || bindOver(*net.resolvConf, "/etc/resolv.conf", resolv));
        // The mounts keep the files alive; the scratch names can go.
        unlink(hosts.c_str());
        unlink(resolv.c_str());
        rmdir(dir);
        if (!ok) {
            return false;
        }
    }
    for (const auto &[path, value] : net.sysctls) {
        if (!writeFile(path, value)) {
            return false;
        }
    }
    return true;
}

} // namespace detail

// Forks; the child isolates itself as described, runs body and exits with its
// value, which is returned here (-1 when the child died otherwise).
inline int runIsolated(const Isolation &net, const std::function<int()> &body) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        if (!detail::isolate(net)) {
            _exit(kSetupFailed);
        }
        int code = body();
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace test_support

#endif
