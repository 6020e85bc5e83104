// Host addressing behind the ZrAi exports, with the system's adapters,
// programs and files passed in so that every result can be reached in tests.
#ifndef ZRAI_HOST_ASSIGN_H
#define ZRAI_HOST_ASSIGN_H

#include "adapter_record.h"
#include "orvane/net/adapter_list.h"
#include "orvane/net/host_config.h"
#include "orvane/process/program_runner.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace orvane::host {

struct HostSystem {
    net::AdapterSource &adapters;
    process::ProgramRunner &runner;
    const net::HostTools &tools;
};

// The DHCP form waits for its lease as long as system.tools.leaseWait says;
// the caller's time-out of the export is not used for it.
int32_t assignPcIpAddr(int32_t staticForm, AdapterRecord *record, HostSystem &system);

// Whether text can be a Linux interface name that is safe to pass to the
// configuration programs: 1 to 15 bytes, not "." or "..", no '/', ':',
// blank or control character, and no leading '-' that would read as an option.
bool isInterfaceName(const std::string &text);

// What the last assignment on this thread said about its back end: the one
// chosen, or why NetworkManager was left for the privileged helper.
std::string lastAssignNote();

int32_t checkNetworkAlive(int32_t interfaceIndex, net::AdapterSource &adapters);

// A record's text field up to its terminator or its width, whichever comes
// first: the caller's buffer may lack the terminator.
std::string fieldText(const char *field, std::size_t width);

} // namespace orvane::host

#endif
