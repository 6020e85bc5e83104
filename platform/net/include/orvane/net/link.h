// An interface's administrative state (IFF_UP) in the current network
// namespace, and the check every name that reaches a privileged command passes.
#ifndef ORVANE_NET_LINK_H
#define ORVANE_NET_LINK_H

#include <string>

namespace orvane::net {

// Whether text can be a Linux interface name that is safe to pass to the
// configuration programs: 1 to 15 bytes, not "." or "..", no '/', ':',
// blank or control character, and no leading '-' that would read as an option.
bool isInterfaceName(const std::string &text);

// 1 up, 0 down, -1 no such interface (or not a usable name).
int linkIsUp(const std::string &ifname);

// Sets the link up or down; 0 or the errno of the failure.
int setLinkUp(const std::string &ifname, bool up);

} // namespace orvane::net

#endif
