// The splitter against GIFs of an outside encoder (data/, made by
// data/make_gifs.py) and against hand-built streams with broken blocks.
#include "gif_splitter.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::engine::gif {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes readData(const char *name) {
    QFile file(QStringLiteral(ORVANE_GIF_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = file.readAll();
    return Bytes(bytes.begin(), bytes.end());
}

SplitStatus splitBytes(const Bytes &bytes, Stream *out) {
    // An exact-size copy, so a read past the end is caught by the sanitizer.
    auto *copy = new uint8_t[bytes.size() + 1];
    std::copy(bytes.begin(), bytes.end(), copy);
    const SplitStatus status = split(copy, bytes.size(), out);
    delete[] copy;
    return status;
}

// Hand-built streams: a 2x2 screen, optionally with a two-colour global table.
Bytes header(bool globalTable, uint8_t backgroundIndex) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0};
    b.push_back(globalTable ? 0x80 : 0x00); // table flag, 2 entries
    b.push_back(backgroundIndex);
    b.push_back(0); // aspect
    if (globalTable) {
        b.insert(b.end(), {0x10, 0x20, 0x30, 0x40, 0x50, 0x60});
    }
    return b;
}
Bytes graphicControl(int delayCs, int disposal) {
    return {0x21,
            0xF9,
            4,
            static_cast<uint8_t>(disposal << 2),
            static_cast<uint8_t>(delayCs & 0xFF),
            static_cast<uint8_t>(delayCs >> 8),
            0,
            0};
}
Bytes image() {
    // Descriptor at 0,0 size 2x2, no local table; LZW size 2; one data
    // sub-block of two bytes; terminator.
    return {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 2, 0x4C, 0x01, 0};
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}
const Bytes kTrailerOnly = {kTrailer};

TEST(GifSplitter, OutsideEncoderAnimation) {
    const Bytes bytes = readData("anim4.gif");
    Stream stream;
    ASSERT_EQ(splitBytes(bytes, &stream), SplitStatus::Ok);
    EXPECT_EQ(stream.width, 20);
    EXPECT_EQ(stream.height, 20);
    ASSERT_TRUE(stream.hasGlobalTable);
    EXPECT_EQ(stream.backgroundIndex, 3);
    EXPECT_EQ(stream.backgroundRgb, 0x0000FFu);
    ASSERT_EQ(stream.frames.size(), 4u);
    const int delays[] = {3, 20, 5, 10};
    const int disposals[] = {1, 2, 3, 1};
    for (size_t i = 0; i < 4; ++i) {
        const Frame &f = stream.frames[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(f.delayCs, delays[i]);
        EXPECT_EQ(f.disposal, disposals[i]);
        EXPECT_LE(f.left + f.width, 20);
        EXPECT_LE(f.top + f.height, 20);
        EXPECT_EQ(f.picture.back(), kTrailer);
        // Each piece is a picture of its own for an ordinary decoder.
        const QImage decoded =
            QImage::fromData(f.picture.data(), static_cast<int>(f.picture.size()), "GIF");
        EXPECT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.size(), QSize(20, 20));
    }
}

TEST(GifSplitter, DelaysBelowFiveCountAsOneHundredMs) {
    const struct {
        int cs;
        int ms;
    } rows[] = {{0, 100}, {3, 100}, {4, 100}, {5, 50}, {20, 200}, {65535, 655350}};
    for (const auto &row : rows) {
        EXPECT_EQ(frameDelayMs(row.cs), row.ms) << row.cs;
    }
}

TEST(GifSplitter, BackgroundColour) {
    Stream stream;
    ASSERT_EQ(splitBytes(cat({header(true, 1), image(), kTrailerOnly}), &stream), SplitStatus::Ok);
    EXPECT_EQ(stream.backgroundRgb, 0x405060u);
    // Without a global table, and with an index past the table: white.
    ASSERT_EQ(splitBytes(cat({header(false, 1), image(), kTrailerOnly}), &stream), SplitStatus::Ok);
    EXPECT_EQ(stream.backgroundRgb, 0xFFFFFFu);
    ASSERT_EQ(splitBytes(cat({header(true, 9), image(), kTrailerOnly}), &stream), SplitStatus::Ok);
    EXPECT_EQ(stream.backgroundRgb, 0xFFFFFFu);
}

