// What the stand-in plug-in records; the tests reach it through the exported
// FakePluginState of the module the access library loaded.
#pragma once

#include "router_records.h"

#include <cstdint>

struct FakePluginCalls {
    std::int32_t family;
    std::int32_t initModule;
    std::int32_t setStatus;
    NetWorkStatus lastStatus;
    std::int32_t calls;
    std::int32_t lastIndex;
    std::int32_t lastFlag;
    char lastExport[64];
    std::int32_t result; // what every router operation returns
};

using FakePluginStateFn = FakePluginCalls *(*)();

extern "C" __attribute__((visibility("default"))) FakePluginCalls *FakePluginState();
