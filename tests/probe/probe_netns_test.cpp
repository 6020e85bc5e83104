// The probe against peers on loopback, each case in namespaces of its own: the
// kernel's own echo answers, a scripted ICMP responder that loses or garbles
// one reply, and small web servers that answer, hang up or stay silent.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <linux/capability.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <vector>

#include "http_fetch.h"
#include "netns.h"
#include "url.h"
#include "zrai_probe.h"

using test_support::kSetupFailed;
using test_support::runIsolated;

namespace {

const char *const kHosts = "127.0.0.2 alive.test\n"
                           "127.0.0.3 quiet.test\n"
                           "127.0.0.4 closed.test\n"
                           "127.0.0.2 www.debian.org\n"
                           "10.9.9.9 noroute.test\n";

// Loopback only, the hosts above and a resolver that is not there: no name
// resolves beyond the hosts file. Any user may ping; with ignoreEcho the kernel
// leaves echo requests unanswered.
test_support::Isolation probeNet(bool ignoreEcho) {
    test_support::Isolation net;
    net.hosts = kHosts;
    net.resolvConf = "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n";
    // A group range covering every gid lets a process open an ICMP datagram socket without
    // CAP_NET_RAW, which the datagram-socket cases rely on.
    net.sysctls = {{"/proc/sys/net/ipv4/icmp_echo_ignore_all", ignoreEcho ? "1" : "0"},
                   {"/proc/sys/net/ipv4/ping_group_range", "0 2147483647"}};
    return net;
}

// Takes CAP_NET_RAW away, so the probe has to fall back to the datagram socket.
bool dropRawSockets() {
    // Version 3 takes two data words; pid 0 in the header means the calling process.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    // CAP_NET_RAW is below 32, so it sits in the first data word. Clearing it from both effective
    // and permitted means the child cannot raise it again.
    data[0].effective &= ~(1u << CAP_NET_RAW);
    data[0].permitted &= ~(1u << CAP_NET_RAW);
    return syscall(SYS_capset, &header, data) == 0;
}

// Copies at most DOMAIN_NAME_SIZE - 1 bytes into zeroed slots, so each name stays terminated even
// when cut short.
DomainList listOf(const std::vector<std::string> &names) {
    DomainList list{};
    list.count = static_cast<int32_t>(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        std::strncpy(list.names[i], names[i].c_str(), DOMAIN_NAME_SIZE - 1);
    }
    return list;
}

// Answers echo requests in place of the kernel (which is told to ignore them),
// with the given request losing its reply or getting a stranger's identifier.
struct ResponderScript {
    // When false the responder opens no socket and starts no thread, and ready() still reports
    // true.
    bool enabled = false;
    const char *onlyFor = nullptr; // answer only requests to this address
    int loseRequest = 0;           // 1-based; 0 loses none
    int foreignRequest = 0;        // 1-based; 0 garbles none
};

// One's-complement sum of big-endian 16-bit words, with an odd last byte padded by zero and
// carries folded back in. For bytes 12 34 56 the words are 0x1234 and 0x5600, summing to 0x6834,
// so the result is 0x97CB.
uint16_t wireChecksum(const uint8_t *bytes, size_t len) {
    uint32_t sum = 0;
    for (size_t i = 0; i < len; i += 2) {
        sum += static_cast<uint32_t>(bytes[i] << 8) | (i + 1 < len ? bytes[i + 1] : 0u);
    }
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum);
}

class Responder {
public:
    // The raw socket is opened here, before a case may drop CAP_NET_RAW, since it cannot be opened
    // without it. A failed open leaves fd_ at -1, starts no thread and makes ready() false.
    explicit Responder(const ResponderScript &script) : script_(script) {
        if (!script.enabled) {
            return;
        }
        fd_ = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd_ >= 0) {
            thread_ = std::thread([this] { run(); });
        }
    }
    // run() checks stop_ at least every 100 ms, so the join waits about that long at most after
    // the flag is set.
    ~Responder() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    bool ready() const { return !script_.enabled || fd_ >= 0; }

