/*
 * Runs one child program over a Unix stream socket pair whose child end is both its standard input
 * and output, while a close-on-exec report pipe tells start whether the exec happened. writeLine
 * sends newline-terminated text, readLine assembles lines from buffer_ under a deadline, and close
 * hangs up and reaps the child. start and the destructor both go through close, so one object
 * holds at most one program at a time.
 */
#include "orvane/process/coprocess.h"

#include "spawn.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::process {
namespace {

constexpr std::size_t kLineLimit = 4096;

} // namespace

Coprocess::~Coprocess() {
    close();
}

bool Coprocess::start(const std::vector<std::string> &argv) {
    // Ending any earlier program first leaves fd_ and pid_ free for the new one.
    close();
    if (argv.empty() || argv[0].empty()) {
        return false;
    }
    const detail::ArgumentVector args(argv);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        return false;
    }
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ::close(pair[0]);
        ::close(pair[1]);
        return false;
    }
    detail::ChildSetup setup;
    setup.stdinFd = pair[1];
    setup.stdoutFd = pair[1];
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pair[0]);
        ::close(report[0]);
        detail::execChild(args, setup, report[1]);
    }
    ::close(pair[1]);
    ::close(report[1]);
    // A successful exec closes the report pipe unwritten, which reads as 0. A failed fork leaves
    // pid negative, and errno is the error.
    const int execError = pid > 0 ? detail::readExecReport(report[0]) : errno;
    ::close(report[0]);
    if (pid < 0 || execError != 0) {
        if (pid > 0) {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        ::close(pair[0]);
        return false;
    }
    fd_ = pair[0];
    pid_ = pid;
    buffer_.clear();
    timedOut_ = false;
    return true;
}

bool Coprocess::writeLine(const std::string &line) {
    if (fd_ < 0) {
        return false;
    }
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return. Partial sends loop
        // until the whole line is out, and a zero count ends with false.
        const ssize_t n = ::send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> Coprocess::readLine(Clock::time_point deadline) {
    timedOut_ = false;
    while (fd_ >= 0) {
        // Lines already buffered come out first, one per call, before the socket is read again.
        const std::size_t newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return line;
        }
        if (buffer_.size() > kLineLimit) {
            return std::nullopt;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut_ = true;
            return std::nullopt;
        }
        pollfd p{fd_, POLLIN, 0};
        // Each poll waits at most a second, and the remaining time is recomputed each round; an
        // interrupted poll just loops.
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (ready <= 0) {
            continue;
        }
        char chunk[512];
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A read of zero is the end of the program's output: no line, and timedOut_ stays false.
        if (got <= 0) {
            return std::nullopt;
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }
    return std::nullopt;
}

void Coprocess::close(std::chrono::milliseconds grace) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (pid_ <= 0) {
        return;
    }
    const auto end = Clock::now() + grace;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        // Checks every 20 ms until the grace ends. An error other than EINTR, such as a child
        // already reaped, also counts as gone.
        if (done == pid_ || (done < 0 && errno != EINTR)) {
            pid_ = -1;
            return;
        }
        if (Clock::now() >= end) {
            break;
        }
        ::poll(nullptr, 0, 20);
    }
    // Our own child, not yet reaped: its id cannot have been reused.
    if (::kill(pid_, SIGKILL) == 0) {
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

} // namespace orvane::process
