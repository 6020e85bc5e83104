// What the session part needs from the registry: the exports of the plug-in
// in use. Not exported from the library.
#ifndef ZRAI_REGISTRY_INTERNAL_H
#define ZRAI_REGISTRY_INTERNAL_H

#include <cstdint>

namespace zrai {

// The export of the current plug-in with that name, looked up now (never
// cached: the module may have been released and loaded again since), or null
// when no plug-in module is held or it lacks the export.
void *CurrentPluginExport(const char *name);

// Product identifier to family; false when the product has no family.
bool FamilyOfProduct(std::uint32_t productId, std::int32_t *family);

using SetNetWorkStatusFn = std::int32_t (*)(std::int32_t initialised, std::uint32_t routerPort,
                                            std::uint32_t routerAddr, std::uint32_t localPort,
                                            std::uint32_t localAddr, std::int32_t socket);

} // namespace zrai

#endif