private:
    // Turns each matching echo request into a reply in place and sends only the ICMP part back to
    // the sender's address; the raw ICMP socket lets the kernel build the IP header.
    void run() {
        int seen = 0;
        uint8_t buf[1500];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) {
                continue;
            }
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            ssize_t got =
                recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
            // 28 bytes is a minimal 20-byte IPv4 header plus the 8-byte ICMP header; anything
            // shorter cannot hold an echo request.
            if (got < 28) {
                continue;
            }
            // The low nibble of the first byte is the header length in 32-bit words. Five words
            // give 20 bytes; options push the ICMP message further in.
            size_t header = static_cast<size_t>(buf[0] & 0x0F) * 4;
            if (static_cast<size_t>(got) < header + 8 || buf[header] != 8) {
                continue; // not an echo request (our own replies come by too)
            }
            in_addr target{};
            // Bytes 16 to 19 of the IPv4 header hold the destination, the address the request was
            // sent to.
            std::memcpy(&target, buf + 16, 4);
            // A nonzero strcmp means a different address. Such requests are neither answered nor
            // counted.
            if (script_.onlyFor != nullptr && std::strcmp(inet_ntoa(target), script_.onlyFor)) {
                continue;
            }
            // seen counts only requests that pass the filter. loseRequest and foreignRequest
            // therefore name the nth matching request across all hosts, not per host.
            ++seen;
            if (seen == script_.loseRequest) {
                continue;
            }
            uint8_t *icmp = buf + header;
            size_t len = static_cast<size_t>(got) - header;
            icmp[0] = 0; // echo reply
            // Flipping the identifier's first byte gives the reply an identifier the prober did
            // not send.
            if (seen == script_.foreignRequest) {
                icmp[4] ^= 0xFF;
            }
            // The checksum field must be zero while summing. The result is then stored high byte
            // first, as on the wire.
            icmp[2] = icmp[3] = 0;
            uint16_t sum = wireChecksum(icmp, len);
            icmp[2] = static_cast<uint8_t>(sum >> 8);
            icmp[3] = static_cast<uint8_t>(sum & 0xFF);
            sendto(fd_, icmp, len, 0, reinterpret_cast<sockaddr *>(&from), fromLen);
        }
    }

    ResponderScript script_;
    int fd_ = -1;
    // Atomic because the destructor sets it on the test thread while run() reads it on its own
    // thread.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Child exit codes beyond the probe's own results.
constexpr int kWrongSocketForm = 201;

// One table row: the names to probe, whether the kernel ignores echo requests, the responder's
// script, whether the probe must end up on a datagram socket, and the exit code the child must
// return.
struct PingCase {
    const char *name;
    std::vector<std::string> names;
    bool ignoreEcho;
    ResponderScript responder;
    bool datagramSocket;
    int expected;
};

class PingProbe : public testing::TestWithParam<PingCase> {};

TEST_P(PingProbe, ResultCode) {
    const PingCase &c = GetParam();
    // The responder, the capability drop and the probe all live inside the isolated callback; its
    // return value comes back as code.
    int code = runIsolated(probeNet(c.ignoreEcho), [&c] {
        Responder responder(c.responder);
        // The responder is built before the capability drop because its raw socket cannot be
        // opened afterwards. Either failure is reported as a setup failure, not a probe result.
        if (!responder.ready() || (c.datagramSocket && !dropRawSockets())) {
            return kSetupFailed;
        }
        int32_t handle = -1;
        if (ChkInitCheckInetByPing(&handle) != 1) {
            return kSetupFailed;
        }
        int type = 0;
        socklen_t typeLen = sizeof type;
        // SO_TYPE reveals which socket form the probe picked: raw while CAP_NET_RAW is held,
        // datagram once it is gone.
        getsockopt(handle, SOL_SOCKET, SO_TYPE, &type, &typeLen);
        if (type != (c.datagramSocket ? SOCK_DGRAM : SOCK_RAW)) {
            return kWrongSocketForm;
        }
        DomainList list = listOf(c.names);
        int32_t result = ChkConnectInetByPing(handle, &list);
        // Released before returning, whatever the result.
        ChkCleanCheckInetByPing(handle);
        return static_cast<int>(result);
    });
    EXPECT_EQ(code, c.expected);
}

// A disabled script, so only the kernel, or nobody when echo is ignored, answers.
const ResponderScript kNoResponder{};

