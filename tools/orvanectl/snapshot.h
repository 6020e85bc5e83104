// The snapshot of `show --save` and the file `restore` reads back: every
// setting the router reported, as INI-style text of our own.
#pragma once

#include "router_records.h"

#include <cstdint>
#include <string>

namespace orvanectl {

struct Snapshot {
    std::uint32_t productId = 0;
    LanStatus lan{};
    char mac[MAC_TEXT_SIZE] = {};
    char factoryMac[MAC_TEXT_SIZE] = {};
    BasicInfo basic{};
    WlsBasicInfo wls{};
    // The DSL circuit in basic.pvc was read (from a DSL family's plug-in) and
    // is part of the snapshot, as its [dsl] section.
    bool dsl = false;
};

// An address in network byte order as dotted text.
std::string Dotted(Ipv4Value value);

std::string FormatSnapshot(const Snapshot &snapshot);

// Strict: a line that is not understood, a value that does not fit its field
// and a missing field all refuse the whole text, since a half-read snapshot
// written back would configure a router nobody asked for.
bool ParseSnapshot(const std::string &text, Snapshot *snapshot, std::string *error);

// Mode 0600 (the snapshot holds the router's secrets), written to a temporary
// file beside the target, flushed to disk and renamed over it, so a crash
// leaves either the old file or the whole new one.
bool WriteFileAtomically(const std::string &path, const std::string &text, std::string *error);

bool ReadFile(const std::string &path, std::string *text, std::string *error);

} // namespace orvanectl
