#include "page_layout.h"
#include "picture.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <set>

namespace {

// The image ids the program looks up, by type; a missing one ends the program.
std::set<int> expectedPng() {
    std::set<int> ids = {231, 303, 305, 306, 323, 355, 356,   372,
                         373, 422, 423, 466, 467, 470, 10242, 10244};
    auto range = [&ids](int from, int to) {
        for (int i = from; i <= to; ++i)
            ids.insert(i);
    };
    range(236, 250);
    range(311, 314);
    range(368, 370);
    range(375, 388);
    range(390, 399);
    range(415, 420);
    range(452, 458);
    range(460, 464);
    range(473, 476);
    range(478, 483);
    range(10250, 10256);
    return ids;
}

struct Drawn {
    std::map<int, QImage> png;
    std::vector<QImage> gifFrames;
    int gifDelay = 0;
    QStringList problems;
};

Drawn drawAll(const skin::StringTable &strings) {
    Drawn d;
    skin::Context ctx(strings, &d.problems);
    for (const skin::Picture &p : skin::catalogue()) {
        ctx.currentPicture = p.id;
        if (p.kind != skin::Kind::Gif) {
            d.png.emplace(p.id, p.draw(ctx));
            continue;
        }
        QByteArray gif = p.gif(ctx, nullptr);
        QBuffer buffer(&gif);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "gif");
        QImage frame;
        while (reader.read(&frame)) {
            d.gifFrames.push_back(frame);
            d.gifDelay = reader.nextImageDelay();
        }
    }
    return d;
}

TEST(Catalogue, HasEveryImageIdOnceWithItsType) {
    std::set<int> png, gif, icon;
    for (const skin::Picture &p : skin::catalogue()) {
        std::set<int> &into = p.kind == skin::Kind::Png   ? png
                              : p.kind == skin::Kind::Gif ? gif
                                                          : icon;
        EXPECT_TRUE(into.insert(p.id).second) << "duplicate " << p.id;
    }
    EXPECT_EQ(png, expectedPng());
    EXPECT_EQ(gif, std::set<int>{10334});
    EXPECT_EQ(icon, std::set<int>{10331});
}

TEST(Catalogue, MissingTextsAreReportedNotDrawnBlank) {
    skin::StringTable empty;
    const Drawn d = drawAll(empty);
    EXPECT_FALSE(d.problems.isEmpty());
    EXPECT_TRUE(d.problems.filter(QStringLiteral("10001 is missing")).size() >= 1);
}

// Sizes are the layout: the frame derives the window, buttons and message box
// from them, and page pictures are drawn over the whole page area.
TEST(Catalogue, PicturesHaveTheSizesTheFrameLaysOutWith) {
    skin::StringTable strings;
    strings.parse("10001=Title\n");
    const Drawn d = drawAll(strings);
    EXPECT_EQ(d.png.at(323).size(), QSize(800, 72));
    for (int id : {236, 237, 238, 239})
        EXPECT_EQ(d.png.at(id).size(), QSize(200, 424));
    EXPECT_EQ(d.png.at(373).size(), QSize(800, 64));
    EXPECT_EQ(d.png.at(372).size(), QSize(600, 424));
    EXPECT_EQ(d.png.at(305).size(), QSize(420, 220));
    for (int id : {248, 249, 250, 311, 368, 369, 370, 390, 415, 416, 423, 356, 391, 392, 393, 394})
        EXPECT_EQ(d.png.at(id).size(), QSize(112, 36)) << id;
    for (int id :
         {395, 10242, 396, 397, 399, 456, 461, 473, 398, 466, 467, 474, 475,   476,   462,
          463, 460,   483, 453, 454, 455, 482, 457, 458, 452, 470, 464, 10244, 10250, 10256})
        EXPECT_EQ(d.png.at(id).size(), QSize(600, 424)) << id;
    // The four states of a button must differ, or hovering and pressing show nothing.
    EXPECT_NE(d.png.at(248), d.png.at(250));
    EXPECT_NE(d.png.at(250), d.png.at(249));
    EXPECT_NE(d.png.at(249), d.png.at(311));
}

TEST(Catalogue, ProgressAnimationLoopsSmoothly) {
    skin::StringTable strings;
    const Drawn d = drawAll(strings);
    ASSERT_GE(d.gifFrames.size(), 12u);
    ASSERT_LE(d.gifFrames.size(), 24u);
    // A delay of 4 or less would be shown as 100 ms and make the spinner stutter.
    EXPECT_GT(d.gifDelay, 40);
    for (std::size_t i = 1; i < d.gifFrames.size(); ++i)
        EXPECT_NE(d.gifFrames[i], d.gifFrames[i - 1]) << "frame " << i << " repeats";
    // Opaque in the page colour, so nothing flickers when a frame replaces the last.
    EXPECT_EQ(QColor(d.gifFrames[0].pixel(0, 0)), QColor(254, 254, 254));
}

} // namespace

