// The picture control: stills, and the animation of an outside encoder's GIF
// composed frame by frame with its disposal methods.
#include "qv_picture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::engine {
namespace {

QByteArray readData(const char *name) {
    QFile file(QStringLiteral(ORVANE_GIF_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

constexpr QRgb kGreen = 0xFF00A000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Frame n as another decoder composes it (data/make_gifs.py).
QImage referenceFrame(int n) {
    QImage image;
    EXPECT_TRUE(
        image.loadFromData(readData(qPrintable(QStringLiteral("anim4_frame%1.png").arg(n)))));
    return image.convertToFormat(QImage::Format_ARGB32);
}

void expectSame(const QImage &actual, const QImage &expected, int step) {
    ASSERT_EQ(actual.size(), expected.size()) << step;
    int wrong = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y) && wrong++ < 3) {
                ADD_FAILURE() << "step " << step << " at " << x << "," << y << ": " << std::hex
                              << actual.pixel(x, y) << " != " << expected.pixel(x, y);
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "step " << step;
}

TEST(Picture, AnimationComposesFramesWithTheirDisposal) {
    CQvPicture picture;
    ASSERT_TRUE(picture.loadData(readData("anim4.gif")));
    picture.stop(); // stepped by hand below
    EXPECT_EQ(picture.size(), QSize(20, 20));
    EXPECT_EQ(picture.backgroundColour(), QColor(0, 0, 255));
    ASSERT_EQ(picture.frameCount(), 4);
    const int delays[] = {100, 200, 50, 100};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(picture.frames()[static_cast<size_t>(i)].delayMs, delays[i]) << i;
    }
    // Steps 0-3 are the four frames; step 4 starts over from the background.
    // Frame 2 shows the background where frame 1 was disposed of, frame 3
    // the picture from before frame 2 where that one was restored.
    for (int step = 0; step <= 4; ++step) {
        EXPECT_EQ(picture.currentFrame(), step % 4);
        expectSame(picture.surface().convertToFormat(QImage::Format_ARGB32),
                   referenceFrame(step % 4), step);
        picture.advance();
    }
}

TEST(Picture, FirstFrameStaysAtLeastItsDelay) {
    CQvPicture picture;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(picture.loadData(readData("anim4.gif")));
    ASSERT_TRUE(picture.isAnimating());
    while (picture.currentFrame() == 0 && clock.elapsed() < 5000) {
        QTest::qWait(5);
    }
    EXPECT_EQ(picture.currentFrame(), 1);
    // Stored delay 3 would be 30 ms; it counts as 100.
    EXPECT_GE(clock.elapsed(), 95);
    picture.stop();
    EXPECT_FALSE(picture.isAnimating());
    const int frame = picture.currentFrame();
    QTest::qWait(250);
    EXPECT_EQ(picture.currentFrame(), frame);
}

TEST(Picture, StillPictures) {
    CQvPicture gif;
    ASSERT_TRUE(gif.loadData(readData("still.gif")));
    EXPECT_EQ(gif.frameCount(), 1);
    EXPECT_FALSE(gif.isAnimating());
    EXPECT_EQ(gif.surface().pixel(3, 3), kRed);
    EXPECT_EQ(gif.surface().pixel(10, 10), kWhite);

    QImage png(7, 5, QImage::Format_ARGB32);
    png.fill(Qt::transparent);
    png.setPixel(1, 1, kGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(png.save(&buffer, "PNG"));
    CQvPicture still;
    ASSERT_TRUE(still.loadData(bytes));
    EXPECT_EQ(still.size(), QSize(7, 5));
    EXPECT_EQ(still.surface().pixel(1, 1), kGreen);
    // Transparent parts stay transparent over the parent.
    EXPECT_EQ(qAlpha(still.surface().pixel(0, 0)), 0);
}

TEST(Picture, BrokenDataLeavesAnEmptyControl) {
    const QByteArray gif = readData("anim4.gif");
    CQvPicture picture;
    ASSERT_TRUE(picture.loadData(gif));
    EXPECT_FALSE(picture.loadData(gif.left(gif.size() / 2)));
    EXPECT_EQ(picture.frameCount(), 0);
    EXPECT_FALSE(picture.isAnimating());
    EXPECT_TRUE(picture.surface().isNull());
    EXPECT_FALSE(picture.loadData(QByteArray("GIF89a\x02\x00\x02\x00\x00\x00\x00\x3B", 14)));
    EXPECT_FALSE(picture.loadData(QByteArray("not a picture")));
}

} // namespace
} // namespace orvane::engine
