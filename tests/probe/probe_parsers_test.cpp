// The probe's pure parts: the URL parser, the echo request as it goes on the
// wire, and the classification of whatever comes back.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "http_fetch.h"
#include "icmp_echo.h"
#include "ping_probe.h"
#include "url.h"
#include "zrai_probe.h"

using namespace zrai::probe;

namespace {

// One row: the expected error; host and port are checked only when that error is kUrlOk, and path
// also only when it is not null.
struct UrlCase {
    const char *name;
    std::string url;
    int32_t error;
    const char *host;
    uint16_t port;
    const char *path;
};

class UrlParser : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlParser, SplitsOrRefuses) {
    const UrlCase &c = GetParam();
    ParsedUrl url = parseUrl(c.url.data(), c.url.size());
    EXPECT_EQ(url.error, c.error);
    if (c.error == kUrlOk) {
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        if (c.path != nullptr) {
            EXPECT_EQ(url.requestPath, c.path);
        }
    }
}

// 63 characters is the longest host accepted; one more is refused as a bad host.
const std::string kLongHost(63, 'h');

// LongestUrl is 7 + 248 = 255 characters and accepted; TooLong has 256. 4294967377 is 2^32 + 81,
// so a parser that kept only 32 bits would read port 81 and accept it.
INSTANTIATE_TEST_SUITE_P(
    Table, UrlParser,
    testing::Values(
        UrlCase{"BareHostGetsPort80AndRoot", "www.host.test", kUrlOk, "www.host.test", 80, "/"},
        UrlCase{"SchemeIsDropped", "http://www.host.test/", kUrlOk, "www.host.test", 80, "/"},
        UrlCase{"PortAndPath", "http://h.test:8080/a/b?c", kUrlOk, "h.test", 8080, "/a/b?c"},
        UrlCase{"PortWithoutScheme", "h.test:81", kUrlOk, "h.test", 81, "/"},
        UrlCase{"HighestPort", "h.test:65535/", kUrlOk, "h.test", 65535, "/"},
        UrlCase{"PortZeroIsInRange", "h.test:0", kUrlOk, "h.test", 0, "/"},
        UrlCase{"ColonInsidePathIsNoScheme", "h.test/x:/y", kUrlOk, "h.test", 80, "/x:/y"},
        UrlCase{"LongestHost", kLongHost, kUrlOk, kLongHost.c_str(), 80, "/"},
        UrlCase{"LongestUrl", "h.test/" + std::string(248, 'p'), kUrlOk, "h.test", 80, nullptr},
        UrlCase{"Empty", "", kUrlEmpty, nullptr, 0, nullptr},
        UrlCase{"TooLong", "h.test/" + std::string(249, 'p'), kUrlTooLong, nullptr, 0, nullptr},
        UrlCase{"ColonThenSingleSlash", "http:/h.test", kUrlBadScheme, nullptr, 0, nullptr},
        UrlCase{"PortAboveRange", "h.test:65536", kUrlBadPort, nullptr, 0, nullptr},
        UrlCase{"HugePortDoesNotWrap", "h.test:4294967377", kUrlBadPort, nullptr, 0, nullptr},
        UrlCase{"EmptyPort", "h.test:", kUrlBadPort, nullptr, 0, nullptr},
        UrlCase{"LettersInPort", "h.test:8a", kUrlBadPort, nullptr, 0, nullptr},
        UrlCase{"EmptyHostAfterScheme", "http:///x", kUrlBadHost, nullptr, 0, nullptr},
        UrlCase{"OnlyAPort", ":80", kUrlBadHost, nullptr, 0, nullptr},
        UrlCase{"HostTooLongForItsField", kLongHost + "h", kUrlBadHost, nullptr, 0, nullptr}),
    [](const testing::TestParamInfo<UrlCase> &row) { return std::string(row.param.name); });

TEST(UrlParser, LongestUrlKeepsWholePath) {
    std::string url = "h.test/" + std::string(248, 'p');
    ASSERT_EQ(url.size(), 255u);
    EXPECT_EQ(parseUrl(url.data(), url.size()).requestPath, "/" + std::string(248, 'p'));
}

