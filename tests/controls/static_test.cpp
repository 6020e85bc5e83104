// The skinned text: what a click does, backgrounds, blinking.
#include "qv_static.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace orvane::engine {
namespace {

// Stands in for the desktop's browser and mail program.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() {
        for (const char *scheme : {"http", "https", "mailto"}) {
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
        }
    }
    ~UrlCatcher() override {
        for (const char *scheme : {"http", "https", "mailto"}) {
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        }
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

TEST(Static, LinkClicks) {
    UrlCatcher catcher;
    CQvStatic label(QStringLiteral("www.orvane.example"));
    label.resize(200, 20);
    // Counts clicked emissions; only the notify-mode click at the end is checked against it.
    QSignalSpy notified(&label, &CQvStatic::clicked);

    QTest::mouseClick(&label, Qt::LeftButton);
    // With link mode still off, a click opens nothing at all.
    EXPECT_TRUE(catcher.opened.isEmpty()) << "a plain text is no link";

    // The second argument is notify mode, kept off here so the click goes to the URL handlers.
    label.setLink(true, false);
    QTest::mouseClick(&label, Qt::LeftButton);
    // From here a click opens this target address instead of the label's text, as opened[1] shows.
    label.setTargetAddress(QStringLiteral("https://help.orvane.example/setup"));
    QTest::mouseClick(&label, Qt::LeftButton);
    // Mail-link mode turns the text into a mailto: URL, as opened[2] shows.
    label.setMailLink(true, false);
    label.setText(QStringLiteral("support@orvane.example"));
    QTest::mouseClick(&label, Qt::LeftButton);
    // Exactly three: the plain-text click added none, and each of the three link clicks added one.
    ASSERT_EQ(catcher.opened.size(), 3);
    EXPECT_EQ(catcher.opened[0], QUrl(QStringLiteral("http://www.orvane.example")));
    EXPECT_EQ(catcher.opened[1], QUrl(QStringLiteral("https://help.orvane.example/setup")));
    EXPECT_EQ(catcher.opened[2], QUrl(QStringLiteral("mailto:support@orvane.example")));

    // Notify mode reports the click to the page instead of opening anything.
    label.setLink(true, true);
    // With notify on, the click gives one clicked emission and opened stays at three, so notify
    // replaces the opening.
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(catcher.opened.size(), 3);
}

// The parent's window colour is set to (1, 2, 3), so any pixel the label leaves unpainted reads
// back as that colour. The label covers the left 100x20 part of the 120x40 parent.
class StaticPaint : public ::testing::Test {
protected:
    void SetUp() override {
        parent_.resize(120, 40);
        parent_.setAutoFillBackground(true);
        QPalette palette = parent_.palette();
        palette.setColor(QPalette::Window, QColor(1, 2, 3));
        parent_.setPalette(palette);
        label_ = new CQvStatic(&parent_);
        label_->setGeometry(0, 0, 100, 20);
    }
    // Grabs the whole parent on each call, so every check sees the label as the latest setter left
    // it.
    QRgb pixel(int x, int y) { return parent_.grab().toImage().pixel(x, y); }
    QWidget parent_;
    CQvStatic *label_ = nullptr;
};

// In the default drawing mode the background colours are stored but not painted. After the switch,
// the two-colour form reads as the first colour at x 0 and the second at x 99.
TEST_F(StaticPaint, BackgroundOnlyInDrawingModeZero) {
    label_->setBackground(QColor(255, 0, 0), QColor(0, 0, 255), true);
    EXPECT_EQ(pixel(50, 10), qRgb(1, 2, 3)) << "mode 1 paints no background";
    label_->setDrawingMode(CQvStatic::kDrawBackground);
    EXPECT_EQ(pixel(0, 10), qRgb(255, 0, 0));
    EXPECT_EQ(pixel(99, 10), qRgb(0, 0, 255));
    // The one-colour form is expected to fill the middle pixel with exactly that colour.
    label_->setBackground(QColor(0, 128, 0));
    EXPECT_EQ(pixel(50, 10), qRgb(0, 128, 0));
}

TEST_F(StaticPaint, TextColourAndBlinking) {
    // Four full-block characters fill whole glyph cells, so some pixels take exactly the text
    // colour rather than only antialiased blends.
    label_->setText(QStringLiteral("\u2588\u2588\u2588\u2588"));
    label_->setPointSize(14);
    label_->setTextColour(QColor(0, 200, 0));
    // Scans only the label's 100x20 area of a fresh grab for an exact match.
    auto hasColour = [&](QRgb colour) {
        const QImage image = parent_.grab().toImage();
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 100; ++x) {
                if (image.pixel(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(hasColour(qRgb(0, 200, 0)));
    label_->setSecondaryColour(QColor(200, 0, 200));
    label_->setBlinkText(true);
    // Waits one blink period plus a 200 ms margin, so at least one phase change has happened
    // before the phase and the secondary colour are checked.
    QTest::qWait(CQvStatic::kBlinkMs + 200);
    EXPECT_TRUE(label_->blinkPhase());
    EXPECT_TRUE(hasColour(qRgb(200, 0, 200)));
    // Turning blinking off resets the phase to false and the mode to kBlinkOff at once, without
    // waiting for a timer.
    label_->setBlinkText(false);
    EXPECT_FALSE(label_->blinkPhase());
    EXPECT_EQ(label_->blinkMode(), CQvStatic::kBlinkOff);
}

// Each font setter changes one attribute and leaves the others. Turning bold off gives back
// QFont::Normal weight, not the weight the font had before.
TEST(Static, FontOperations) {
    CQvStatic label;
    label.setBold(true);
    label.setItalic(true);
    label.setUnderline(true);
    label.setPointSize(11);
    EXPECT_EQ(label.font().weight(), QFont::Bold);
    EXPECT_TRUE(label.font().italic());
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.font().pointSize(), 11);
    label.setBold(false);
    EXPECT_EQ(label.font().weight(), QFont::Normal);
}

} // namespace
} // namespace orvane::engine

#include "static_test.moc"
