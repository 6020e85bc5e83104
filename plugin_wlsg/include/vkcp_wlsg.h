/* The exports of the wireless-router plug-in (family 3). The access library
 * finds them by name in Lib/VkcpWlsG.so; this header pins their C signatures
 * for anyone who calls them directly (tests, tools). The DSL plug-in is built
 * from the same core and exports the same functions (vkcp_dsl.h).
 *
 * Results are 1 for success and 0 for failure. Records are owned by the
 * caller and used only during the call. The last argument of every router
 * operation is the wait for each single reply, in milliseconds.
 */
#ifndef VKCP_WLSG_H
#define VKCP_WLSG_H

#include <stdint.h>

#include "router_records.h"

#define WLSG_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum { WLSG_FAMILY_ID = 3 };

WLSG_API int GetDllInfo(NetDllInfo *entry);
WLSG_API int InitModule(void);
/* Ports are 16-bit values in network byte order carried in 32-bit arguments. */
WLSG_API int VkcpSetNetWorkStatus(int32_t initialised, uint32_t routerPort, uint32_t routerAddr,
                                  uint32_t localPort, uint32_t localAddr, int32_t socket);

WLSG_API int VkcpHeartBeat(int timeoutMs);
WLSG_API int VkcpReboot(int timeoutMs);
WLSG_API int VkcpSave(int timeoutMs);
WLSG_API int VkcpSetConfigEnd(int timeoutMs);

WLSG_API int VkcpGetBasicInfo(int index, BasicInfo *info, int timeoutMs);
WLSG_API int VkcpGetWlsBasicInfo(int index, WlsBasicInfo *info, int timeoutMs);
WLSG_API int VkcpGetWlsAdvInfo(int index, WlsAdvInfo *info, int timeoutMs);
WLSG_API int VkcpGetWlsAllInfo(int index, WlsAllInfo *info, int timeoutMs);
WLSG_API int VkcpGetWanStatus(int index, int32_t *connType, int timeoutMs);
WLSG_API int VkcpGetLanStatus(LanStatus *status, int timeoutMs);
/* mac: room for MAC_TEXT_SIZE characters including the terminator. */
WLSG_API int VkcpGetMacAddr(int index, int factory, char *mac, int timeoutMs);
WLSG_API int VkcpGetPhLinkStatus(int index, int32_t *link, int timeoutMs);
WLSG_API int VkcpGetLogicLinkStatus(int index, int32_t *link, int timeoutMs);

WLSG_API int VkcpSetBasicInfo(int index, BasicInfo *info, int timeoutMs);
/* May rewrite info->wepAuth: automatic (0) is sent, and left, as the router's code 3. */
WLSG_API int VkcpSetWlsBasicInfo(int index, WlsBasicInfo *info, int timeoutMs);
WLSG_API int VkcpSetWlsAllInfo(int index, WlsAllInfo *info, int timeoutMs);
/* mac: a terminated text of at most MAC_TEXT_SIZE - 1 characters. */
WLSG_API int VkcpCloneMacAddr(int index, const char *mac, int timeoutMs);
WLSG_API int VkcpSetWanConn(int index, int value, int timeoutMs);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VKCP_WLSG_H */
