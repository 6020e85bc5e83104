#include "orvane/process/program_runner.h"

#include "spawn.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::process {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kOutputLimit = 64 * 1024;
constexpr std::chrono::milliseconds kTermGrace{1000};

constexpr int kStatusUnknown = -1;

int exitCodeOf(int status) {
    if (status == kStatusUnknown) {
        return -1;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return -1;
}

void reap(pid_t pid, int &status) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Waits for pid until the deadline, reading its output meanwhile; true when it ended.
bool waitUntil(pid_t pid, int &outFd, Clock::time_point deadline, std::string &output,
               int &status) {
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return true;
        }
        if (done < 0 && errno != EINTR) {
            // Someone else reaped it (SIGCHLD ignored): ended, but with no
            // exit code to trust, so it never reads as success.
            status = kStatusUnknown;
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // The pipe wakes us for output; the short cap notices an exit without output.
        int slice = static_cast<int>(left.count() < 20 ? left.count() : 20);
        if (outFd >= 0) {
            pollfd p{outFd, POLLIN, 0};
            if (::poll(&p, 1, slice) > 0) {
                char buffer[4096];
                ssize_t got = ::read(outFd, buffer, sizeof buffer);
                if (got > 0 && output.size() < kOutputLimit) {
                    output.append(buffer, static_cast<std::size_t>(got));
                    if (output.size() > kOutputLimit) {
                        output.resize(kOutputLimit);
                    }
                } else if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
                    // End of output (a daemon may keep running without our pipe): stop polling it.
                    ::close(outFd);
                    outFd = -1;
                }
            }
        } else {
            ::poll(nullptr, 0, slice);
        }
    }
}

void waitForExitUnreaped(pid_t pid, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid) {
            return;
        }
        ::poll(nullptr, 0, 20);
    }
}

class SystemProgramRunner final : public ProgramRunner {
public:
    RunResult run(const std::vector<std::string> &argv, std::chrono::milliseconds limit) override {
        RunResult result;
        if (argv.empty() || argv[0].empty()) {
            return result;
        }
        const detail::ArgumentVector args(argv);
        int outPipe[2];
        if (::pipe2(outPipe, O_CLOEXEC) != 0) {
            return result;
        }
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) {
            ::close(outPipe[0]);
            ::close(outPipe[1]);
            return result;
        }
        // A group of its own, so that a time-out also ends what the program
        // forked meanwhile (dhclient forks before it has a lease).
        detail::ChildSetup setup;
        setup.stdoutFd = outPipe[1];
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(outPipe[0]);
            ::close(report[0]);
            detail::execChild(args, setup, report[1]);
        }
        ::close(outPipe[1]);
        ::close(report[1]);
        int status = 0;
        // Once the report pipe is closed, the child has its group and runs the program.
        int execError = pid > 0 ? detail::readExecReport(report[0]) : errno;
        ::close(report[0]);
        if (pid < 0 || execError != 0) {
            if (pid > 0) {
                reap(pid, status);
            }
            ::close(outPipe[0]);
            return result;
        }

        int outFd = outPipe[0]; // closed by waitUntil at the end of output
        bool ended = waitUntil(pid, outFd, Clock::now() + limit, result.output, status);
        if (!ended) {
            ::kill(-pid, SIGTERM);
            waitForExitUnreaped(pid, Clock::now() + kTermGrace);
            // The leader is not reaped yet, so its group id cannot have been
            // reused: whatever is left of the group goes now.
            ::kill(-pid, SIGKILL);
            reap(pid, status);
            result.outcome = RunResult::Outcome::TimedOut;
        } else {
            // Whatever is still buffered in the pipe belongs to the answer.
            if (outFd >= 0) {
                int flags = fcntl(outFd, F_GETFL);
                fcntl(outFd, F_SETFL, flags | O_NONBLOCK);
                char buffer[4096];
                ssize_t got;
                while (result.output.size() < kOutputLimit &&
                       (got = ::read(outFd, buffer, sizeof buffer)) > 0) {
                    result.output.append(buffer, static_cast<std::size_t>(got));
                }
                if (result.output.size() > kOutputLimit) {
                    result.output.resize(kOutputLimit);
                }
            }
            result.outcome = RunResult::Outcome::Exited;
            result.exitCode = exitCodeOf(status);
        }
        if (outFd >= 0) {
            ::close(outFd);
        }
        return result;
    }
};

bool isExecutable(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::unique_ptr<ProgramRunner> makeSystemProgramRunner() {
    return std::make_unique<SystemProgramRunner>();
}

namespace {

std::string findIn(const std::string &name, const std::string &dirs) {
    if (name.empty() || name.find('/') != std::string::npos) {
        return {};
    }
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/') {
            std::string candidate = dir + "/" + name;
            if (isExecutable(candidate)) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return {};
}

} // namespace

std::string findProgram(const std::string &name) {
    std::string dirs;
    if (const char *path = std::getenv("PATH")) {
        dirs = path;
    }
    return findIn(name, dirs + ":/usr/local/sbin:/usr/sbin:/sbin:/usr/local/bin:/usr/bin:/bin");
}

std::string findSystemProgram(const std::string &name) {
    return findIn(name, "/usr/sbin:/usr/bin:/sbin:/bin");
}

} // namespace orvane::process
