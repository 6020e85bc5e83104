// The one UDP session with the router: the socket bound to the PC adapter
// that faces it, the router's address once it has answered a discovery, and
// the key and error pass-through to the codec.
#include "registry_internal.h"
#include "session_internal.h"
#include "vkcp2.h"
#include "zrai_api.h"

#include "exchange_rule.hpp"

#include <arpa/inet.h>
#include <cstring>

namespace {

constexpr std::uint32_t kBroadcastAddr = 0xFFFFFFFFu;
constexpr std::uint32_t kProductIdSize = 4;

NetWorkStatus gSession{0, 0, 0, 0, 0, -1};

void ClearSession() {
    gSession = NetWorkStatus{0, 0, 0, 0, 0, -1};
}

std::uint16_t SerialOf(const unsigned char *packet) {
    return static_cast<std::uint16_t>((packet[VKCP2_OFFSET_SERIAL] << 8) |
                                      packet[VKCP2_OFFSET_SERIAL + 1]);
}

std::uint32_t ReadBigEndian32(const unsigned char *bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// One request, one reply, by the plug-ins' own attempt rule but without a
// lock: discovery runs before any plug-in is loaded.
bool Exchange(const unsigned char *request, int requestLength, unsigned char *reply,
              int *replyLength, int timeoutMs) {
    return orvane::exchangeAttempts(
        [&] {
            return SendPacket(gSession.socket, gSession.routerAddr,
                              static_cast<std::uint16_t>(gSession.routerPort), request,
                              requestLength);
        },
        [&] {
            std::memset(reply, 0, VKCP2_PACKET_SIZE);
            *replyLength = 0;
            return RecvPacket(gSession.socket, timeoutMs, reply, replyLength);
        },
        [&] { return SerialOf(reply) == SerialOf(request); });
}

// A loaded plug-in works on its own copy of the session; every change of the
// session goes to it at once, so it never sends through a socket that is
// closed (whose number may already be another socket's) or to a router
// address that is no longer the session's.
void HandSessionToPlugin() {
    if (auto setStatus = reinterpret_cast<zrai::SetNetWorkStatusFn>(
            zrai::CurrentPluginExport("VkcpSetNetWorkStatus"))) {
        setStatus(gSession.initialised, gSession.routerPort, gSession.routerAddr,
                  gSession.localPort, gSession.localAddr, gSession.socket);
    }
}

} // namespace

NetWorkStatus zrai::CurrentSession() {
    return gSession;
}

extern "C" {

ZRAI_API std::int32_t NetWorkInit(std::uint32_t localAddr, std::uint16_t localPort) {
    if (gSession.initialised != 0) {
        return 1;
    }
    if (LoadSockModule() == 0) {
        return 0;
    }
    gSession.routerAddr = kBroadcastAddr;
    gSession.routerPort = htons(VKCP2_ROUTER_PORT);
    gSession.localAddr = localAddr;
    gSession.localPort = localPort;
    const int sock = CreateUdp(localAddr, localPort);
    if (sock == -1) {
        ClearSession();
        UnloadSockModule();
        return 0;
    }
    gSession.socket = sock;
    gSession.initialised = 1;
    HandSessionToPlugin();
    return 1;
}

ZRAI_API std::int32_t NetWorkClean(void) {
    if (gSession.initialised == 0) {
        return 1;
    }
    CloseSocket(gSession.socket);
    ClearSession();
    // The plug-in refuses a session without a socket, and drops the one it held.
    HandSessionToPlugin();
    UnloadSockModule();
    return 1;
}

ZRAI_API std::int32_t IsNetWorkInit(void) {
    return gSession.initialised;
}

ZRAI_API std::int32_t GetSocket(void) {
    return gSession.socket;
}

ZRAI_API std::int32_t GetRouterID(std::uint32_t *outProductId, std::int32_t timeoutMs) {
    if (outProductId == nullptr) {
        return 0;
    }
    unsigned char request[VKCP2_PACKET_SIZE] = {};
    unsigned char reply[VKCP2_PACKET_SIZE] = {};
    int requestLength = 0;
    if (enVkcpReqPacket(request, VKCP2_TYPE_COMMAND, VKCP2_CMD_DISCOVER, nullptr, &requestLength) ==
        0) {
        return 0;
    }
    int replyLength = 0;
    if (!Exchange(request, requestLength, reply, &replyLength, timeoutMs)) {
        return 0;
    }
    if (deVkcpPacket(reply, replyLength) == 0) {
        return 0;
    }
    // A reply too short to hold the identifier is no answer to a discovery.
    const std::uint32_t payloadLength = ReadBigEndian32(reply + VKCP2_OFFSET_LENGTH);
    if (payloadLength < kProductIdSize || payloadLength > VKCP2_PACKET_SIZE - VKCP2_HEADER_SIZE) {
        return 0;
    }
    *outProductId = ReadBigEndian32(reply + VKCP2_HEADER_SIZE);
    std::uint32_t routerAddr = 0;
    if (GetRouterIp(&routerAddr) != 0 && routerAddr != gSession.routerAddr) {
        gSession.routerAddr = routerAddr;
        HandSessionToPlugin();
    }
    return 1;
}

ZRAI_API std::int32_t SetEncryptKey(const unsigned char *key, std::int32_t length) {
    return SetKey(key, length);
}

ZRAI_API std::int32_t GetQvLastError(void) {
    return GetVkcpLastError();
}

} // extern "C"
