// The exported C face of the reachability probe. Nothing here may throw past
// the boundary, and the only state is the socket the caller holds.
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "domain_names.h"
#include "http_fetch.h"
#include "ping_probe.h"
#include "zrai_probe.h"

namespace {

// No host of our own answers echo requests reliably, so the first slot (and
// its repeat in the ninth) is a large public web host as well.
constexpr const char *kDefaultDomains[DOMAIN_LIST_SLOTS] = {
    "www.wikipedia.org", "www.google.com", "www.debian.org", "www.kernel.org",    "www.gnu.org",
    "www.mozilla.org",   "www.python.org", "www.apache.org", "www.wikipedia.org", "www.w3.org",
};
constexpr int32_t kDefaultDomainCount = 2;

} // namespace

extern "C" {

ZRAI_API int32_t ChkInitDomains(DomainList *list) {
    if (list == nullptr) {
        return 0;
    }
    list->count = kDefaultDomainCount;
    for (size_t i = 0; i < DOMAIN_LIST_SLOTS; ++i) {
        std::memset(list->names[i], 0, DOMAIN_NAME_SIZE);
        std::strncpy(list->names[i], kDefaultDomains[i], DOMAIN_NAME_SIZE - 1);
    }
    return 1;
}

ZRAI_API int32_t ChkInitCheckInetByPing(int32_t *socketHandle) {
    if (socketHandle == nullptr) {
        return 0;
    }
    int fd = zrai::probe::openPingSocket();
    if (fd < 0) {
        return 0;
    }
    *socketHandle = fd;
    return 1;
}

ZRAI_API int32_t ChkConnectInetByPing(int32_t socketHandle, const DomainList *list) {
    try {
        return zrai::probe::pingHosts(socketHandle, list);
    } catch (...) {
        return PROBE_NO_MEMORY;
    }
}

ZRAI_API int32_t ChkCleanCheckInetByPing(int32_t socketHandle) {
    if (socketHandle != -1) {
        close(socketHandle);
    }
    return 1;
}

ZRAI_API int32_t ChkConnectInetByHttp(const DomainList *list) {
    if (list == nullptr) {
        return 0;
    }
    try {
        for (int32_t i = 0; i < list->count; ++i) {
            std::string name = zrai::probe::domainName(list, i);
            if (zrai::probe::fetchUrl(name.c_str(), name.size()).success) {
                std::printf("*** %s answered: web pages can be browsed normally ***\n",
                            name.c_str());
                return 1;
            }
        }
    } catch (...) {
        return 0;
    }
    return 0;
}

} // extern "C"
