/*
 * Builds request payloads line by line; each Line and each Payload writes into its own 4096-byte
 * array through a TextWriter, and any refusal leaves that line or payload invalid for good.
 */
#include "payload_lines.h"

namespace orvane::wlsg {

// An overlong key is not written, so the line stays empty as well as invalid.
Line::Line(std::string_view key) : writer_(storage_), ok_(key.size() <= kMaxKeyLength) {
    if (ok_) {
        writer_.append(key);
    }
}

Line &Line::number(std::int32_t value) {
    if (ok()) {
        writer_.appendChar(' ');
        writer_.appendInt(value);
    }
    return *this;
}

Line &Line::ipv4(std::uint32_t networkOrder) {
    if (ok()) {
        writer_.appendChar(' ');
        writer_.appendIpv4(networkOrder);
    }
    return *this;
}

Line &Line::text(std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        ok_ = false;
    }
    if (ok()) {
        writer_.appendChar(' ');
        writer_.append(value);
    }
    return *this;
}

Payload::Payload() : writer_(storage_) {}

bool Payload::add(const Line &line) {
    if (!line.ok()) {
        ok_ = false;
    }
    if (!ok()) {
        return false;
    }
    if (line.view().empty()) {
        return true;
    }
    // The break goes only between lines: adding a 1 and then b 2 gives a 1, CR LF, b 2.
    if (writer_.size() > 0) {
        writer_.append(kLineBreak);
    }
    writer_.append(line.view());
    return ok();
}

} // namespace orvane::wlsg