INSTANTIATE_TEST_SUITE_P(
    Table, PingProbe,
    testing::Values(
        PingCase{"HostAnswers", {"alive.test"}, false, kNoResponder, false, 0},
        PingCase{"HostAnswersDatagramSocket", {"alive.test"}, false, kNoResponder, true, 0},
        PingCase{"NoNameResolves", {"nowhere.test", "gone.test"}, false, kNoResponder, false, 1},
        PingCase{"EchoDropped", {"alive.test"}, true, kNoResponder, false, 6},
        // No route to the host: the send fails at once, which ends the walk.
        PingCase{
            "SendErrorEndsTheWalk", {"noroute.test", "alive.test"}, false, kNoResponder, false, 4},
        PingCase{"OneOfFourRepliesLost",
                 {"alive.test", "quiet.test"},
                 true,
                 ResponderScript{true, nullptr, 2, 0},
                 false,
                 3},
        PingCase{"OneOfFourRepliesLostDatagramSocket",
                 {"alive.test"},
                 true,
                 ResponderScript{true, nullptr, 4, 0},
                 true,
                 3},
        PingCase{"ReplyWithStrangersIdentifier",
                 {"alive.test"},
                 true,
                 ResponderScript{true, nullptr, 0, 3},
                 false,
                 3},
        PingCase{"SilentHostThenAnsweringHost",
                 {"nowhere.test", "quiet.test", "alive.test"},
                 true,
                 ResponderScript{true, "127.0.0.2", 0, 0},
                 false,
                 0}),
    [](const testing::TestParamInfo<PingCase> &row) { return std::string(row.param.name); });

TEST(PingProbe, DefaultListUsesOnlyItsFirstTwoNames) {
    // The third default name answers here; the first two do not resolve.
    int code = runIsolated(probeNet(false), [] {
        DomainList list{};
        int32_t handle = -1;
        if (ChkInitDomains(&list) != 1 || ChkInitCheckInetByPing(&handle) != 1) {
            return kSetupFailed;
        }
        int32_t result = ChkConnectInetByPing(handle, &list);
        ChkCleanCheckInetByPing(handle);
        return static_cast<int>(result);
    });
    EXPECT_EQ(code, PROBE_NO_NAME_RESOLVED);
}

TEST(PingProbe, DefaultListHasTenNamesAndCountsTwo) {
    DomainList list{};
    // Filling with 'x' first means any slot ChkInitDomains left unwritten has no terminator, and
    // strnlen would then report DOMAIN_NAME_SIZE.
    std::memset(&list, 'x', sizeof list);
    ASSERT_EQ(ChkInitDomains(&list), 1);
    EXPECT_EQ(list.count, 2);
    for (const auto &name : list.names) {
        size_t len = strnlen(name, DOMAIN_NAME_SIZE);
        EXPECT_GT(len, 0u);
        EXPECT_LT(len, static_cast<size_t>(DOMAIN_NAME_SIZE)) << "every slot is terminated";
    }
    // The ninth slot repeats the first name.
    EXPECT_STREQ(list.names[8], list.names[0]);
}

TEST(PingProbe, RefusesMissingHandleOrList) {
    DomainList list{};
    // A negative handle is refused before the list is looked at; a null list with handle 0 gets a
    // code of its own.
    EXPECT_EQ(ChkConnectInetByPing(-1, &list), PROBE_SOCKET_ERROR);
    EXPECT_EQ(ChkConnectInetByPing(0, nullptr), PROBE_NO_LIST);
    // Cleaning an invalid handle still reports 1, while both init calls report 0 for a null
    // pointer.
    EXPECT_EQ(ChkCleanCheckInetByPing(-1), 1);
    EXPECT_EQ(ChkInitDomains(nullptr), 0);
    EXPECT_EQ(ChkInitCheckInetByPing(nullptr), 0);
}

// Page answers with a short page; HangUp reads the request and closes without sending a byte;
// Silent holds the connection open and sends nothing.
enum class ServerMode { Page, HangUp, Silent, Flood, Trickle };

// Bounds of the misbehaving servers, so that a probe that waits for them to
// finish still ends: the flood then stays silent, the trickle then closes.
constexpr size_t kFloodBytes = 8 << 20;
// 8 << 20 is 8 MiB. One byte every 50 ms for 100 bytes takes about five seconds before the trickle
// closes.
constexpr int kTrickleBytes = 100;
constexpr auto kTrickleGap = std::chrono::milliseconds(50);

// A web server on 127.0.0.2 that records the request it was sent.
class WebServer {
public:
    WebServer(ServerMode mode, uint16_t port) : mode_(mode) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.2", &at.sin_addr);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
            listen(fd_, 4) != 0) {
            return;
        }
        ready_ = true;
        thread_ = std::thread([this] { serve(); });
    }
    ~WebServer() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    bool ready() const { return ready_; }
    // Stops and joins the server thread before reading request_, which only that thread writes, so
    // the read cannot race it. Stopping also ends a Silent or Flood server early.
    std::string request() {
        if (thread_.joinable()) {
            stop_ = true;
            thread_.join();
        }
        return request_;
    }