TEST(UrlParser, ErrorMessages) {
    EXPECT_STREQ(urlErrorMessage(kUrlEmpty), "Error, url is nothing.");
    EXPECT_STREQ(urlErrorMessage(kUrlTooLong), "Error, url too long.");
    EXPECT_STREQ(urlErrorMessage(kUrlBadScheme), "Error, proto parse failed.");
    EXPECT_STREQ(urlErrorMessage(kUrlBadHost), "Error, bad host in URL.");
    EXPECT_STREQ(urlErrorMessage(kUrlBadPort), "Error, bad port in URL.");
    // A null pointer counts as empty even with a nonzero length.
    EXPECT_EQ(parseUrl(nullptr, 5).error, kUrlEmpty);
}

TEST(HttpRequest, LinesAsSent) {
    // Nine lines: the request line, seven headers with Host at index 7, and the blank line that
    // ends the request.
    std::vector<std::string> lines = httpRequestLines("/a", "h.test");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines.front(), "GET /a HTTP/1.0\r\n");
    EXPECT_EQ(lines[7], "Host: h.test\r\n");
    EXPECT_EQ(lines.back(), "\r\n");
    for (const std::string &line : lines) {
        EXPECT_TRUE(line.ends_with("\r\n")) << line;
    }
}

// Independent reference: the one's-complement sum of big-endian 16-bit words,
// taken over the bytes as they stand on the wire.
uint16_t referenceChecksum(const std::vector<uint8_t> &bytes) {
    // The same arithmetic as wireChecksum in the loopback test. Kept separate here so
    // buildEchoRequest is not checked against itself.
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        uint32_t high = bytes[i];
        uint32_t low = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        sum += (high << 8) | low;
    }
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum);
}

template <typename T>
void appendHost(std::vector<uint8_t> &out, T value) {
    // Copies the value's bytes as they lie in memory, so these fields go out in this host's byte
    // order, not network order.
    uint8_t raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    out.insert(out.end(), raw, raw + sizeof value);
}

TEST(EchoRequest, MatchesReferenceBytes) {
    std::vector<uint8_t> expected;
    expected.push_back(8); // type: echo request
    expected.push_back(0); // code
    expected.push_back(0); // checksum, filled below
    expected.push_back(0);
    appendHost<uint16_t>(expected, 0x1234);      // identifier, this host's order
    appendHost<uint16_t>(expected, 7);           // sequence
    appendHost<uint32_t>(expected, 0xA1B2C3D4u); // time stamp
    expected.insert(expected.end(), 32, 0x45);   // payload
    // 44 bytes is the 8-byte ICMP header plus the 4-byte stamp plus 32 payload bytes.
    ASSERT_EQ(expected.size(), 44u);
    uint16_t sum = referenceChecksum(expected);
    // The checksum is stored high byte first, as the reference sums it.
    expected[2] = static_cast<uint8_t>(sum >> 8);
    expected[3] = static_cast<uint8_t>(sum & 0xFF);

    std::array<uint8_t, 64> buf{};
    ASSERT_EQ(buildEchoRequest(buf.data(), buf.size(), 0x1234, 7, 0xA1B2C3D4u), 44u);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 44), expected);
    // Summing a packet with its checksum in place gives 0xFFFF, whose complement is 0.
    EXPECT_EQ(referenceChecksum(expected), 0) << "a correct packet sums to all ones";
}

TEST(EchoRequest, RefusesSmallBuffer) {
    // 43 bytes is one short of the 44-byte request, so nothing is built and 0 comes back.
    std::array<uint8_t, 43> buf{};
    EXPECT_EQ(buildEchoRequest(buf.data(), buf.size(), 1, 1, 1), 0u);
}

