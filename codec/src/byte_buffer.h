// The one way packet bytes are read and written: every access is checked
// against the span it was given, and numbers are big-endian on the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vkcp2 {

// Reads from a span; a read that does not fit fails and leaves the position
// where it was, so a caller can report exactly which field was short.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> in) : in_(in) {}

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return in_.size() - pos_; }

    bool u8(uint8_t &out) {
        if (remaining() < 1) {
            return false;
        }
        out = in_[pos_++];
        return true;
    }
    bool u16(uint16_t &out) {
        if (remaining() < 2) {
            return false;
        }
        out = static_cast<uint16_t>((in_[pos_] << 8) | in_[pos_ + 1]);
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t &out) {
        if (remaining() < 4) {
            return false;
        }
        out = (uint32_t{in_[pos_]} << 24) | (uint32_t{in_[pos_ + 1]} << 16) |
              (uint32_t{in_[pos_ + 2]} << 8) | uint32_t{in_[pos_ + 3]};
        pos_ += 4;
        return true;
    }
    bool bytes(std::span<uint8_t> out) {
        if (remaining() < out.size()) {
            return false;
        }
        if (!out.empty()) {
            std::memcpy(out.data(), in_.data() + pos_, out.size());
        }
        pos_ += out.size();
        return true;
    }
    // Hands out the next n bytes without copying them.
    bool view(std::size_t n, std::span<const uint8_t> &out) {
        if (remaining() < n) {
            return false;
        }
        out = in_.subspan(pos_, n);
        pos_ += n;
        return true;
    }

private:
    std::span<const uint8_t> in_;
    std::size_t pos_ = 0;
};

// Writes into a span. Failure is sticky: once a write did not fit, every later
// write fails too and ok() stays false, so a builder checks once at the end.
class ByteWriter {
public:
    explicit ByteWriter(std::span<uint8_t> out) : out_(out) {}

    std::size_t size() const { return pos_; }
    bool ok() const { return ok_; }
    std::span<uint8_t> written() const { return out_.first(pos_); }
    std::span<uint8_t> buffer() const { return out_; }

    bool u8(uint8_t v) {
        if (!room(1)) {
            return false;
        }
        out_[pos_++] = v;
        return true;
    }
    bool u16(uint16_t v) {
        if (!room(2)) {
            return false;
        }
        out_[pos_] = static_cast<uint8_t>(v >> 8);
        out_[pos_ + 1] = static_cast<uint8_t>(v);
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t v) {
        if (!room(4)) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            out_[pos_ + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
        }
        pos_ += 4;
        return true;
    }
    // The source may overlap the destination (a payload already in place).
    bool bytes(std::span<const uint8_t> in) {
        if (!room(in.size())) {
            return false;
        }
        if (!in.empty()) {
            std::memmove(out_.data() + pos_, in.data(), in.size());
        }
        pos_ += in.size();
        return true;
    }
    bool zeros(std::size_t n) {
        if (!room(n)) {
            return false;
        }
        std::memset(out_.data() + pos_, 0, n);
        pos_ += n;
        return true;
    }
    // Reserves the next n bytes for the caller to fill in place.
    bool reserve(std::size_t n, std::span<uint8_t> &out) {
        if (!room(n)) {
            return false;
        }
        out = out_.subspan(pos_, n);
        pos_ += n;
        return true;
    }

private:
    bool room(std::size_t n) {
        if (!ok_ || out_.size() - pos_ < n) {
            ok_ = false;
        }
        return ok_;
    }

    std::span<uint8_t> out_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace vkcp2
