// Any datagram, in both socket forms, must classify without reading out of bounds.
#include <cstddef>
#include <cstdint>

#include "icmp_echo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint16_t identifier = size >= 2 ? static_cast<uint16_t>(data[0] | data[1] << 8) : 0;
    zrai::probe::decodeEchoReply(data, size, true, identifier);
    zrai::probe::decodeEchoReply(data, size, false, identifier);
    zrai::probe::recordRouteAddresses(data, size);
    return 0;
}
