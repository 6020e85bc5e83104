// Lease files are written by other programs and read as they stand; the
// parsers must take any bytes without reading past them.
#include "orvane/net/adapter_list.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view text(reinterpret_cast<const char *>(data), size);
    (void)orvane::net::dhcpServerInDhclientLeases(text, "eth0", "192.168.2.148");
    (void)orvane::net::dhcpServerInNetworkManagerLease(text, "10.1.1.20");
    return 0;
}
