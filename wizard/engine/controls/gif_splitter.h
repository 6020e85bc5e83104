// Splits a GIF stream into one-frame GIF pictures that an ordinary decoder
// reads on its own: each piece is the header with the logical screen
// descriptor and the global colour table, the image's own extension blocks,
// its descriptor and data, and the trailer. Pure, no Qt: every read is
// checked against the length, and a stream with a broken block structure is
// refused as a whole.
#ifndef ORVANE_ENGINE_CONTROLS_GIF_SPLITTER_H
#define ORVANE_ENGINE_CONTROLS_GIF_SPLITTER_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane::engine::gif {

inline constexpr uint8_t kExtensionIntroducer = 0x21;
inline constexpr uint8_t kImageSeparator = 0x2C;
inline constexpr uint8_t kTrailer = 0x3B;
inline constexpr uint8_t kGraphicControlLabel = 0xF9;

enum class SplitStatus {
    Ok,
    NotGif,  // no "GIF87a" / "GIF89a" signature
    Broken,  // a block runs past the end or an unknown block starts
    NoImage, // well formed, but without a single image
};

// Disposal methods of the graphic control extension.
enum Disposal : int {
    kDisposeNone = 0,
    kDisposeKeep = 1,
    kDisposeBackground = 2,
    kDisposePrevious = 3,
};

struct Frame {
    std::vector<uint8_t> picture; // a complete one-image GIF
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int delayCs = 0;  // hundredths of a second, as stored
    int disposal = 0; // 0..7 as stored
};

struct Stream {
    int width = 0; // logical screen
    int height = 0;
    bool hasGlobalTable = false;
    uint8_t backgroundIndex = 0;
    // The global table's entry at the background index; white without a
    // table or when the index lies past the table.
    uint32_t backgroundRgb = 0xFFFFFF;
    std::vector<Frame> frames;
};

// True when data begins with "GIF87a" or "GIF89a".
bool isGif(const uint8_t *data, size_t length);

// Walks the whole stream. On anything but Ok, *out is left empty.
SplitStatus split(const uint8_t *data, size_t length, Stream *out);

// How long a frame stays: short delays (4 or less) would make the animation
// race, so they count as 100 ms.
int frameDelayMs(int delayCs);

} // namespace orvane::engine::gif

#endif
