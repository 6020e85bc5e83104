/*
 * Parses dotted IPv4 and dash-separated MAC text, tests addresses, masks, subnets, character
 * classes and number ranges, and builds random keys, without touching widgets or records.
 * parseDotted is the shared parser behind IsValidHostAddress, IsValidSubnetMask and DottedValue.
 * The form checks combine these field rules in each page's order and stop at the first rule that
 * fails. They return its message id and the field to focus, as a warning or, for blank DSL
 * credentials, as a question. The only shared data are constant alphabets, so the calls may run in
 * any order.
 */
#include "validation.h"

#include <sys/random.h>

#include <array>
#include <cstring>
#include <ctime>
#include <random>

namespace orvane::settings {

namespace {

// These are the alphabets for allIn. A character belongs to a class when it appears anywhere in
// the string, so order and repeats inside an alphabet do not matter.
constexpr std::u16string_view kDigits = u"0123456789";
constexpr std::u16string_view kAlnum =
    u"0123456789ABCDEFabcdefGHIJKLMNOPQRSTUVWXYZghijklmnopqrstuvwxyz";
// The printable class repeats the slash at its end; membership is unaffected.
constexpr std::u16string_view kPrintable =
    u"0123456789ABCDEFabcdefGHIJKLMNOPQRSTUVWXYZghijklmnopqrstuvwxyz"
    u"`~!@#$%^&*()-=_+[]{};:'\\|/?.,<>/";
// The full class is the printable class plus the double quote and the space.
constexpr std::u16string_view kFull =
    u"0123456789ABCDEFabcdefGHIJKLMNOPQRSTUVWXYZghijklmnopqrstuvwxyz"
    u"`~!@#$%^&*()-=_+[]{};:'\"\\|/?.,<>/ ";
// This alphabet has 40 characters, and MakeRandomKey reduces each draw modulo that length. The
// hard-coded 240 cutoff on the secure path must stay a multiple of the length.
constexpr std::u16string_view kKeyAlphabet = u"2345678923456789ABCDEFGHJKLMNPQRSTUVWXYZ";

constexpr size_t kShortestDotted = 7;
constexpr size_t kLongestDotted = 15;

// Empty text returns true because no character can fail, so callers that forbid blanks test for
// emptiness first.
bool allIn(std::u16string_view text, std::u16string_view alphabet) {
    for (char16_t c : text) {
        if (alphabet.find(c) == std::u16string_view::npos) {
            return false;
        }
    }
    return true;
}

// Steps shared by addresses and masks: shape, dots, and four octets in range.
// Parts are digit runs of at most 15 characters, so the value saturates
// instead of overflowing before it is compared.
std::optional<std::array<uint32_t, 4>> parseDotted(const char *text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    const size_t length = std::strlen(text);
    if (length < kShortestDotted || length > kLongestDotted) {
        return std::nullopt;
    }
    // The first pass checks only the shape: digits and dots, with no two dots next to each other.
    // The second pass reads the octet values.
    int dots = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '.') {
            if (i + 1 < length && text[i + 1] == '.') {
                return std::nullopt;
            }
            ++dots;
        } else if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    // Three dots with none at either end leave exactly four nonempty digit runs, so the second
    // pass fills octets[0..3] without writing past the end.
    if (dots != 3 || text[0] == '.' || text[length - 1] == '.') {
        return std::nullopt;
    }
    std::array<uint32_t, 4> octets{};
    size_t part = 0;
    uint32_t value = 0;
    for (size_t i = 0; i <= length; ++i) {
        if (i == length || text[i] == '.') {
            if (value > 255) {
                return std::nullopt;
            }
            octets[part++] = value;
            value = 0;
        } else if (value <= 255) {
            value = value * 10 + static_cast<uint32_t>(text[i] - '0');
        }
    }
    return octets;
}

uint32_t toValue(const std::array<uint32_t, 4> &o) {
    return (o[0] << 24) | (o[1] << 16) | (o[2] << 8) | o[3];
}

// This reads text[at] and text[at + 1], so callers pass only the starts of pairs inside the
// 17-character text.
bool isMacPairF(const char *text, size_t at) {
    return (text[at] == 'f' || text[at] == 'F') && (text[at + 1] == 'f' || text[at + 1] == 'F');
}

} // namespace

