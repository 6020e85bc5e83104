/*
 * Switches the wireless entries of an adapter table on or off, either by running the device
 * console tool once per adapter or through the system's wireless switching. DeviceConsole builds
 * the tool path, starts the tool elevated through a replaceable starter, and then waits on the
 * tool's process name through a replaceable waiter. Both switchWirelessAdapters overloads clamp
 * the table count and return 0 at the first adapter that cannot be handled. DevconSetDevice wraps
 * one tool call for C-style callers.
 */
#include "wireless_switch.h"

#include <algorithm>
#include <cstring>

#include "orvane/net/host_config.h"
#include "orvane/process/program_runner.h"

namespace orvane::detect {

namespace {

constexpr std::string_view kToolFolder = "./lib/";
constexpr std::string_view kToolBaseName = "devcon_";
constexpr std::string_view kFallbackArchitecture = "x86";

// A name field may fill its buffer with no terminator, so the length is capped at the field size.
std::string_view fieldText(const char *field, size_t size) {
    return std::string_view(field, strnlen(field, size));
}

} // namespace

DeviceConsole::DeviceConsole(Starter starter, Waiter waiter)
    : starter_(std::move(starter)), waiter_(std::move(waiter)) {
    if (!starter_) {
        starter_ = [](const std::string &program, const std::vector<std::string> &args,
                      const process::StartOptions &options) {
            return process::startDetached(program, args, options);
        };
    }
    if (!waiter_) {
        waiter_ = [](std::string_view name, int limitSeconds) {
            return process::waitForProcessEnd(name, limitSeconds);
        };
    }
}

// Any word besides the two listed, an empty one included, selects the x86 tool; for example, "arm"
// gives ./lib/devcon_x86.
std::string DeviceConsole::toolPath(std::string_view architecture) {
    std::string_view word = architecture == "x86_64" || architecture == "aarch64"
                                ? architecture
                                : kFallbackArchitecture;
    return std::string(kToolFolder) + std::string(kToolBaseName) + std::string(word);
}

bool DeviceConsole::setDevice(std::string_view architecture, std::string_view deviceId,
                              bool disable) const {
    std::string program = toolPath(architecture);
    std::vector<std::string> args = {disable ? "disable" : "enable",
                                     "@\"" + std::string(deviceId) + "\""};
    process::StartOptions options;
    options.elevate = true;
    // Only a failure to start counts, and the waiter's outcome is ignored. The name waited on is
    // the path without ./lib/, for example devcon_x86_64.
    if (!starter_(program, args, options).started) {
        return false;
    }
    // The tool's outcome is not reported back; what matters is that it has
    // finished (or been ended) before the next adapter or the next page.
    waiter_(program.substr(kToolFolder.size()), kDeviceToolLimitSeconds);
    return true;
}

// An empty device path falls back to the adapter name; if both are empty, the tool gets an empty
// id.
std::string deviceIdOf(const AdapterRecord &record) {
    std::string_view path = fieldText(record.pnpInstanceId, sizeof record.pnpInstanceId);
    if (!path.empty()) {
        return std::string(path);
    }
    return std::string(fieldText(record.adapterName, sizeof record.adapterName));
}

int switchWirelessAdapters(const AdapterTable &startupTable, bool on,
                           const DeviceConsole &console) {
    // A negative count reads as an empty table, and a larger count is cut to kMaxTableAdapters, so
    // the loop stays within that many entries.
    int count = startupTable.count;
    if (count < 0) {
        count = 0;
    }
    if (count > kMaxTableAdapters) {
        count = kMaxTableAdapters;
    }
    for (int i = 0; i < count; ++i) {
        const AdapterRecord &record = startupTable.entries[i];
        if (record.wireless != 1) {
            continue;
        }
        std::string architecture;
        // An architecture string left empty here leads toolPath to the x86 tool.
        process::processorArchitecture(architecture);
        // A true on means enable, so !on is passed as disable. Adapters switched before a failing
        // one stay switched.
        if (!console.setDevice(architecture, deviceIdOf(record), !on)) {
            return 0;
        }
    }
    return 1;
}

int switchWirelessAdapters(const AdapterTable &startupTable, bool on) {
    // The same clamping as the console overload, here through std::clamp.
    const int count = std::clamp(startupTable.count, 0, kMaxTableAdapters);
    auto runner = process::makeSystemProgramRunner();
    const net::HostTools tools = net::systemHostTools();
    for (int i = 0; i < count; ++i) {
        const AdapterRecord &record = startupTable.entries[i];
        if (record.wireless != 1) {
            continue;
        }
        // This path identifies the adapter by interface name and index, not by device path.
        const std::string ifname(fieldText(record.adapterName, sizeof record.adapterName));
        if (!net::switchWireless(*runner, tools, ifname, record.interfaceIndex, on)) {
            return 0;
        }
    }
    return 1;
}

} // namespace orvane::detect

// A null string returns 0 without starting anything, and any non-zero disable means disable.
int DevconSetDevice(const char *architecture, const char *pnpInstanceId, int disable) {
    if (architecture == nullptr || pnpInstanceId == nullptr) {
        return 0;
    }
    orvane::detect::DeviceConsole console;
    return console.setDevice(architecture, pnpInstanceId, disable != 0) ? 1 : 0;
}
