/* Exports of ZrAi that give the PC an address on the router's network and
 * tell whether an adapter has link. */
#ifndef ZRAI_HOST_H
#define ZRAI_HOST_H

#include <stdint.h>

#include "adapter_record.h"
#include "zrai_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Results of AssignPcIpAddr. */
enum {
    ZRAI_ASSIGN_DONE = 0,
    ZRAI_ASSIGN_NO_BACKEND = 1,    /* static form: nothing on this system can configure */
    ZRAI_ASSIGN_RENEW_TIMEOUT = 2, /* DHCP form: no lease came within the time-out */
    ZRAI_ASSIGN_NO_ADAPTER = 16,   /* no record, or the system lists no adapter at all */
    ZRAI_ASSIGN_ADAPTER_GONE = 17, /* DHCP form: the adapter is no longer an Ethernet adapter */
    ZRAI_ASSIGN_FAILED = -1,       /* wrong adapter type or name, no DHCP client, or the
                                      configuration failed */
};

/* staticForm non-zero: the record's ipAddress, subnetMask, gateway and
 * dnsServer; 0: DHCP, with a fresh lease, after which the record is refreshed
 * from the system. The record's adapterName must be the name of the adapter
 * its interfaceIndex names, else the result is ZRAI_ASSIGN_FAILED. The wait for
 * the lease is what a system DHCP client gives its first attempt (60 s);
 * timeoutMs is not used. Without a DHCP client nothing is changed and the
 * result is ZRAI_ASSIGN_FAILED. Blocks; call it off the user-interface thread. */
ZRAI_API int32_t AssignPcIpAddr(int32_t staticForm, AdapterRecord *adapter, int32_t timeoutMs);

/* 1 when the Ethernet adapter with this interface index has link, else 0. */
ZRAI_API int32_t CheckNetworkAliveByIndex(int32_t interfaceIndex);

/* Undoes what this program changed in the system's network set-up, also what
 * a killed run left behind: connection profiles of ours deleted and the
 * user's previous ones activated again, Wi-Fi connections and wireless links
 * brought back. Call it once at start-up, before any page, and once when the
 * wizard ends (Exit, Finish, a confirmed stop box), after the wireless
 * adapters are switched on. 1 when nothing is left to undo, 0 when something
 * could not be undone now (it stays recorded for the next call). Blocks for up
 * to about 30 s per change; call it off the user-interface thread where it can. */
ZRAI_API int32_t ZrAiRestoreHostNetwork(void);

/* Copies the last diagnostic line of AssignPcIpAddr on the calling thread
 * (which back end did the work, or why NetworkManager was left for the
 * privileged helper) into text, terminated and cut to size bytes; returns the
 * length of the whole line. For the session log. */
ZRAI_API int32_t ZrAiHostAssignNote(char *text, int32_t size);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ZRAI_HOST_H */
