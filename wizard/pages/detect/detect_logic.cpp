#include "detect_logic.h"

namespace orvane::detect {

void retakeTable(AdapterTable &table, const TakeTable &take) {
    table = AdapterTable{};
    if (take) {
        take(table);
    }
}

bool isWiredAdapter(const AdapterRecord &record) {
    return record.wireless == 0 && record.isVirtual == 0;
}

int filledEntries(const AdapterTable &table) {
    if (table.count < 0) {
        return 0;
    }
    return table.count > kMaxTableAdapters ? kMaxTableAdapters : table.count;
}

bool hasWiredAdapter(const AdapterTable &table) {
    for (int i = 0; i < filledEntries(table); ++i) {
        if (isWiredAdapter(table.entries[i])) {
            return true;
        }
    }
    return false;
}

} // namespace orvane::detect
