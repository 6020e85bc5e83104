/*
 * Splits a GIF stream into stand-alone one-image GIFs. split() reads the signature, the logical
 * screen descriptor and any global colour table through a ByteReader that checks every read
 * against the length, then walks the blocks. Extensions are passed over, but the last graphic
 * control extension's delay and disposal are kept for the next image. At each image separator the
 * descriptor, local table and LZW data are passed over, and the frame's picture is copied together
 * from the preamble, every byte since the previous image ended, and a trailer. The kept control is
 * then reset, so it applies to one image only.
 */
#include "gif_splitter.h"

#include <cstring>

namespace orvane::engine::gif {
namespace {

constexpr size_t kSignatureSize = 6;
constexpr size_t kScreenDescriptorSize = 7;
constexpr uint8_t kColourTableFlag = 0x80;
constexpr uint8_t kColourTableSizeMask = 0x07;
constexpr uint8_t kGraphicControlSize = 4;
constexpr int kDisposalShift = 2;
constexpr int kDisposalMask = 0x07;
constexpr int kShortDelayCs = 4;
constexpr int kShortDelayMs = 100;
constexpr int kMsPerCs = 10;

// Every read of the stream goes through here; a read past the end fails and
// leaves the position where it was.
class ByteReader {
public:
    // Holds only the pointer, not a copy: the data must outlive the reader.
    ByteReader(const uint8_t *data, size_t length) : data_(data), length_(length) {}

    size_t position() const { return pos_; }
    size_t remaining() const { return length_ - pos_; }
    bool atEnd() const { return pos_ == length_; }

