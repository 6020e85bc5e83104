// The access library as the router tasks reach it: one function per export
// they call, plus the adapter inventory. The program fills it with the
// library's exports; tests put a scripted router, or the real library with a
// few calls replaced, behind it.
#ifndef ORVANE_TASKS_ROUTER_API_H
#define ORVANE_TASKS_ROUTER_API_H

#include <cstdint>
#include <functional>

#include "adapter_inventory.h"
#include "adapter_record.h"
#include "router_records.h"

namespace orvane::tasks {

// The codec's code for a request the router could not authenticate: the
// protocol key does not match the router's login.
inline constexpr int32_t kErrorKeyRefused = 9;

struct RouterApi {
    // Session and discovery.
    std::function<int32_t(uint32_t localAddr, uint16_t localPort)> netWorkInit;
    std::function<int32_t()> netWorkClean;
    std::function<int32_t()> isNetWorkInit;
    std::function<int32_t(uint32_t *productId, int32_t timeoutMs)> getRouterID;
    std::function<int32_t(const unsigned char *key, int32_t length)> setEncryptKey;
    std::function<int32_t()> getQvLastError;

    // Plug-in registry.
    std::function<int32_t()> initDllInfos;
    std::function<int32_t()> searchSupportedProID;
    std::function<int32_t(int32_t family)> loadLibraryByCommID;
    std::function<int32_t()> unloadLibrary;
    std::function<int32_t()> isLibraryLoaded;

    // Host address and link.
    std::function<int32_t(int32_t staticForm, AdapterRecord *adapter, int32_t timeoutMs)>
        assignPcIpAddr;
    std::function<int32_t(int32_t interfaceIndex)> checkNetworkAliveByIndex;
    // The host layer's last note on an assignment (which back end did it, or
    // why NetworkManager was left), and the undoing of every change it made
    // to the PC's network (our profile, wireless devices).
    std::function<int32_t(char *text, int32_t size)> hostAssignNote;
    std::function<int32_t()> restoreHostNetwork;

    // Router operations.
    std::function<int32_t(int32_t timeoutMs)> heartBeat;
    std::function<int32_t(int32_t timeoutMs)> routerReboot;
    std::function<int32_t(int32_t timeoutMs)> routerSave;
    std::function<int32_t(int32_t timeoutMs)> setConfigEnd;
    std::function<int32_t(int32_t index, BasicInfo *info, int32_t timeoutMs)> getBasicInfo;
    std::function<int32_t(int32_t index, BasicInfo *info, int32_t timeoutMs)> setBasicInfo;
    std::function<int32_t(int32_t index, WlsBasicInfo *info, int32_t timeoutMs)> getWlsBasicInfo;
    std::function<int32_t(int32_t index, WlsBasicInfo *info, int32_t timeoutMs)> setWlsBasicInfo;
    std::function<int32_t(int32_t index, int32_t *connType, int32_t timeoutMs)> getWanStatus;
    std::function<int32_t(LanStatus *status, int32_t timeoutMs)> getLanStatus;
    std::function<int32_t(int32_t index, int32_t factory, char *mac, int32_t timeoutMs)> getMacAddr;
    std::function<int32_t(int32_t index, const char *mac, int32_t timeoutMs)> cloneMacAddr;
    std::function<int32_t(int32_t index, int32_t value, int32_t timeoutMs)> setWanConn;
    std::function<int32_t(int32_t index, int32_t *link, int32_t timeoutMs)> getPhLinkStatus;
    std::function<int32_t(int32_t index, int32_t *link, int32_t timeoutMs)> getLogicLinkStatus;

    // Internet probe by ping: open the ICMP socket (1 and the handle), one
    // walk over the list (0 when a host answered cleanly), close.
    std::function<int32_t(int32_t *socketHandle)> chkInitCheckInetByPing;
    std::function<int32_t(int32_t socketHandle, const DomainList *list)> chkConnectInetByPing;
    std::function<int32_t(int32_t socketHandle)> chkCleanCheckInetByPing;
    // Internet probe by HTTP: 1 when one host of the list delivered a page.
    std::function<int32_t(const DomainList *list)> chkConnectInetByHttp;

    // Fills the table with the PC's adapters (1, or 0 with count 0 when the
    // system lists none).
    std::function<int(detect::AdapterTable &table)> takeAdapterTable;
};

// The access library's exports and the system's adapter inventory. Without the
// library in the build the router functions stay empty, and every task step
// that needs one fails as a router that does not answer would.
RouterApi accessLibraryApi();

// The system's adapter inventory alone.
int takeSystemAdapterTable(detect::AdapterTable &table);

} // namespace orvane::tasks

#endif
