// What this program changed in the system's network set-up and must undo when
// it ends: a connection profile of ours put on an adapter in place of the
// user's, a Wi-Fi device disconnected, a wireless link taken down. Kept in a
// file of the user's (mode 0600), so that the next start undoes what a killed
// run left behind. Each entry names the network namespace it was made in;
// only entries of the current namespace are acted on.
#ifndef ORVANE_NET_NETWORK_CHANGES_H
#define ORVANE_NET_NETWORK_CHANGES_H

#include <optional>
#include <string>
#include <vector>

namespace orvane::net {

struct NetworkChange {
    enum class Kind { Profile, Wifi, Link };
    Kind kind = Kind::Profile;
    std::string ifname;
    // Profile: our profile's UUID; Wifi: the UUID of the connection that was
    // disconnected; Link: the interface index.
    std::string subject;
    // Profile: the UUID of the profile that was active before ours, or empty.
    std::string previous;
    std::string netns; // filled in by ChangeLog::add
};

// The entries of one file. Every read-modify-write holds an advisory lock on
// a lock file beside it, so threads and copies of this code in one process
// (the access library and the wizard link it each) never lose an entry.
class ChangeLog {
public:
    // An empty path is defaultChangeLogPath().
    explicit ChangeLog(std::string path = {});
    const std::string &path() const { return path_; }

    // The entries of the current network namespace.
    std::vector<NetworkChange> entries() const;
    std::optional<NetworkChange> find(NetworkChange::Kind kind, const std::string &ifname) const;
    // Replaces an entry of the same kind and adapter; false when the file
    // cannot be written (the change must then not be made).
    bool add(NetworkChange change);
    bool remove(NetworkChange::Kind kind, const std::string &ifname);

private:
    std::string path_;
};

// $XDG_RUNTIME_DIR/orvane/network-changes (gone with the session, like the
// in-memory profiles it names), else $XDG_STATE_HOME/orvane/, else
// ~/.local/state/orvane/.
std::string defaultChangeLogPath();

// The current network namespace as the kernel names it ("net:[4026531840]").
std::string currentNetns();

} // namespace orvane::net

#endif
