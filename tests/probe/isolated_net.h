// Runs a piece of a test in a child process with network and mount namespaces
// of its own: only loopback, a private /etc/hosts and a resolv.conf naming a
// local server that is not there. Nothing the child sends can leave the
// machine, and no name resolves beyond the hosts file.
#ifndef ORVANE_TESTS_PROBE_ISOLATED_NET_H
#define ORVANE_TESTS_PROBE_ISOLATED_NET_H

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <net/if.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace probe_test {

// Exit codes the child uses for its own set-up failures, well above any
// result code under test.
inline constexpr int kSetupFailed = 200;

inline bool writeFile(const std::string &path, const std::string &text) {
    FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        return false;
    }
    bool ok = std::fputs(text.c_str(), f) >= 0;
    return std::fclose(f) == 0 && ok;
}

inline bool loopbackUp() {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    ifreq req{};
    std::snprintf(req.ifr_name, sizeof req.ifr_name, "lo");
    bool ok = ioctl(fd, SIOCGIFFLAGS, &req) == 0;
    req.ifr_flags = static_cast<short>(req.ifr_flags | IFF_UP);
    ok = ok && ioctl(fd, SIOCSIFFLAGS, &req) == 0;
    close(fd);
    return ok;
}

inline bool bindOver(const std::string &text, const char *target, const std::string &scratch) {
    return writeFile(scratch, text) &&
           mount(scratch.c_str(), target, nullptr, MS_BIND, nullptr) == 0;
}

// Takes CAP_NET_RAW away, so the probe has to fall back to the datagram socket.
inline bool dropRawSockets() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    data[0].effective &= ~(1u << CAP_NET_RAW);
    data[0].permitted &= ~(1u << CAP_NET_RAW);
    return syscall(SYS_capset, &header, data) == 0;
}

struct NetSetup {
    std::string hosts;       // lines of the private /etc/hosts
    bool ignoreEcho = false; // the kernel leaves echo requests unanswered
};

// Forks; the child isolates itself, applies setup and returns body()'s value
// as its exit code, which the parent returns (or -1 when the child died).
inline int runIsolated(const NetSetup &setup, const std::function<int()> &body) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        char dir[] = "/tmp/orvane-probe-XXXXXX";
        if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !loopbackUp() ||
            mkdtemp(dir) == nullptr ||
            !bindOver("127.0.0.1 localhost\n" + setup.hosts, "/etc/hosts",
                      std::string(dir) + "/hosts") ||
            !bindOver("nameserver 127.0.0.1\noptions timeout:1 attempts:1\n", "/etc/resolv.conf",
                      std::string(dir) + "/resolv.conf") ||
            !writeFile("/proc/sys/net/ipv4/icmp_echo_ignore_all", setup.ignoreEcho ? "1" : "0") ||
            !writeFile("/proc/sys/net/ipv4/ping_group_range", "0 2147483647")) {
            _exit(kSetupFailed);
        }
        // The mounts keep the files alive; the scratch names can go.
        unlink((std::string(dir) + "/hosts").c_str());
        unlink((std::string(dir) + "/resolv.conf").c_str());
        rmdir(dir);
        int code = body();
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace probe_test

#endif
