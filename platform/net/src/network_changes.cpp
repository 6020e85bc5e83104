/*
 * Keeps a per-user record of network changes in a text file, one line per change, keyed by kind,
 * interface and network namespace. Each ChangeLog call takes an exclusive flock on a sibling
 * '.lock' file, reads every line and filters or edits the list in memory. add and remove then
 * write the whole file back through a temporary file and a rename. Entries from other network
 * namespaces stay in the file but are hidden from entries and find.
 */
#include "orvane/net/network_changes.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::net {
namespace {

const char *kindWord(NetworkChange::Kind kind) {
    switch (kind) {
    case NetworkChange::Kind::Profile:
        return "profile";
    case NetworkChange::Kind::Wifi:
        return "wifi";
    case NetworkChange::Kind::Link:
        return "link";
    }
    return "?";
}

std::optional<NetworkChange::Kind> kindOf(const std::string &word) {
    for (auto kind :
         {NetworkChange::Kind::Profile, NetworkChange::Kind::Wifi, NetworkChange::Kind::Link}) {
        if (word == kindWord(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

// A field of a line: no blank may be in it, an empty one is "-".
std::string field(const std::string &text) {
    return text.empty() ? "-" : text;
}

std::string unfield(const std::string &text) {
    return text == "-" ? std::string{} : text;
}

bool makeFolders(const std::string &file) {
    // Starts past the leading '/' and creates each parent directory with mode 0700, accepting ones
    // that already exist; the last path component itself is not created.
    std::size_t at = 1;
    while ((at = file.find('/', at)) != std::string::npos) {
        const std::string dir = file.substr(0, at);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        ++at;
    }
    return true;
}

std::vector<NetworkChange> readAll(const std::string &path) {
    std::vector<NetworkChange> all;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, ifname, subject, previous, netns;
        // Lines without five blank-separated words, or with an unknown kind, are skipped rather
        // than failing the read.
        if (!(words >> kind >> ifname >> subject >> previous >> netns)) {
            continue;
        }
        if (auto k = kindOf(kind)) {
            all.push_back({*k, ifname, unfield(subject), unfield(previous), netns});
        }
    }
    return all;
}

bool writeAll(const std::string &path, const std::vector<NetworkChange> &all) {
    if (all.empty()) {
        // An empty list removes the file; a file that is already gone counts as success.
        return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    }
    std::string text;
    for (const NetworkChange &c : all) {
        text += std::string(kindWord(c.kind)) + " " + field(c.ifname) + " " + field(c.subject) +
                " " + field(c.previous) + " " + field(c.netns) + "\n";
    }
    // The data goes to path.new, is synced and then renamed over the file, so readers see either
    // the old list or the whole new one; a short write fails the call.
    const std::string temp = path + ".new";
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(temp.c_str(), path.c_str()) == 0;
}

// Holds the lock file's lock for its lifetime.
class Locked {
public:
    explicit Locked(const std::string &path) {
        if (makeFolders(path)) {
            // A lock on the data file itself would not survive writeAll's rename, which puts a new
            // inode at that path, so the lock lives on a separate file.
            fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        }
        // flock is retried only when a signal interrupts it.
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~Locked() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool sameEntry(const NetworkChange &a, NetworkChange::Kind kind, const std::string &ifname,
               const std::string &netns) {
    return a.kind == kind && a.ifname == ifname && a.netns == netns;
}

} // namespace

std::string currentNetns() {
    char target[64];
    const ssize_t n = ::readlink("/proc/self/ns/net", target, sizeof target - 1);
    // The link text identifies this process's network namespace; when it can't be read, 'net:[?]'
    // is used, so all such processes share one set of entries.
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string("net:[?]");
}

std::string defaultChangeLogPath() {
    // Prefers XDG_RUNTIME_DIR, then XDG_STATE_HOME, then HOME/.local/state, and /tmp when HOME is
    // unset; only absolute values are taken.
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        return std::string(runtime) + "/orvane/network-changes";
    }
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/orvane/network-changes";
    }
    const char *home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] == '/' ? home : "/tmp") +
           "/.local/state/orvane/network-changes";
}

ChangeLog::ChangeLog(std::string path)
    : path_(path.empty() ? defaultChangeLogPath() : std::move(path)) {}

std::vector<NetworkChange> ChangeLog::entries() const {
    Locked lock(path_);
    std::vector<NetworkChange> mine;
    const std::string netns = currentNetns();
    for (NetworkChange &c : readAll(path_)) {
        if (c.netns == netns) {
            mine.push_back(std::move(c));
        }
    }
    return mine;
}

std::optional<NetworkChange> ChangeLog::find(NetworkChange::Kind kind,
                                             const std::string &ifname) const {
    for (NetworkChange &c : entries()) {
        if (c.kind == kind && c.ifname == ifname) {
            return c;
        }
    }
    return std::nullopt;
}

bool ChangeLog::add(NetworkChange change) {
    Locked lock(path_);
    if (!lock.held()) {
        return false;
    }
    change.netns = currentNetns();
    std::vector<NetworkChange> all = readAll(path_);
    // Keeps at most one entry per kind, interface and namespace: the old one is dropped and the
    // new one is appended at the end.
    std::erase_if(all, [&](const NetworkChange &c) {
        return sameEntry(c, change.kind, change.ifname, change.netns);
    });
    all.push_back(std::move(change));
    return writeAll(path_, all);
}

bool ChangeLog::remove(NetworkChange::Kind kind, const std::string &ifname) {
    Locked lock(path_);
    if (!lock.held()) {
        return false;
    }
    const std::string netns = currentNetns();
    std::vector<NetworkChange> all = readAll(path_);
    const std::size_t removed = std::erase_if(
        all, [&](const NetworkChange &c) { return sameEntry(c, kind, ifname, netns); });
    // When nothing matched, nothing is written and the call still succeeds.
    return removed == 0 || writeAll(path_, all);
}

} // namespace orvane::net