TEST(InternetChecksum, PublishedExampleAndOddLength) {
    // RFC 1071, section 3: these eight bytes sum to 0xDDF2, checksum 0x220D.
    const uint8_t rfc[] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    // The result is read back through memcpy, so the test checks its bytes as they lie in memory.
    // internetChecksum must therefore yield wire order on any host.
    uint16_t sum = internetChecksum(rfc, sizeof rfc);
    uint8_t wire[2];
    std::memcpy(wire, &sum, 2);
    EXPECT_EQ(wire[0], 0x22);
    EXPECT_EQ(wire[1], 0x0D);

    const std::vector<uint8_t> odd = {0x12, 0x34, 0x56};
    sum = internetChecksum(odd.data(), odd.size());
    std::memcpy(wire, &sum, 2);
    // For 12 34 56 the reference gives 0x1234 + 0x5600 = 0x6834, complemented to 0x97CB, so the
    // bytes must be 0x97 then 0xCB.
    uint16_t ref = referenceChecksum(odd);
    EXPECT_EQ(wire[0], ref >> 8);
    EXPECT_EQ(wire[1], ref & 0xFF);
}

// A reply as the raw socket delivers it: IPv4 header (with optional padding
// to headerWords * 4 bytes), then the ICMP message.
std::vector<uint8_t> replyDatagram(uint8_t type, uint16_t id, uint16_t seq, int headerWords = 5) {
    // headerWords 0 leaves out the IP header, as a datagram socket delivers replies. Otherwise
    // every header byte but the first and the protocol is zero, so 15 words carry 40 bytes of zero
    // options.
    std::vector<uint8_t> d;
    if (headerWords > 0) {
        d.push_back(static_cast<uint8_t>(0x40 | headerWords)); // version 4, header length
        d.resize(static_cast<size_t>(headerWords) * 4, 0);
        d[9] = 1; // protocol: ICMP
    }
    std::array<uint8_t, 64> icmp{};
    size_t n = buildEchoRequest(icmp.data(), icmp.size(), id, seq, 1000);
    // Only the type is replaced after building; identifier, sequence and the stamp 1000 stay as
    // built.
    icmp[0] = type;
    d.insert(d.end(), icmp.begin(), icmp.begin() + static_cast<long>(n));
    return d;
}

struct DecodeCase {
    const char *name;
    std::vector<uint8_t> datagram;
    bool withIpHeader;
    EchoVerdict verdict;
};

class EchoDecoder : public testing::TestWithParam<DecodeCase> {};

TEST_P(EchoDecoder, Classifies) {
    const DecodeCase &c = GetParam();
    // The decoder is told 0x0102 is its identifier; OtherProcess uses the byte-swapped 0x0201.
    EchoDecode d = decodeEchoReply(c.datagram.data(), c.datagram.size(), c.withIpHeader, 0x0102);
    EXPECT_EQ(d.verdict, c.verdict);
}

std::vector<uint8_t> truncated(std::vector<uint8_t> d, size_t size) {
    d.resize(size);
    return d;
}