private:
    // Serves a single connection. It waits for it in 100 ms polls so stop_ is noticed, reads until
    // the blank line that ends the headers or until the peer closes or fails, then acts by mode.
    void serve() {
        pollfd p{fd_, POLLIN, 0};
        while (!stop_ && poll(&p, 1, 100) <= 0) {
        }
        if (stop_) {
            return;
        }
        int conn = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0) {
            return;
        }
        char buf[4096];
        while (request_.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = recv(conn, buf, sizeof buf, 0);
            if (got <= 0) {
                break;
            }
            request_.append(buf, static_cast<size_t>(got));
        }
        if (mode_ == ServerMode::Page) {
            const char page[] = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nhello\n";
            // sizeof counts the terminating zero, hence the minus one. MSG_NOSIGNAL keeps a closed
            // peer from raising SIGPIPE.
            send(conn, page, sizeof page - 1, MSG_NOSIGNAL);
        }
        if (mode_ == ServerMode::Flood) {
            std::vector<char> block(64 * 1024, 'x');
            // Waiting for POLLOUT, then sending without blocking, keeps the loop checking stop_
            // every 100 ms even when the client stops reading. EAGAIN adds nothing and retries;
            // any other error ends the flood.
            for (size_t sent = 0; sent < kFloodBytes && !stop_;) {
                pollfd out{conn, POLLOUT, 0};
                if (poll(&out, 1, 100) <= 0) {
                    continue;
                }
                ssize_t n = send(conn, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && errno != EAGAIN) {
                    break;
                }
                sent += n > 0 ? static_cast<size_t>(n) : 0;
            }
        }
        // Bytes go out one at a time with a 50 ms pause. A receive with a longer per-call timeout
        // therefore keeps getting data, and only an overall deadline can end it.
        for (int i = 0; mode_ == ServerMode::Trickle && i < kTrickleBytes && !stop_; ++i) {
            if (send(conn, "x", 1, MSG_NOSIGNAL) != 1) {
                break;
            }
            std::this_thread::sleep_for(kTrickleGap);
        }
        // Silent and Flood hold the connection open until stop_, so the client never sees the
        // stream end.
        while ((mode_ == ServerMode::Silent || mode_ == ServerMode::Flood) && !stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        close(conn);
    }

    ServerMode mode_;
    int fd_ = -1;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::string request_;
};

// The request as it must reach the server, written out here rather than
// taken from the code under test.
std::string expectedRequest(const std::string &path, const std::string &host) {
    // Nine lines in all, the same count and order httpRequestLines is checked for, with Host last
    // before the blank line.
    return "GET " + path +
           " HTTP/1.0\r\n"
           "Accept: image/gif, image/x-bitmap, image/jpeg, image/pjpeg, "
           "application/vnd.ms-powerpoint, application/vnd.ms-excel, application/msword, "
           "application/x-comet, */*\r\n"
           "Accept-Language: en\r\n"
           "Accept-Encoding: gzip, deflate\r\n"
           "Cache-Control: no-cache\r\n"
           "Proxy-Connection: Keep-Alive\r\n"
           "User-Agent: Mozilla/4.0 (compatible; MSIE 5.0; Windows NT; DigExt; DTS Agent;)\r\n"
           "Host: " +
           host +
           "\r\n"
           "\r\n";
}

constexpr int kWrongRequest = 202;

TEST(HttpProbe, FetchesPageWithExactRequest) {
    int code = runIsolated(probeNet(false), [] {
        WebServer server(ServerMode::Page, 80);
        if (!server.ready()) {
            return kSetupFailed;
        }
        // The first host refuses the connection; the second serves the page.
        DomainList list = listOf({"closed.test", "alive.test"});
        int32_t result = ChkConnectInetByHttp(&list);
        std::string expected = expectedRequest("/", "alive.test");
        // request() is called only after the fetch has returned, so the server has already read
        // everything the probe sent.
        return server.request() == expected ? static_cast<int>(result) : kWrongRequest;
    });
    EXPECT_EQ(code, 1);
}

