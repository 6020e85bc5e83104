#include "adapter_inventory.h"

#include <cstring>
#include <vector>

namespace orvane::detect {

int takeAdapterTable(AdapterTable &table, net::AdapterSource &source) {
    table = AdapterTable{};
    std::vector<net::Adapter> adapters;
    if (!source.list(adapters) || adapters.empty()) {
        return 0;
    }
    for (const net::Adapter &adapter : adapters) {
        if (adapter.type > kLastWalkedInterfaceType) {
            break;
        }
        if (adapter.type != net::kTypeEthernet && adapter.type != net::kTypeIeee80211) {
            continue;
        }
        if (table.count == kMaxTableAdapters) {
            break;
        }
        AdapterRecord &record = table.entries[table.count++];
        std::memset(&record, 0, sizeof record);
        net::fillAdapterRecord(adapter, record);
        // A device path cut to fit would name another device or none; the
        // device tool gets the interface name instead (see the switching).
        if (adapter.devicePath.size() >= sizeof record.pnpInstanceId) {
            std::memset(record.pnpInstanceId, 0, sizeof record.pnpInstanceId);
        }
    }
    return 1;
}

} // namespace orvane::detect
