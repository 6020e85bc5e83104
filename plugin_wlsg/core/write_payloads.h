// The payload texts of the settings writes.
#pragma once

#include <cstdint>

#include "payload_lines.h"
#include "router_records.h"

namespace orvane::wlsg {

// Only the group of the record's connection type is written; the router keeps
// its settings for the other types. False, with nothing to send, for an
// unknown connection type or a value that cannot be written.
bool buildBasicInfoPayload(int index, const BasicInfo &info, Payload &out);

// The DSL types by the parameters they carry beside the circuit.
enum class DslGroup { Ppp, Ip, Bridge, Unknown };
DslGroup dslGroupOf(std::int32_t dslConnType);

// The DSL family's basic write: the circuit, then the parameters of the
// block's DSL type. False, with nothing to send, for an unknown type, a
// circuit no ATM cell can carry (VPI beyond 8 bits, VCI beyond 16 bits), an
// encapsulation outside 0 to 5, or a value that cannot be written.
bool buildPvcPayload(int index, const PvcInfo &pvc, Payload &out);

// Rewrites info.wepAuth from automatic (0) to the router's code 3 when WEP is
// written, so the caller's record matches what the router now holds.
bool buildWlsBasicInfoPayload(int index, WlsBasicInfo &info, Payload &out);

bool buildCloneMacPayload(int index, std::string_view mac, Payload &out);
bool buildWanConnPayload(int index, std::int32_t value, Payload &out);

} // namespace orvane::wlsg
