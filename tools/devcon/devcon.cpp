/*
 * Command-line tool that switches a network interface's link on or off. run turns the arguments
 * into a Command with enable or disable and a device id, then interfaceForId resolves that id to
 * an interface name, then setLink switches it through orvane::net::setLinkUp. The id is either a
 * plain interface name or a sysfs device path. Names are checked by plausibleName both when
 * resolved and before switching. Each stage that fails prints to stderr and returns its own exit
 * code.
 */
#include "devcon.h"

#include "orvane/net/link.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <net/if.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devcon {

namespace {

// Only a matching pair of quotes is removed, so "\"eth0" with a single leading quote comes back
// unchanged.
std::string_view stripQuotes(std::string_view id) {
    if (id.size() >= 2 && id.front() == '"' && id.back() == '"') {
        return id.substr(1, id.size() - 2);
    }
    return id;
}

bool isDirectory(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name the kernel would accept for an interface: it must fit ifr_name and
// must not walk out of the sysfs folder it is looked up in.
bool plausibleName(std::string_view name) {
    // The name must be shorter than IFNAMSIZ because that size counts the terminating NUL; with
    // IFNAMSIZ 16 at most 15 characters pass.
    return !name.empty() && name.size() < IFNAMSIZ && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos;
}

// The one interface below a device's net/ folder, or empty when none or several.
std::string onlyInterfaceIn(const std::string &netDir) {
    // A folder that cannot be opened, for example a device without a net/ folder, gives an empty
    // name.
    DIR *dir = opendir(netDir.c_str());
    if (dir == nullptr) {
        return {};
    }
    std::string found;
    int count = 0;
    while (dirent *entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        found = name;
        ++count;
    }
    closedir(dir);
    // With two interfaces below one device nothing is chosen, so the caller reports no matching
    // device rather than switching one of them.
    return count == 1 ? found : std::string{};
}

} // namespace

// Each argument is split at spaces, but a word that starts with '@' is kept whole with its spaces.
// So the single argument `enable @"my nic"` gives the two words enable and @"my nic".
std::optional<Command> parseCommand(const std::vector<std::string> &args) {
    std::vector<std::string_view> words;
    for (const std::string &arg : args) {
        std::string_view rest = arg;
        // A caller may hand the whole parameter text as one argument.
        while (!rest.empty()) {
            size_t space = rest.find(' ');
            if (space == std::string_view::npos || rest.front() == '@') {
                words.push_back(rest);
                break;
            }
            // Runs of spaces would give empty words; skipping them keeps `enable  @eth0` at
            // exactly two words.
            if (space > 0) {
                words.push_back(rest.substr(0, space));
            }
            rest = rest.substr(space + 1);
        }
    }
    if (words.size() != 2 || !words[1].starts_with("@")) {
        return std::nullopt;
    }
    Command command;
    if (words[0] == "enable") {
        command.enable = true;
    } else if (words[0] != "disable") {
        return std::nullopt;
    }
    // The '@' is dropped before the quotes, so @"" leaves an empty id and is refused below.
    command.id = std::string(stripQuotes(words[1].substr(1)));
    if (command.id.empty()) {
        return std::nullopt;
    }
    return command;
}

std::string interfaceForId(const std::string &id, const std::string &sysRoot) {
    if (id.empty()) {
        return {};
    }
    // A plain name is accepted without checking that the interface exists; setLink reports ENODEV
    // later if it does not.
    if (id.front() != '/') {
        return plausibleName(id) ? id : std::string{};
    }
    // A path from a record may have been taken with or without the /sys prefix.
    std::string path = id;
    if (!path.starts_with("/sys/")) {
        path = "/sys" + path;
    }
    // substr(4) drops "/sys", so /devices/x and /sys/devices/x both become sysRoot + "/devices/x".
    path = sysRoot + path.substr(4);
    // Trailing slashes would make rfind find an empty last component; the size check keeps a lone
    // "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    if (!isDirectory(path)) {
        return {};
    }
    size_t slash = path.rfind('/');
    std::string parent = path.substr(0, slash);
    std::string last = path.substr(slash + 1);
    // A path that already names an interface folder, such as .../net/eth0, yields its last
    // component directly.
    if (parent.ends_with("/net") && plausibleName(last)) {
        return last;
    }
    std::string name = onlyInterfaceIn(path + "/net");
    return plausibleName(name) ? name : std::string{};
}

int setLink(const std::string &interfaceName, bool up) {
    // A bad name yields EINVAL without touching the system; otherwise the errno-style result of
    // setLinkUp is returned, which run treats as success only when it is 0.
    return plausibleName(interfaceName) ? orvane::net::setLinkUp(interfaceName, up) : EINVAL;
}

int run(const std::vector<std::string> &args) {
    std::optional<Command> command = parseCommand(args);
    if (!command) {
        std::fprintf(stderr, "usage: devcon disable @\"<device>\"\n"
                             "       devcon enable @\"<device>\"\n"
                             "<device>: an interface name or its sysfs path\n");
        return kUsage;
    }
    std::string name = interfaceForId(command->id);
    if (name.empty()) {
        std::fprintf(stderr, "%s: no matching network device\n", command->id.c_str());
        return kNoSuchDevice;
    }
    int error = setLink(name, command->enable);
    if (error != 0) {
        std::fprintf(stderr, "%s: cannot %s: %s\n", name.c_str(),
                     command->enable ? "enable" : "disable", std::strerror(error));
        // ENODEV maps to the same exit code as a failed lookup; every other error counts as a
        // failed switch.
        return error == ENODEV ? kNoSuchDevice : kSwitchFailed;
    }
    std::printf("%s: %s\n", name.c_str(), command->enable ? "Enabled" : "Disabled");
    return kDone;
}

} // namespace devcon
