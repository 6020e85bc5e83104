#include "reference_packet.h"
#include "vkcp2.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using reference::Bytes;

const std::array<uint8_t, 8> kKey = {0x3a, 0x91, 0x0c, 0x5e, 0x77, 0xd2, 0x48, 0x16};
const std::array<uint8_t, 8> kOtherKey = {0x3a, 0x91, 0x0c, 0x5e, 0x77, 0xd2, 0x48, 0x17};

using Packet = std::array<unsigned char, VKCP2_PACKET_SIZE>;

class Vkcp2Packet : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SetKey(kKey.data(), 8), 1); }
    void TearDown() override { SetKey(kKey.data(), 8); }

    // A request as the client sends it, still sealed.
    static Bytes request(int type, int subType, const char *payload) {
        Packet p{};
        int n = 0;
        EXPECT_EQ(enVkcpReqPacket(p.data(), type, subType, payload, &n), 1);
        return Bytes(p.begin(), p.begin() + n);
    }
    // A sealed reply to a sealed request, as the router sends it.
    static Bytes reply(const Bytes &req, const Bytes &payload) {
        Packet p{};
        std::copy(req.begin(), req.end(), p.begin());
        EXPECT_EQ(deVkcpReqPacket(p.data(), static_cast<int>(req.size())), 1);
        Packet r{};
        int n = 0;
        EXPECT_EQ(enVkcpReplyPacket(r.data(), p.data(), payload.data(),
                                    static_cast<int>(payload.size()), &n),
                  1);
        return Bytes(r.begin(), r.begin() + n);
    }
    // Decodes bytes as a reply; the code is GetVkcpLastError afterwards.
    static int decodeReply(const Bytes &bytes, Packet &out) {
        out.fill(0xEE);
        std::copy(bytes.begin(), bytes.end(), out.begin());
        return deVkcpPacket(out.data(), static_cast<int>(bytes.size()));
    }
};

struct RequestCase {
    const char *name;
    int type;
    int subType;
    const char *payload;
};

const RequestCase kRequests[] = {
    {"write", VKCP2_TYPE_WRITE, 0, "wan_mode 2\r\nwan_ppp_usr alice\r\nwan_ppp_pwd s3cret"},
    {"write_empty", VKCP2_TYPE_WRITE, 0, nullptr},
    {"read", VKCP2_TYPE_READ, 0, "lan_ip"},
    {"read_empty", VKCP2_TYPE_READ, 0, ""},
    {"reboot", VKCP2_TYPE_COMMAND, VKCP2_CMD_REBOOT_OR_SAVE, "reboot"},
    {"save", VKCP2_TYPE_COMMAND, VKCP2_CMD_REBOOT_OR_SAVE, "save"},
    {"config_end", VKCP2_TYPE_COMMAND, VKCP2_CMD_CONFIG_END, nullptr},
    {"discover", VKCP2_TYPE_COMMAND, VKCP2_CMD_DISCOVER, nullptr},
    {"ph_link", VKCP2_TYPE_COMMAND, VKCP2_CMD_PH_LINK, "wan_ph_link"},
    {"logic_link", VKCP2_TYPE_COMMAND, VKCP2_CMD_LOGIC_LINK, "wan_logic_link"},
    {"wan_connect", VKCP2_TYPE_COMMAND, VKCP2_CMD_WAN_CONNECT, "wan_connect 1"},
    {"heartbeat", VKCP2_TYPE_HEARTBEAT, 0, nullptr},
};

