// Request payloads are text lines: a key, then for each value one space and
// the value. Lines are joined by CR LF with none after the last.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bounded_text.h"

namespace orvane::wlsg {

inline constexpr std::size_t kTextBufferSize = 4096;
inline constexpr std::size_t kMaxKeyLength = 50;
inline constexpr std::string_view kLineBreak = "\r\n";

class Line {
public:
    // A key longer than kMaxKeyLength makes the line invalid.
    explicit Line(std::string_view key);

    Line &number(std::int32_t value);
    Line &ipv4(std::uint32_t networkOrder);
    // A text containing CR or LF is refused: it would smuggle extra key lines
    // into the router's settings.
    Line &text(std::string_view value);

    bool ok() const { return ok_ && writer_.ok(); }
    std::string_view view() const { return writer_.view(); }

private:
    std::array<char, kTextBufferSize> storage_{};
    TextWriter writer_;
    bool ok_;
};

class Payload {
public:
    Payload();
    Payload(const Payload &) = delete;
    Payload &operator=(const Payload &) = delete;

    // Appends a line (skipping an empty one); false once anything was refused.
    bool add(const Line &line);

    bool ok() const { return ok_ && writer_.ok(); }
    std::string_view view() const { return writer_.view(); }
    const char *c_str() const { return writer_.c_str(); }

private:
    std::array<char, kTextBufferSize> storage_{};
    TextWriter writer_;
    bool ok_ = true;
};

} // namespace orvane::wlsg
