// Every byte the plug-in writes into a payload, a store slot or a caller's
// record goes through these helpers, so no router reply and no record
// without a terminator can push a copy past the end of its destination.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace orvane::wlsg {

// Length of the longest prefix of text that fits in maxBytes without splitting
// a UTF-8 sequence: a cut name must still be valid text for the wizard.
std::size_t utf8Prefix(std::string_view text, std::size_t maxBytes);

// Copies text into a field of `width` bytes (terminator included), cut at
// width - 1 on a character boundary. A zero width writes nothing.
void copyField(std::string_view text, char *field, std::size_t width);

template <std::size_t N>
void copyField(std::string_view text, char (&field)[N]) {
    copyField(text, field, N);
}

// The text stored in a fixed field, up to its terminator but never past the
// field: records handed over by callers are not trusted to be terminated.
template <std::size_t N>
std::string_view fieldText(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

// A writer over caller storage that keeps room for a terminator and refuses,
// instead of cutting, whatever does not fit. Failure is sticky.
class TextWriter {
public:
    explicit TextWriter(std::span<char> storage);

    bool append(std::string_view text);
    bool appendChar(char c) { return append(std::string_view(&c, 1)); }
    bool appendInt(std::int32_t value);
    // A network-order IPv4 value as dotted decimal.
    bool appendIpv4(std::uint32_t networkOrder);

    bool ok() const { return ok_; }
    std::size_t size() const { return length_; }
    std::string_view view() const { return {storage_.data(), length_}; }
    const char *c_str() const { return storage_.data(); }
    void clear();

private:
    std::span<char> storage_;
    std::size_t length_ = 0;
    bool ok_;
};

// Leading decimal integer in the manner of atoi: optional white space and
// sign, then digits; no digits gives 0, values beyond int32 saturate.
std::int32_t leadingInt(std::string_view text);

// Dotted decimal text to a network-order IPv4 value with the classic
// conversion: malformed text gives 255.255.255.255, empty text 0.
std::uint32_t ipv4FromText(std::string_view text);

} // namespace orvane::wlsg
