#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "orvane/process/process.h"

namespace orvane::process {

namespace {

bool isExecutable(const std::string &path) {
    return access(path.c_str(), X_OK) == 0;
}

std::string absolutePath(const std::string &path) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) {
        return path;
    }
    return std::string(cwd) + "/" + path;
}

bool readAll(int fd, void *out, size_t size) {
    auto *bytes = static_cast<char *>(out);
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, bytes + got, size - got);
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
        ssize_t n = write(fd, bytes, size);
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

// Runs in the grandchild, after fork: async-signal-safe calls only.
[[noreturn]] void execDetached(const char *path, char *const argv[], int report, int maxFd) {
    setsid();
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    for (int fd = STDERR_FILENO + 1; fd < maxFd; ++fd) {
        if (fd != report) {
            close(fd);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(path, argv);
    int error = errno;
    writeAll(report, &error, sizeof error);
    _exit(127);
}

} // namespace

std::string findPkexec() {
    for (const char *candidate : {"/usr/bin/pkexec", "/bin/pkexec", "/usr/local/bin/pkexec"}) {
        if (isExecutable(candidate)) {
            return candidate;
        }
    }
    return {};
}

StartResult startDetached(const std::string &program, const std::vector<std::string> &args,
                          const StartOptions &options) {
    StartResult result;
    // Everything the children need is prepared here: after fork only
    // async-signal-safe calls are allowed in a threaded process.
    std::vector<std::string> argvText;
    std::string path = program;
    if (options.elevate && geteuid() != 0) {
        path = findPkexec();
        if (path.empty()) {
            result.error = ENOENT;
            return result;
        }
        // pkexec wants an absolute path and drops the caller's folder.
        argvText.push_back(path);
        argvText.push_back(absolutePath(program));
    } else {
        argvText.push_back(program);
    }
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &arg : argvText) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    long openMax = sysconf(_SC_OPEN_MAX);
    int maxFd = openMax > 0 && openMax < 65536 ? static_cast<int>(openMax) : 65536;

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    pid_t middle = fork();
    if (middle < 0) {
        result.error = errno;
        close(report[0]);
        close(report[1]);
        return result;
    }
    if (middle == 0) {
        close(report[0]);
        pid_t child = fork();
        if (child == 0) {
            execDetached(path.c_str(), argv.data(), report[1], maxFd);
        }
        // The program's id first (or the failed fork as a negative errno),
        // then, only if exec fails, the program's errno.
        int word = child > 0 ? child : -errno;
        writeAll(report[1], &word, sizeof word);
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int word = 0;
    if (!readAll(report[0], &word, sizeof word)) {
        result.error = ECHILD;
    } else if (word < 0) {
        result.error = -word;
    } else {
        int execError = 0;
        if (readAll(report[0], &execError, sizeof execError)) {
            result.error = execError;
        } else {
            result.started = true;
            result.pid = word;
        }
    }
    close(report[0]);
    return result;
}

} // namespace orvane::process
