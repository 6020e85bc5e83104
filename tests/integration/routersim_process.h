// Runs the emulator (or another of our programs) as a child process for a
// test: its standard error, and optionally its output, go to a file the test
// can read, and every wait has a deadline.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace integration {

class RouterSimProcess {
public:
    explicit RouterSimProcess(std::string logPath, std::string program = ROUTERSIM_PATH,
                              bool captureOutput = false)
        : logPath_(std::move(logPath)), program_(std::move(program)),
          captureOutput_(captureOutput) {}
    RouterSimProcess(const RouterSimProcess &) = delete;
    RouterSimProcess &operator=(const RouterSimProcess &) = delete;
    ~RouterSimProcess() { Stop(); }

    bool Start(const std::vector<std::string> &args) {
        std::vector<std::string> argv{program_};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char *> raw;
        for (std::string &a : argv) {
            raw.push_back(a.data());
        }
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (captureOutput_) {
            posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        }
        const int rc = posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid_ = -1;
        }
        return rc == 0;
    }

    // The exit code once the process has ended within the limit.
    std::optional<int> WaitExit(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    // SIGTERM, then SIGKILL if it does not end in time; the exit code.
    std::optional<int> Stop() {
        if (pid_ <= 0) {
            return std::nullopt;
        }
        kill(pid_, SIGTERM);
        auto code = WaitExit(std::chrono::seconds(5));
        if (!code && pid_ > 0) {
            kill(pid_, SIGKILL);
            code = WaitExit(std::chrono::seconds(5));
        }
        return code;
    }

    std::string Log() const {
        std::ifstream in(logPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string logPath_;
    std::string program_;
    bool captureOutput_;
    pid_t pid_ = -1;
};

} // namespace integration