// Both directions of every request the callers make: the router sees the
// request's fields where a decoded packet has them, and the client gets back
// a reply with the same type, sub-type and serial and an exact binary payload.
TEST_F(Vkcp2Packet, EveryRequestTypeRoundTripsWithAndWithoutReplyPayload) {
    const Bytes binaryReply = {0x00, 0x01, 0x00, 0x2a, 0x00, 0xff, 'x'}; // zero bytes inside
    for (const RequestCase &c : kRequests) {
        for (bool withReplyPayload : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withReplyPayload ? " +reply" : " empty reply"));
            const std::string text = c.payload == nullptr ? "" : c.payload;
            Packet buf{};
            int n = 0;
            ASSERT_EQ(enVkcpReqPacket(buf.data(), c.type, c.subType, c.payload, &n), 1);
            EXPECT_EQ(n, static_cast<int>(VKCP2_HEADER_SIZE + text.size() + VKCP2_TAG_SIZE));
            const uint16_t serial = reference::serialOf(buf.data());
            // Sealed: the payload text does not travel in clear.
            if (text.size() >= 4) {
                EXPECT_NE(std::memcmp(buf.data() + VKCP2_HEADER_SIZE, text.data(), text.size()), 0);
            }

            ASSERT_EQ(deVkcpReqPacket(buf.data(), n), 1);
            EXPECT_EQ(buf[VKCP2_OFFSET_TYPE], c.type);
            EXPECT_EQ(buf[VKCP2_OFFSET_SUBTYPE], c.subType);
            EXPECT_EQ(reference::serialOf(buf.data()), serial);
            EXPECT_EQ(reference::lengthOf(buf.data()), text.size());
            EXPECT_EQ(std::string(reinterpret_cast<char *>(buf.data()) + VKCP2_HEADER_SIZE), text);

            // The router answers in its own request buffer, as an emulator may.
            const Bytes &payload = withReplyPayload ? binaryReply : Bytes{};
            int m = 0;
            ASSERT_EQ(enVkcpReplyPacket(buf.data(), buf.data(),
                                        withReplyPayload ? payload.data() : nullptr,
                                        static_cast<int>(payload.size()), &m),
                      1);
            ASSERT_EQ(deVkcpPacket(buf.data(), m), 1) << GetVkcpLastError();
            EXPECT_EQ(GetVkcpLastError(), VKCP2_OK);
            EXPECT_EQ(buf[VKCP2_OFFSET_TYPE], c.type);
            EXPECT_EQ(buf[VKCP2_OFFSET_SUBTYPE], c.subType);
            EXPECT_EQ(reference::serialOf(buf.data()), serial);
            ASSERT_EQ(reference::lengthOf(buf.data()), payload.size());
            EXPECT_EQ(Bytes(buf.begin() + VKCP2_HEADER_SIZE,
                            buf.begin() + VKCP2_HEADER_SIZE + payload.size()),
                      payload);
            EXPECT_EQ(buf[VKCP2_HEADER_SIZE + payload.size()], 0) << "payload not terminated";
        }
    }
}

TEST_F(Vkcp2Packet, HeaderMatchesReferenceBytesAndSealsUnderDerivedKey) {
    const Bytes req = request(VKCP2_TYPE_COMMAND, VKCP2_CMD_PH_LINK, "wan_ph_link");
    const uint16_t serial = reference::serialOf(req.data());
    const Bytes expected = reference::header(3, 14, 11, serial, 0, req.data() + 12);
    ASSERT_EQ(req.size(), 28u + 11u + 16u);
    EXPECT_EQ(Bytes(req.begin(), req.begin() + 28), expected);
    Bytes plain;
    ASSERT_TRUE(reference::open(req, kKey, plain));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "wan_ph_link");

    // A reply built by an independent peer decodes; the reply flag is what
    // tells it apart from a request.
    const uint8_t nonce[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Bytes product = {0x00, 0x00, 0x51, 0x07};
    const Bytes peerReply = reference::seal(
        reference::header(3, 10, 4, 0xBEEF, reference::kFlagReply, nonce), product, kKey);
    Packet out;
    ASSERT_EQ(decodeReply(peerReply, out), 1) << GetVkcpLastError();
    EXPECT_EQ(Bytes(out.begin() + 28, out.begin() + 32), product);
    EXPECT_EQ(reference::serialOf(out.data()), 0xBEEF);

    // Our reply carries the request's serial and only the reply flag.
    const Bytes rep = reply(req, product);
    EXPECT_EQ(Bytes(rep.begin(), rep.begin() + 28),
              reference::header(3, 14, 4, serial, reference::kFlagReply, rep.data() + 12));
    ASSERT_TRUE(reference::open(rep, kKey, plain));
    EXPECT_EQ(plain, product);
}

