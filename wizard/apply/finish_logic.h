// What the finish page decides, without widgets.
#ifndef ORVANE_APPLY_FINISH_LOGIC_H
#define ORVANE_APPLY_FINISH_LOGIC_H

#include <string>

#include "router_records.h"

namespace orvane::pages {

// The address of the router's management page: its LAN address, or the
// factory address while the router has reported none.
std::string managementAddress(const LanStatus &lan);

} // namespace orvane::pages

#endif
