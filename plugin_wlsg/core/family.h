// What sets one plug-in family apart from another built from this core. The
// exchange rules, the reply parser and the Ethernet and wireless groups are the
// same for every family; a family adds its number, its module file, the
// products it serves and whether the DSL circuit block of the basic record
// travels to and from the router.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orvane::wlsg {

struct Family {
    std::int32_t id;
    std::string_view moduleName; // the module is Lib/<moduleName>.so
    std::span<const std::uint32_t> products;
    // A DSL router has no Ethernet WAN: its basic write is the circuit and the
    // parameters of its DSL type, and its basic read adds the circuit block.
    bool dslCircuit;
};

inline constexpr std::uint32_t kWlsgProducts[] = {0x00030101u, 0x00030102u, 0x00030201u};
inline constexpr std::uint32_t kDslProducts[] = {0x00040101u, 0x00040102u};

inline constexpr Family kWlsgFamily{3, "VkcpWlsG", kWlsgProducts, false};
inline constexpr Family kDslFamily{4, "VkcpDsl", kDslProducts, true};

} // namespace orvane::wlsg
