// Any datagram from the network fed to the router's request decoder; what
// decodes is answered, and the answer must decode on the client side.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzing::useKey();
    std::vector<unsigned char> buf(data, data + size);
    buf.reserve(1);
    const int length =
        size > 2 * VKCP2_PACKET_SIZE ? 2 * VKCP2_PACKET_SIZE : static_cast<int>(size);
    std::vector<unsigned char> undecoded = buf;
    undecoded.resize(VKCP2_PACKET_SIZE);
    if (deVkcpReqPacket(buf.data(), length) == 0) {
        fuzzing::check(GetVkcpLastError() != VKCP2_OK, "failure has a code");
        // A router refuses what it cannot open; a refusal must never be built
        // for something that is not a request of ours.
        std::vector<unsigned char> refusal(VKCP2_PACKET_SIZE);
        int n = 0;
        if (size >= VKCP2_HEADER_SIZE &&
            enVkcpRefusePacket(refusal.data(), undecoded.data(), &n) == 1) {
            fuzzing::check(n == VKCP2_HEADER_SIZE, "refusal size");
            fuzzing::check(deVkcpPacket(refusal.data(), n) == 0 &&
                               GetVkcpLastError() == VKCP2_ERR_REFUSED,
                           "refusal decodes as refused");
        }
        return 0;
    }
    fuzzing::checkDecoded(buf, size);
    buf.resize(VKCP2_PACKET_SIZE);
    const uint32_t length32 = fuzzing::lengthField(buf.data());
    std::vector<unsigned char> reply(VKCP2_PACKET_SIZE);
    int n = 0;
    // Echo the request's payload back: the largest reply a request can ask for.
    fuzzing::check(enVkcpReplyPacket(reply.data(), buf.data(), buf.data() + VKCP2_HEADER_SIZE,
                                     static_cast<int>(length32), &n) == 1,
                   "reply to a decoded request");
    fuzzing::check(deVkcpPacket(reply.data(), n) == 1, "reply decodes");
    fuzzing::check(std::memcmp(reply.data() + 2, buf.data() + 2, 8) == 0,
                   "type, sub-type, length and serial echoed");
    fuzzing::check(std::memcmp(reply.data() + VKCP2_HEADER_SIZE, buf.data() + VKCP2_HEADER_SIZE,
                               length32) == 0,
                   "payload echoed");
    return 0;
}
