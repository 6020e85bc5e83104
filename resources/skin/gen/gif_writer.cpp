/*
 * Writes GIF89a animations from frames of palette indices. encodeGif checks the whole animation
 * first and returns an empty vector on any bad value, so output is never partial. It then writes
 * the header, the logical screen descriptor and a global colour table padded to a power of two, a
 * NETSCAPE2.0 loop block when there is more than one frame, and, for each frame, a graphic control
 * extension, an image descriptor covering the full screen, and the image data from lzwImageData.
 * lzwImageData emits variable-width LZW codes through BitSink, which packs them low bit first, and
 * cuts the bytes into sub-blocks of at most 255.
 */
#include "gif_writer.h"

#include <unordered_map>

namespace skin {

namespace {

// GIF caps codes at 12 bits, so the table holds at most 4096 codes.
constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;
constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::uint8_t kApplicationLabel = 0xFF;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;

// Each code's bits go above the pending ones and whole bytes leave from the low end. After put(4,
// 3) and put(1, 3), buffer is 12 with 6 bits pending and no byte yet. Fewer than 8 bits wait
// between calls, so at most 19 bits are ever held.
class BitSink {
public:
    void put(int code, int bits) {
        buffer_ |= static_cast<std::uint32_t>(code) << count_;
        count_ += bits;
        while (count_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
            buffer_ >>= 8;
            count_ -= 8;
        }
    }
    // The last partial byte is padded with zero high bits, and the state is cleared so the sink
    // starts empty again.
    std::vector<std::uint8_t> finish() {
        if (count_ > 0)
            bytes_.push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
        buffer_ = 0;
        count_ = 0;
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t buffer_ = 0;
    int count_ = 0;
};

// Little-endian, so 800 is written as 0x20, 0x03.
void putU16(std::vector<std::uint8_t> &out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Smallest width, at least 1, whose range covers entries: 2 gives 1, 3 gives 2, 5 gives 3, 256
// gives 8.
int tableBits(std::size_t entries) {
    int bits = 1;
    while ((std::size_t{1} << bits) < entries)
        ++bits;
    return bits;
}

} // namespace

std::vector<std::uint8_t> lzwImageData(const std::vector<std::uint8_t> &indices, int minCodeSize) {
    // With minCodeSize 2, the clear code is 4, the end code 5, the first table code 6, and codes
    // start 3 bits wide.
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    BitSink sink;
    // Single indices are never stored; codes below clearCode stand for themselves.
    std::unordered_map<std::uint32_t, int> table; // (prefix code << 8 | byte) -> code
    int codeSize = minCodeSize + 1;
    int nextCode = endCode + 1;

    auto reset = [&] {
        table.clear();
        codeSize = minCodeSize + 1;
        nextCode = endCode + 1;
    };

    sink.put(clearCode, codeSize);
    if (!indices.empty()) {
        int prefix = indices[0];
        for (std::size_t i = 1; i < indices.size(); ++i) {
            const std::uint8_t k = indices[i];
            const std::uint32_t key = (static_cast<std::uint32_t>(prefix) << 8) | k;
            const auto it = table.find(key);
            if (it != table.end()) {
                prefix = it->second;
                continue;
            }
            sink.put(prefix, codeSize);
            if (nextCode < kMaxCodes) {
                table.emplace(key, nextCode++);
                // The decoder learns each entry one code later than we do, so the
                // width grows only once the entry past the current width exists.
                if (nextCode > (1 << codeSize) && codeSize < kMaxCodeBits)
                    ++codeSize;
            } else {
                // When the table is full, the new string is not stored: a clear code is sent at 12
                // bits and the width falls back to minCodeSize + 1.
                sink.put(clearCode, codeSize);
                reset();
            }
            prefix = k;
        }
        // The string still pending at the end is flushed as one last code.
        sink.put(prefix, codeSize);
    }
    sink.put(endCode, codeSize);
    const std::vector<std::uint8_t> packed = sink.finish();

    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(minCodeSize));
    // 600 packed bytes become sub-blocks of 255, 255 and 90, each preceded by its length; the 0
    // after them ends the data.
    for (std::size_t pos = 0; pos < packed.size(); pos += 255) {
        const std::size_t n = std::min<std::size_t>(255, packed.size() - pos);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(pos),
                   packed.begin() + static_cast<std::ptrdiff_t>(pos + n));
    }
    out.push_back(0);
    return out;
}

std::vector<std::uint8_t> encodeGif(const GifAnimation &a) {
    const std::size_t pixels =
        static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height);
    // Width and height must be 1 to 65535, the palette 1 to 256 entries, the background index
    // inside it, disposal 0 to 3, and the loop count 16-bit.
    if (a.width <= 0 || a.height <= 0 || a.width > 0xFFFF || a.height > 0xFFFF ||
        a.palette.empty() || a.palette.size() > 256 || a.frames.empty() || a.backgroundIndex < 0 ||
        static_cast<std::size_t>(a.backgroundIndex) >= a.palette.size() || a.disposal < 0 ||
        a.disposal > 3 || a.loopCount < 0 || a.loopCount > 0xFFFF)
        return {};
    for (const GifFrame &f : a.frames) {
        // Every frame must hold exactly width × height indices, each inside the palette, with a
        // 16-bit delay.
        if (f.indices.size() != pixels || f.delayCentiseconds < 0 || f.delayCentiseconds > 0xFFFF)
            return {};
        for (std::uint8_t index : f.indices)
            if (index >= a.palette.size())
                return {};
    }