bool IsValidHostAddress(const char *text) {
    if (text == nullptr || std::strcmp(text, "0.0.0.0") == 0) {
        return false;
    }
    const auto octets = parseDotted(text);
    if (!octets) {
        return false;
    }
    const auto &o = *octets;
    if (o[0] == 0 || o[0] > 223 || o[0] == 127) {
        return false;
    }
    if (o[0] == 169 && o[1] == 254) {
        return false;
    }
    return o[3] != 0 && o[3] != 255;
}

bool IsValidSubnetMask(const char *text) {
    const auto octets = parseDotted(text);
    if (!octets) {
        return false;
    }
    const uint32_t mask = toValue(*octets);
    // All zeros and all ones are refused before the contiguity test, because that test would
    // accept both.
    if (mask == 0 || mask == 0xFFFFFFFFu) {
        return false;
    }
    // Contiguous ones from the top: the inverted mask plus one is a power of two.
    const uint32_t inverted = ~mask;
    return (inverted & (inverted + 1)) == 0;
}

bool IsBadHostPart(uint32_t address, uint32_t mask) {
    const uint32_t host = address & ~mask;
    return host == 0 || host == ~mask;
}

bool IsInSameSubnet(uint32_t address, uint32_t mask, uint32_t gateway) {
    return (address & mask) == (gateway & mask);
}

bool IsLanWanOverlap(uint32_t wanAddress, uint32_t wanMask, uint32_t lanAddress, uint32_t lanMask) {
    return (lanAddress & lanMask) == (wanAddress & lanMask) ||
           (lanAddress & wanMask) == (wanAddress & wanMask);
}

bool IsValidMacText(const char *text) {
    constexpr size_t kMacLength = 17;
    // Only the exact xx-xx-xx-xx-xx-xx shape of 17 characters passes, with hex digits in either
    // case.
    if (text == nullptr || std::strlen(text) != kMacLength) {
        return false;
    }
    int dashes = 0;
    for (size_t i = 0; i < kMacLength; ++i) {
        const char c = text[i];
        if (std::strchr("-0123456789ABCDEFabcdef", c) == nullptr) {
            return false;
        }
        dashes += c == '-';
    }
    // The first loop allows a dash anywhere. Combined with the position check below, a count of
    // exactly five dashes means none sits inside a hex pair.
    if (dashes != 5) {
        return false;
    }
    for (size_t at : {2u, 5u, 8u, 11u, 14u}) {
        if (text[at] != '-') {
            return false;
        }
    }
    // Only the all-FF broadcast address is refused. A pair counts as FF in any mix of cases, so
    // ff-FF-fF-Ff-ff-FF is refused too.
    int broadcastPairs = 0;
    for (size_t at : {0u, 3u, 6u, 9u, 12u, 15u}) {
        broadcastPairs += isMacPairF(text, at);
    }
    return broadcastPairs != 6;
}

bool IsAllDigits(std::u16string_view text) {
    return allIn(text, kDigits);
}

bool IsInCharClass(std::u16string_view text, int charClass) {
    switch (charClass) {
    case CharClassAlnum:
        return allIn(text, kAlnum);
    case CharClassPrintable:
        return allIn(text, kPrintable);
    default:
        return allIn(text, kFull);
    }
}

// Empty text, or text that starts with a non-digit, reads as 0, which passes only when lowest is
// 0. For example, "42abc" with 1..100 reads 42 and is accepted.
uint32_t ParseInRange(std::u16string_view text, uint32_t lowest, uint32_t highest) {
    // Accumulate in 64 bits and saturate, so a long digit run cannot wrap into range.
    uint64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') {
            break;
        }
        value = value * 10 + static_cast<uint64_t>(c - u'0');
        if (value > 0xFFFFFFFFull) {
            return kOutOfRange;
        }
    }
    const auto v = static_cast<uint32_t>(value);
    return (v < lowest || v > highest) ? kOutOfRange : v;
}

