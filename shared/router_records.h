/* Records that cross the wizard, the access library and the protocol plug-ins.
 *
 * Every deliverable compiles against this one header, so a record handed from
 * the wizard through the access library to a plug-in has the same field
 * positions everywhere. The static assertions at the end pin the layout: a
 * change that moves a field breaks the build instead of a router's settings.
 *
 * Integers are 32-bit signed unless noted. Text fields are zero-terminated
 * UTF-8 and their width includes the terminator. An IPv4 value is a 32-bit
 * address in network byte order.
 */
#ifndef ORVANE_ROUTER_RECORDS_H
#define ORVANE_ROUTER_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t Ipv4Value; /* network byte order */

enum {
    CONN_TYPE_DYNAMIC_IP = 0,
    CONN_TYPE_STATIC_IP = 1,
    CONN_TYPE_PPPOE = 2,
};

enum {
    SEC_TYPE_NONE = 0,
    SEC_TYPE_WEP = 1,
    SEC_TYPE_WPA_PSK = 2,
};

enum {
    LINK_DOWN = 0,
    LINK_UP = 1,
};

enum {
    MAC_TEXT_SIZE = 18,
    NET_DLL_TABLE_SIZE = 50,
    NET_DLL_PATH_SIZE = 260,
    DOMAIN_LIST_SLOTS = 10,
    DOMAIN_NAME_SIZE = 50,
};

/* The DSL circuit block; it travels inside BasicInfo, and only the DSL
 * family's plug-in reads and writes it. */
typedef struct PvcInfo {
    int32_t vpi;
    int32_t vci;
    int32_t dslConnType;
    uint8_t pvcReservedA[16];
    int32_t encapsulation; /* 0 to 5 */
    int32_t pvcReservedB;
    char pppServiceName[50];
    int32_t dialOnDemand;
    int32_t idleMinutes; /* 1 to 546 */
    char pppUser[120];
    char pppPassword[120];
    int32_t useStaticIp;
    Ipv4Value ipAddress;
    Ipv4Value subnetMask;
    Ipv4Value gateway;
    Ipv4Value dns1;
    Ipv4Value dns2;
    uint8_t pvcReservedC[116];
} PvcInfo;

/* WAN connection parameters. */
typedef struct BasicInfo {
    int32_t connType;        /* wan_typ */
    int32_t dynMtu;          /* wan_dyn_mtu */
    int32_t dynUnicast;      /* wan_dyn_ucst */
    int32_t dynDnsAuto;      /* wan_dns_auto */
    Ipv4Value dynDns1;       /* wan_dns1 */
    Ipv4Value dynDns2;       /* wan_dns2 */
    int32_t staticMtu;       /* wan_stc_mtu */
    Ipv4Value staticIp;      /* wan_stc_ip */
    Ipv4Value staticMask;    /* wan_stc_msk */
    Ipv4Value staticGateway; /* wan_stc_gw */
    Ipv4Value staticDns1;    /* wan_stc_dns1 */
    Ipv4Value staticDns2;    /* wan_stc_dns2 */
    int32_t pppMtu;          /* wan_ppp_mtu */
    char pppUser[120];       /* wan_ppp_usr */
    char pppPassword[120];   /* wan_ppp_pwd */
    char pppServiceName[50]; /* wan_ppp_svNm */
    char pppAcName[50];      /* wan_ppp_acNm */
    int32_t pppIspIpEnable;  /* wan_ppp_isp_en */
    Ipv4Value pppIspIp;      /* wan_ppp_isp_ip */
    int32_t pppDnsAuto;      /* wan_ppp_dns_auto */
    Ipv4Value pppDns1;       /* wan_ppp_dns1 */
    Ipv4Value pppDns2;       /* wan_ppp_dns2 */
    int32_t pppEchoRequest;  /* wan_ppp_ecRq */
    PvcInfo pvc;
} BasicInfo;

