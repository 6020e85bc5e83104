#include "host_assign.h"
#include "zrai_api.h"

using namespace orvane;

// The caller's time-out is not the wait for the lease: the wizard passes
// 8000 ms, less than a router that has just booted may need to answer. The
// lease gets what a system DHCP client would give it (HostTools::leaseWait).
extern "C" ZRAI_API int32_t AssignPcIpAddr(int32_t staticForm, AdapterRecord *adapter,
                                           int32_t /*timeoutMs*/) {
    auto adapters = net::makeSystemAdapterSource();
    auto runner = process::makeSystemProgramRunner();
    net::HostTools tools = net::systemHostTools();
    host::HostSystem system{*adapters, *runner, tools};
    return host::assignPcIpAddr(staticForm, adapter, system);
}

extern "C" ZRAI_API int32_t CheckNetworkAliveByIndex(int32_t interfaceIndex) {
    auto adapters = net::makeSystemAdapterSource();
    return host::checkNetworkAlive(interfaceIndex, *adapters);
}
