// Reading and writing the host names of a DomainList. The list may be longer
// than the declared ten slots (the caller's buffer holds `count` entries), so
// entries are reached by their offset, not through the array.
#ifndef ZRAI_PROBE_DOMAIN_NAMES_H
#define ZRAI_PROBE_DOMAIN_NAMES_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "router_records.h"

namespace zrai::probe {

inline const char *domainSlot(const DomainList *list, int32_t index) {
    return reinterpret_cast<const char *>(list) + offsetof(DomainList, names) +
           static_cast<size_t>(index) * DOMAIN_NAME_SIZE;
}

// The name of entry index, cut at the slot's end when it lacks a terminator.
inline std::string domainName(const DomainList *list, int32_t index) {
    const char *slot = domainSlot(list, index);
    return std::string(slot, strnlen(slot, DOMAIN_NAME_SIZE));
}

} // namespace zrai::probe

#endif