// A length of zero or less gives an empty key.
std::u16string MakeRandomKey(int length, unsigned seed) {
    std::u16string key;
    if (length <= 0) {
        return key;
    }
    key.reserve(static_cast<size_t>(length));
    const auto alphabetSize = static_cast<unsigned>(kKeyAlphabet.size());
    if (seed != 0) {
        // Reproducible on request: a 15-bit draw reduced modulo the alphabet.
        std::minstd_rand0 generator(seed);
        for (int i = 0; i < length; ++i) {
            // The same seed produces the same minstd_rand0 sequence, and so the same key.
            const unsigned r = static_cast<unsigned>(generator()) & 0x7FFFu;
            key.push_back(kKeyAlphabet[r % alphabetSize]);
        }
        return key;
    }
    // A clock-seeded key could be guessed from the time the wizard ran; draw
    // every character from the kernel's generator without modulo bias.
    while (key.size() < static_cast<size_t>(length)) {
        unsigned char bytes[64];
        // A short or failed read discards the whole buffer and draws again, and the loop ends only
        // when the key is full.
        if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
            continue;
        }
        for (unsigned char b : bytes) {
            // Bytes 240..255 are skipped. Each kept byte adds one character, and once the key is
            // full the rest of the buffer is ignored.
            if (b < 240 && key.size() < static_cast<size_t>(length)) { // 240 = 6 * 40
                key.push_back(kKeyAlphabet[b % alphabetSize]);
            }
        }
    }
    return key;
}

// Every default is replaced with the pack's value. The ids are the ones listed beside the fields
// in the header, and readInt is called once per field.
FieldLimits FieldLimits::read(const std::function<int(int id)> &readInt) {
    FieldLimits l;
    l.idleTimeoutDefault = readInt(10460);
    l.vpiLowest = readInt(10461);
    l.vpiHighest = readInt(10462);
    l.vciLowest = readInt(10463);
    l.vciHighest = readInt(10464);
    l.idleLowest = readInt(10465);
    l.idleHighest = readInt(10466);
    l.pppUserLongest = readInt(10470);
    l.pppPasswordLongest = readInt(10471);
    l.ssidInputLimit = readInt(10472);
    l.vpiInputLimit = readInt(10473);
    l.vciInputLimit = readInt(10474);
    l.idleInputLimit = readInt(10475);
    l.serviceNameInputLimit = readInt(10476);
    return l;
}

// An empty name is reported as blank before the character test, which would otherwise pass it.
// Style B uses the printable class, and any other style uses the full class, which allows the
// space and the double quote.
Verdict CheckSsid(std::u16string_view ssid, bool dslStyleB) {
    if (ssid.empty()) {
        return MsgSsidBlank;
    }
    if (!IsInCharClass(ssid, dslStyleB ? CharClassPrintable : CharClassFull)) {
        return MsgSsidCharacters;
    }
    return std::nullopt;
}

// The key must be exactly 13 characters. The class then depends on the style: printable for style
// B; otherwise alphanumeric when allowShift is 0 and full for any other value.
Verdict CheckWepKey(std::u16string_view key, bool dslStyleB, int allowShift) {
    constexpr size_t kWepKeyLength = 13;
    if (key.empty()) {
        return MsgKeyBlank;
    }
    if (key.size() != kWepKeyLength) {
        return MsgWepKeyLength;
    }
    int charClass = CharClassPrintable;
    if (!dslStyleB) {
        charClass = allowShift == 0 ? CharClassAlnum : CharClassFull;
    }
    if (!IsInCharClass(key, charClass)) {
        return MsgKeyCharacters;
    }
    return std::nullopt;
}

// The key may have 8 to 63 characters. Length is tested first, so a 7-character key with bad
// characters gets the length message.
Verdict CheckWpaKey(std::u16string_view key, bool dslStyleB) {
    if (key.empty()) {
        return MsgKeyBlank;
    }
    if (key.size() < 8 || key.size() > 63) {
        return MsgWpaKeyLength;
    }
    if (!IsInCharClass(key, dslStyleB ? CharClassPrintable : CharClassFull)) {
        return MsgKeyCharacters;
    }
    return std::nullopt;
}

