// A router in a network namespace of its own, behind a cable whose PC end
// stays in the caller's namespace: the broadcast of a session on that end
// leaves through a real adapter, and the answer comes back through it. The
// caller must already be in a private network namespace (needs root there).
#pragma once

#include "netns.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orvane::tasks::testing {

inline std::string readAll(const std::filesystem::path &file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// A router in a network namespace of its own, at 192.168.2.1 on the far end
// of a cable: routersim, or any other program the test runs there.
class RouterBehindCable {
public:
    ~RouterBehindCable() { stop(); }

    // Makes the cable pcEnd <-> routerEnd, gives pcEnd the address, moves
    // routerEnd into a new namespace and runs `body` there once the end is up.
    bool start(const std::string &pcEnd, const std::string &pcAddress,
               const std::function<void()> &body, bool listens = true) {
        if (!test_support::addVethPair(pcEnd, kRouterEnd) ||
            test_support::runProgram({"ip", "addr", "add", pcAddress + "/24", "dev", pcEnd}) != 0) {
            return false;
        }
        int up[2];
        int go[2];
        if (pipe(up) != 0 || pipe(go) != 0) {
            return false;
        }
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(up[0]);
            close(go[1]);
            char byte = 0;
            if (unshare(CLONE_NEWNET) != 0 || !test_support::setLinkUp("lo") ||
                write(up[1], "u", 1) != 1 || read(go[0], &byte, 1) != 1 ||
                test_support::runProgram(
                    {"ip", "addr", "add", "192.168.2.1/24", "dev", kRouterEnd}) != 0 ||
                test_support::runProgram({"ip", "link", "set", kRouterEnd, "up"}) != 0) {
                _exit(test_support::kSetupFailed);
            }
            body();
            _exit(0);
        }
        close(up[1]);
        close(go[0]);
        char byte = 0;
        const bool moved = pid_ > 0 && read(up[0], &byte, 1) == 1 &&
                           test_support::runProgram({"ip", "link", "set", kRouterEnd, "netns",
                                                     std::to_string(pid_)}) == 0 &&
                           write(go[1], "g", 1) == 1;
        close(up[0]);
        close(go[1]);
        // Ready once something in there listens on the router port.
        return moved &&
               (!listens || waitFor([this] { return listening(); }, std::chrono::seconds(10)));
    }

    bool startRouterSim(const std::string &pcEnd, std::vector<std::string> extra = {}) {
        char folder[] = "/tmp/orvane-tasks-sim-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            return false;
        }
        folder_ = folder;
        std::vector<std::string> args{ROUTERSIM_PATH, "--address", "192.168.2.1", "--state",
                                      (folder_ / "router.state").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const std::string log = (folder_ / "routersim.log").string();
        return start(pcEnd, "192.168.2.100", [args, log] {
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(fd, STDERR_FILENO);
            std::vector<std::string> copy = args;
            std::vector<char *> argv;
            for (std::string &a : copy) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        });
    }

    // The router stops answering (its process is frozen), the cable stays.
    void freeze() {
        if (pid_ > 0) {
            kill(pid_, SIGSTOP);
        }
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
            folder_.clear();
        }
    }

    std::string log() const { return folder_.empty() ? "" : readAll(folder_ / "routersim.log"); }
    // What routersim saved (empty before its first save, and after stop()).
    std::string savedState() const {
        return folder_.empty() ? "" : readAll(folder_ / "router.state");
    }

private:
    static constexpr char kRouterEnd[] = "r0";

    bool listening() const {
        std::ifstream udp("/proc/" + std::to_string(pid_) + "/net/udp");
        std::string line;
        while (std::getline(udp, line)) {
            if (line.find(":0410 ") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    pid_t pid_ = -1;
    std::filesystem::path folder_;
};

} // namespace orvane::tasks::testing
