/*
 * Builds the URL of the router's management page from its reported LAN address, or from a fixed
 * fallback address.
 */
#include "finish_logic.h"

#include <arpa/inet.h>

namespace orvane::pages {

std::string managementAddress(const LanStatus &lan) {
    in_addr address{};
    address.s_addr = lan.lanIp; // kept in network byte order
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    std::string dotted = text;
    // An unset address of zero prints as 0.0.0.0. A failed conversion leaves the text empty.
    if (dotted == "0.0.0.0" || dotted.empty()) {
        dotted = "192.168.2.1";
    }
    return "http://" + dotted;
}

} // namespace orvane::pages
