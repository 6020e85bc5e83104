/* The PC adapter record: one network adapter of this PC, filled by the
 * wizard from the adapter list and handed by pointer to the access library,
 * which reads it and may rewrite it. Both sides compile this one declaration,
 * so the field positions cannot drift apart; the static assertions at the end
 * pin them.
 *
 * Integers are 32-bit signed. Text fields are zero-terminated UTF-8 and their
 * width includes the terminator; a value that does not fit is cut at a
 * character boundary. The record is always created zeroed: a value the
 * system does not report stays empty.
 */
#ifndef ORVANE_ADAPTER_RECORD_H
#define ORVANE_ADAPTER_RECORD_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ADAPTER_TYPE_ETHERNET = 6,
    ADAPTER_TYPE_IEEE80211 = 71,
};

enum {
    ADAPTER_MAC_TEXT_SIZE = 32,
    ADAPTER_TEXT_SIZE = 256,
};

typedef struct AdapterRecord {
    int32_t valid;     /* 1 for a listed adapter; set again after an automatic address */
    int32_t wireless;  /* 1 for an IEEE 802.11 adapter */
    int32_t isVirtual; /* 1 for a software device that cannot face a router */
    int32_t present;   /* always 1 */
    int32_t dhcpEnabled;
    int32_t interfaceIndex;
    int32_t interfaceType;               /* ADAPTER_TYPE_ETHERNET or ADAPTER_TYPE_IEEE80211 */
    char macText[ADAPTER_MAC_TEXT_SIZE]; /* "00-11-22-AA-BB-CC" */
    char adapterName[ADAPTER_TEXT_SIZE]; /* the interface name, e.g. "enp3s0" */
    char description[ADAPTER_TEXT_SIZE];
    char pnpInstanceId[ADAPTER_TEXT_SIZE]; /* the device's sysfs path */
    char ipAddress[ADAPTER_TEXT_SIZE];     /* dotted text */
    char subnetMask[ADAPTER_TEXT_SIZE];
    char gateway[ADAPTER_TEXT_SIZE];
    char dhcpServer[ADAPTER_TEXT_SIZE];
    char dnsServer[ADAPTER_TEXT_SIZE]; /* set by the adapter page for a static address */
    char reserved[ADAPTER_TEXT_SIZE];  /* zero */
} AdapterRecord;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define ORVANE_ADAPTER_STATIC_ASSERT static_assert
#else
#define ORVANE_ADAPTER_STATIC_ASSERT _Static_assert
#endif

ORVANE_ADAPTER_STATIC_ASSERT(offsetof(AdapterRecord, isVirtual) == 8, "AdapterRecord layout");
ORVANE_ADAPTER_STATIC_ASSERT(offsetof(AdapterRecord, interfaceIndex) == 20, "AdapterRecord layout");
ORVANE_ADAPTER_STATIC_ASSERT(offsetof(AdapterRecord, interfaceType) == 24, "AdapterRecord layout");
ORVANE_ADAPTER_STATIC_ASSERT(offsetof(AdapterRecord, macText) == 28, "AdapterRecord layout");
ORVANE_ADAPTER_STATIC_ASSERT(offsetof(AdapterRecord, adapterName) == 60, "AdapterRecord layout");
ORVANE_ADAPTER_STATIC_ASSERT(offsetof(AdapterRecord, description) == 316, "AdapterRecord layout");
ORVANE_ADAPTER_STATIC_ASSERT(offsetof(AdapterRecord, pnpInstanceId) == 572, "AdapterRecord layout");
ORVANE_ADAPTER_STATIC_ASSERT(offsetof(AdapterRecord, ipAddress) == 828, "AdapterRecord layout");
ORVANE_ADAPTER_STATIC_ASSERT(offsetof(AdapterRecord, subnetMask) == 1084, "AdapterRecord layout");
ORVANE_ADAPTER_STATIC_ASSERT(offsetof(AdapterRecord, gateway) == 1340, "AdapterRecord layout");
ORVANE_ADAPTER_STATIC_ASSERT(offsetof(AdapterRecord, dhcpServer) == 1596, "AdapterRecord layout");
ORVANE_ADAPTER_STATIC_ASSERT(offsetof(AdapterRecord, dnsServer) == 1852, "AdapterRecord layout");
ORVANE_ADAPTER_STATIC_ASSERT(offsetof(AdapterRecord, reserved) == 2108, "AdapterRecord layout");
ORVANE_ADAPTER_STATIC_ASSERT(sizeof(AdapterRecord) == 2364, "AdapterRecord size");

#endif /* ORVANE_ADAPTER_RECORD_H */