// The cipher and the MAC pad their input to 16 bytes and the key stream runs
// in 64-byte blocks: payloads on either side of each boundary must seal and
// open exactly as an independent peer does.
TEST_F(Vkcp2Packet, SealsAndOpensLikeAReferencePeerAtEveryBoundaryLength) {
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
          std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{255}, std::size_t{256},
          std::size_t{VKCP2_MAX_PAYLOAD}}) {
        SCOPED_TRACE(length);
        Bytes payload(length);
        for (std::size_t i = 0; i < length; ++i) {
            payload[i] = static_cast<uint8_t>('a' + i % 26);
        }
        const std::string text(payload.begin(), payload.end());
        const Bytes req = request(VKCP2_TYPE_WRITE, 0, text.c_str());
        Bytes plain;
        ASSERT_TRUE(reference::open(req, kKey, plain));
        EXPECT_EQ(plain, payload);

        const Bytes rep = reply(req, payload);
        ASSERT_TRUE(reference::open(rep, kKey, plain));
        EXPECT_EQ(plain, payload);

        const uint8_t nonce[12] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
        Bytes peerReply = reference::seal(reference::header(1, 0, static_cast<uint32_t>(length),
                                                            0x1234, reference::kFlagReply, nonce),
                                          payload, kKey);
        Packet out;
        ASSERT_EQ(decodeReply(peerReply, out), 1) << GetVkcpLastError();
        EXPECT_EQ(Bytes(out.begin() + 28, out.begin() + 28 + static_cast<long>(length)), payload);

        // One flipped bit in the header, the payload or the tag fails to open.
        for (const std::size_t at : {std::size_t{2}, 28 + length / 2, peerReply.size() - 1}) {
            Bytes damaged = peerReply;
            damaged[at] ^= 0x01;
            EXPECT_EQ(decodeReply(damaged, out), 0) << "bit flipped at " << at;
            EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_AUTH);
        }
    }
}

// All-ones payloads drive the MAC's running sum as close to its modulus as
// text can, where a carry or the final reduction would go wrong first; the
// nonce picks the MAC key, so many nonces try many keys.
TEST_F(Vkcp2Packet, AllOnesPayloadsAuthenticateUnderManyKeys) {
    for (int n = 0; n < 256; ++n) {
        const std::size_t length = 16 * static_cast<std::size_t>(1 + n % 12) - (n % 2);
        const Bytes payload(length, 0xFF);
        uint8_t nonce[12] = {};
        nonce[0] = static_cast<uint8_t>(n);
        nonce[11] = static_cast<uint8_t>(n * 7);
        const Bytes peerReply = reference::seal(
            reference::header(1, 0, static_cast<uint32_t>(length), 7, reference::kFlagReply, nonce),
            payload, kKey);
        Packet out;
        ASSERT_EQ(decodeReply(peerReply, out), 1) << "nonce " << n << ", " << GetVkcpLastError();

        const Bytes req = request(VKCP2_TYPE_READ, 0, "lan_ip");
        Bytes plain;
        ASSERT_TRUE(reference::open(reply(req, payload), kKey, plain)) << "nonce " << n;
    }
}

