// How much the access stack costs on top of the network: the network check's
// read set through ZrAi, the plug-in and the codec against routersim, beside
// the same number of plain UDP round trips of the same sizes against a bare
// echo peer on the same loopback path. Run inside a network namespace of its
// own (the `bench` target does), from the program folder.
#include "routersim_process.h"

#include "md5.h"
#include "vkcp2.h"
#include "zrai_api.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReplyMs = 2000;
constexpr int kExpectedExchanges = 44;
constexpr int kRounds = 300;
constexpr std::uint16_t kEchoPort = 1041;
constexpr std::uint16_t kPlainLocalPort = 61001;
constexpr int kSealOverhead = VKCP2_HEADER_SIZE + VKCP2_TAG_SIZE;

struct Exchange {
    int requestBytes;
    int replyBytes;
};

std::uint32_t Loopback() {
    return htonl(INADDR_LOOPBACK);
}

// The reads of the network check, in its order.
bool ReadSet() {
    LanStatus lan{};
    std::int32_t value = 0;
    char mac[MAC_TEXT_SIZE];
    BasicInfo basic{};
    WlsBasicInfo wls{};
    return GetLanStatus(&lan, kReplyMs) == 1 && GetWanStatus(1, &value, kReplyMs) == 1 &&
           GetMacAddr(1, 0, mac, kReplyMs) == 1 && GetMacAddr(1, 1, mac, kReplyMs) == 1 &&
           GetBasicInfo(1, &basic, kReplyMs) == 1 && GetWlsBasicInfo(1, &wls, kReplyMs) == 1 &&
           GetPhLinkStatus(1, &value, kReplyMs) == 1;
}

// The exchanges of one read set, from the emulator's log: the key asked for
// gives the request's payload, the log gives the reply's.
std::vector<Exchange> ExchangesFromLog(const std::string &log) {
    std::vector<Exchange> out;
    static const std::regex line(R"(\d+ (?:read (\S+)|(wan_ph_link) \d) -> reply (\d+) bytes)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator();
         ++it) {
        const std::string key = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        out.push_back({kSealOverhead + static_cast<int>(key.size()),
                       kSealOverhead + std::stoi((*it)[3].str())});
    }
    return out;
}

// The plain peer: answers each datagram with as many bytes as its first two ask for.
pid_t StartEchoPeer() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kEchoPort);
    address.sin_addr.s_addr = Loopback();
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid != 0) {
        close(fd);
        return pid;
    }
    unsigned char buffer[VKCP2_PACKET_SIZE] = {};
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0,
                                   reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n < 2) {
            continue;
        }
        const std::size_t size = std::min<std::size_t>(
            sizeof buffer, static_cast<std::size_t>((buffer[0] << 8) | buffer[1]));
        sendto(fd, buffer, size, 0, reinterpret_cast<sockaddr *>(&from), fromLength);
    }
}

bool PlainRound(int fd, const std::vector<Exchange> &exchanges) {
    unsigned char request[VKCP2_PACKET_SIZE] = {};
    unsigned char reply[VKCP2_PACKET_SIZE];
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(kEchoPort);
    peer.sin_addr.s_addr = Loopback();
    for (const Exchange &e : exchanges) {
        request[0] = static_cast<unsigned char>(e.replyBytes >> 8);
        request[1] = static_cast<unsigned char>(e.replyBytes & 0xFF);
        if (sendto(fd, request, static_cast<std::size_t>(e.requestBytes), 0,
                   reinterpret_cast<sockaddr *>(&peer), sizeof peer) != e.requestBytes) {
            return false;
        }
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, kReplyMs) != 1 || recv(fd, reply, sizeof reply, 0) != e.replyBytes) {
            return false;
        }
    }
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int Fail(const char *why) {
    std::fprintf(stderr, "zrai_roundtrip_bench: %s\n", why);
    return 1;
}

} // namespace

