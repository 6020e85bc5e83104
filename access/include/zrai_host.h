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

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ZRAI_HOST_H */
