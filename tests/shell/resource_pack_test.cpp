/*
 * Checks the string table parser, the typed lookups of a loaded pack, the fallback to a built-in
 * pack, and the image cache. PackTest builds one real pack per test from strings and small solid
 * images, so every lookup reads through the file that loadFile opens. The image cases rely on
 * which ids exist as 1x and 2x copies and which hold bytes that do not decode.
 */
#include "image_cache.h"
#include "pack_builder.h"
#include "product_features.h"
#include "resource_pack.h"
#include "shell_test_support.h"
#include "string_table.h"

#include <QResource>
#include <QTemporaryDir>

namespace orvane::shell {
namespace {

using test::fatalText;

TEST(StringTable, LinesAndEscapes) {
    // A leading BOM and '#' lines are skipped, and the first entry of an id wins. Blanks around
    // the id go but blanks in the text stay. Only the first '=' splits, so 10006 keeps the second.
    // Five ids survive.
    const QHash<int, QString> t = parseStringTable("\xEF\xBB\xBF"
                                                   "10000=Title\r\n"
                                                   "# 10001=commented out\n"
                                                   "10001=Line one\\nLine two\\t\\\"q\\\" \\\\x\n"
                                                   "10001=second entry loses\n"
                                                   "10002=Gr\\xC3\\xB6\\xC3\\x9Fe \\q\n"
                                                   "\n"
                                                   "9999=below the range\n"
                                                   "10477=above the range\n"
                                                   "10003=\n"
                                                   " 10004 = kept blank \n"
                                                   "10x05=bad id\n"
                                                   "10006==starts with equals");
    EXPECT_EQ(t.value(10000), "Title");
    EXPECT_EQ(t.value(10001), "Line one\nLine two\t\"q\" \\x");
    EXPECT_EQ(t.value(10002), QString::fromUtf8("Größe \\q"))
        << "\\xHH are bytes of the UTF-8 text; unknown escapes stay as written";
    EXPECT_EQ(t.value(10004), " kept blank ");
    EXPECT_EQ(t.value(10006), "=starts with equals");
    EXPECT_FALSE(t.contains(9999));
    EXPECT_FALSE(t.contains(10477));
    EXPECT_FALSE(t.contains(10003)) << "an empty text counts as missing";
    EXPECT_EQ(t.size(), 5);
}

class PackTest : public ::testing::Test {
protected:
    // 372 has a 1x and a 2x copy, and 374 only a 1x one. 375 has only a broken 1x copy, 376 a
    // broken 2x over a good 1x, and 373 is broken.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        test::PackSpec spec;
        spec.strings = "10000=Product\n"
                       "10001=Frame title\n"
                       "10020=0,86,126\n"
                       "10021= 255,0,0 trailing\n"
                       "10022=1,2\n"
                       "10023=300,-5,7\n"
                       "10460=42px\n"
                       "10461=-7\n"
                       "10262=Face Bold\n"
                       "10267=Face Plain\n"
                       "10279=Face Italic\n"
                       "10297=12\n"
                       "10302=10\n"
                       "10304=0\n"
                       "10306=101\n"
                       "10274=English\n";
        // Rectangles and booleans of the edge-case table.
        const char *rows[] = {"10031=0,10,100,20",
                              "10032=10,10,10000,20",
                              "10033=10,10,10001,20",
                              "10034=10,10,100",
                              "10035=10,-1,100,20",
                              "10036=10, 20,30,40",
                              "10037=10 ,20,30,40",
                              "10038=1,1,1,1",
                              "10002=true",
                              "10003=True",
                              "10004=yes",
                              "10005=FALSE"};
        for (const char *r : rows) {
            spec.strings += QByteArray(r) + "\n";
        }
        spec.pngs.insert("QVPNG/372.png", test::solidImage(6, 4, qRgb(1, 2, 3)));
        spec.pngs.insert("QVPNG/372@2x.png", test::solidImage(12, 8, qRgb(4, 5, 6)));
        spec.pngs.insert("QVPNG/374.png", test::solidImage(5, 3, qRgb(7, 8, 9)));
        spec.raw.insert("QVPNG/375.png", "not a picture");
        spec.raw.insert("QVPNG/376@2x.png", "not a picture");
        spec.pngs.insert("QVPNG/376.png", test::solidImage(5, 3, qRgb(7, 8, 9)));
        spec.pngs.insert("ICON/10331.png", test::solidImage(16, 16, qRgb(9, 9, 9)));
        spec.raw.insert("QVPNG/373.png", "not a picture");
        test::buildPack(spec, packPath());
    }
    QString packPath() const { return dir_.filePath("1033/WirelessG.rcc"); }

