/* Internet reachability probe of the router access library.
 *
 * The ping method sends four ICMP echo requests per host name of a DomainList
 * and stops at the first host that answers; the HTTP method fetches the root
 * page of each host in turn. Neither keeps state between calls apart from the
 * socket handle that the caller holds between the ping calls.
 */
#ifndef ZRAI_PROBE_H
#define ZRAI_PROBE_H

#include <stdint.h>

#include "router_records.h"
#include "zrai_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of ChkConnectInetByPing. */
enum {
    PROBE_INET_REACHABLE = 0, /* a host answered all four echo requests */
    PROBE_NO_NAME_RESOLVED = 1,
    PROBE_HOST_UNCLEAN = 3, /* a host answered, but not every exchange was clean */
    PROBE_SOCKET_ERROR = 4, /* bad handle, or a send or receive failed outright */
    PROBE_NO_LIST = 5,
    PROBE_NO_HOST_ANSWERED = 6,
    PROBE_NO_MEMORY = 7,
};

/* Fills ten host names and sets the count to 2. 0 for a null list, else 1. */
ZRAI_API int32_t ChkInitDomains(DomainList *list);

/* Opens the ICMP socket: raw when permitted, else the unprivileged datagram
 * form. 1 and the handle on success, 0 on failure. */
ZRAI_API int32_t ChkInitCheckInetByPing(int32_t *socketHandle);

/* One ping walk over the list; see the PROBE_ result codes. */
ZRAI_API int32_t ChkConnectInetByPing(int32_t socketHandle, const DomainList *list);

/* Closes the handle unless it is -1. Always 1. */
ZRAI_API int32_t ChkCleanCheckInetByPing(int32_t socketHandle);

/* 1 when one host of the list delivered a complete response, else 0. */
ZRAI_API int32_t ChkConnectInetByHttp(const DomainList *list);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ZRAI_PROBE_H */
