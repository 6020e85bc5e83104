// The wizard's adapter inventory: the table of the PC's wired and wireless
// adapters that every detection step starts from.
#ifndef ORVANE_DETECT_ADAPTER_INVENTORY_H
#define ORVANE_DETECT_ADAPTER_INVENTORY_H

#include <algorithm>
#include <cstdint>

#include "adapter_record.h"
#include "orvane/net/adapter_list.h"

namespace orvane::detect {

inline constexpr int kMaxTableAdapters = 10;

// The list is read up to the first entry whose interface type lies above this
// number. The adapter list numbers types as the interface-type registry does,
// so such an entry is a mobile-broadband or other wide-area modem (wwanPP is
// 243); the walk stops there and adapters listed after one are not taken.
inline constexpr int kLastWalkedInterfaceType = net::kLastWalkedType;

struct AdapterTable {
    int32_t count = 0;
    AdapterRecord entries[kMaxTableAdapters] = {};
};

// The entries a table's count says are filled. The count is the filler's word
// (the system's inventory, a test's stand-in): clamped, never trusted past
// the entries.
inline int filledEntries(const AdapterTable &table) {
    return std::clamp<int>(table.count, 0, kMaxTableAdapters);
}

// Clears the table and fills it with the Ethernet and IEEE 802.11 adapters of
// the list, in list order, at most ten. Returns 1, or 0 (count 0) when the
// system lists no adapter at all.
int takeAdapterTable(AdapterTable &table, net::AdapterSource &source);

} // namespace orvane::detect

#endif
