#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "orvane/process/process.h"
#include "spawn.h"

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

} // namespace

std::string findPkexec() {
    // Never /usr/local: elevation trusts only what the system's packages installed.
    for (const char *candidate : {"/usr/bin/pkexec", "/bin/pkexec"}) {
        if (isExecutable(candidate)) {
            return candidate;
        }
    }
    return {};
}

StartResult startDetached(const std::string &program, const std::vector<std::string> &args,
                          const StartOptions &options) {
    StartResult result;
    std::vector<std::string> words;
    if (options.elevate && geteuid() != 0) {
        std::string pkexec = findPkexec();
        if (pkexec.empty()) {
            result.error = ENOENT;
            return result;
        }
        // pkexec wants an absolute path and drops the caller's folder.
        words.push_back(pkexec);
        words.push_back(absolutePath(program));
    } else {
        words.push_back(program);
    }
    words.insert(words.end(), args.begin(), args.end());
    const detail::ArgumentVector argv(std::move(words));
    detail::ChildSetup setup;
    setup.newSession = true;

    // Two pipes, because the middle process and the program write at their own
    // pace: the program's id comes through one, a failed exec's errno through
    // the other (closed unwritten by a successful exec).
    int report[2];
    int idPipe[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    if (pipe2(idPipe, O_CLOEXEC) != 0) {
        result.error = errno;
        close(report[0]);
        close(report[1]);
        return result;
    }
    // The program runs as a grandchild whose parent ends at once, so init
    // adopts it and it never stays behind as our zombie.
    pid_t middle = fork();
    if (middle < 0) {
        result.error = errno;
        close(report[0]);
        close(report[1]);
        close(idPipe[0]);
        close(idPipe[1]);
        return result;
    }
    if (middle == 0) {
        close(report[0]);
        close(idPipe[0]);
        pid_t child = fork();
        if (child == 0) {
            detail::execChild(argv, setup, report[1]);
        }
        // The program's id, or the failed fork as a negative errno.
        int word = child > 0 ? child : -errno;
        detail::writeAll(idPipe[1], &word, sizeof word);
        _exit(0);
    }
    close(report[1]);
    close(idPipe[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int word = 0;
    if (!detail::readAll(idPipe[0], &word, sizeof word)) {
        result.error = ECHILD;
    } else if (word < 0) {
        result.error = -word;
    } else if (int execError = detail::readExecReport(report[0]); execError != 0) {
        result.error = execError;
    } else {
        result.started = true;
        result.pid = word;
    }
    close(idPipe[0]);
    close(report[0]);
    return result;
}

} // namespace orvane::process