namespace {

// Page pictures are drawn under the page's own controls; a stroke under an edit
// field or a radio button would show through or be cut off by it.
// A language's table, as a product with or without an Ethernet WAN port; the first
// entry of an id wins, so the switch parsed first stands.
skin::StringTable shippedTable(const char *lang, bool dsl) {
    skin::StringTable strings;
    if (dsl)
        strings.parse("10003=FALSE\n");
    QString error;
    EXPECT_TRUE(strings.load(
        QStringLiteral(ORVANE_SKIN_STRINGS_DIR "/%1.txt").arg(QLatin1String(lang)), &error))
        << error.toStdString();
    return strings;
}

TEST(Catalogue, PagePicturesLeaveTheirControlsClear) {
    for (const auto &[lang, dsl] : {std::pair{"1033", false}, std::pair{"1031", false},
                                    std::pair{"1033", true}, std::pair{"1031", true}}) {
        const skin::StringTable strings = shippedTable(lang, dsl);
        const Drawn d = drawAll(strings);
        const skin::Context ctx(strings, nullptr);
        for (const skin::PageLayout &layout : skin::pageLayouts()) {
            const QImage &img = d.png.at(layout.picture);
            for (const QRectF &r : skin::occupied(ctx, layout)) {
                // The finish picture shows the router address inside its link on purpose.
                if (layout.picture == 464)
                    continue;
                const QRect px = r.toAlignedRect().intersected(img.rect());
                int drawn = 0;
                for (int y = px.top(); y <= px.bottom(); ++y)
                    for (int x = px.left(); x <= px.right(); ++x)
                        drawn += qAlpha(img.pixel(x, y)) > 0;
                EXPECT_EQ(drawn, 0) << lang << (dsl ? " DSL" : "") << " picture " << layout.picture
                                    << " draws under the control at " << r.x() << "," << r.y()
                                    << " " << r.width() << "x" << r.height();
            }
        }
    }
}

// The wizard reads a missing or empty EthernetWan switch as on; the pictures must agree, or
// a pack without the entry would show a DSL router on the Ethernet road.
TEST(Catalogue, EthernetWanSwitchDecidesTheRouterDrawn) {
    const std::pair<const char *, bool> cases[] = {
        {"", false},
        {"10003=TRUE\n", false},
        {"10003=True\n", false},
        {"10003=FALSE\n", true},
        {"10003=no\n", true},
        {"10003=\n", false},
    };
    for (const auto &[table, dsl] : cases) {
        skin::StringTable strings;
        strings.parse(table);
        EXPECT_EQ(skin::Context(strings, nullptr).dslProduct(), dsl) << table;
    }
}

// A DSL router has no WAN cable: the pictures of the cabling guide, the lights and
// the welcome show the DSL line and the DSL router; pictures without a router stay.
TEST(Catalogue, DslProductsGetTheirOwnRouterPictures) {
    const Drawn ethernet = drawAll(shippedTable("1033", false));
    const Drawn dsl = drawAll(shippedTable("1033", true));
    for (int id : {395, 10242, 396, 397, 399, 456, 10244, 10252, 398, 457})
        EXPECT_NE(ethernet.png.at(id), dsl.png.at(id)) << id;
    for (int id : {462, 453, 305, 419})
        EXPECT_EQ(ethernet.png.at(id), dsl.png.at(id)) << id;
}

// The DSL IP pages share title and controls; only their pictures tell the user which
// kind of address the page is for, so no two of them may be the same drawing.
TEST(Catalogue, DslIpPicturesTellTheirTypesApart) {
    for (const bool dsl : {false, true}) {
        const Drawn d = drawAll(shippedTable("1033", dsl));
        EXPECT_NE(d.png.at(10250), d.png.at(10251)) << dsl;
        EXPECT_NE(d.png.at(10250), d.png.at(10254)) << dsl;
        EXPECT_NE(d.png.at(10251), d.png.at(10254)) << dsl;
    }
}

TEST(PageLayout, FreeAreaKeepsClearAndPrefersTheLargestDrawing) {
    const QRectF area(0, 0, 200, 300);
    const QSizeF canvas(200, 300);
    struct Case {
        const char *name;
        std::vector<QRectF> taken;
        QRectF expected;
    };
    const Case cases[] = {
        {"nothing taken", {}, area},
        {"control outside", {QRectF(300, 0, 50, 50)}, area},
        {"row across the top", {QRectF(-50, 0, 300, 40)}, QRectF(0, 50, 200, 250)},
        {"row across the bottom", {QRectF(-50, 260, 300, 40)}, QRectF(0, 0, 200, 250)},
        {"wide control in the middle keeps the taller half",
         {QRectF(-50, 100, 300, 20)},
         QRectF(0, 130, 200, 170)},
        {"narrow control at the left edge", {QRectF(-50, 0, 80, 300)}, QRectF(40, 0, 160, 300)},
        {"everything taken", {QRectF(-10, -10, 400, 400)}, QRectF()},
    };
    for (const Case &c : cases) {
        const QRectF got = skin::freeArea(area, c.taken, canvas);
        EXPECT_EQ(got, c.expected) << c.name;
        for (const QRectF &r : c.taken)
            EXPECT_FALSE(got.intersects(r)) << c.name;
    }
}

} // namespace
