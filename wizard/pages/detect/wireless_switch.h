// Switching the PC's wireless adapters off for the run and on again at the
// end: through NetworkManager where it manages them (their connections
// disconnected, no password), else their links taken down as root by the
// privileged helper; or, for callers that ask for it, through the device
// console tool shipped in ./lib.
#ifndef ORVANE_DETECT_WIRELESS_SWITCH_H
#define ORVANE_DETECT_WIRELESS_SWITCH_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "adapter_inventory.h"
#include "orvane/process/process.h"

namespace orvane::detect {

// How long the tool may run for one adapter before it is ended, in seconds.
inline constexpr int kDeviceToolLimitSeconds = 30;

// Starts the device console tool for one adapter and waits for it to end.
class DeviceConsole {
public:
    using Starter = std::function<process::StartResult(
        const std::string &, const std::vector<std::string> &, const process::StartOptions &)>;
    using Waiter = std::function<process::WaitOutcome(std::string_view, int)>;

    // Defaults: the real start and the real wait by process name.
    DeviceConsole(Starter starter = {}, Waiter waiter = {});

    // The tool's path for an architecture word, relative to the current
    // folder: ./lib/devcon_x86_64, ./lib/devcon_aarch64, else ./lib/devcon_x86.
    static std::string toolPath(std::string_view architecture);

    // True when the tool started (it is then waited for, up to the limit).
    bool setDevice(std::string_view architecture, std::string_view deviceId, bool disable) const;

private:
    Starter starter_;
    Waiter waiter_;
};

// Walks the start-up table and switches every wireless entry on or off,
// stopping at the first adapter whose tool cannot be started. 1 or 0.
int switchWirelessAdapters(const AdapterTable &startupTable, bool on, const DeviceConsole &console);

// The same through the system (orvane::net::switchWireless): off takes each
// wireless adapter out of the way and records what it changed; on brings
// back exactly that and leaves alone what was already off. Stops at the
// first adapter that cannot be switched. 1 or 0.
int switchWirelessAdapters(const AdapterTable &startupTable, bool on);

// The id the tool is given for an adapter: its device path, or its interface
// name when the system gave no path.
std::string deviceIdOf(const AdapterRecord &record);

} // namespace orvane::detect

// One adapter through the tool: 1 when the tool started, 0 when it could not.
int DevconSetDevice(const char *architecture, const char *pnpInstanceId, int disable);

#endif
