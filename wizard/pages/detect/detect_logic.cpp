/*
 * Helpers for refilling an adapter table and for finding the adapters that can face the router.
 */
#include "detect_logic.h"

#include "router_session.h"

#include <cstring>

namespace orvane::detect {

void retakeTable(AdapterTable &table, const TakeTable &take) {
    table = AdapterTable{};
    if (take) {
        take(table);
    }
}

void retakeAdaptersInUse(tasks::AdapterState &adapters, const TakeTable &take) {
    retakeTable(adapters.currentTable, take);
    std::memset(adapters.selected, 0, sizeof adapters.selected);
    // The first entry of the new table becomes the adapter in use. If the table is empty, this is
    // a zeroed record, because the table was reset first.
    adapters.selected[1] = adapters.currentTable.entries[0];
}

bool isWiredAdapter(const AdapterRecord &record) {
    return record.wireless == 0 && record.isVirtual == 0;
}

bool hasWiredAdapter(const AdapterTable &table) {
    // filledEntries clamps the count to 0 through 10, so a bad count never reads past the entries.
    for (int i = 0; i < filledEntries(table); ++i) {
        if (isWiredAdapter(table.entries[i])) {
            return true;
        }
    }
    return false;
}

} // namespace orvane::detect