// Nonces come from a pool of random bytes drawn ahead; a nonce repeated under
// one key would let an eavesdropper combine two packets, so neither a second
// thread nor a forked child may hand out the same bytes again.
TEST_F(Vkcp2Packet, NoncesNeverRepeatAcrossThreadsOrAFork) {
    auto nonceOf = [](const Bytes &packet) {
        return Bytes(packet.begin() + 12, packet.begin() + 24);
    };
    std::set<Bytes> seen;
    // Spend part of the pool first, so a fork would inherit unspent bytes.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(seen.insert(nonceOf(request(VKCP2_TYPE_READ, 0, "lan_ip"))).second);
    }
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const Bytes nonce = nonceOf(request(VKCP2_TYPE_READ, 0, "lan_ip"));
        const ssize_t written = write(pipeFds[1], nonce.data(), nonce.size());
        _exit(written == static_cast<ssize_t>(nonce.size()) ? 0 : 1);
    }
    close(pipeFds[1]);
    Bytes childNonce(12);
    ASSERT_EQ(read(pipeFds[0], childNonce.data(), childNonce.size()), 12);
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Bytes parentNonce = nonceOf(request(VKCP2_TYPE_READ, 0, "lan_ip"));
    EXPECT_NE(childNonce, parentNonce) << "the child reused the parent's pool";
    EXPECT_TRUE(seen.insert(childNonce).second);
    EXPECT_TRUE(seen.insert(parentNonce).second);

    std::vector<Bytes> other;
    std::thread([&] {
        for (int i = 0; i < 500; ++i) {
            other.push_back(nonceOf(request(VKCP2_TYPE_READ, 0, "lan_ip")));
        }
    }).join();
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(seen.insert(nonceOf(request(VKCP2_TYPE_READ, 0, "lan_ip"))).second);
    }
    for (const Bytes &nonce : other) {
        EXPECT_TRUE(seen.insert(nonce).second) << "a thread repeated a nonce";
    }
}

TEST_F(Vkcp2Packet, RefusalIsABareHeaderThatDecodesAsCodeNine) {
    const Bytes req = request(VKCP2_TYPE_READ, 0, "wlan_ssid");
    // The router cannot open the request under its key and refuses it from the
    // buffer the failed decode left behind.
    ASSERT_EQ(SetKey(kOtherKey.data(), 8), 1);
    Packet out{};
    std::copy(req.begin(), req.end(), out.begin());
    ASSERT_EQ(deVkcpReqPacket(out.data(), static_cast<int>(req.size())), 0);
    ASSERT_EQ(GetVkcpLastError(), VKCP2_ERR_AUTH);
    ASSERT_EQ(SetKey(kKey.data(), 8), 1);
    int n = 0;
    ASSERT_EQ(enVkcpRefusePacket(out.data(), out.data(), &n), 1);
    ASSERT_EQ(n, VKCP2_HEADER_SIZE);
    const Bytes refusal(out.begin(), out.begin() + n);
    EXPECT_EQ(refusal, reference::header(2, 0, 0, reference::serialOf(req.data()),
                                         reference::kFlagReply | reference::kFlagRefusal, nullptr));
    EXPECT_EQ(decodeReply(refusal, out), 0);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_REFUSED);

    // Refusals are not answered with refusals, and the router does not take one.
    Packet again{};
    EXPECT_EQ(enVkcpRefusePacket(again.data(), refusal.data(), &n), 0);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_DIRECTION);
    std::copy(refusal.begin(), refusal.end(), again.begin());
    EXPECT_EQ(deVkcpReqPacket(again.data(), n), 0);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_DIRECTION);
}

struct TamperCase {
    const char *name;
    std::function<void(Bytes &)> mutate;
    int expected;
};

