// A read gives the WPA version in the record's codes (0 automatic, 3 WPA,
// 4 WPA2), a write takes the router's (3 automatic, 1 WPA, 2 WPA2): written
// back unchanged, a WPA2 network would come back with a version the router
// does not know. Everything that writes back what it read goes through here.
#pragma once

#include <cstdint>

namespace orvane {

constexpr std::int32_t WpaVersionToWrite(std::int32_t readVersion) {
    switch (readVersion) {
    case 3:
        return 1;
    case 4:
        return 2;
    default:
        return 3;
    }
}

} // namespace orvane