/* Wireless basic settings. */
typedef struct WlsBasicInfo {
    int32_t apMode;         /* wlan_ap_mode */
    int32_t multiPointMode; /* wlan_mode_mptAp */
    int32_t ssidBroadcast;  /* wlan_ssid_brd */
    char ssid[50];          /* wlan_mbssid_str */
    int32_t wlanMode;       /* wlan_mode, read only */
    int32_t channel;        /* wlan_chnnl */
    int32_t wlsReserved;
    int32_t multiSsid;     /* derived from wlan_mbssid_en, read only */
    int32_t region;        /* wlan_rgn_ind */
    int32_t secType;       /* wlan_security_en, wlan_Auth */
    int32_t wepAuth;       /* wlan_secSubType1 */
    int32_t wepKeyFormat;  /* wlan_Pirv_key */
    int32_t wepDefaultKey; /* wlan_priv_defkey */
    int32_t wepKeyLength;  /* wlan_key_len */
    char wepKey[20];       /* wlan_key_val */
    int32_t wpaVersion;    /* wlan_secSubType3: read 0/3/4, written as 1/2/3 */
    int32_t wpaReservedA;
    char pskSecret[64]; /* wlan_PskSecret */
    int32_t wpaReservedB;
} WlsBasicInfo;

/* Wireless advanced settings, read only. */
typedef struct WlsAdvInfo {
    int32_t beaconInterval;   /* wlan_beacon_intv */
    int32_t rtsThreshold;     /* wlan_rts_thrh */
    int32_t fragThreshold;    /* wlan_frag_thrh */
    int32_t advReserved;      /* no reply key fills it */
    int32_t wmmEnable;        /* wlan_wme_en */
    int32_t shortPreambleOff; /* wlan_shortPrm_dis */
} WlsAdvInfo;

typedef struct WlsAllInfo {
    BasicInfo basic;
    WlsBasicInfo wlsBasic;
    WlsAdvInfo wlsAdv;
} WlsAllInfo;

typedef struct LanStatus {
    Ipv4Value lanIp;   /* lan_ip */
    Ipv4Value lanMask; /* lan_msk */
} LanStatus;

/* One entry of the access library's plug-in table. */
typedef struct NetDllInfo {
    int32_t dllId;  /* family identifier; -1 marks a free entry */
    int32_t loaded; /* 1 while loaded for use */
    void *module;   /* dlopen handle, null when not loaded */
    char fileName[NET_DLL_PATH_SIZE];
    char path[NET_DLL_PATH_SIZE];
} NetDllInfo;

/* The open session as handed to each plug-in. */
typedef struct NetWorkStatus {
    int32_t initialised;
    uint32_t routerPort; /* 16-bit port, network byte order, in a 32-bit slot */
    Ipv4Value routerAddr;
    uint32_t localPort; /* 16-bit port, network byte order, in a 32-bit slot */
    Ipv4Value localAddr;
    int32_t socket; /* codec socket handle, -1 when none */
} NetWorkStatus;

/* Host names for the Internet probe. */
typedef struct DomainList {
    int32_t count;
    char names[DOMAIN_LIST_SLOTS][DOMAIN_NAME_SIZE];
} DomainList;

#ifdef __cplusplus
} /* extern "C" */
#endif

/* Layout pins. Sizes are those of the field lists above with natural alignment. */
#ifdef __cplusplus
#define ORVANE_STATIC_ASSERT static_assert
#else
#define ORVANE_STATIC_ASSERT _Static_assert
#endif

