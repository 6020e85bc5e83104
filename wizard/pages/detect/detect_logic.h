// What the detection pages share without widgets: the product switches they
// read and the test for an adapter that can face the router.
#ifndef ORVANE_DETECT_DETECT_LOGIC_H
#define ORVANE_DETECT_DETECT_LOGIC_H

#include <functional>

#include "adapter_inventory.h"

namespace orvane::tasks {
struct AdapterState;
}

namespace orvane::detect {

// The product switches the detection pages decide by (a plain copy of the
// pack's switches, so the page logic needs no Qt).
struct DetectSwitches {
    bool adapterCheck = false;
    bool cableGuide = false;
    bool macClone = false;
    bool wireless = true;
};

// Fills a table with the PC's adapters, as takeAdapterTable does; returns 1,
// or 0 with an empty table.
using TakeTable = std::function<int(AdapterTable &)>;

// Clears the table and takes it again (a missing taker leaves it empty).
void retakeTable(AdapterTable &table, const TakeTable &take);

// Going back towards the cabling pages with the adapter check: the PC's
// adapters are taken again and the first becomes the one in use, as the user
// may have plugged the cable elsewhere meanwhile.
void retakeAdaptersInUse(tasks::AdapterState &adapters, const TakeTable &take);

// An adapter that may face the router: neither wireless nor virtual.
bool isWiredAdapter(const AdapterRecord &record);
bool hasWiredAdapter(const AdapterTable &table);

} // namespace orvane::detect

#endif