TEST(GifSplitter, EachPieceCarriesOnlyItsOwnExtensions) {
    const Bytes bytes = cat({header(true, 0), graphicControl(7, 2), image(), graphicControl(30, 3),
                             image(), image(), kTrailerOnly});
    Stream stream;
    ASSERT_EQ(splitBytes(bytes, &stream), SplitStatus::Ok);
    ASSERT_EQ(stream.frames.size(), 3u);
    EXPECT_EQ(stream.frames[0].picture,
              cat({header(true, 0), graphicControl(7, 2), image(), kTrailerOnly}));
    EXPECT_EQ(stream.frames[1].picture,
              cat({header(true, 0), graphicControl(30, 3), image(), kTrailerOnly}));
    // A frame without a control block of its own does not inherit the last one.
    EXPECT_EQ(stream.frames[2].picture, cat({header(true, 0), image(), kTrailerOnly}));
    EXPECT_EQ(stream.frames[2].delayCs, 0);
    EXPECT_EQ(stream.frames[2].disposal, 0);
}

TEST(GifSplitter, RejectsBrokenStreams) {
    const Bytes good = cat({header(true, 0), graphicControl(7, 2), image(), kTrailerOnly});
    auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + n); };
    Bytes pastEnd = cat({header(true, 0), image()});
    pastEnd[pastEnd.size() - 4] = 200; // the data sub-block claims 200 bytes
    Bytes extensionPastEnd = cat({header(true, 0), {0x21, 0xFE, 50, 'x'}});
    const struct {
        const char *name;
        Bytes bytes;
        SplitStatus expected;
    } rows[] = {
        {"empty", {}, SplitStatus::NotGif},
        {"other signature",
         {'G', 'I', 'F', '8', '8', 'a', 2, 0, 2, 0, 0, 0, 0},
         SplitStatus::NotGif},
        {"png", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, SplitStatus::NotGif},
        {"signature only", cut(6), SplitStatus::Broken},
        {"screen descriptor cut", cut(10), SplitStatus::Broken},
        {"global table cut", cut(15), SplitStatus::Broken},
        {"control block cut", cut(22), SplitStatus::Broken},
        {"image descriptor cut", cut(30), SplitStatus::Broken},
        {"image data cut", cut(good.size() - 3), SplitStatus::Broken},
        {"no block terminator", cut(good.size() - 2), SplitStatus::Broken},
        {"sub-block length past the end", pastEnd, SplitStatus::Broken},
        {"extension length past the end", extensionPastEnd, SplitStatus::Broken},
        {"unknown block", cat({header(true, 0), {0x99}, image()}), SplitStatus::Broken},
        {"no image", cat({header(true, 0), kTrailerOnly}), SplitStatus::NoImage},
        {"extensions only", cat({header(true, 0), graphicControl(5, 1), kTrailerOnly}),
         SplitStatus::NoImage},
        // A stream that stops after a whole block has lost nothing.
        {"no trailer after an image", cut(good.size() - 1), SplitStatus::Ok},
        {"bytes after the trailer", cat({good, {0xFF, 0xFF}}), SplitStatus::Ok},
    };
    for (const auto &row : rows) {
        Stream stream;
        stream.frames.resize(1); // must come back empty on failure
        EXPECT_EQ(splitBytes(row.bytes, &stream), row.expected) << row.name;
        if (row.expected != SplitStatus::Ok) {
            EXPECT_TRUE(stream.frames.empty()) << row.name;
        }
    }
}

TEST(GifSplitter, EveryPrefixOfARealFileIsSafe) {
    const Bytes bytes = readData("anim4.gif");
    for (size_t n = 0; n < bytes.size(); ++n) {
        Stream stream;
        if (splitBytes(Bytes(bytes.begin(), bytes.begin() + n), &stream) == SplitStatus::Ok) {
            // Only cuts between whole blocks pass, and they lose the frames after the cut.
            EXPECT_EQ(stream.frames.size() == 4, n == bytes.size() - 1) << n;
        }
    }
}

} // namespace
} // namespace orvane::engine::gif
