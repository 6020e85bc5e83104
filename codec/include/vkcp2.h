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
    VKCP2_TAG_SIZE = 16,     /* authentication tag after the payload of a sealed packet */
    /* Largest payload that still fits a packet with its header and tag. */
    VKCP2_MAX_PAYLOAD = VKCP2_PACKET_SIZE - VKCP2_HEADER_SIZE - VKCP2_TAG_SIZE,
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
 * request's authentication, so the key does not match its login. Every other
 * code is a fault of the packet, the arguments or the socket; see
 * docs/protocol.md. Every call except GetVkcpLastError sets the code of its
 * own thread, VKCP2_OK on success, so a code read after a failure is always
 * the reason of that failure and never a stale one. */
enum {
    VKCP2_OK = 0,
    VKCP2_ERR_NULL_ARG = 1,   /* a required pointer was null */
    VKCP2_ERR_EMPTY = 2,      /* zero or negative datagram length */
    VKCP2_ERR_OVERSIZE = 3,   /* datagram above VKCP2_PACKET_SIZE, or payload too long */
    VKCP2_ERR_TRUNCATED = 4,  /* datagram shorter than its header or its length field says */
    VKCP2_ERR_MAGIC = 5,      /* not a packet of this protocol */
    VKCP2_ERR_VERSION = 6,    /* a protocol version we do not speak */
    VKCP2_ERR_LENGTH = 7,     /* bytes beyond what the length field says, or an impossible length */
    VKCP2_ERR_AUTH = 8,       /* forged, corrupted, or sealed under another key */
    VKCP2_ERR_REFUSED = 9,    /* the router could not authenticate our request */
    VKCP2_ERR_DIRECTION = 10, /* a reply offered as a request, or a request as a reply */
    VKCP2_ERR_HEADER = 11,    /* unknown flag bits or nonzero reserved bytes */
    VKCP2_ERR_NO_KEY = 12,    /* no key set yet */
    VKCP2_ERR_BAD_ARG = 13,   /* an argument out of range (type, length, key size) */
    VKCP2_ERR_CRYPTO = 14,    /* the crypto library could not start */
    VKCP2_ERR_SOCKET = 15,    /* a socket call failed */
    VKCP2_ERR_TIMEOUT = 16,   /* nothing arrived within the time-out */
    VKCP2_ERR_NO_PEER = 17,   /* GetRouterIp before this thread received anything */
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

/* Key: exactly VKCP2_KEY_SIZE bytes; shared by every thread of the process. */
VKCP2_API int SetKey(const unsigned char *key, int length);

/* Client side. type and subType are 0..255; payload is zero-terminated text or
 * null. deVkcpPacket decodes a reply in place: afterwards the header fields
 * stand at the offsets above, the payload at VKCP2_HEADER_SIZE, and a zero
 * byte follows the payload. */
VKCP2_API int enVkcpReqPacket(unsigned char *buffer, int type, int subType, const char *payload,
                              int *outLength);
VKCP2_API int deVkcpPacket(unsigned char *buffer, int length);
VKCP2_API int GetVkcpLastError(void);

/* Router side, for the emulator and tests. deVkcpReqPacket decodes a request
 * in place as deVkcpPacket does a reply. enVkcpReplyPacket answers a decoded
 * request (same type, sub-type and serial) with binary payload, null/0 for
 * none. enVkcpRefusePacket answers an undecoded request that did not
 * authenticate; the client decodes it as VKCP2_ERR_REFUSED. A failed decode
 * leaves the header as received, so the refusal can be built from the same
 * buffer. Output and input buffers may be the same. */
VKCP2_API int deVkcpReqPacket(unsigned char *buffer, int length);
VKCP2_API int enVkcpReplyPacket(unsigned char *buffer, const unsigned char *request,
                                const unsigned char *payload, int payloadLength, int *outLength);
VKCP2_API int enVkcpRefusePacket(unsigned char *buffer, const unsigned char *request,
                                 int *outLength);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VKCP2_H */