// Each way a reply can be damaged or forged, and the code it must give. The
// base is a genuine reply with a 20-byte payload.
TEST_F(Vkcp2Packet, DamagedRepliesAreRefusedWithTheirOwnCode) {
    const Bytes base = reply(request(VKCP2_TYPE_READ, 0, "lan_ip"), Bytes(20, 'p'));
    ASSERT_EQ(base.size(), 28u + 20u + 16u);
    auto flip = [](std::size_t at, uint8_t mask = 0x01) {
        return [at, mask](Bytes &b) { b[at] ^= mask; };
    };
    auto resize = [](std::size_t n) { return [n](Bytes &b) { b.resize(n, 0); }; };
    auto setLength = [](uint32_t v) {
        return [v](Bytes &b) {
            for (int i = 0; i < 4; ++i) {
                b[4 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
            }
        };
    };
    const TamperCase cases[] = {
        {"magic", flip(0), VKCP2_ERR_MAGIC},
        {"version", flip(1), VKCP2_ERR_VERSION},
        {"type", flip(2), VKCP2_ERR_AUTH},
        {"sub_type", flip(3), VKCP2_ERR_AUTH},
        {"length_plus_one", setLength(21), VKCP2_ERR_TRUNCATED},
        {"length_minus_one", setLength(19), VKCP2_ERR_LENGTH},
        {"length_huge", setLength(0xFFFFFFFF), VKCP2_ERR_LENGTH},
        {"serial", flip(9), VKCP2_ERR_AUTH},
        {"reply_flag_cleared", flip(11, 0x01), VKCP2_ERR_DIRECTION},
        {"refusal_flag_forged", flip(11, 0x02), VKCP2_ERR_LENGTH},
        {"unknown_flag", flip(10, 0x80), VKCP2_ERR_HEADER},
        {"nonce", flip(17), VKCP2_ERR_AUTH},
        {"reserved", flip(27), VKCP2_ERR_HEADER},
        {"payload_byte", flip(28 + 7), VKCP2_ERR_AUTH},
        {"tag_first", flip(48), VKCP2_ERR_AUTH},
        {"tag_last", flip(63, 0x80), VKCP2_ERR_AUTH},
        {"zero_length", resize(0), VKCP2_ERR_EMPTY},
        {"one_byte", resize(1), VKCP2_ERR_TRUNCATED},
        {"header_cut", resize(27), VKCP2_ERR_TRUNCATED},
        {"header_only", resize(28), VKCP2_ERR_TRUNCATED},
        {"tag_cut", resize(63), VKCP2_ERR_TRUNCATED},
        {"payload_cut", resize(40), VKCP2_ERR_TRUNCATED},
        {"extra_byte", resize(65), VKCP2_ERR_LENGTH},
        {"oversized", resize(VKCP2_PACKET_SIZE + 1), VKCP2_ERR_OVERSIZE},
        {"wrong_key",
         [](Bytes &b) {
             const uint8_t nonce[12] = {9};
             b = reference::seal(reference::header(2, 0, 20, 7, reference::kFlagReply, nonce),
                                 Bytes(20, 'p'), kOtherKey);
         },
         VKCP2_ERR_AUTH},
    };
    for (const TamperCase &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = base;
        c.mutate(bytes);
        std::vector<unsigned char> buf(std::max<std::size_t>(bytes.size(), 1));
        std::copy(bytes.begin(), bytes.end(), buf.begin());
        // Exactly the datagram's size, so any read past it trips the sanitizer.
        EXPECT_EQ(deVkcpPacket(buf.data(), static_cast<int>(bytes.size())), 0);
        EXPECT_EQ(GetVkcpLastError(), c.expected);
    }
    std::vector<unsigned char> intact(base.begin(), base.end());
    EXPECT_EQ(deVkcpPacket(intact.data(), static_cast<int>(intact.size())), 1);
}

TEST_F(Vkcp2Packet, KeyChangeTakesEffectForEveryLaterPacket) {
    const Bytes before = request(VKCP2_TYPE_READ, 0, "lan_ip");
    ASSERT_EQ(SetKey(kOtherKey.data(), 8), 1);
    Packet buf{};
    std::copy(before.begin(), before.end(), buf.begin());
    EXPECT_EQ(deVkcpReqPacket(buf.data(), static_cast<int>(before.size())), 0);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_AUTH);

    // A key set on another thread is the key of this one too.
    std::thread([] { SetKey(kKey.data(), 8); }).join();
    std::copy(before.begin(), before.end(), buf.begin());
    EXPECT_EQ(deVkcpReqPacket(buf.data(), static_cast<int>(before.size())), 1);
}

