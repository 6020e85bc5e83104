/* ZrAi: the router access library. It keeps the table of protocol plug-ins
 * found in ./Lib, loads the plug-in of one router family, owns the UDP session
 * with the router and forwards every router operation to the loaded plug-in.
 *
 * Every export has C linkage and returns a 32-bit integer: 1 for success and
 * 0 for failure unless stated. Records are owned by the caller and used only
 * during the call. The last argument of every router operation is the wait for
 * each single reply, in milliseconds. After a failed router operation,
 * GetQvLastError tells why; 9 means the router refused the protocol key.
 *
 * Nothing here is guarded against concurrent use: one worker drives the
 * session at a time, and a heartbeat thread may call HeartBeat beside it.
 */
#ifndef ZRAI_API_H
#define ZRAI_API_H

#include <stdint.h>

#include "router_records.h"

#include "zrai_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Plug-in registry */

/* The 50-entry plug-in table. */
ZRAI_API extern NetDllInfo *pNetDllInfo;

/* Marks every entry free (dllId -1). */
ZRAI_API int32_t InitDllInfos(void);
/* Probes the .so files in ./Lib and records each plug-in that describes itself. 1 when at
 * least one was recorded. */
ZRAI_API int32_t SearchSupportedProID(void);
/* Family of a router product identifier; 0 when it has none. */
ZRAI_API int32_t GetDllIdByProId(uint32_t productId, int32_t *outFamily);
/* 1 when the plug-in of that family is in use after the call. Needs the open
 * session (NetWorkInit): the plug-in receives it while loading. While a plug-in
 * is in use, any family succeeds and the loaded plug-in stays. */
ZRAI_API int32_t LoadLibraryByCommID(int32_t family);
ZRAI_API int32_t LoadLibraryByProID(uint32_t productId);
ZRAI_API int32_t UnloadLibrary(void);
ZRAI_API int32_t IsLibraryLoaded(void);

/* Session */

/* localAddr: IPv4 value (network order); localPort: network order. A second
 * call while the session is open changes nothing and returns 1. */
ZRAI_API int32_t NetWorkInit(uint32_t localAddr, uint16_t localPort);
ZRAI_API int32_t NetWorkClean(void);
ZRAI_API int32_t IsNetWorkInit(void);
ZRAI_API int32_t GetSocket(void);
/* Discovers the router (a broadcast until one has answered) and writes its
 * product identifier in host order; later requests go to that router only. */
ZRAI_API int32_t GetRouterID(uint32_t *outProductId, int32_t timeoutMs);
ZRAI_API int32_t SetEncryptKey(const unsigned char *key, int32_t length);
ZRAI_API int32_t GetQvLastError(void);

/* Router operations, forwarded to the loaded plug-in */

ZRAI_API int32_t HeartBeat(int32_t timeoutMs);
ZRAI_API int32_t RouterReboot(int32_t timeoutMs);
ZRAI_API int32_t RouterSave(int32_t timeoutMs);
ZRAI_API int32_t SetConfigEnd(int32_t timeoutMs);
ZRAI_API int32_t GetBasicInfo(int32_t index, BasicInfo *info, int32_t timeoutMs);
ZRAI_API int32_t SetBasicInfo(int32_t index, BasicInfo *info, int32_t timeoutMs);
ZRAI_API int32_t GetWlsBasicInfo(int32_t index, WlsBasicInfo *info, int32_t timeoutMs);
ZRAI_API int32_t SetWlsBasicInfo(int32_t index, WlsBasicInfo *info, int32_t timeoutMs);
ZRAI_API int32_t GetWlsAllInfo(int32_t index, WlsAllInfo *info, int32_t timeoutMs);
ZRAI_API int32_t SetWlsAllInfo(int32_t index, WlsAllInfo *info, int32_t timeoutMs);
/* The plug-in is always asked for connection 1; index is not used. */
ZRAI_API int32_t GetWanStatus(int32_t index, int32_t *outConnType, int32_t timeoutMs);
ZRAI_API int32_t GetLanStatus(LanStatus *status, int32_t timeoutMs);
/* outMac: char[18]. factory nonzero asks for the address the router was built with. */
ZRAI_API int32_t GetMacAddr(int32_t index, int32_t factory, char *outMac, int32_t timeoutMs);
ZRAI_API int32_t CloneMacAddr(int32_t index, const char *mac, int32_t timeoutMs);
/* value must be nonzero. */
ZRAI_API int32_t SetWanConn(int32_t index, int32_t value, int32_t timeoutMs);
ZRAI_API int32_t GetPhLinkStatus(int32_t index, int32_t *outLink, int32_t timeoutMs);
ZRAI_API int32_t GetLogicLinkStatus(int32_t index, int32_t *outLink, int32_t timeoutMs);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* Host address assignment and the Internet probe. */
#include "zrai_host.h"
#include "zrai_probe.h"

#endif /* ZRAI_API_H */
