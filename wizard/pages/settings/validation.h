// Pure rules that every settings page runs over what the user typed before the
// wizard may move on. Nothing here shows a message or touches a record: a rule
// answers, the page reports (message ids are the string-table ids of the pack).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::settings {

// Character classes of IsInCharClass. Any other number means CharClassFull.
enum CharClass : int {
    CharClassFull = 0,
    CharClassAlnum = 1,
    CharClassPrintable = 2,
};

// IPv4 values here are host order with the first octet most significant.
bool IsValidHostAddress(const char *text);
bool IsValidSubnetMask(const char *text);
bool IsBadHostPart(uint32_t address, uint32_t mask);
bool IsInSameSubnet(uint32_t address, uint32_t mask, uint32_t gateway);
bool IsLanWanOverlap(uint32_t wanAddress, uint32_t wanMask, uint32_t lanAddress, uint32_t lanMask);
bool IsValidMacText(const char *text);
bool IsAllDigits(std::u16string_view text);
bool IsInCharClass(std::u16string_view text, int charClass);

inline constexpr uint32_t kOutOfRange = 0xFFFFFFFFu;
// The decimal value of text (conversion stops at the first non-digit), or
// kOutOfRange when it lies outside lowest..highest.
uint32_t ParseInRange(std::u16string_view text, uint32_t lowest, uint32_t highest);

// A key of `length` characters from the key alphabet (no 0, 1, I, O, no lower
// case). A nonzero seed gives a reproducible key; seed 0 draws from the
// system's secure random source, because the key guards a wireless network.
std::u16string MakeRandomKey(int length, unsigned seed);

// The per-field limits that live in the pack's string table (read each time a
// page needs them, so a language change cannot leave stale limits behind).
struct FieldLimits {
    int idleTimeoutDefault = 15;    // 10460
    int vpiLowest = 0;              // 10461
    int vpiHighest = 255;           // 10462
    int vciLowest = 32;             // 10463
    int vciHighest = 65535;         // 10464
    int idleLowest = 1;             // 10465
    int idleHighest = 546;          // 10466
    int pppUserLongest = 64;        // 10470
    int pppPasswordLongest = 27;    // 10471
    int ssidInputLimit = 32;        // 10472
    int vpiInputLimit = 3;          // 10473
    int vciInputLimit = 5;          // 10474
    int idleInputLimit = 3;         // 10475
    int serviceNameInputLimit = 31; // 10476

    // readInt(id) is the pack's integer reader.
    static FieldLimits read(const std::function<int(int id)> &readInt);
};

// String-table ids of the validation messages.
enum MessageId : int {
    MsgWepKeyLength = 10193,
    MsgWpaKeyLength = 10195,
    MsgPasswordsDiffer = 10198,
    MsgLanWanOverlap = 10199,
    MsgPasswordTooLong = 10205,
    MsgUserNameTooLong = 10206,
    MsgBadIpAddress = 10207,
    MsgBadSubnetMask = 10208,
    MsgBadDns = 10209,
    MsgBadMac = 10210,
    MsgKeyCharacters = 10211,
    MsgSsidCharacters = 10212,
    MsgSsidBlank = 10216,
    MsgKeyBlank = 10217,
    MsgBadGateway = 10222,
    MsgBadEncapsulation = 10223,
    MsgMacInputInvalid = 10293,
    MsgMacBlank = 10294,
    MsgServiceNameCharacters = 10308,
    MsgVpiRange = 10348,
    MsgVciRange = 10349,
    MsgServiceNameBlank = 10350,
    MsgIdleTimeoutRange = 10414,
    MsgPppCharacters = 10450,
    MsgBlankPassword = 10455,
    MsgBlankUserName = 10456,
    MsgBlankUserAndPassword = 10457,
};

// Field checks shared by the pages: each gives the message id of the first
// rule that fails, or nothing when the field is acceptable.
using Verdict = std::optional<int>;