TEST(HttpProbe, UrlPortAndPathReachTheServer) {
    int code = runIsolated(probeNet(false), [] {
        WebServer server(ServerMode::Page, 8080);
        if (!server.ready()) {
            return kSetupFailed;
        }
        std::string url = "http://alive.test:8080/status";
        zrai::probe::FetchResult got = zrai::probe::fetchUrl(url.data(), url.size());
        std::string expected = expectedRequest("/status", "alive.test");
        if (server.request() != expected) {
            return kWrongRequest;
        }
        return got.success && got.response.size() > 20 ? 1 : 0;
    });
    EXPECT_EQ(code, 1);
}

struct FailingFetchCase {
    const char *name;
    std::vector<std::string> names;
    bool serve;
    ServerMode mode;
};

class HttpProbeFails : public testing::TestWithParam<FailingFetchCase> {};

// Each row must end with 0, meaning no page. The rows cover nothing listening on port 80, a name
// missing from the hosts file, and a server that closes after reading the request.
TEST_P(HttpProbeFails, ReportsNoPage) {
    const FailingFetchCase &c = GetParam();
    int code = runIsolated(probeNet(false), [&c] {
        // Stays empty when the row has no server; the row's mode is then unused.
        std::unique_ptr<WebServer> server;
        if (c.serve) {
            server = std::make_unique<WebServer>(c.mode, 80);
            if (!server->ready()) {
                return kSetupFailed;
            }
        }
        DomainList list = listOf(c.names);
        return static_cast<int>(ChkConnectInetByHttp(&list));
    });
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HttpProbeFails,
    testing::Values(FailingFetchCase{"NoWebServer", {"alive.test"}, false, ServerMode::Page},
                    FailingFetchCase{"NoNameResolves", {"nowhere.test"}, false, ServerMode::Page},
                    FailingFetchCase{
                        "HangsUpWithoutAPage", {"alive.test"}, true, ServerMode::HangUp}),
    [](const testing::TestParamInfo<FailingFetchCase> &row) {
        return std::string(row.param.name);
    });

TEST(HttpProbe, SilentServerEndsWithReceiveError) {
    int code = runIsolated(probeNet(false), [] {
        WebServer server(ServerMode::Silent, 80);
        if (!server.ready()) {
            return kSetupFailed;
        }
        std::string url = "alive.test";
        zrai::probe::FetchOptions quick;
        // A 300 ms receive timeout makes the read against the silent server fail with EAGAIN, the
        // error a timed-out receive reports, instead of waiting for the server thread to stop.
        quick.receiveTimeoutMs = 300;
        zrai::probe::FetchResult got = zrai::probe::fetchUrl(url.data(), url.size(), quick);
        bool clean = !got.success && got.code == zrai::probe::kFetchSocketError &&
                     got.message == "Error when recieve." && got.systemError == EAGAIN;
        return clean ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST(HttpProbe, ServerThatNeverStopsSendingGivesAFewKiBAsThePage) {
    int code = runIsolated(probeNet(false), [] {
        WebServer server(ServerMode::Flood, 80);
        if (!server.ready()) {
            return kSetupFailed;
        }
        std::string url = "alive.test";
        zrai::probe::FetchOptions options;
        options.receiveTimeoutMs = 1000;
        zrai::probe::FetchResult got = zrai::probe::fetchUrl(url.data(), url.size(), options);
        // The flood sends far more than kResponseLimit and never closes. Success with exactly that
        // many bytes shows the fetch stops at the limit rather than reading to end of stream.
        return got.success && got.response.size() == zrai::probe::kResponseLimit ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST(HttpProbe, TricklingServerIsCutOffAtTheDeadline) {
    int code = runIsolated(probeNet(false), [] {
        WebServer server(ServerMode::Trickle, 80);
        if (!server.ready()) {
            return kSetupFailed;
        }
        std::string url = "alive.test";
        zrai::probe::FetchOptions options;
        options.receiveTimeoutMs = 1000;
        // Bytes 50 ms apart never let the 1000 ms receive timeout expire, so only the 1000 ms
        // total deadline can end the fetch. The whole trickle takes about 5 s, so ending under 3 s
        // with ETIMEDOUT shows it was cut off.
        options.totalTimeoutMs = 1000;
        auto start = std::chrono::steady_clock::now();
        zrai::probe::FetchResult got = zrai::probe::fetchUrl(url.data(), url.size(), options);
        auto took = std::chrono::steady_clock::now() - start;
        bool cut = !got.success && got.message == "Error when recieve." &&
                   got.systemError == ETIMEDOUT && took < std::chrono::seconds(3);
        return cut ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

} // namespace