ORVANE_STATIC_ASSERT(offsetof(PvcInfo, pvcReservedA) == 12, "PvcInfo layout");
ORVANE_STATIC_ASSERT(offsetof(PvcInfo, encapsulation) == 28, "PvcInfo layout");
ORVANE_STATIC_ASSERT(offsetof(PvcInfo, pppServiceName) == 36, "PvcInfo layout");
ORVANE_STATIC_ASSERT(offsetof(PvcInfo, dialOnDemand) == 88, "PvcInfo layout");
ORVANE_STATIC_ASSERT(offsetof(PvcInfo, pppUser) == 96, "PvcInfo layout");
ORVANE_STATIC_ASSERT(offsetof(PvcInfo, pppPassword) == 216, "PvcInfo layout");
ORVANE_STATIC_ASSERT(offsetof(PvcInfo, useStaticIp) == 336, "PvcInfo layout");
ORVANE_STATIC_ASSERT(offsetof(PvcInfo, pvcReservedC) == 360, "PvcInfo layout");
ORVANE_STATIC_ASSERT(sizeof(PvcInfo) == 476, "PvcInfo size");

ORVANE_STATIC_ASSERT(offsetof(BasicInfo, pppMtu) == 48, "BasicInfo layout");
ORVANE_STATIC_ASSERT(offsetof(BasicInfo, pppUser) == 52, "BasicInfo layout");
ORVANE_STATIC_ASSERT(offsetof(BasicInfo, pppPassword) == 172, "BasicInfo layout");
ORVANE_STATIC_ASSERT(offsetof(BasicInfo, pppServiceName) == 292, "BasicInfo layout");
ORVANE_STATIC_ASSERT(offsetof(BasicInfo, pppAcName) == 342, "BasicInfo layout");
ORVANE_STATIC_ASSERT(offsetof(BasicInfo, pppIspIpEnable) == 392, "BasicInfo layout");
ORVANE_STATIC_ASSERT(offsetof(BasicInfo, pppEchoRequest) == 412, "BasicInfo layout");
ORVANE_STATIC_ASSERT(offsetof(BasicInfo, pvc) == 416, "BasicInfo layout");
ORVANE_STATIC_ASSERT(sizeof(BasicInfo) == 892, "BasicInfo size");

ORVANE_STATIC_ASSERT(offsetof(WlsBasicInfo, ssid) == 12, "WlsBasicInfo layout");
ORVANE_STATIC_ASSERT(offsetof(WlsBasicInfo, wlanMode) == 64, "WlsBasicInfo layout");
ORVANE_STATIC_ASSERT(offsetof(WlsBasicInfo, wepKey) == 104, "WlsBasicInfo layout");
ORVANE_STATIC_ASSERT(offsetof(WlsBasicInfo, wpaVersion) == 124, "WlsBasicInfo layout");
ORVANE_STATIC_ASSERT(offsetof(WlsBasicInfo, pskSecret) == 132, "WlsBasicInfo layout");
ORVANE_STATIC_ASSERT(offsetof(WlsBasicInfo, wpaReservedB) == 196, "WlsBasicInfo layout");
ORVANE_STATIC_ASSERT(sizeof(WlsBasicInfo) == 200, "WlsBasicInfo size");

ORVANE_STATIC_ASSERT(sizeof(WlsAdvInfo) == 24, "WlsAdvInfo size");
ORVANE_STATIC_ASSERT(offsetof(WlsAllInfo, wlsBasic) == 892, "WlsAllInfo layout");
ORVANE_STATIC_ASSERT(offsetof(WlsAllInfo, wlsAdv) == 1092, "WlsAllInfo layout");
ORVANE_STATIC_ASSERT(sizeof(WlsAllInfo) == 1116, "WlsAllInfo size");
ORVANE_STATIC_ASSERT(sizeof(LanStatus) == 8, "LanStatus size");
ORVANE_STATIC_ASSERT(offsetof(NetDllInfo, fileName) == 16, "NetDllInfo layout");
ORVANE_STATIC_ASSERT(offsetof(NetDllInfo, path) == 276, "NetDllInfo layout");
ORVANE_STATIC_ASSERT(sizeof(NetDllInfo) == 536, "NetDllInfo size");
ORVANE_STATIC_ASSERT(sizeof(NetWorkStatus) == 24, "NetWorkStatus size");
ORVANE_STATIC_ASSERT(sizeof(DomainList) == 504, "DomainList size");

#endif /* ORVANE_ROUTER_RECORDS_H */
