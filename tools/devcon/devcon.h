// The device console tool's logic, apart from main() so tests can reach it.
#ifndef ORVANE_DEVCON_H
#define ORVANE_DEVCON_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devcon {

enum ExitCode {
    kDone = 0,
    kUsage = 1,
    kNoSuchDevice = 2,
    kSwitchFailed = 3,
};

struct Command {
    bool enable = false;
    std::string id; // as given after "@", quotes removed
};

// Accepts `disable @"<id>"` and `enable @"<id>"`, the id either in one
// argument with the verb or in the next; the quotes are optional.
std::optional<Command> parseCommand(const std::vector<std::string> &args);

// The interface an id names: a plain interface name, or a sysfs path of the
// interface (/sys/devices/.../net/<name>) or of the device that carries it.
// sysRoot lets tests stand in a fake /sys. Empty when nothing matches.
std::string interfaceForId(const std::string &id, const std::string &sysRoot = "/sys");

// Sets the interface's link up or down in the current network namespace;
// 0 or the errno of the failure.
int setLink(const std::string &interfaceName, bool up);

int run(const std::vector<std::string> &args);

} // namespace devcon

#endif