    bool u8(uint8_t *value) {
        if (remaining() < 1) {
            return false;
        }
        *value = data_[pos_++];
        return true;
    }
    bool u16le(int *value) {
        if (remaining() < 2) {
            return false;
        }
        *value = data_[pos_] | (data_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool skip(size_t count) {
        if (remaining() < count) {
            return false;
        }
        pos_ += count;
        return true;
    }
    // Data sub-blocks up to and including the zero-length terminator.
    bool skipSubBlocks() {
        // Each sub-block is a size byte and that many bytes. Fails when a size byte or its data
        // runs past the end.
        for (;;) {
            uint8_t size = 0;
            if (!u8(&size)) {
                return false;
            }
            if (size == 0) {
                return true;
            }
            if (!skip(size)) {
                return false;
            }
        }
    }

private:
    const uint8_t *data_;
    size_t length_;
    size_t pos_ = 0;
};

size_t colourTableBytes(uint8_t packed) {
    if ((packed & kColourTableFlag) == 0) {
        return 0;
    }
    // Three bytes per entry and 2^(n+1) entries for the low three bits n: n = 0 gives 6 bytes, n =
    // 7 gives 768.
    return 3u * (2u << (packed & kColourTableSizeMask));
}

void append(std::vector<uint8_t> *out, const uint8_t *data, size_t begin, size_t end) {
    out->insert(out->end(), data + begin, data + end);
}

struct Control {
    int delayCs = 0;
    int disposal = 0;
};

// An extension block at the reader (after the introducer). A well-formed
// graphic control extension fills *control; any other block is passed over.
bool readExtension(ByteReader &in, Control *control) {
    uint8_t label = 0;
    if (!in.u8(&label)) {
        return false;
    }
    if (label == kGraphicControlLabel) {
        uint8_t size = 0;
        if (!in.u8(&size)) {
            return false;
        }
        // A zero size is the terminator itself, so nothing follows.
        if (size == 0) {
            return true;
        }
        // Only the first four body bytes are read: packed, then the delay. The skip below passes
        // over the rest of the declared size. A body under four bytes is skipped whole and leaves
        // *control as it was.
        const size_t bodyStart = in.position();
        uint8_t packed = 0;
        int delay = 0;
        if (size >= kGraphicControlSize && in.u8(&packed) && in.u16le(&delay)) {
            // Bits 2 to 4 of the packed byte: 0x08 gives (0x08 >> 2) & 7 = 2.
            control->disposal = (packed >> kDisposalShift) & kDisposalMask;
            control->delayCs = delay;
        }
        if (!in.skip(size - (in.position() - bodyStart))) {
            return false;
        }
    }
    return in.skipSubBlocks();
}

} // namespace

bool isGif(const uint8_t *data, size_t length) {
    if (data == nullptr || length < kSignatureSize) {
        return false;
    }
    return std::memcmp(data, "GIF87a", kSignatureSize) == 0 ||
           std::memcmp(data, "GIF89a", kSignatureSize) == 0;
}

SplitStatus split(const uint8_t *data, size_t length, Stream *out) {
    *out = Stream{};
    if (!isGif(data, length)) {
        return SplitStatus::NotGif;
    }
    ByteReader in(data, length);
    Stream stream;
    uint8_t screenPacked = 0;
    // Width, height, packed byte and background index; the pixel aspect byte is skipped.
    if (!in.skip(kSignatureSize) || !in.u16le(&stream.width) || !in.u16le(&stream.height) ||
        !in.u8(&screenPacked) || !in.u8(&stream.backgroundIndex) || !in.skip(1)) {
        return SplitStatus::Broken;
    }
    const size_t tableStart = in.position();
    const size_t tableBytes = colourTableBytes(screenPacked);
    if (!in.skip(tableBytes)) {
        return SplitStatus::Broken;
    }
    const size_t preambleEnd = in.position();
    stream.hasGlobalTable = tableBytes != 0;
    // Filled only when the whole entry lies inside the table. Index 5 with a 6-byte table needs 18
    // bytes, so the colour stays white.
    if (stream.hasGlobalTable && 3u * stream.backgroundIndex + 3 <= tableBytes) {
        const uint8_t *rgb = data + tableStart + 3u * stream.backgroundIndex;
        stream.backgroundRgb = (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
    }

    // Start of the current frame's own bytes. For the first image it is the end of the preamble,
    // so extensions before it belong to it. Later it is the end of the previous image's data.
    size_t extensionsStart = preambleEnd;
    Control control;
    for (;;) {
        uint8_t introducer = 0;
        if (!in.u8(&introducer)) {
            // Streams that simply stop after a whole block (no trailer) are
            // common and lose nothing.
            break;
        }
        if (introducer == kTrailer) {
            break;
        }
        if (introducer == kExtensionIntroducer) {
            if (!readExtension(in, &control)) {
                return SplitStatus::Broken;
            }
            continue;
        }
        // Any other byte ends the walk as Broken, even after good frames.
        if (introducer != kImageSeparator) {
            return SplitStatus::Broken;
        }
        Frame frame;
        uint8_t imagePacked = 0;
        if (!in.u16le(&frame.left) || !in.u16le(&frame.top) || !in.u16le(&frame.width) ||
            !in.u16le(&frame.height) || !in.u8(&imagePacked) ||
            !in.skip(colourTableBytes(imagePacked)) || !in.skip(1) /* LZW code size */ ||
            !in.skipSubBlocks()) {
            return SplitStatus::Broken;
        }
        // The values of the last graphic control extension since the previous image, or 0 for both
        // when there was none.
        frame.delayCs = control.delayCs;
        frame.disposal = control.disposal;
        // Exactly the final size: the preamble, the frame's own bytes and one trailer byte.
        frame.picture.reserve(preambleEnd + (in.position() - extensionsStart) + 1);
        append(&frame.picture, data, 0, preambleEnd);
        append(&frame.picture, data, extensionsStart, in.position());
        frame.picture.push_back(kTrailer);
        stream.frames.push_back(std::move(frame));
        extensionsStart = in.position();
        control = Control{};
    }
    // The header was read, but no image separator came before the trailer or the end.
    if (stream.frames.empty()) {
        return SplitStatus::NoImage;
    }
    *out = std::move(stream);
    return SplitStatus::Ok;
}

int frameDelayMs(int delayCs) {
    // 0 to 4 give 100 ms; 5 gives 50 ms and 10 gives 100 ms.
    return delayCs <= kShortDelayCs ? kShortDelayMs : delayCs * kMsPerCs;
}

} // namespace orvane::engine::gif