// HeaderPlusSevenBytes is 20 + 7 = 27 bytes, one short of a full ICMP header.
// HeaderLongerThanDatagram claims a 60-byte header in 50 bytes. 0x41 gives a header length of 4
// bytes, below the 20-byte minimum.
INSTANTIATE_TEST_SUITE_P(
    Table, EchoDecoder,
    testing::Values(
        DecodeCase{"OurReply", replyDatagram(0, 0x0102, 3), true, EchoVerdict::OurReply},
        DecodeCase{"OurReplyAfterOptions", replyDatagram(0, 0x0102, 3, 15), true,
                   EchoVerdict::OurReply},
        DecodeCase{"DatagramSocketForm", replyDatagram(0, 0x0102, 3, 0), false,
                   EchoVerdict::OurReply},
        DecodeCase{"OtherProcess", replyDatagram(0, 0x0201, 3), true, EchoVerdict::Foreign},
        DecodeCase{"Unreachable", replyDatagram(3, 0x0102, 3), true, EchoVerdict::NotEchoReply},
        DecodeCase{"OwnRequestLoopedBack", replyDatagram(8, 0x0102, 3), true,
                   EchoVerdict::NotEchoReply},
        DecodeCase{"HeaderPlusSevenBytes", truncated(replyDatagram(0, 0x0102, 3), 27), true,
                   EchoVerdict::TooShort},
        DecodeCase{"HeaderLongerThanDatagram", truncated(replyDatagram(0, 0x0102, 3, 15), 50), true,
                   EchoVerdict::TooShort},
        DecodeCase{"HeaderLengthBelowMinimum",
                   {0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                   true,
                   EchoVerdict::TooShort},
        DecodeCase{"Empty", {}, true, EchoVerdict::TooShort}),
    [](const testing::TestParamInfo<DecodeCase> &row) { return std::string(row.param.name); });

TEST(EchoDecoder, ReadsSequenceAndStampOnlyWhenPresent) {
    std::vector<uint8_t> d = replyDatagram(0, 0x0102, 9);
    EchoDecode full = decodeEchoReply(d.data(), d.size(), true, 0x0102);
    EXPECT_EQ(full.sequence, 9);
    EXPECT_TRUE(full.hasStamp);
    EXPECT_EQ(full.stamp, 1000u);
    EXPECT_EQ(full.ipHeaderSize, 20u);

    // 28 bytes is the 20-byte header plus the 8-byte ICMP header. It is still our reply, but the
    // 4-byte stamp is cut off.
    EchoDecode bare = decodeEchoReply(d.data(), 28, true, 0x0102);
    EXPECT_EQ(bare.verdict, EchoVerdict::OurReply);
    EXPECT_FALSE(bare.hasStamp);
}

TEST(RecordRoute, ReadsRecordedHopsWithinHeader) {
    // Fifteen header words make a 60-byte header whose options start at byte 20.
    std::vector<uint8_t> d = replyDatagram(0, 1, 1, 15);
    // NOP, then record route: length 39 (nine slots), pointer 12 (two used).
    const uint8_t option[] = {1, 7, 39, 12, 10, 0, 0, 1, 10, 0, 0, 2};
    // Bytes 20 to 23 are NOP, type, length and pointer, so d[22] is the length and d[23] the
    // pointer below. The 1-based pointer starts at 4 for the first slot, so 12 means (12 - 4) / 4
    // = 2 slots used.
    std::memcpy(d.data() + 20, option, sizeof option);
    std::vector<uint32_t> hops = recordRouteAddresses(d.data(), d.size());
    ASSERT_EQ(hops.size(), 2u);
    const uint8_t *first = reinterpret_cast<const uint8_t *>(&hops[0]);
    EXPECT_EQ(first[3], 1);
    const uint8_t *second = reinterpret_cast<const uint8_t *>(&hops[1]);
    EXPECT_EQ(second[3], 2);

    d[22] = 200; // option length running past the header
    EXPECT_TRUE(recordRouteAddresses(d.data(), d.size()).empty());
    d[22] = 39;
    d[23] = 250; // pointer past the option: read no further than the option
    // With the pointer beyond the option, all nine slots (39 = 3 + 9 * 4) are read.
    EXPECT_EQ(recordRouteAddresses(d.data(), d.size()).size(), 9u);
    // A 30-byte datagram is shorter than the 60-byte header it claims, so no hops come back.
    EXPECT_TRUE(recordRouteAddresses(d.data(), 30).empty());
}

// --- the walk over the host list, against a scripted socket ---------------

// Per host address: how each send ends (0 sends, else the errno of a failed
// one) and whether a sent request is answered; a request not answered times
// out in the receive.
struct ScriptedHost {
    std::vector<int> sendErrors;
    bool answers = false;
};

class ScriptedEchoSocket final : public EchoSocket {
public:
    std::map<std::string, ScriptedHost> hosts;
    std::vector<std::string> sendsTo;

    // Records the destination, then plays the host's scripted outcome for this turn.
    ssize_t send(const uint8_t *data, size_t size, const sockaddr_in &to) override {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &to.sin_addr, text, sizeof text);
        sendsTo.push_back(text);
        // operator[] creates an entry for an unscripted address, which then sends cleanly and
        // never answers.
        ScriptedHost &host = hosts[text];
        // sent_ counts sends per address, so the nth send to a host takes its nth scripted
        // outcome. Sends beyond the script succeed.
        const size_t turn = sent_[text]++;
        if (turn < host.sendErrors.size() && host.sendErrors[turn] != 0) {
            errno = host.sendErrors[turn];
            return -1;
        }
        // Every successful send clears the waiting reply, so at most one reply, to the latest
        // request, is ever pending.
        pending_.clear();
        if (host.answers) {
            pending_.assign(data, data + size);
            // The answer is the request with only the type changed, keeping identifier and
            // sequence. It claims to come from the address the request went to.
            pending_[0] = kIcmpEchoReply;
            from_ = to;
        }
        return static_cast<ssize_t>(size);
    }
    ssize_t receive(uint8_t *buffer, size_t size, sockaddr_in &from) override {
        // No reply waiting, or one too large for the buffer, reads as a timed-out receive.
        if (pending_.empty() || pending_.size() > size) {
            errno = EAGAIN;
            return -1;
        }
        std::memcpy(buffer, pending_.data(), pending_.size());
        from = from_;
        const auto got = static_cast<ssize_t>(pending_.size());
        pending_.clear();
        return got;
    }
    // Nothing to drain and no waiting, so the walk runs without delays.
    void discardQueued(uint8_t *, size_t) override {}
    void pause(std::chrono::milliseconds) override {}

private:
    std::map<std::string, size_t> sent_;
    std::vector<uint8_t> pending_;
    sockaddr_in from_{};
};

