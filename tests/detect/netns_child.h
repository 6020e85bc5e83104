// Runs part of a test in a child with network and mount namespaces of its own,
// /sys mounted afresh so that it shows this namespace's interfaces, and a veth
// pair v0/v1 with both ends up: links to switch that nothing else can see.
#ifndef ORVANE_TESTS_DETECT_NETNS_CHILD_H
#define ORVANE_TESTS_DETECT_NETNS_CHILD_H

#include <cstdio>
#include <functional>
#include <net/if.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace detect_test {

inline constexpr int kSetupFailed = 200;

// Runs a program with an argument vector and returns its exit code, or -1.
inline int runProgram(const std::vector<std::string> &args) {
    std::vector<char *> argv;
    std::vector<std::string> copy = args;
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
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// 1 up, 0 down, -1 no such interface.
inline int linkUp(const char *name) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq req{};
    std::snprintf(req.ifr_name, sizeof req.ifr_name, "%s", name);
    int state = ioctl(fd, SIOCGIFFLAGS, &req) == 0 ? ((req.ifr_flags & IFF_UP) != 0) : -1;
    close(fd);
    return state;
}

inline int inVethNamespace(const std::function<int()> &body) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0 ||
            runProgram({"ip", "link", "add", "v0", "type", "veth", "peer", "name", "v1"}) != 0 ||
            runProgram({"ip", "link", "set", "v0", "up"}) != 0 ||
            runProgram({"ip", "link", "set", "v1", "up"}) != 0) {
            _exit(kSetupFailed);
        }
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

} // namespace detect_test

#endif
