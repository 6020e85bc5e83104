/* Vkcp2: the packet codec, encryption and UDP socket of the router
 * configuration protocol. One shared library per process: the key set by any
 * caller is the key every caller encrypts with.
 *
 * Buffers are VKCP2_PACKET_SIZE bytes and owned by the caller. Functions
 * return nonzero on success and 0 on failure unless stated; the reason of the
 * last failure is kept per thread (GetVkcpLastError).
 */
#ifndef VKCP2_H
#define VKCP2_H

#include <stdint.h>

#define VKCP2_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum {
    VKCP2_PACKET_SIZE = 4096,
    VKCP2_HEADER_SIZE = 28,
    VKCP2_OFFSET_TYPE = 2,
    VKCP2_OFFSET_SUBTYPE = 3,
    VKCP2_OFFSET_LENGTH = 4, /* 32-bit payload length, network byte order */
    VKCP2_OFFSET_SERIAL = 8, /* 16-bit serial, network byte order */
    VKCP2_KEY_SIZE = 8,
    VKCP2_ROUTER_PORT = 1040,
    VKCP2_LOCAL_PORT = 61000,
};

/* Request types and sub-types. */
enum {
    VKCP2_TYPE_WRITE = 1,     /* sub-type 0, payload: key lines */
    VKCP2_TYPE_READ = 2,      /* sub-type 0, payload: key name */
    VKCP2_TYPE_COMMAND = 3,   /* sub-types below */
    VKCP2_TYPE_HEARTBEAT = 4, /* sub-type 0, no reply awaited */
};
enum {
    VKCP2_CMD_REBOOT_OR_SAVE = 3, /* payload "reboot" or "save" */
    VKCP2_CMD_CONFIG_END = 7,
    VKCP2_CMD_DISCOVER = 10, /* reply payload: product identifier, 32 bits */
    VKCP2_CMD_PH_LINK = 14,
    VKCP2_CMD_LOGIC_LINK = 15,
    VKCP2_CMD_WAN_CONNECT = 16,
};

/* Last-error codes. 9 is the one callers act on: the router refused the
 * request's authentication, so the key does not match its login. */
enum {
    VKCP2_OK = 0,
    VKCP2_ERR_REFUSED = 9,
    /* The others are the codec's own; see docs/protocol.md. */
};

/* Sockets */
VKCP2_API int LoadSockModule(void);
VKCP2_API int UnloadSockModule(void);
/* localAddr: IPv4 in network order; localPort: network order. Returns a
 * socket handle able to broadcast, bound to the local address and to the
 * device that owns it, or -1. */
VKCP2_API int CreateUdp(uint32_t localAddr, uint16_t localPort);
VKCP2_API int CloseSocket(int sock);
/* >0 sent, 0 not sent (try again), -1 socket error. Address and port in network order. */
VKCP2_API int SendPacket(int sock, uint32_t addr, uint16_t port, const unsigned char *buffer,
                         int length);
/* >0 received, 0 nothing within timeoutMs, -1 socket error. */
VKCP2_API int RecvPacket(int sock, int timeoutMs, unsigned char *buffer, int *outLength);
/* Address (network order) of the peer that sent the last packet this thread received. */
VKCP2_API int GetRouterIp(uint32_t *outAddr);

/* Key */
VKCP2_API int SetKey(const unsigned char *key, int length);

/* Client side */
VKCP2_API int enVkcpReqPacket(unsigned char *buffer, int type, int subType, const char *payload,
                              int *outLength);
VKCP2_API int deVkcpPacket(unsigned char *buffer, int length);
VKCP2_API int GetVkcpLastError(void);

/* Router side, for the emulator and tests. */
VKCP2_API int deVkcpReqPacket(unsigned char *buffer, int length);
VKCP2_API int enVkcpReplyPacket(unsigned char *buffer, const unsigned char *request,
                                const unsigned char *payload, int payloadLength, int *outLength);
VKCP2_API int enVkcpRefusePacket(unsigned char *buffer, const unsigned char *request,
                                 int *outLength);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VKCP2_H */
