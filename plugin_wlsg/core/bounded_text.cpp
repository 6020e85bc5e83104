/*
 * Bounded copies and formatting into fixed storage, plus two lenient parsers for reply text.
 * utf8Prefix finds a cut point on a character boundary, and copyField uses it to fill fixed fields
 * that always end in a terminator. TextWriter appends whole pieces into a span, keeps a terminator
 * after the current length and refuses any piece that would not fit. leadingInt and ipv4FromText
 * turn reply text into numbers.
 */
#include "bounded_text.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <array>
#include <charconv>
#include <limits>

namespace orvane::wlsg {

std::size_t utf8Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text.size();
    }
    std::size_t cut = maxBytes;
    // Step back over continuation bytes to the lead byte of the cut sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) {
        --cut;
    }
    return cut;
}

void copyField(std::string_view text, char *field, std::size_t width) {
    if (field == nullptr || width == 0) {
        return;
    }
    // n is at most width - 1, so field[n] always lies inside the field.
    std::size_t n = utf8Prefix(text, width - 1);
    if (n > 0) {
        std::memcpy(field, text.data(), n);
    }
    field[n] = '\0';
}

TextWriter::TextWriter(std::span<char> storage) : storage_(storage), ok_(!storage.empty()) {
    if (ok_) {
        storage_[0] = '\0';
    }
}

bool TextWriter::append(std::string_view text) {
    if (!ok_) {
        return false;
    }
    if (text.empty()) {
        return true;
    }
    // ok_ guarantees a non-empty span and length_ stays at most size - 1, so the right side cannot
    // underflow; a text that would leave no room for the terminator is refused whole.
    if (text.size() > storage_.size() - 1 - length_) {
        ok_ = false;
        return false;
    }
    std::memcpy(storage_.data() + length_, text.data(), text.size());
    length_ += text.size();
    storage_[length_] = '\0';
    return true;
}

bool TextWriter::appendInt(std::int32_t value) {
    // Sixteen bytes hold any int32, the longest being -2147483648 at eleven characters.
    std::array<char, 16> digits{};
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc()) {
        ok_ = false;
        return false;
    }
    return append(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

bool TextWriter::appendIpv4(std::uint32_t networkOrder) {
    std::array<char, INET_ADDRSTRLEN> text{};
    in_addr addr{};
    addr.s_addr = networkOrder;
    if (inet_ntop(AF_INET, &addr, text.data(), text.size()) == nullptr) {
        ok_ = false;
        return false;
    }
    return append(text.data());
}

void TextWriter::clear() {
    length_ = 0;
    ok_ = !storage_.empty();
    if (ok_) {
        storage_[0] = '\0';
    }
}

std::int32_t leadingInt(std::string_view text) {
    std::size_t i = 0;
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Clamping at 2^31 keeps long digit runs from overflowing while still letting -2147483648
        // through: -3000000000 gives INT32_MIN and 3000000000 gives INT32_MAX.
        if (magnitude > limit + 1) {
            magnitude = limit + 1;
        }
    }
    if (negative) {
        return static_cast<std::int32_t>(-magnitude);
    }
    return static_cast<std::int32_t>(magnitude > limit ? limit : magnitude);
}

std::uint32_t ipv4FromText(std::string_view text) {
    // A router with no address to report sends an empty value: that is "none"
    // (0.0.0.0), not the broadcast address a failed conversion gives, which
    // would be written back as a DNS server.
    if (text.empty()) {
        return 0;
    }
    // inet_addr wants a terminated string; a dotted quad never needs more.
    std::array<char, 64> buffer{};
    // The zero-filled buffer supplies the terminator; text of 64 bytes or more is treated as
    // malformed.
    if (text.size() >= buffer.size()) {
        return INADDR_NONE;
    }
    std::memcpy(buffer.data(), text.data(), text.size());
    return inet_addr(buffer.data());
}

} // namespace orvane::wlsg