Verdict CheckSsid(std::u16string_view ssid, bool dslStyleB);
Verdict CheckWepKey(std::u16string_view key, bool dslStyleB, int allowShift);
Verdict CheckWpaKey(std::u16string_view key, bool dslStyleB);
Verdict CheckMacField(std::u16string_view mac);
Verdict CheckNumberField(std::u16string_view text, int lowest, int highest, int message);
// Encapsulation list index: none selected (negative) or above 5 fails.
Verdict CheckEncapsulation(int32_t index);
// A ticked service name box: not blank, then the page's character class.
Verdict CheckServiceName(std::u16string_view name, int charClass);

// The value of a dotted text in host order, or nothing when it is not four
// octets of 0..255.
std::optional<uint32_t> DottedValue(const std::string &text);

// ---- Forms: each page's checks in the page's order ----
//
// A form check either lets the page move on (nothing) or stops it at the first
// failing rule. A warning keeps the page with the focus on the field. A
// question is the last check of its form: Yes accepts the form as it is (every
// other rule has passed), No keeps the page with the focus on the field.
enum class IssueKind { Warning, Question };

template <typename Field>
struct FormIssue {
    IssueKind kind = IssueKind::Warning;
    int message = 0;
    Field focus{};
    bool operator==(const FormIssue &) const = default;
};

template <typename Field>
using FormVerdict = std::optional<FormIssue<Field>>;

// The address fields of the static WAN page, the DSL address page and the
// adapter page's static form.
enum class AddressField { Address, Mask, Gateway, PrimaryDns, SecondaryDns };

// The fields' dotted texts; a blank field reads "0.0.0.0" (or empty).
struct AddressFormText {
    std::string address;
    std::string mask;
    std::string gateway;
    std::string primaryDns;
    std::string secondaryDns;
};

// The router's LAN subnet (host order). A WAN address is kept out of it only
// when the settings key EnableNtw is 1.
struct LanGuard {
    bool enabled = false;
    uint32_t address = 0;
    uint32_t mask = 0;
};

// The static WAN page: address, mask, gateway and primary DNS as texts first,
// then host part, LAN overlap, gateway subnet, and the secondary DNS unless blank.
FormVerdict<AddressField> CheckStaticWanForm(const AddressFormText &form, const LanGuard &lan);

// The DSL address page checks only what the user enters by hand.
struct DslIpChoices {
    bool manualAddress = true;
    bool manualGateway = true;
    bool manualDns = true;
};
FormVerdict<AddressField> CheckDslIpForm(const AddressFormText &form, const DslIpChoices &choices,
                                         const LanGuard &lan);

// The adapter page's static form: address, mask, host part, then the gateway
// only against the subnet (the gateway itself is not judged as a host address).
FormVerdict<AddressField> CheckAdapterStaticForm(const std::string &address,
                                                 const std::string &mask,
                                                 const std::string &gateway);

enum class PppoeField { UserName, Password, Confirmation };

// The PPPoE page: no blank value is accepted and no character class applies.
FormVerdict<PppoeField> CheckPppoeForm(std::u16string_view userName, std::u16string_view password,
                                       std::u16string_view confirmation, const FieldLimits &limits);

enum class DslPppField { IdleTimeout, ServiceName, StaticAddress, UserName, Password };

struct DslPppForm {
    std::u16string userName;
    std::u16string password;
    std::u16string serviceName;
    std::u16string idleTimeout;
    std::string staticAddress; // dotted
    bool serviceNameTicked = false;
    bool staticIpTicked = false;
    bool dialOnDemandTicked = false;
};

// The character class of the DSL PPP pages' names and password: the style B
// page is stricter (no space, no double quote) than the style A page.
int DslPppCharClass(bool dslStyleB);

// The DSL PPP pages: idle timeout, service name, static address, then the
// credentials; a blank user name or password is a question, not a refusal.
FormVerdict<DslPppField> CheckDslPppForm(const DslPppForm &form, int charClass,
                                         const FieldLimits &limits, const LanGuard &lan);

enum class PvcField { Vpi, Vci, Encapsulation };

// The DSL circuit page.
FormVerdict<PvcField> CheckPvcForm(std::u16string_view vpi, std::u16string_view vci,
                                   int32_t encapsulationIndex, const FieldLimits &limits);

} // namespace orvane::settings
