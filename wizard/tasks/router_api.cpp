/*
 * Builds the RouterApi table the router context works through. With the access library in the
 * build, each router function is bound to the library export of matching name. Without it they
 * stay empty, and the adapter inventory is the only function bound either way.
 * takeSystemAdapterTable wraps the system adapter source in the table contract that
 * RouterApi::takeAdapterTable expects.
 */
#include "router_api.h"

#ifdef ORVANE_HAVE_ZRAI
#include "zrai_api.h"
#endif

namespace orvane::tasks {

int takeSystemAdapterTable(detect::AdapterTable &table) {
    auto source = net::makeSystemAdapterSource();
    // No system adapter source: the table is reset to an empty one and 0 is returned, the "none
    // listed" answer the contract allows.
    if (!source) {
        table = detect::AdapterTable{};
        return 0;
    }
    return detect::takeAdapterTable(table, *source);
}

RouterApi accessLibraryApi() {
    RouterApi api;
#ifdef ORVANE_HAVE_ZRAI
    api.netWorkInit = &NetWorkInit;
    api.netWorkClean = &NetWorkClean;
    api.isNetWorkInit = &IsNetWorkInit;
    api.getRouterID = &GetRouterID;
    api.setEncryptKey = &SetEncryptKey;
    api.getQvLastError = &GetQvLastError;
    api.initDllInfos = &InitDllInfos;
    api.searchSupportedProID = &SearchSupportedProID;
    api.loadLibraryByCommID = &LoadLibraryByCommID;
    api.unloadLibrary = &UnloadLibrary;
    api.isLibraryLoaded = &IsLibraryLoaded;
    api.assignPcIpAddr = &AssignPcIpAddr;
    api.checkNetworkAliveByIndex = &CheckNetworkAliveByIndex;
    api.hostAssignNote = &ZrAiHostAssignNote;
    api.restoreHostNetwork = &ZrAiRestoreHostNetwork;
    api.heartBeat = &HeartBeat;
    api.routerReboot = &RouterReboot;
    api.routerSave = &RouterSave;
    api.setConfigEnd = &SetConfigEnd;
    api.getBasicInfo = &GetBasicInfo;
    api.setBasicInfo = &SetBasicInfo;
    api.getWlsBasicInfo = &GetWlsBasicInfo;
    api.setWlsBasicInfo = &SetWlsBasicInfo;
    api.getWanStatus = &GetWanStatus;
    api.getLanStatus = &GetLanStatus;
    api.getMacAddr = &GetMacAddr;
    api.cloneMacAddr = &CloneMacAddr;
    api.setWanConn = &SetWanConn;
    api.getPhLinkStatus = &GetPhLinkStatus;
    api.getLogicLinkStatus = &GetLogicLinkStatus;
    api.chkInitCheckInetByPing = &ChkInitCheckInetByPing;
    api.chkConnectInetByPing = &ChkConnectInetByPing;
    api.chkCleanCheckInetByPing = &ChkCleanCheckInetByPing;
    api.chkConnectInetByHttp = &ChkConnectInetByHttp;
#endif
    // Bound outside the library block, so adapter detection works even when every router call is
    // empty.
    api.takeAdapterTable = &takeSystemAdapterTable;
    return api;
}

} // namespace orvane::tasks
