/*
 * Writes timestamped one-line records of pages, tasks, notifications, router calls, host notes and
 * events to a private, rotated log file and, unless switched off, to standard error. A single
 * process-wide Log, guarded by its mutex, holds the file descriptor and the standard-error switch.
 * openSessionLog sets the descriptor and closeSessionLog clears it. Each log routine formats its
 * text and passes it to writeLine, so records written before a file is opened still reach standard
 * error.
 */
#include "session_log.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::tasks {
namespace {

// fd -1 means no file is open; standard error output is on until it is switched off.
struct Log {
    std::mutex mutex;
    int fd = -1;
    bool toStandardError = true;
};

Log &theLog() {
    // Never destroyed: a detached heartbeat may still log while the process ends.
    static Log *log = new Log;
    return *log;
}

// HOME is used only when it is an absolute path; otherwise the password entry's home directory is
// used. An empty result means no home is known.
std::string homeFolder() {
    if (const char *home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd *entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return {};
}

// Every folder it has to make is made private; the log's own folder is made
// private even when it exists, since what it holds describes the user's network.
bool makePrivateFolder(const std::filesystem::path &folder) {
    // The folder is created one path component at a time with mode 0700; a component that already
    // exists is accepted as it is.
    std::filesystem::path partial;
    for (const auto &part : folder) {
        partial /= part;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    // Only a folder that this user owns and that grants any group or other permission is narrowed
    // to 0700.
    if (info.st_uid == getuid() && (info.st_mode & 077) != 0) {
        chmod(folder.c_str(), 0700);
    }
    return true;
}

// 0 names the file itself; n 2 of orvane.log gives orvane.log.2.
std::filesystem::path numbered(const std::filesystem::path &file, int n) {
    return n == 0 ? file : std::filesystem::path(file.string() + "." + std::to_string(n));
}

void writeLine(const char *kind, const char *text) {
    using std::chrono::system_clock;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Milliseconds within the current second, printed after the seconds as .000 to .999.
    const long long millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char line[512];
    int length = std::snprintf(line, sizeof line, "%s.%03lld %s %s\n", stamp, millis, kind, text);
    if (length < 0) {
        return;
    }
    // An overlong line is cut to 511 bytes and its last byte turned into a newline, so each record
    // still ends its line.
    if (static_cast<size_t>(length) >= sizeof line) {
        length = sizeof line - 1;
        line[length - 1] = '\n';
    }
    Log &log = theLog();
    std::lock_guard lock(log.mutex);
    if (log.fd >= 0) {
        // One write per line: lines of several threads never interleave.
        [[maybe_unused]] ssize_t written = write(log.fd, line, static_cast<size_t>(length));
    }
    if (log.toStandardError) {
        std::fwrite(line, 1, static_cast<size_t>(length), stderr);
    }
}

} // namespace

// XDG_STATE_HOME counts only when it is absolute. With neither it nor a home folder, the empty
// path makes openSessionLog fail.
std::filesystem::path defaultSessionLogPath() {
    std::filesystem::path base;
    if (const char *state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        base = state;
    } else if (std::string home = homeFolder(); !home.empty()) {
        base = std::filesystem::path(home) / ".local" / "state";
    } else {
        return {};
    }
    return base / "orvane" / "orvane.log";
}

bool openSessionLog(const std::filesystem::path &file) {
    closeSessionLog();
    if (file.empty() || !makePrivateFolder(file.parent_path())) {
        return false;
    }
    // Shifts the old logs up one number, starting from the highest, so each rename lands on a name
    // that has just been freed. With a kept count of 3, .1 becomes .2 and the file becomes .1, and
    // the previous .2 is overwritten.
    for (int n = kSessionLogsKept - 1; n > 0; --n) {
        std::rename(numbered(file, n - 1).c_str(), numbered(file, n).c_str());
    }
    // The name is free after the rotation; anything that appeared there since
    // (a link planted to redirect the log) is not followed.
    std::remove(file.c_str());
    const int fd =
        open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    // Sets the mode to exactly 0600, whatever bits the umask removed at creation.
    fchmod(fd, 0600);
    Log &log = theLog();
    std::lock_guard lock(log.mutex);
    log.fd = fd;
    return true;
}

void closeSessionLog() {
    Log &log = theLog();
    std::lock_guard lock(log.mutex);
    if (log.fd >= 0) {
        close(log.fd);
        log.fd = -1;
    }
}

void setSessionLogToStandardError(bool on) {
    Log &log = theLog();
    std::lock_guard lock(log.mutex);
    log.toStandardError = on;
}

void logPageEntered(int pageId) {
    char text[32];
    std::snprintf(text, sizeof text, "entered %d", pageId);
    writeLine("page", text);
}

void logTaskStep(LogName task, LogName step) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: %s", task.text(), step.text());
    writeLine("task", text);
}

void logNotification(int message, intptr_t wParam, intptr_t lParam, bool posted) {
    char text[80];
    std::snprintf(text, sizeof text, "%s %d (%" PRIdPTR ", %" PRIdPTR ")",
                  posted ? "posted" : "sent", message, wParam, lParam);
    writeLine("notify", text);
}

void logRouterOperation(LogName operation, int32_t result, int32_t lastError) {
    char text[160];
    // A negative lastError, which attempt passes after a success, leaves the error part out of the
    // line.
    if (lastError >= 0) {
        std::snprintf(text, sizeof text, "%s -> %d, error %d", operation.text(), result, lastError);
    } else {
        std::snprintf(text, sizeof text, "%s -> %d", operation.text(), result);
    }
    writeLine("router", text);
}

void logHostNote(const char *note) {
    if (note == nullptr) {
        return;
    }
    char text[256];
    size_t length = 0;
    // Copies at most 255 characters and drops control characters and DEL, so a note cannot break
    // the line.
    for (const char *c = note; *c != '\0' && length + 1 < sizeof text; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x20 && *c != 0x7f) {
            text[length++] = *c;
        }
    }
    text[length] = '\0';
    writeLine("host", text);
}

void logEvent(LogName what) {
    writeLine("event", what.text());
}

void logEvent(LogName what, long long value) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %lld", what.text(), value);
    writeLine("event", text);
}

void logEvent(LogName what, long long first, long long second) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %lld %lld", what.text(), first, second);
    writeLine("event", text);
}

} // namespace orvane::tasks
