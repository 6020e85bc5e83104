// The plug-in table: which protocol plug-ins lie in ./Lib, and the one in use.
//
// Plug-ins are probed by loading them and asking GetDllInfo; every probe
// releases the module again, so only the plug-in in use stays mapped.
#include "registry_internal.h"
#include "session_internal.h"
#include "zrai_api.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using GetDllInfoFn = std::int32_t (*)(NetDllInfo *);
using InitModuleFn = std::int32_t (*)();

constexpr int kDllOpenFlags = RTLD_NOW | RTLD_LOCAL;
constexpr const char *kPluginFolder = "./Lib";
constexpr const char *kPluginSuffix = ".so";
constexpr std::int32_t kFreeEntry = -1;

NetDllInfo gTable[NET_DLL_TABLE_SIZE];
NetDllInfo *gCurrent = nullptr;
std::int32_t gLibraryLoaded = 0;

bool HasPluginSuffix(const std::string &name) {
    const std::size_t suffixLength = std::strlen(kPluginSuffix);
    return name.size() >= suffixLength &&
           name.compare(name.size() - suffixLength, suffixLength, kPluginSuffix) == 0;
}

// A text that does not fit leaves the field empty rather than cut, so a
// truncated path can never name another file.
void StoreText(char (&field)[NET_DLL_PATH_SIZE], const std::string &text) {
    std::memset(field, 0, sizeof field);
    if (text.size() < sizeof field) {
        std::memcpy(field, text.data(), text.size());
    }
}

// Clearing the table would drop the handle of a plug-in still in use and leave
// it mapped for good; release it first.
void ReleaseBeforeClear() {
    if (gCurrent != nullptr && gCurrent->module != nullptr) {
        UnloadLibrary();
    }
}

std::vector<std::string> PluginFileNames() {
    std::vector<std::string> names;
    DIR *dir = opendir(kPluginFolder);
    if (dir == nullptr) {
        return names;
    }
    while (const dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (!HasPluginSuffix(name)) {
            continue;
        }
        struct stat info {};
        const std::string path = std::string(kPluginFolder) + "/" + name;
        if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
            continue;
        }
        names.push_back(std::move(name));
    }
    closedir(dir);
    // Directory order is whatever the file system keeps; sorting makes the
    // table, and so the plug-in chosen for a family, the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

bool LoadEntry(std::int32_t family) {
    NetDllInfo *chosen = nullptr;
    for (NetDllInfo &entry : gTable) {
        if (entry.dllId == kFreeEntry) {
            return false;
        }
        if (entry.dllId != family) {
            continue;
        }
        if (entry.loaded == 1) {
            return true;
        }
        chosen = &entry;
        break;
    }
    // An entry never filled by a probe has no path; loading "" would hand back
    // the program itself.
    if (chosen == nullptr || chosen->path[0] == '\0') {
        return false;
    }
    void *module = dlopen(chosen->path, kDllOpenFlags);
    if (module == nullptr) {
        return false;
    }
    chosen->module = module;
    chosen->loaded = 1;
    gCurrent = chosen;

    auto initModule = reinterpret_cast<InitModuleFn>(dlsym(module, "InitModule"));
    if (initModule == nullptr || initModule() == 0) {
        UnloadLibrary();
        return false;
    }
    auto setStatus =
        reinterpret_cast<zrai::SetNetWorkStatusFn>(dlsym(module, "VkcpSetNetWorkStatus"));
    const NetWorkStatus session = zrai::CurrentSession();
    if (setStatus == nullptr ||
        setStatus(session.initialised, session.routerPort, session.routerAddr, session.localPort,
                  session.localAddr, session.socket) == 0) {
        UnloadLibrary();
        return false;
    }
    gLibraryLoaded = 1;
    return true;
}

} // namespace

extern "C" {

ZRAI_API NetDllInfo *pNetDllInfo = gTable;

ZRAI_API std::int32_t InitDllInfos(void) {
    if (pNetDllInfo == nullptr) {
        return 0;
    }
    ReleaseBeforeClear();
    std::memset(gTable, 0, sizeof gTable);
    for (NetDllInfo &entry : gTable) {
        entry.dllId = kFreeEntry;
        entry.loaded = 0;
        entry.module = nullptr;
    }
    return 1;
}

ZRAI_API std::int32_t SearchSupportedProID(void) {
    ReleaseBeforeClear();
    std::memset(gTable, 0, sizeof gTable);
    DIR *probe = opendir(kPluginFolder);
    if (probe == nullptr) {
        return 0;
    }
    closedir(probe);

    std::size_t used = 0;
    for (const std::string &name : PluginFileNames()) {
        if (used == NET_DLL_TABLE_SIZE) {
            break;
        }
        const std::string path = std::string(kPluginFolder) + "/" + name;
        void *module = dlopen(path.c_str(), kDllOpenFlags);
        if (module == nullptr) {
            continue;
        }
        auto getDllInfo = reinterpret_cast<GetDllInfoFn>(dlsym(module, "GetDllInfo"));
        if (getDllInfo != nullptr && getDllInfo(&gTable[used]) != 0) {
            StoreText(gTable[used].path, path);
            StoreText(gTable[used].fileName, name);
            ++used;
        } else {
            // A plug-in that declined may have written into the entry; left
            // there, its family would match a later load with no path to load.
            std::memset(&gTable[used], 0, sizeof gTable[used]);
        }
        dlclose(module);
    }
    return used > 0 ? 1 : 0;
}

ZRAI_API std::int32_t GetDllIdByProId(std::uint32_t productId, std::int32_t *outFamily) {
    if (outFamily == nullptr) {
        return 0;
    }
    return zrai::FamilyOfProduct(productId, outFamily) ? 1 : 0;
}

ZRAI_API std::int32_t LoadLibraryByCommID(std::int32_t family) {
    if (family == kFreeEntry) {
        return 0;
    }
    if (gCurrent != nullptr && gCurrent->loaded == 1) {
        return 1;
    }
    return LoadEntry(family) ? 1 : 0;
}

ZRAI_API std::int32_t LoadLibraryByProID(std::uint32_t productId) {
    if (gCurrent != nullptr && gCurrent->loaded == 1) {
        return 1;
    }
    std::int32_t family = 0;
    if (!zrai::FamilyOfProduct(productId, &family)) {
        return 0;
    }
    return LoadEntry(family) ? 1 : 0;
}

ZRAI_API std::int32_t UnloadLibrary(void) {
    if (gCurrent == nullptr) {
        return 0;
    }
    gCurrent->loaded = 0;
    if (gCurrent->module == nullptr) {
        return 0;
    }
    dlclose(gCurrent->module);
    gCurrent->module = nullptr;
    gLibraryLoaded = 0;
    return 1;
}

ZRAI_API std::int32_t IsLibraryLoaded(void) {
    return gLibraryLoaded;
}

} // extern "C"

void *zrai::CurrentPluginExport(const char *name) {
    if (gCurrent == nullptr || gCurrent->module == nullptr) {
        return nullptr;
    }
    return dlsym(gCurrent->module, name);
}