    QTemporaryDir dir_;
};

// A rectangle needs exactly four numbers: an x of 0, a negative y and a width of 10001 are
// rejected, while 10000 is accepted. Blanks before a number are skipped, but one before a comma
// stops the scan, and any failure gives the whole default.
TEST_F(PackTest, RectanglesTakeOnlyFourNumbersInRange) {
    ResourcePack pack;
    ASSERT_TRUE(pack.loadFile(packPath()));
    const QRect dflt(5, 6, 7, 8);
    struct Case {
        const char *name;
        int id;
        QRect expected;
    } const cases[] = {
        {"x 0 is rejected", 10031, dflt},
        {"10000 is the largest accepted", 10032, QRect(10, 10, 10000, 20)},
        {"10001 is rejected", 10033, dflt},
        {"three numbers are rejected", 10034, dflt},
        {"a negative is rejected", 10035, dflt},
        {"blanks before a number are skipped", 10036, QRect(10, 20, 30, 40)},
        {"a blank before the comma stops the scan", 10037, dflt},
        {"all ones are accepted", 10038, QRect(1, 1, 1, 1)},
        {"a missing string gives the default", 10039, dflt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pack.rect(c.id, dflt), c.expected) << c.name;
    }
    // Worked: 10036 reads (10,20,30,40); moving it by 3 and -4 gives x 13 and y 16, with the size
    // unchanged.
    EXPECT_EQ(pack.rectOffset(10036, 3, -4, dflt), QRect(13, 16, 30, 40));
    EXPECT_EQ(pack.rectOffset(10031, 3, -4, dflt), dflt) << "the default gets no offset";
}

TEST_F(PackTest, BooleansIntegersColoursFontSizes) {
    ResourcePack pack;
    ASSERT_TRUE(pack.loadFile(packPath()));
    // "true" and "True" count as true, "yes" does not, and a missing id keeps the default.
    EXPECT_TRUE(pack.boolean(10002, false)) << "true";
    EXPECT_TRUE(pack.boolean(10003, false)) << "True";
    EXPECT_FALSE(pack.boolean(10004, true)) << "yes";
    EXPECT_FALSE(pack.boolean(10005, true));
    EXPECT_TRUE(pack.boolean(10006, true)) << "missing gives the default";

    // An integer reads its leading digits, so "42px" gives 42; a missing id gives 0.
    EXPECT_EQ(pack.integer(10460), 42);
    EXPECT_EQ(pack.integer(10461), -7);
    EXPECT_EQ(pack.integer(10462), 0);

    // A colour needs three numbers, each clamped to 0..255, so "300,-5,7" is (255,0,7). Two
    // numbers, or a missing id, give black.
    EXPECT_EQ(pack.colour(10020), QColor(0, 86, 126));
    EXPECT_EQ(pack.colour(10021), QColor(255, 0, 0));
    EXPECT_EQ(pack.colour(10022), QColor(0, 0, 0)) << "two numbers: black";
    EXPECT_EQ(pack.colour(10023), QColor(255, 0, 7)) << "channels clamp";
    EXPECT_EQ(pack.colour(10024), QColor(0, 0, 0)) << "missing: black";

    struct Case {
        int sizeId, pixels;
    } const sizes[] = {{10304, 8}, {10306, 8}, {10297, 16}, {10302, 13}, {10325, 8}};
    for (const Case &c : sizes) {
        EXPECT_EQ(pack.fontSize(c.sizeId), c.pixels) << c.sizeId;
    }
}

TEST_F(PackTest, FontsFollowTheFontTable) {
    ResourcePack pack;
    ASSERT_TRUE(pack.loadFile(packPath()));
    // The face id picks its size string: 10262 uses 10297 (16 px, weight 700), 10279 uses 10304
    // and is italic, 10267 uses 10302 (13 px). Any other id uses 10306 and has an empty face. The
    // description keeps italic, but font() drops it.
    const LogicalFont bold = pack.fontDescription(10262);
    EXPECT_EQ(bold.pixelHeight, 16);
    EXPECT_EQ(bold.weight, 700);
    EXPECT_EQ(bold.faceName, "Face Bold");
    const LogicalFont italic = pack.fontDescription(10279);
    EXPECT_TRUE(italic.italic);
    EXPECT_EQ(italic.pixelHeight, 8) << "size 10304 is 0 here";
    EXPECT_FALSE(pack.font(10279).italic()) << "created fonts are never italic";
    const LogicalFont other = pack.fontDescription(10100);
    EXPECT_EQ(other.weight, 400);
    EXPECT_EQ(other.pixelHeight, 8) << "any other face uses size 10306 (101 here)";
    EXPECT_TRUE(other.faceName.isEmpty());
    EXPECT_FALSE(pack.font(10100).family().isEmpty()) << "a missing face still gives a face";
    const QFont plain = pack.font(10267);
    EXPECT_EQ(plain.family(), "Face Plain");
    EXPECT_EQ(plain.pixelSize(), 13);
    EXPECT_EQ(plain.weight(), QFont::Normal);
}

TEST_F(PackTest, TextsAndTheFatalMissingString) {
    ResourcePack pack;
    ASSERT_TRUE(pack.loadFile(packPath()));
    EXPECT_EQ(pack.text(10001), "Frame title");
    // Worked: the seven letters of "Product" are followed by seven blanks, 14 characters in all.
    EXPECT_EQ(pack.paddedText(10000), "Product       ");
    EXPECT_EQ(pack.textOr(10100, "dflt"), "dflt");
    // text and paddedText raise a fatal error naming the id, where textOr returns its default
    // instead.
    EXPECT_EQ(fatalText([&] { pack.text(10100); }), "Load String (10100) Failed!");
    EXPECT_EQ(fatalText([&] { pack.paddedText(10101); }), "Load String (10101) Failed!");
}

TEST_F(PackTest, InvalidOrMissingPackFallsBackToTheBuiltInCopy) {
    test::PackSpec builtin;
    builtin.strings = "10001=Built-in title\n";
    const QString builtinRcc = dir_.filePath("builtin.rcc");
    test::buildPack(builtin, builtinRcc);
    // The built-in pack is registered under /test-builtin and passed as the fallback root. A
    // failed load, whether of junk or an absent file, also drops the pack loaded before, and
    // unload returns to the fallback. The resource is unregistered at the end so later tests do
    // not see it.
    ASSERT_TRUE(QResource::registerResource(builtinRcc, "/test-builtin"));

    QFile junk(dir_.filePath("junk.rcc"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("qres but not really a resource file");
    junk.close();

    ResourcePack pack(":/test-builtin");
    EXPECT_EQ(pack.text(10001), "Built-in title");
    ASSERT_TRUE(pack.loadFile(packPath()));
    EXPECT_EQ(pack.text(10001), "Frame title");
    EXPECT_FALSE(pack.loadFile(junk.fileName()));
    EXPECT_FALSE(pack.isPackLoaded());
    EXPECT_EQ(pack.text(10001), "Built-in title") << "the previous pack is gone too";
    EXPECT_FALSE(pack.loadFile(dir_.filePath("absent.rcc")));
    ASSERT_TRUE(pack.loadFile(packPath()));
    pack.unload();
    EXPECT_EQ(pack.text(10001), "Built-in title");
    EXPECT_TRUE(QResource::unregisterResource(builtinRcc, "/test-builtin"));
}

TEST_F(PackTest, ImagesAreCachedPerLanguageAndMissingOnesAreFatal) {
    ResourcePack pack;
    ASSERT_TRUE(pack.loadFile(packPath()));
    EXPECT_FALSE(pack.icon().isNull());
    ImageCache cache;
    // Entries are keyed by language, id and type. After unload, PNG 372 for 1033 still comes from
    // the cache, while 1031 or GIF have no entry and no pack to read from, so both are fatal.
    const QImage first = cache.image(pack, 1033, 372, kTypePng);
    ASSERT_EQ(first.size(), QSize(6, 4));
    EXPECT_EQ(first.pixel(0, 0), qRgb(1, 2, 3));

    pack.unload(); // a cached image survives its pack
    EXPECT_EQ(cache.image(pack, 1033, 372, kTypePng).pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(fatalText([&] { cache.image(pack, 1031, 372, kTypePng); }),
              "Image Resource Error:372")
        << "another language is another entry";
    EXPECT_EQ(fatalText([&] { cache.image(pack, 1033, 372, kTypeGif); }),
              "Image Resource Error:372")
        << "another type is another entry";

    ASSERT_TRUE(pack.loadFile(packPath()));
    // Failed reads are not cached, so the size stays 1. tryImage returns a null image instead of
    // raising the fatal error.
    EXPECT_EQ(fatalText([&] { cache.image(pack, 1033, 373, kTypePng); }),
              "Image Resource Error:373")
        << "bytes that do not decode";
    EXPECT_EQ(fatalText([&] { cache.image(pack, 1033, 999, kTypePng); }),
              "Image Resource Error:999");
    EXPECT_TRUE(cache.tryImage(pack, 1033, 999, kTypePng).isNull());
    EXPECT_EQ(cache.size(), 1u);
}

// Which file a screen gets: the 2x copy only above a ratio of 1.5, else the 1x
// one, which also stands in where the copy is missing or broken.
TEST_F(PackTest, DenseScreensGetTheDoubleDensityCopy) {
    ResourcePack pack;
    ASSERT_TRUE(pack.loadFile(packPath()));
    struct Case {
        qreal ratio;
        int id;
        QSize pixels;
        QRgb colour;
        qreal imageRatio;
    };
    const Case cases[] = {
        {1.0, 372, {6, 4}, qRgb(1, 2, 3), 1.0},  {1.25, 372, {6, 4}, qRgb(1, 2, 3), 1.0},
        {1.5, 372, {6, 4}, qRgb(1, 2, 3), 1.0},  {1.75, 372, {12, 8}, qRgb(4, 5, 6), 2.0},
        {2.0, 372, {12, 8}, qRgb(4, 5, 6), 2.0}, {3.0, 372, {12, 8}, qRgb(4, 5, 6), 2.0},
        {2.0, 374, {5, 3}, qRgb(7, 8, 9), 1.0},  {2.0, 376, {5, 3}, qRgb(7, 8, 9), 1.0},
    };
    // Each case uses a fresh cache so no image from an earlier ratio is reused. A ratio of 1.5
    // still gets the 1x file, 1.75 the 2x one. A 2x image carries ratio 2.0, so its 12x8 pixels
    // give a logical 6x4. 374 lacks a 2x copy and 376 has a broken one, so both fall back to 1x.
    for (const Case &c : cases) {
        ImageCache cache;
        cache.setDevicePixelRatio(c.ratio);
        const QImage image = cache.image(pack, 1033, c.id, kTypePng);
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << ", picture " << c.id);
        EXPECT_EQ(image.size(), c.pixels);
        EXPECT_EQ(image.pixel(0, 0), c.colour);
        EXPECT_EQ(image.devicePixelRatio(), c.imageRatio);
        EXPECT_EQ(logicalSize(image), c.id == 372 ? QSize(6, 4) : QSize(5, 3))
            << "layout sees the same size on every screen";
    }
    ImageCache cache;
    cache.setDevicePixelRatio(2.0);
    // 375 has only a broken 1x file, so even at ratio 2.0, with no 2x copy to try, the lookup
    // yields a null image.
    EXPECT_TRUE(cache.tryImage(pack, 1033, 375, kTypePng).isNull());

    // One cache across a change of screen density keeps both copies apart.
    cache.setDevicePixelRatio(1.0);
    // The ratio is part of the cache key, so the 1x and 2x copies of 372 stay separate entries in
    // one cache.
    EXPECT_EQ(cache.image(pack, 1033, 372, kTypePng).size(), QSize(6, 4));
    cache.setDevicePixelRatio(2.0);
    EXPECT_EQ(cache.image(pack, 1033, 372, kTypePng).size(), QSize(12, 8));
}

} // namespace
} // namespace orvane::shell