// The shape is judged on the UTF-16 text first, so a wrong length or a misplaced dash gets
// MsgMacInputInvalid. Only a well-shaped text with bad digits, or the broadcast address, gets
// MsgBadMac.
Verdict CheckMacField(std::u16string_view mac) {
    if (mac.empty()) {
        return MsgMacBlank;
    }
    if (mac.size() != 17) {
        return MsgMacInputInvalid;
    }
    for (size_t at : {2u, 5u, 8u, 11u, 14u}) {
        if (mac[at] != u'-') {
            return MsgMacInputInvalid;
        }
    }
    // Anything outside ASCII cannot be a MAC digit; narrow it to a byte that fails.
    char narrow[18];
    for (size_t i = 0; i < 17; ++i) {
        narrow[i] = mac[i] < 0x80 ? static_cast<char>(mac[i]) : '?';
    }
    narrow[17] = '\0';
    if (!IsValidMacText(narrow)) {
        return MsgBadMac;
    }
    return std::nullopt;
}

// The caller's message is returned when the text is blank, has a non-digit, or the limits are
// inconsistent (lowest negative, or highest below lowest). For example, "0300" with 1..546 reads
// 300 and passes.
Verdict CheckNumberField(std::u16string_view text, int lowest, int highest, int message) {
    if (text.empty() || !IsAllDigits(text) || lowest < 0 || highest < lowest) {
        return message;
    }
    const uint32_t value =
        ParseInRange(text, static_cast<uint32_t>(lowest), static_cast<uint32_t>(highest));
    if (value == kOutOfRange) {
        return message;
    }
    return std::nullopt;
}

Verdict CheckEncapsulation(int32_t index) {
    constexpr uint32_t kLastEncapsulation = 5;
    // Taken as unsigned, so "no selection" (-1) is refused with the rest.
    if (static_cast<uint32_t>(index) > kLastEncapsulation) {
        return MsgBadEncapsulation;
    }
    return std::nullopt;
}

Verdict CheckServiceName(std::u16string_view name, int charClass) {
    if (name.empty()) {
        return MsgServiceNameBlank;
    }
    if (!IsInCharClass(name, charClass)) {
        return MsgServiceNameCharacters;
    }
    return std::nullopt;
}

std::optional<uint32_t> DottedValue(const std::string &text) {
    const auto octets = parseDotted(text.c_str());
    if (!octets) {
        return std::nullopt;
    }
    return toValue(*octets);
}

namespace {

// warn and ask build the two issue kinds a form check can return, and pass the focus field to the
// page unchanged.
template <typename Field>
FormVerdict<Field> warn(int message, Field focus) {
    return FormIssue<Field>{IssueKind::Warning, message, focus};
}

template <typename Field>
FormVerdict<Field> ask(int message, Field focus) {
    return FormIssue<Field>{IssueKind::Question, message, focus};
}

bool isHost(const std::string &text) {
    return IsValidHostAddress(text.c_str());
}

// Text that does not parse counts as 0, so a caller that needs a real value tests the text first.
uint32_t valueOf(const std::string &text) {
    return DottedValue(text).value_or(0);
}

// An optional field counts as left out only when it is empty or all zero; any
// other text, even one that is no address at all, is checked and refused.
bool isBlankAddress(const std::string &text) {
    if (text.empty()) {
        return true;
    }
    const auto value = DottedValue(text);
    return value && *value == 0;
}

// A negative limit is taken as 0, so any nonempty text is then too long.
bool longerThan(std::u16string_view text, int longest) {
    return text.size() > static_cast<size_t>(longest < 0 ? 0 : longest);
}

} // namespace

