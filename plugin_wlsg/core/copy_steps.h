// Copying from the reply store into the caller's records. Each copy touches
// only the fields its read owns; everything else in the record stays as the
// caller left it.
#pragma once

#include <cstdint>

#include "reply_store.h"
#include "router_records.h"

namespace orvane::wlsg {

// Highest caller index the copies below accept (the slot count of the keys
// they read).
inline constexpr int kWanIndexMax = 8;
inline constexpr int kWlanIndexMax = 4;

// connType and the DSL block are left alone: the WAN type comes from its own
// query, the DSL block from copyPvcInfo.
void copyBasicInfo(const ReplyStore &store, int index, BasicInfo &info);
// Every field of the circuit block but the reserved ones.
void copyPvcInfo(const ReplyStore &store, int index, PvcInfo &pvc);
// Returns false when the router reports an authentication type this record
// cannot express; every other field is still copied.
bool copyWlsBasicInfo(const ReplyStore &store, int index, WlsBasicInfo &info);
void copyWlsAdvInfo(const ReplyStore &store, WlsAdvInfo &info);
void copyLanStatus(const ReplyStore &store, LanStatus &status);
void copyMacAddr(const ReplyStore &store, int index, bool factory, char *mac);

} // namespace orvane::wlsg
