/*
 * Round-trips encodeGif output through Qt's GIF reader. Each animation is built from a synthetic
 * palette and frames of palette indices, encoded, decoded, and compared pixel by pixel with the
 * palette colour of each index, along with each frame's delay and the loop count. A parametrised
 * suite covers sizes, colour counts and patterns, including 256-colour noise that forces the code
 * table to reset. A second test checks that malformed animations encode to no bytes at all.
 */
#include "gif_writer.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <random>

namespace {

using skin::GifAnimation;
using skin::GifFrame;

// Gives each index its own colour: red rises from 0 to 255, green is seven times red modulo 256,
// and blue is 255 minus red. With n=3, red is 0, 127 and 255, since 1*255/2 is 127; a single
// colour gets 0x80.
std::vector<std::uint32_t> greyPalette(int n) {
    std::vector<std::uint32_t> pal;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t v = n == 1 ? 0x80 : static_cast<std::uint32_t>(i * 255 / (n - 1));
        pal.push_back((v << 16) | (((v * 7) & 0xFF) << 8) | (255 - v));
    }
    return pal;
}

enum class Pattern { Solid, Stripes, Noise };

GifFrame makeFrame(int w, int h, int colours, Pattern pattern, unsigned seed) {
    GifFrame f;
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = 0;
            switch (pattern) {
            case Pattern::Solid:
                // The seed picks the colour, so the frames of a solid animation differ; the modulo
                // keeps the index inside the palette.
                v = static_cast<int>(seed) % colours;
                break;
            case Pattern::Stripes:
                // Diagonal bands three pixels wide that shift with each frame's seed.
                v = (x / 3 + y + static_cast<int>(seed)) % colours;
                break;
            case Pattern::Noise:
                // The generator is seeded per frame, so the noise is the same on every run.
                v = static_cast<int>(rng() % static_cast<unsigned>(colours));
                break;
            }
            f.indices.push_back(static_cast<std::uint8_t>(v));
        }
    return f;
}

std::vector<QImage> decode(const std::vector<std::uint8_t> &bytes, int *loopCount,
                           std::vector<int> *delays) {
    QByteArray data(reinterpret_cast<const char *>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    std::vector<QImage> frames;
    QImage img;
    while (reader.read(&img)) {
        // Converted to RGB32 so pixel() returns values comparable with palette entries, whatever
        // format the reader produced.
        frames.push_back(img.convertToFormat(QImage::Format_RGB32));
        delays->push_back(reader.nextImageDelay());
    }
    *loopCount = reader.loopCount();
    return frames;
}

struct Case {
    const char *name;
    int width, height, colours, frames;
    Pattern pattern;
};

class GifRoundTrip : public ::testing::TestWithParam<Case> {};

// The decoder of the platform must see exactly the pixels we wrote, frame by
// frame; noise at 256 colours overflows the 4096-code table and forces resets.
TEST_P(GifRoundTrip, DecodesToTheSamePixels) {
    const Case &c = GetParam();
    GifAnimation a;
    a.width = c.width;
    a.height = c.height;
    a.palette = greyPalette(c.colours);
    for (int i = 0; i < c.frames; ++i) {
        a.frames.push_back(
            makeFrame(c.width, c.height, c.colours, c.pattern, static_cast<unsigned>(i + 1)));
        a.frames.back().delayCentiseconds = 5 + i;
    }
    const std::vector<std::uint8_t> bytes = skin::encodeGif(a);
    ASSERT_FALSE(bytes.empty());

    int loops = 0;
    std::vector<int> delays;
    const std::vector<QImage> frames = decode(bytes, &loops, &delays);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.frames));
    for (int i = 0; i < c.frames; ++i) {
        ASSERT_EQ(frames[i].size(), QSize(c.width, c.height));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t expected = a.palette[a.frames[i].indices[y * c.width + x]];
                // The mask drops the alpha byte that RGB32 sets, leaving only the RGB value the
                // palette holds.
                ASSERT_EQ(frames[i].pixel(x, y) & 0xFFFFFF, expected)
                    << "frame " << i << " at " << x << "," << y;
            }
        }
        // Delays are written in centiseconds and reported by the reader in milliseconds, hence the
        // factor of 10.
        EXPECT_EQ(delays[i], (5 + i) * 10);
    }
    if (c.frames > 1) {
        // Single-frame cases are exempt; for animations the reader reports the endless loop as -1.
        EXPECT_EQ(loops, -1) << "a loop count of 0 means for ever";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GifRoundTrip,
    ::testing::Values(Case{"single_colour", 7, 5, 1, 1, Pattern::Solid},
                      Case{"two_colours", 33, 17, 2, 2, Pattern::Stripes},
                      Case{"three_colours_padded", 20, 20, 3, 3, Pattern::Noise},
                      Case{"ramp_32", 48, 48, 32, 4, Pattern::Stripes},
                      Case{"noise_256_table_resets", 160, 120, 256, 2, Pattern::Noise},
                      Case{"noise_16_long_runs", 300, 40, 16, 1, Pattern::Noise}),
    [](const ::testing::TestParamInfo<Case> &param) { return std::string(param.param.name); });

TEST(GifWriter, RejectsWhatADecoderWouldRefuse) {
    GifAnimation good;
    good.width = 2;
    good.height = 2;
    good.palette = {0x000000, 0xFFFFFF};
    // A 2x2 frame using both palette entries, with a delay of 10.
    good.frames.push_back({{0, 1, 1, 0}, 10});
    ASSERT_FALSE(skin::encodeGif(good).empty());

    struct Bad {
        const char *name;
        std::function<void(GifAnimation &)> spoil;
    };
    const Bad cases[] = {
        {"index outside the palette", [](GifAnimation &a) { a.frames[0].indices[3] = 2; }},
        {"short frame", [](GifAnimation &a) { a.frames[0].indices.pop_back(); }},
        {"no frames", [](GifAnimation &a) { a.frames.clear(); }},
        {"empty palette", [](GifAnimation &a) { a.palette.clear(); }},
        {"palette above 256", [](GifAnimation &a) { a.palette.assign(257, 0); }},
        {"zero width", [](GifAnimation &a) { a.width = 0; }},
        {"background outside palette", [](GifAnimation &a) { a.backgroundIndex = 2; }},
    };
    for (const Bad &b : cases) {
        // Each case spoils a fresh copy of the good animation, so only one fault is tested at a
        // time; an empty result means encodeGif rejected it.
        GifAnimation a = good;
        b.spoil(a);
        EXPECT_TRUE(skin::encodeGif(a).empty()) << b.name;
    }
}

} // namespace