// The gateway and primary DNS must pass as host addresses before anything else, so both are
// required here. Only the secondary DNS may be left blank.
FormVerdict<AddressField> CheckStaticWanForm(const AddressFormText &form, const LanGuard &lan) {
    using F = AddressField;
    if (!isHost(form.address)) {
        return warn(MsgBadIpAddress, F::Address);
    }
    if (!IsValidSubnetMask(form.mask.c_str())) {
        return warn(MsgBadSubnetMask, F::Mask);
    }
    if (!isHost(form.gateway)) {
        return warn(MsgBadGateway, F::Gateway);
    }
    if (!isHost(form.primaryDns)) {
        return warn(MsgBadDns, F::PrimaryDns);
    }
    const uint32_t address = valueOf(form.address);
    const uint32_t mask = valueOf(form.mask);
    // This page reports a bad host part against the mask, on the address.
    if (IsBadHostPart(address, mask)) {
        return warn(MsgBadSubnetMask, F::Address);
    }
    // Overlap is tested only when lan.enabled is set, and it is reported on the address field.
    if (lan.enabled && IsLanWanOverlap(address, mask, lan.address, lan.mask)) {
        return warn(MsgLanWanOverlap, F::Address);
    }
    if (!isBlankAddress(form.gateway) &&
        (!isHost(form.gateway) || !IsInSameSubnet(address, mask, valueOf(form.gateway)))) {
        return warn(MsgBadGateway, F::Gateway);
    }
    if (!isBlankAddress(form.primaryDns) && !isHost(form.primaryDns)) {
        return warn(MsgBadDns, F::PrimaryDns);
    }
    if (!isBlankAddress(form.secondaryDns) && !isHost(form.secondaryDns)) {
        return warn(MsgBadDns, F::SecondaryDns);
    }
    return std::nullopt;
}

// The address and mask are read before the choices are looked at, so the gateway subnet test uses
// the form's values even when the address is not entered by hand. Text that does not parse reads
// as 0.
FormVerdict<AddressField> CheckDslIpForm(const AddressFormText &form, const DslIpChoices &choices,
                                         const LanGuard &lan) {
    using F = AddressField;
    const uint32_t address = valueOf(form.address);
    const uint32_t mask = valueOf(form.mask);
    if (choices.manualAddress) {
        if (!isHost(form.address)) {
            return warn(MsgBadIpAddress, F::Address);
        }
        if (!IsValidSubnetMask(form.mask.c_str())) {
            return warn(MsgBadSubnetMask, F::Mask);
        }
        if (IsBadHostPart(address, mask)) {
            // Here a bad host part is reported as a bad address, whereas the static WAN page
            // reports it as a bad mask.
            return warn(MsgBadIpAddress, F::Address);
        }
        if (lan.enabled && IsLanWanOverlap(address, mask, lan.address, lan.mask)) {
            return warn(MsgLanWanOverlap, F::Address);
        }
    }
    if (choices.manualGateway &&
        (!isHost(form.gateway) || !IsInSameSubnet(address, mask, valueOf(form.gateway)))) {
        return warn(MsgBadGateway, F::Gateway);
    }
    // With manual DNS the primary server is required and must be a host address, while the
    // secondary server is optional.
    if (choices.manualDns) {
        if (!isHost(form.primaryDns)) {
            return warn(MsgBadDns, F::PrimaryDns);
        }
        if (!isBlankAddress(form.secondaryDns) && !isHost(form.secondaryDns)) {
            return warn(MsgBadDns, F::SecondaryDns);
        }
    }
    return std::nullopt;
}

FormVerdict<AddressField> CheckAdapterStaticForm(const std::string &address,
                                                 const std::string &mask,
                                                 const std::string &gateway) {
    using F = AddressField;
    if (!isHost(address)) {
        return warn(MsgBadIpAddress, F::Address);
    }
    if (!IsValidSubnetMask(mask.c_str())) {
        return warn(MsgBadSubnetMask, F::Mask);
    }
    if (IsBadHostPart(valueOf(address), valueOf(mask))) {
        return warn(MsgBadIpAddress, F::Address);
    }
    // A gateway text that does not parse is refused here rather than read as 0.
    const auto gatewayValue = DottedValue(gateway);
    if (!gatewayValue || !IsInSameSubnet(valueOf(address), valueOf(mask), *gatewayValue)) {
        return warn(MsgBadGateway, F::Gateway);
    }
    return std::nullopt;
}

