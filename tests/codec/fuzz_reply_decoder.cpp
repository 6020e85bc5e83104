// Any datagram from the network fed to the client's reply decoder.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzing::useKey();
    // Exactly the datagram's size, so a read past it is caught.
    std::vector<unsigned char> buf(data, data + size);
    buf.reserve(1);
    const int length =
        size > 2 * VKCP2_PACKET_SIZE ? 2 * VKCP2_PACKET_SIZE : static_cast<int>(size);
    const int ok = deVkcpPacket(buf.data(), length);
    const int code = GetVkcpLastError();
    if (ok != 0) {
        fuzzing::check(code == VKCP2_OK, "success clears the code");
        fuzzing::checkDecoded(buf, size);
    } else {
        fuzzing::check(code != VKCP2_OK, "failure has a code");
    }
    return 0;
}