// A request and a reply are not interchangeable, so a router never takes its
// own reply (or another router's) for a request, and a client never takes a
// request echoed back for a reply.
TEST_F(Vkcp2Packet, DirectionIsEnforced) {
    const Bytes req = request(VKCP2_TYPE_COMMAND, VKCP2_CMD_DISCOVER, nullptr);
    const Bytes rep = reply(req, {1, 2, 3, 4});
    Packet buf{};
    EXPECT_EQ(decodeReply(req, buf), 0);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_DIRECTION);
    std::copy(rep.begin(), rep.end(), buf.begin());
    EXPECT_EQ(deVkcpReqPacket(buf.data(), static_cast<int>(rep.size())), 0);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_DIRECTION);
    int n = 0;
    EXPECT_EQ(enVkcpReplyPacket(buf.data(), rep.data(), nullptr, 0, &n), 0);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_DIRECTION);
}

TEST_F(Vkcp2Packet, SerialsAdvanceAndRepliesEchoThem) {
    uint16_t previous = reference::serialOf(request(VKCP2_TYPE_HEARTBEAT, 0, nullptr).data());
    for (int i = 0; i < 5; ++i) {
        const Bytes req = request(VKCP2_TYPE_READ, 0, "lan_msk");
        const uint16_t serial = reference::serialOf(req.data());
        EXPECT_EQ(serial, static_cast<uint16_t>(previous + 1));
        previous = serial;
        const Bytes rep = reply(req, {});
        EXPECT_EQ(reference::serialOf(rep.data()), serial);
    }
}

TEST_F(Vkcp2Packet, PayloadLimits) {
    Packet buf{};
    int n = 0;
    const std::string largest(VKCP2_MAX_PAYLOAD, 'k');
    ASSERT_EQ(enVkcpReqPacket(buf.data(), 1, 0, largest.c_str(), &n), 1);
    EXPECT_EQ(n, VKCP2_PACKET_SIZE);
    ASSERT_EQ(deVkcpReqPacket(buf.data(), n), 1);
    EXPECT_EQ(buf[VKCP2_HEADER_SIZE + VKCP2_MAX_PAYLOAD], 0);

    const std::string tooLong(VKCP2_MAX_PAYLOAD + 1, 'k');
    EXPECT_EQ(enVkcpReqPacket(buf.data(), 1, 0, tooLong.c_str(), &n), 0);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_OVERSIZE);
    // An unterminated payload is not read past the largest that could fit.
    std::vector<char> unterminated(VKCP2_MAX_PAYLOAD + 1, 'u');
    EXPECT_EQ(enVkcpReqPacket(buf.data(), 1, 0, unterminated.data(), &n), 0);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_OVERSIZE);

    const Bytes req = request(2, 0, "x");
    std::vector<unsigned char> big(VKCP2_MAX_PAYLOAD + 1, 0);
    EXPECT_EQ(enVkcpReplyPacket(buf.data(), req.data(), big.data(), VKCP2_MAX_PAYLOAD + 1, &n), 0);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_OVERSIZE);
}

