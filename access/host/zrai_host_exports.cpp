#include "host_assign.h"
#include "zrai_api.h"

using namespace orvane;

extern "C" ZRAI_API int32_t AssignPcIpAddr(int32_t staticForm, AdapterRecord *adapter,
                                           int32_t timeoutMs) {
    auto adapters = net::makeSystemAdapterSource();
    auto runner = process::makeSystemProgramRunner();
    net::HostTools tools = net::systemHostTools();
    host::HostSystem system{*adapters, *runner, tools};
    std::chrono::milliseconds limit =
        timeoutMs > 0 ? std::chrono::milliseconds(timeoutMs) : host::kDefaultRenewLimit;
    return host::assignPcIpAddr(staticForm, adapter, limit, system);
}

extern "C" ZRAI_API int32_t CheckNetworkAliveByIndex(int32_t interfaceIndex) {
    auto adapters = net::makeSystemAdapterSource();
    return host::checkNetworkAlive(interfaceIndex, *adapters);
}