// Dotted addresses, so they match the map keys inet_ntop produces in send().
DomainList numericList(const std::vector<std::string> &addresses) {
    DomainList list{};
    list.count = static_cast<int32_t>(addresses.size());
    for (size_t i = 0; i < addresses.size(); ++i) {
        std::strncpy(list.names[i], addresses[i].c_str(), DOMAIN_NAME_SIZE - 1);
    }
    return list;
}

TEST(PingWalk, HostWhoseEverySendTimedOutIsSilentAndTheNextIsTried) {
    ScriptedEchoSocket socket;
    socket.hosts["127.0.0.7"] = {{EAGAIN, EAGAIN, EAGAIN, EAGAIN}, true};
    socket.hosts["127.0.0.8"] = {{}, true};
    DomainList list = numericList({"127.0.0.7", "127.0.0.8"});
    EXPECT_EQ(pingHosts(socket, SocketForm{false, 0x1234}, &list), PROBE_INET_REACHABLE);
    EXPECT_EQ(socket.sendsTo,
              (std::vector<std::string>{"127.0.0.7", "127.0.0.7", "127.0.0.7", "127.0.0.7",
                                        "127.0.0.8", "127.0.0.8", "127.0.0.8", "127.0.0.8"}));

    // Timed-out sends on the only host: no host answered at all.
    ScriptedEchoSocket alone;
    alone.hosts["127.0.0.7"] = {{EAGAIN, EAGAIN, EAGAIN, EAGAIN}, true};
    DomainList one = numericList({"127.0.0.7"});
    EXPECT_EQ(pingHosts(alone, SocketForm{false, 0x1234}, &one), PROBE_NO_HOST_ANSWERED);

    // Fewer than four timed-out sends make an answering host unclean, not silent.
    ScriptedEchoSocket some;
    some.hosts["127.0.0.7"] = {{EAGAIN, 0, EAGAIN, EAGAIN}, true};
    some.hosts["127.0.0.8"] = {{}, true};
    DomainList two = numericList({"127.0.0.7", "127.0.0.8"});
    EXPECT_EQ(pingHosts(some, SocketForm{false, 0x1234}, &two), PROBE_HOST_UNCLEAN);
    EXPECT_EQ(some.sendsTo.size(), 4u);
}

} // namespace