    const int bits = tableBits(a.palette.size());
    // GIF needs a minimum code size of at least 2, so a two-colour palette (bits 1) still encodes
    // with 2.
    const int minCodeSize = bits < 2 ? 2 : bits;

    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    putU16(out, a.width);
    putU16(out, a.height);
    // Sets the global-table flag, colour resolution and table size; for 16 colours bits is 4,
    // giving 0x80 | 0x30 | 0x03 = 0xB3.
    out.push_back(static_cast<std::uint8_t>(0x80 | ((bits - 1) << 4) | (bits - 1)));
    out.push_back(static_cast<std::uint8_t>(a.backgroundIndex));
    out.push_back(0); // square pixels
    // Palette entries are 0xRRGGBB; the table is padded with black up to 1 << bits, so 5 colours
    // give 8 entries.
    for (int i = 0; i < (1 << bits); ++i) {
        const std::uint32_t rgb = static_cast<std::size_t>(i) < a.palette.size()
                                      ? a.palette[static_cast<std::size_t>(i)]
                                      : 0;
        out.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
        out.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>(rgb & 0xFF));
    }

    // A single frame gets no loop block. The loop sub-block is 3 bytes: 1, then the 16-bit count,
    // where 0 means repeat forever.
    if (a.frames.size() > 1) {
        static constexpr std::uint8_t netscape[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                                    'P', 'E', '2', '.', '0'};
        out.push_back(kExtensionIntroducer);
        out.push_back(kApplicationLabel);
        out.push_back(sizeof netscape);
        out.insert(out.end(), std::begin(netscape), std::end(netscape));
        out.push_back(3);
        out.push_back(1);
        putU16(out, a.loopCount);
        out.push_back(0);
    }

    for (const GifFrame &f : a.frames) {
        out.push_back(kExtensionIntroducer);
        out.push_back(kGraphicControlLabel);
        out.push_back(4);
        // Disposal sits in bits 2 to 4; the transparency flag stays clear, so the index byte after
        // the delay is ignored.
        out.push_back(static_cast<std::uint8_t>(a.disposal << 2));
        putU16(out, f.delayCentiseconds);
        out.push_back(0); // transparent index, unused
        out.push_back(0);

        out.push_back(kImageSeparator);
        // Each frame is placed at 0,0 and covers the whole screen, using the global table.
        putU16(out, 0);
        putU16(out, 0);
        putU16(out, a.width);
        putU16(out, a.height);
        out.push_back(0); // no local table, not interlaced
        const std::vector<std::uint8_t> data = lzwImageData(f.indices, minCodeSize);
        out.insert(out.end(), data.begin(), data.end());
    }
    out.push_back(kTrailer);
    return out;
}

} // namespace skin