TEST_F(Vkcp2Packet, BadArgumentsFailWithACodeInsteadOfCrashing) {
    Packet buf{};
    const Bytes req = request(2, 0, "x");
    int n = 0;
    struct Call {
        const char *name;
        std::function<int()> call;
        int expected;
    };
    const Call calls[] = {
        {"SetKey null", [] { return SetKey(nullptr, 8); }, VKCP2_ERR_NULL_ARG},
        {"SetKey short", [] { return SetKey(kKey.data(), 7); }, VKCP2_ERR_BAD_ARG},
        {"enReq null buffer", [&] { return enVkcpReqPacket(nullptr, 2, 0, "x", &n); },
         VKCP2_ERR_NULL_ARG},
        {"enReq null length", [&] { return enVkcpReqPacket(buf.data(), 2, 0, "x", nullptr); },
         VKCP2_ERR_NULL_ARG},
        {"enReq type 256", [&] { return enVkcpReqPacket(buf.data(), 256, 0, "x", &n); },
         VKCP2_ERR_BAD_ARG},
        {"enReq sub-type -1", [&] { return enVkcpReqPacket(buf.data(), 3, -1, "x", &n); },
         VKCP2_ERR_BAD_ARG},
        {"deReply null", [] { return deVkcpPacket(nullptr, 64); }, VKCP2_ERR_NULL_ARG},
        {"deReply negative", [&] { return deVkcpPacket(buf.data(), -5); }, VKCP2_ERR_EMPTY},
        {"deReq null", [] { return deVkcpReqPacket(nullptr, 64); }, VKCP2_ERR_NULL_ARG},
        {"enReply null request",
         [&] { return enVkcpReplyPacket(buf.data(), nullptr, nullptr, 0, &n); },
         VKCP2_ERR_NULL_ARG},
        {"enReply null payload with length",
         [&] { return enVkcpReplyPacket(buf.data(), req.data(), nullptr, 4, &n); },
         VKCP2_ERR_NULL_ARG},
        {"enReply negative length",
         [&] { return enVkcpReplyPacket(buf.data(), req.data(), buf.data(), -1, &n); },
         VKCP2_ERR_BAD_ARG},
        {"enRefuse null out", [&] { return enVkcpRefusePacket(buf.data(), req.data(), nullptr); },
         VKCP2_ERR_NULL_ARG},
        {"GetRouterIp null", [] { return GetRouterIp(nullptr); }, VKCP2_ERR_NULL_ARG},
    };
    for (const Call &c : calls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(GetVkcpLastError(), c.expected);
    }
}

// The heartbeat thread fails and succeeds on its own; what it does must not
// change the code the wizard's thread reads after its own failure.
TEST_F(Vkcp2Packet, LastErrorIsKeptPerThread) {
    Packet buf{};
    const Bytes req = request(2, 0, "x");
    int n = 0;
    ASSERT_EQ(enVkcpRefusePacket(buf.data(), req.data(), &n), 1);
    EXPECT_EQ(deVkcpPacket(buf.data(), n), 0);
    ASSERT_EQ(GetVkcpLastError(), VKCP2_ERR_REFUSED);

    int otherBefore = -1;
    int otherAfterFailure = -1;
    int otherAfterSuccess = -1;
    std::thread other([&] {
        otherBefore = GetVkcpLastError();
        Packet b{};
        deVkcpPacket(b.data(), 0);
        otherAfterFailure = GetVkcpLastError();
        int m = 0;
        enVkcpReqPacket(b.data(), VKCP2_TYPE_HEARTBEAT, 0, nullptr, &m);
        otherAfterSuccess = GetVkcpLastError();
    });
    other.join();
    EXPECT_EQ(otherBefore, VKCP2_OK);
    EXPECT_EQ(otherAfterFailure, VKCP2_ERR_EMPTY);
    EXPECT_EQ(otherAfterSuccess, VKCP2_OK);
    EXPECT_EQ(GetVkcpLastError(), VKCP2_ERR_REFUSED);
}

// Runs in a fresh copy of the program, where no key has been set yet.
TEST(Vkcp2NoKey, SealingAndOpeningNeedAKey) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Packet buf{};
            int n = 0;
            const bool sealRefused = enVkcpReqPacket(buf.data(), 2, 0, "x", &n) == 0 &&
                                     GetVkcpLastError() == VKCP2_ERR_NO_KEY;
            const uint8_t nonce[12] = {};
            const Bytes sealed = reference::seal(
                reference::header(2, 0, 1, 1, reference::kFlagReply, nonce), {'x'}, kKey);
            std::copy(sealed.begin(), sealed.end(), buf.begin());
            const bool openRefused =
                deVkcpPacket(buf.data(), static_cast<int>(sealed.size())) == 0 &&
                GetVkcpLastError() == VKCP2_ERR_NO_KEY;
            std::exit(sealRefused && openRefused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