// Blanks are checked first, then the mismatch, then the lengths. So with a blank password and a
// nonblank confirmation, the user sees the blank message on Password.
FormVerdict<PppoeField> CheckPppoeForm(std::u16string_view userName, std::u16string_view password,
                                       std::u16string_view confirmation,
                                       const FieldLimits &limits) {
    using F = PppoeField;
    if (userName.empty()) {
        return warn(MsgBlankUserName, F::UserName);
    }
    if (password.empty() || confirmation.empty()) {
        // The focus goes to the password when it is blank, and otherwise to the blank
        // confirmation.
        return warn(MsgBlankPassword, password.empty() ? F::Password : F::Confirmation);
    }
    if (password != confirmation) {
        return warn(MsgPasswordsDiffer, F::Confirmation);
    }
    // Lengths count UTF-16 units. Only the password's length is checked, because by this point it
    // equals the confirmation.
    if (longerThan(userName, limits.pppUserLongest)) {
        return warn(MsgUserNameTooLong, F::UserName);
    }
    if (longerThan(password, limits.pppPasswordLongest)) {
        return warn(MsgPasswordTooLong, F::Password);
    }
    return std::nullopt;
}

int DslPppCharClass(bool dslStyleB) {
    return dslStyleB ? CharClassPrintable : CharClassFull;
}

FormVerdict<DslPppField> CheckDslPppForm(const DslPppForm &form, int charClass,
                                         const FieldLimits &limits, const LanGuard &lan) {
    using F = DslPppField;
    // Each optional section is checked only when its box is ticked, so an unticked section's text
    // never blocks the form.
    if (form.dialOnDemandTicked) {
        if (CheckNumberField(form.idleTimeout, limits.idleLowest, limits.idleHighest,
                             MsgIdleTimeoutRange)) {
            return warn(MsgIdleTimeoutRange, F::IdleTimeout);
        }
    }
    if (form.serviceNameTicked) {
        if (const Verdict v = CheckServiceName(form.serviceName, charClass)) {
            return warn(*v, F::ServiceName);
        }
    }
    if (form.staticIpTicked) {
        if (!isHost(form.staticAddress)) {
            return warn(MsgBadIpAddress, F::StaticAddress);
        }
        // The page has no mask field: its address is taken as a /24.
        constexpr uint32_t kAssumedMask = 0xFFFFFF00u;
        if (lan.enabled &&
            IsLanWanOverlap(valueOf(form.staticAddress), kAssumedMask, lan.address, lan.mask)) {
            return warn(MsgLanWanOverlap, F::StaticAddress);
        }
    }
    const bool noUser = form.userName.empty();
    const bool noPassword = form.password.empty();
    // When both are blank, one combined question is asked on the user name instead of two in turn.
    if (noUser && noPassword) {
        return ask(MsgBlankUserAndPassword, F::UserName);
    }
    if (!noUser) {
        if (longerThan(form.userName, limits.pppUserLongest)) {
            return warn(MsgUserNameTooLong, F::UserName);
        }
        if (!IsInCharClass(form.userName, charClass)) {
            return warn(MsgPppCharacters, F::UserName);
        }
    }
    if (!noPassword) {
        if (longerThan(form.password, limits.pppPasswordLongest)) {
            return warn(MsgPasswordTooLong, F::Password);
        }
        if (!IsInCharClass(form.password, charClass)) {
            return warn(MsgPppCharacters, F::Password);
        }
    }
    // By this point at most one credential is blank, and each filled one has passed its length and
    // character checks.
    if (noPassword) {
        return ask(MsgBlankPassword, F::Password);
    }
    if (noUser) {
        return ask(MsgBlankUserName, F::UserName);
    }
    return std::nullopt;
}

// VPI, VCI and encapsulation are checked in that order. Each number check returns the message
// passed to it, so the warning names the range of the failing field.
FormVerdict<PvcField> CheckPvcForm(std::u16string_view vpi, std::u16string_view vci,
                                   int32_t encapsulationIndex, const FieldLimits &limits) {
    using F = PvcField;
    if (const Verdict v = CheckNumberField(vpi, limits.vpiLowest, limits.vpiHighest, MsgVpiRange)) {
        return warn(*v, F::Vpi);
    }
    if (const Verdict v = CheckNumberField(vci, limits.vciLowest, limits.vciHighest, MsgVciRange)) {
        return warn(*v, F::Vci);
    }
    if (const Verdict v = CheckEncapsulation(encapsulationIndex)) {
        return warn(*v, F::Encapsulation);
    }
    return std::nullopt;
}

} // namespace orvane::settings
