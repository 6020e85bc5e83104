#include "host_assign.h"
#include "zrai_api.h"

#include <algorithm>
#include <cstring>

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

extern "C" ZRAI_API int32_t ZrAiRestoreHostNetwork(void) {
    auto runner = process::makeSystemProgramRunner();
    const net::HostTools tools = net::systemHostTools();
    return net::restoreNetworkChanges(*runner, tools) ? 1 : 0;
}

extern "C" ZRAI_API int32_t ZrAiHostAssignNote(char *text, int32_t size) {
    const std::string note = host::lastAssignNote();
    if (text != nullptr && size > 0) {
        const std::size_t n = std::min(note.size(), static_cast<std::size_t>(size) - 1);
        std::memcpy(text, note.data(), n);
        text[n] = '\0';
    }
    return static_cast<int32_t>(note.size());
}

extern "C" ZRAI_API int32_t CheckNetworkAliveByIndex(int32_t interfaceIndex) {
    auto adapters = net::makeSystemAdapterSource();
    return host::checkNetworkAlive(interfaceIndex, *adapters);
}
