// Writes the seed corpora of the decoder harnesses, sealed by our own encoder:
//   vkcp2_make_corpus <reply-dir> <request-dir>
// Seeds are sealed with random nonces, so each run writes different bytes.
#include "fuzz_common.h"

#include <fstream>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// One seed: the request a client sends and the payload a router answers it with.
struct Seed {
    const char *name;
    int type;
    int subType;
    const char *request;
    // A string_view rather than a C string, so a reply holding zero bytes, as the discover seed's
    // does, keeps its full length.
    std::string_view reply;
};

const Seed kSeeds[] = {
    {"write", VKCP2_TYPE_WRITE, 0, "wan_mode 2\r\nwan_ppp_usr alice\r\nwan_ppp_pwd s3cret", ""},
    {"read", VKCP2_TYPE_READ, 0, "lan_ip", "lan_ip 192.168.2.1"},
    {"reboot", VKCP2_TYPE_COMMAND, VKCP2_CMD_REBOOT_OR_SAVE, "reboot", ""},
    {"save", VKCP2_TYPE_COMMAND, VKCP2_CMD_REBOOT_OR_SAVE, "save", ""},
    {"config_end", VKCP2_TYPE_COMMAND, VKCP2_CMD_CONFIG_END, nullptr, ""},
    {"discover", VKCP2_TYPE_COMMAND, VKCP2_CMD_DISCOVER, nullptr, "\x00\x00\x51\x07"sv},
    {"ph_link", VKCP2_TYPE_COMMAND, VKCP2_CMD_PH_LINK, "wan_ph_link", "wan_ph_link 1"},
    {"wan_connect", VKCP2_TYPE_COMMAND, VKCP2_CMD_WAN_CONNECT, "wan_connect 1", ""},
    {"heartbeat", VKCP2_TYPE_HEARTBEAT, 0, nullptr, ""},
};

// Returns false if the file cannot be opened or the write fails, since the stream's state is
// checked after the write.
bool writeFile(const std::string &path, const unsigned char *data, int size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), size);
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <reply-dir> <request-dir>\n", argv[0]);
        return 2;
    }
    // Must come before any sealing: the harnesses open packets under this same key, and this
    // aborts if the key cannot be set.
    fuzzing::useKey();
    const std::string replyDir = argv[1];
    const std::string requestDir = argv[2];
    bool ok = true;
    // Each seed gives three files: the sealed request, a refusal of it and a reply to it.
    for (const Seed &s : kSeeds) {
        std::vector<unsigned char> req(VKCP2_PACKET_SIZE);
        int n = 0;
        // Once ok is false, the && skips every later call, so nothing more is written.
        ok = ok && enVkcpReqPacket(req.data(), s.type, s.subType, s.request, &n) == 1;
        ok = ok && writeFile(requestDir + "/" + s.name, req.data(), n);

        std::vector<unsigned char> refusal(VKCP2_PACKET_SIZE);
        int r = 0;
        // The refusal is built from the request while it is still sealed.
        ok = ok && enVkcpRefusePacket(refusal.data(), req.data(), &r) == 1;
        ok = ok && writeFile(replyDir + "/" + s.name + "_refusal", refusal.data(), r);

        // The decode works on a copy, leaving req sealed; the reply is built from the decoded
        // request, which gives it the request's type, sub-type and serial.
        std::vector<unsigned char> decoded = req;
        ok = ok && deVkcpReqPacket(decoded.data(), n) == 1;
        std::vector<unsigned char> rep(VKCP2_PACKET_SIZE);
        int m = 0;
        ok = ok && enVkcpReplyPacket(rep.data(), decoded.data(),
                                     reinterpret_cast<const unsigned char *>(s.reply.data()),
                                     static_cast<int>(s.reply.size()), &m) == 1;
        ok = ok && writeFile(replyDir + "/" + s.name + "_reply", rep.data(), m);
    }
    if (!ok) {
        std::fprintf(stderr, "could not write the corpus (code %d)\n", GetVkcpLastError());
        return 1;
    }
    return 0;
}
