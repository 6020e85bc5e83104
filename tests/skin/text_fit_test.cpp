/*
 * Tests skin::fitText, which lays a string into a box, wrapping it and, if needed, lowering the
 * pixel size from a start size, and reports the lines, font, line height and whether the text
 * fits. The checks keep the size between skin::kMinTextPixels and the start size, even when the
 * text does not fit. When it fits, the summed line heights and each line's advance must stay
 * inside the box. Lines may break at spaces, after hyphens and at explicit newlines.
 */
#include "kit.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

// Wrapping and shrinking must keep every line inside the box and never go below
// the smallest readable size.
TEST(TextFit, LongGermanTextWrapsAndShrinksInsideTheBox) {
    const QString text = QStringLiteral("Stecken Sie ein Ende eines Netzwerkkabels in einen "
                                        "LAN-Anschluss des Routers und das andere Ende in Ihren "
                                        "Computer. Netzwerkeinstellungen");
    struct Case {
        const char *name;
        QSizeF box;
        int start;
        bool fits;
    };
    // "must shrink" starts at 16 pixels in a box only 36 high, so the text has to fit at a smaller
    // size. "cannot fit" and the 40-wide column fail, yet the reported size must still respect the
    // minimum.
    const Case cases[] = {{"roomy", {552, 52}, 13, true},
                          {"narrow column", {150, 200}, 13, true},
                          {"must shrink", {552, 36}, 16, true},
                          {"cannot fit", {120, 20}, 13, false},
                          {"word wider than the box", {40, 400}, 13, false}};
    for (const Case &c : cases) {
        const skin::FittedText t = skin::fitText(text, c.box, {c.start, false});
        EXPECT_EQ(t.fits, c.fits) << c.name;
        EXPECT_GE(t.font.pixelSize(), skin::kMinTextPixels) << c.name;
        EXPECT_LE(t.font.pixelSize(), c.start) << c.name;
        if (!c.fits)
            continue;
        const QFontMetricsF fm(t.font);
        // The 0.5 tolerance absorbs fractional line heights multiplied by the line count.
        EXPECT_LE(t.lines.size() * t.lineHeight, c.box.height() + 0.5) << c.name;
        for (const QString &line : t.lines)
            EXPECT_LE(fm.horizontalAdvance(line), c.box.width())
                << c.name << ": " << line.toStdString();
        // Nothing is lost: the lines give back the text, breaks after hyphens aside.
        EXPECT_EQ(t.lines.join(QLatin1Char(' ')).replace(QStringLiteral("- "), QStringLiteral("-")),
                  QString(text).replace(QStringLiteral("- "), QStringLiteral("-")))
            << c.name;
    }
}

TEST(TextFit, BreaksAfterAHyphenRatherThanOverflow) {
    const QFontMetricsF fm(skin::skinFont(13, false));
    // The box is two pixels wider than "Anschluss" alone, so "LAN-Anschluss" cannot fit on one
    // line at 13 pixels, and its only break point is after the hyphen. The size must stay at 13,
    // showing that a break is chosen before shrinking.
    const qreal width = fm.horizontalAdvance(QStringLiteral("Anschluss")) + 2;
    const skin::FittedText t =
        skin::fitText(QStringLiteral("LAN-Anschluss"), {width, 100}, {13, false});
    ASSERT_TRUE(t.fits);
    EXPECT_EQ(t.font.pixelSize(), 13);
    EXPECT_EQ(t.lines, QStringList({QStringLiteral("LAN-"), QStringLiteral("Anschluss")}));
}

TEST(TextFit, KeepsExplicitLineBreaks) {
    const skin::FittedText t = skin::fitText(QStringLiteral("one\ntwo"), {400, 100}, {13, false});
    ASSERT_TRUE(t.fits);
    EXPECT_EQ(t.lines, QStringList({QStringLiteral("one"), QStringLiteral("two")}));
}

} // namespace
