/*
 * Holds the child-side steps of starting a program and the helpers both sides use. The parent
 * builds an ArgumentVector and a ChildSetup before fork. The child runs execChild, which writes
 * errno to the report pipe only when exec fails. The parent reads that pipe with readExecReport
 * through readAll.
 */
#include "spawn.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace orvane::process::detail {
namespace {

// Without close_range (kernels before 5.9) the descriptors are closed one by one.
void closeRange(unsigned first, unsigned last, int maxFd) {
    // An empty range occurs when report is descriptor 3: keep - 1 is then 2, below the first
    // descriptor to close.
    if (first > last) {
        return;
    }
    if (::close_range(first, last, 0) == 0) {
        return;
    }
    // Stopping at maxFd keeps the range up to ~0U from walking every unsigned number.
    for (unsigned fd = first; fd <= last && fd < static_cast<unsigned>(maxFd); ++fd) {
        ::close(static_cast<int>(fd));
    }
}

} // namespace

int openDescriptorBound() {
    long openMax = ::sysconf(_SC_OPEN_MAX);
    // A negative or larger limit becomes 65536; e.g. 1024 stays 1024, and 1048576 becomes 65536.
    return openMax > 0 && openMax < 65536 ? static_cast<int>(openMax) : 65536;
}

ArgumentVector::ArgumentVector(std::vector<std::string> words) : words_(std::move(words)) {
    // Pointers are taken only once words_ holds its final strings, and the trailing null ends the
    // list as execv requires.
    pointers_.reserve(words_.size() + 1);
    for (std::string &word : words_) {
        pointers_.push_back(word.data());
    }
    pointers_.push_back(nullptr);
}

void execChild(const ArgumentVector &args, const ChildSetup &setup, int report) {
    if (setup.newSession) {
        ::setsid();
    } else {
        ::setpgid(0, 0);
    }
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(setup.stdinFd >= 0 ? setup.stdinFd : null, STDIN_FILENO);
        ::dup2(setup.stdoutFd >= 0 ? setup.stdoutFd : null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
    }
    // A DHCP client or a device tool may stay behind as a daemon; it must not
    // hold our sockets, pipes or lock files open.
    unsigned keep = static_cast<unsigned>(report);
    closeRange(STDERR_FILENO + 1, keep - 1, setup.maxFd);
    closeRange(keep + 1, ~0U, setup.maxFd);
    sigset_t none;
    // exec keeps the signal mask, so signals the parent blocked would otherwise stay blocked in
    // the program.
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(args.path(), args.argv());
    // Reached only when execv failed; errno is saved before writeAll can change it.
    int error = errno;
    writeAll(report, &error, sizeof error);
    ::_exit(127);
}

int readExecReport(int report) {
    int error = 0;
    // A pipe closed with nothing written makes readAll fail, which reads as 0, meaning the exec
    // happened.
    return readAll(report, &error, sizeof error) ? error : 0;
}

bool readAll(int fd, void *out, size_t size) {
    auto *bytes = static_cast<char *>(out);
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, bytes + got, size - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

void writeAll(int fd, const void *data, size_t size) {
    const auto *bytes = static_cast<const char *>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
}

} // namespace orvane::process::detail
