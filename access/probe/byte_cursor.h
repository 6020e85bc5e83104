// Bounds-checked reads and writes over a caller's buffer. Every packet byte of
// the probe goes through these, so a short datagram or a small buffer turns
// into a failed read instead of a read past the end.
#ifndef ZRAI_PROBE_BYTE_CURSOR_H
#define ZRAI_PROBE_BYTE_CURSOR_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zrai::probe {

class ByteReader {
public:
    ByteReader(const uint8_t *data, size_t len) : data_(data), len_(data ? len : 0) {}

    size_t remaining() const { return len_ - at_; }
    bool skip(size_t n) {
        if (n > remaining()) {
            return false;
        }
        at_ += n;
        return true;
    }
    bool peekU8(uint8_t &v) const {
        if (remaining() < 1) {
            return false;
        }
        v = data_[at_];
        return true;
    }
    bool u8(uint8_t &v) { return read(&v, 1); }
    bool hostU16(uint16_t &v) { return read(&v, sizeof v); }
    bool hostU32(uint32_t &v) { return read(&v, sizeof v); }

private:
    bool read(void *out, size_t n) {
        if (n > remaining()) {
            return false;
        }
        std::memcpy(out, data_ + at_, n);
        at_ += n;
        return true;
    }

    const uint8_t *data_;
    size_t len_;
    size_t at_ = 0;
};

class ByteWriter {
public:
    ByteWriter(uint8_t *data, size_t cap) : data_(data), cap_(data ? cap : 0) {}

    bool ok() const { return ok_; }
    size_t size() const { return at_; }
    void u8(uint8_t v) { write(&v, 1); }
    void hostU16(uint16_t v) { write(&v, sizeof v); }
    void hostU32(uint32_t v) { write(&v, sizeof v); }
    void fill(uint8_t v, size_t n) {
        if (!room(n)) {
            return;
        }
        std::memset(data_ + at_, v, n);
        at_ += n;
    }

private:
    bool room(size_t n) {
        if (!ok_ || n > cap_ - at_) {
            ok_ = false;
            return false;
        }
        return true;
    }
    void write(const void *v, size_t n) {
        if (!room(n)) {
            return;
        }
        std::memcpy(data_ + at_, v, n);
        at_ += n;
    }

    uint8_t *data_;
    size_t cap_;
    size_t at_ = 0;
    bool ok_ = true;
};

} // namespace zrai::probe

#endif