int main() {
    // Everything on one processor, the peers included (they inherit it): the
    // measure is then the work of each path, not where the scheduler happens
    // to wake the peer on a busy machine.
    const int cpu = sched_getcpu();
    if (cpu >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    const std::string login = "pakorvintelum";
    unsigned char digest[ORV_MD5_DIGEST_SIZE];
    OrvMd5(login.data(), login.size(), digest, sizeof digest);
    SetEncryptKey(digest, VKCP2_KEY_SIZE);

    char logPath[] = "/tmp/zrai-bench-XXXXXX";
    const int logFd = mkstemp(logPath);
    if (logFd < 0) {
        return Fail("no temporary file");
    }
    close(logFd);

    // First a router that logs, to count the exchanges of one read set and
    // learn their sizes; then a quiet one for the timing.
    std::vector<Exchange> exchanges;
    {
        integration::RouterSimProcess router(logPath);
        if (!router.Start({"--address", "127.0.0.1"}) ||
            NetWorkInit(Loopback(), htons(VKCP2_LOCAL_PORT)) != 1) {
            return Fail("cannot start the router or the session");
        }
        std::uint32_t product = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (GetRouterID(&product, 100) != 1) {
            if (Clock::now() > deadline) {
                return Fail("the router did not answer");
            }
        }
        if (InitDllInfos() != 1 || SearchSupportedProID() != 1 || LoadLibraryByCommID(3) != 1) {
            return Fail("no plug-in of family 3 in ./Lib");
        }
        const std::size_t before = router.Log().size();
        if (!ReadSet()) {
            return Fail("the read set failed");
        }
        exchanges = ExchangesFromLog(router.Log().substr(before));
        router.Stop();
    }
    unlink(logPath);
    std::printf("read set: %zu exchanges through the plug-in (expected %d)\n", exchanges.size(),
                kExpectedExchanges);
    if (static_cast<int>(exchanges.size()) != kExpectedExchanges) {
        return Fail("the plug-in made another number of exchanges");
    }

    integration::RouterSimProcess router("/dev/null");
    if (!router.Start({"--address", "127.0.0.1", "--quiet"})) {
        return Fail("cannot start the quiet router");
    }
    const pid_t echo = StartEchoPeer();
    if (echo < 0) {
        return Fail("cannot start the echo peer");
    }
    const int plain = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kPlainLocalPort);
    local.sin_addr.s_addr = Loopback();
    bind(plain, reinterpret_cast<sockaddr *>(&local), sizeof local);

    // The session still points at 127.0.0.1; wait for the new router.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    LanStatus lan{};
    while (GetLanStatus(&lan, 100) != 1) {
        if (Clock::now() > deadline) {
            return Fail("the quiet router did not answer");
        }
    }

    std::vector<double> stackUs;
    std::vector<double> plainUs;
    for (int round = 0; round < kRounds; ++round) {
        // Alternating keeps drifts of the machine's load out of the ratio.
        const auto t0 = Clock::now();
        if (!ReadSet()) {
            return Fail("a read set failed");
        }
        const auto t1 = Clock::now();
        if (!PlainRound(plain, exchanges)) {
            return Fail("a plain round failed");
        }
        const auto t2 = Clock::now();
        stackUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        plainUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    close(plain);
    kill(echo, SIGTERM);
    waitpid(echo, nullptr, 0);
    SetConfigEnd(kReplyMs);
    NetWorkClean();
    UnloadLibrary();
    router.Stop();

    const double stack = Median(stackUs);
    const double bare = Median(plainUs);
    std::printf("median of %d rounds of %d exchanges each:\n", kRounds, kExpectedExchanges);
    std::printf("  ZrAi + plug-in + codec + routersim: %9.1f us\n", stack);
    std::printf("  plain UDP round trips, echo peer:   %9.1f us\n", bare);
    std::printf("  ratio: %.2f (goal <= 1.25)\n", stack / bare);
    return 0;
}
