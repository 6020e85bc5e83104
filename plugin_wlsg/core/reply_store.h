// The values parsed from router replies, one slot array per reply key, and the
// parser that fills them. Every reply lands here, whichever request asked; the
// operations copy what they need out of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvane::wlsg {

enum class ValueKind : std::uint8_t { Number, Text };

// Keys in the order of the reply key table.
enum class Key : std::uint8_t {
    LanIp,
    LanMsk,
    WanTyp,
    WanDynMtu,
    WanDynUcst,
    WanDnsAuto,
    WanDns1,
    WanDns2,
    WanStcIp,
    WanStcMsk,
    WanStcGw,
    WanStcMtu,
    WanStcDns1,
    WanStcDns2,
    WanPppMtu,
    WanPppUsr,
    WanPppPwd,
    WanPppSvNm,
    WanPppAcNm,
    WanPppIspEn,
    WanPppIspIp,
    WanPppDnsAuto,
    WanPppDns1,
    WanPppDns2,
    WanPppEcRq,
    WanMac,
    FactoryWanMac,
    WlanApMode,
    WlanModeMptAp,
    WlanSsidBrd,
    WlanMbssidEn,
    WlanMbssidStr,
    WlanMode,
    WlanChnnl,
    WlanRgnInd,
    WlanSecurityEn,
    WlanAuth,
    WlanSecSubType1,
    WlanPirvKey,
    WlanPrivDefkey,
    WlanKeyLen,
    WlanKeyVal,
    WlanSecSubType2,
    WlanSecSubType3,
    WlanPskSecret,
    WlanBeaconIntv,
    WlanRtsThrh,
    WlanFragThrh,
    WlanWmeEn,
    WlanShortPrmDis,
    WanPhLink,
    WanLogicLink,
    WanConn,
    // The DSL circuit and its parameters: known only to a store of the DSL
    // family, so a router of another family cannot fill them.
    DslVpi,
    DslVci,
    DslTyp,
    DslEncap,
    DslPppUsr,
    DslPppPwd,
    DslPppSvNm,
    DslPppDod,
    DslPppIdle,
    DslStcEn,
    DslIp,
    DslMsk,
    DslGw,
    DslDns1,
    DslDns2,
    Count
};

// The keys every family's store understands, then those of the DSL family.
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::DslVpi);
inline constexpr std::size_t kAllKeyCount = static_cast<std::size_t>(Key::Count);
inline constexpr std::size_t kDslKeyCount = kAllKeyCount - kKeyCount;

struct KeySpec {
    std::string_view name;
    ValueKind kind;
    bool indexed;      // false: one slot, lines carry no index
    int slots;         // 1 for single keys
    std::size_t width; // text slots only, terminator included
};

// Text slots are at least as wide as the record fields they are copied into,
// so a value the wizard may write (a 64-character PPPoE user name, say) reads
// back whole.
inline constexpr std::size_t kAddressWidth = 16;
inline constexpr std::size_t kPppNameWidth = 120;
inline constexpr std::size_t kPppServiceWidth = 50;
inline constexpr std::size_t kMacWidth = 18;

const KeySpec &keySpec(Key key);
// The key named exactly `name` (case included), or Key::Count.
Key findKey(std::string_view name);

inline constexpr std::size_t kMaxLineLength = 4095;

class ReplyStore {
public:
    // dslKeys: the store also holds the DSL circuit keys.
    explicit ReplyStore(bool dslKeys = false);

    // Whether this store holds the key; lines of other keys are ignored.
    bool knows(Key key) const;

    void clear();

    // index is 1-based; single keys have only slot 1. Out-of-range reads give
    // 0 or empty text.
    std::int32_t number(Key key, int index = 1) const;
    std::string_view text(Key key, int index = 1) const;

    // Out-of-range or wrong-kind writes are ignored and return false. Texts
    // longer than the slot are cut at width - 1.
    bool setNumber(Key key, int index, std::int32_t value);
    bool setText(Key key, int index, std::string_view value);

private:
    static constexpr std::size_t kNumberSlots = 256;
    static constexpr std::size_t kTextBytes = 12288;
    std::array<std::int32_t, kNumberSlots> numbers_{};
    std::array<char, kTextBytes> texts_{};
    bool dslKeys_;
};

// Parses one reply payload into the store. Pure over its input: the same
// bytes always make the same changes, and nothing is remembered between
// calls. The text ends at `length` or at its first NUL. Returns the number of
// lines stored.
int parseReply(const char *payload, std::size_t length, ReplyStore &store);

} // namespace orvane::wlsg
