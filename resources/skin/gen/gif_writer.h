#pragma once

#include <cstdint>
#include <vector>

namespace skin {

// A small GIF89a writer for the progress animation: one global colour table,
// full-size frames of palette indices, a graphic control extension per frame and
// the looping application extension. Enough for an opaque spinner; no local
// tables, no interlacing, no transparency.
struct GifFrame {
    std::vector<std::uint8_t> indices; // width * height palette indices, row by row
    int delayCentiseconds = 10;
};

struct GifAnimation {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette; // 0xRRGGBB, 1..256 entries
    int backgroundIndex = 0;
    int loopCount = 0; // 0 loops for ever
    int disposal = 1;  // 1 leave the frame in place: every frame covers the whole picture
    std::vector<GifFrame> frames;
};

// Returns an empty vector when the animation is malformed (sizes, palette or an
// index outside the palette) rather than writing a file a decoder would reject.
std::vector<std::uint8_t> encodeGif(const GifAnimation &animation);

// The LZW-compressed image data of one frame, as the bytes that follow the image
// descriptor: minimum code size, sub-blocks, terminator.
std::vector<std::uint8_t> lzwImageData(const std::vector<std::uint8_t> &indices, int minCodeSize);

} // namespace skin
