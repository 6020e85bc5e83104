// The image button: which picture each state shows, clicks that must and
// must not happen, drawing over the parent.
#include "qv_button.h"
#include "skin_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::engine {
namespace {

using B = CQvButton;

// Each row maps state, previous state and enabled to an image: Over after Pressed still shows
// Pressed, Released after Pressed shows Over, Pressed from Normal shows Normal, and any unknown
// state falls back to Normal.
TEST(ButtonImage, ChoiceByStateAndPreviousState) {
    const struct {
        const char *name;
        int state;
        int previous;
        bool enabled;
        B::Image expected;
    } rows[] = {
        {"disabled wins over every state", B::kStatePressed, B::kStateOver, false,
         B::kImageDisabled},
        {"pointer arrives", B::kStateOver, B::kStateNormal, true, B::kImageOver},
        {"pointer back after the press", B::kStateOver, B::kStatePressed, true, B::kImagePressed},
        {"resting", B::kStateNormal, B::kStateNormal, true, B::kImageNormal},
        {"left while held", B::kStateNormal, B::kStatePressed, true, B::kImagePressed},
        {"left after release", B::kStateNormal, B::kStateReleased, true, B::kImageNormal},
        {"released after leaving", B::kStateReleased, B::kStateNormal, true, B::kImageNormal},
        {"released over the button", B::kStateReleased, B::kStatePressed, true, B::kImageOver},
        {"pressed while hovering", B::kStatePressed, B::kStateOver, true, B::kImagePressed},
        {"pressed from rest", B::kStatePressed, B::kStateNormal, true, B::kImageNormal},
        {"unknown state", 9, B::kStatePressed, true, B::kImageNormal},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(B::imageFor(row.state, row.previous, row.enabled), row.expected) << row.name;
    }
    // isShifted holds for Pressed after Over and Normal after Pressed, but not for Over after
    // Pressed, although that pair shows the pressed image.
    EXPECT_TRUE(B::isShifted(B::kStatePressed, B::kStateOver));
    EXPECT_TRUE(B::isShifted(B::kStateNormal, B::kStatePressed));
    EXPECT_FALSE(B::isShifted(B::kStateNormal, B::kStateReleased));
    EXPECT_FALSE(B::isShifted(B::kStateOver, B::kStatePressed));
}

// Distinct opaque colours, so one pixel read tells which image, or the parent, is showing.
constexpr QRgb kParent = 0xFF112233;
constexpr QRgb kDisabled = 0xFF808080;
constexpr QRgb kNormal = 0xFF00567E;
constexpr QRgb kOver = 0xFF3388AA;
constexpr QRgb kPressed = 0xFF003050;

QImage solid(QRgb colour) {
    // 80x28 is one pixel short of the button's 81x29 in each direction, leaving room for the
    // pressed image to move right and down.
    QImage image(80, 28, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A parent of one colour with a button at 10,10 (81x29, image 80x28).
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_.resize(200, 100);
        // With autofill in kParent, any pixel the button leaves uncovered reads back as kParent.
        parent_.setAutoFillBackground(true);
        QPalette palette = parent_.palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(kParent));
        parent_.setPalette(palette);
        button_ = new CQvButton(&parent_);
        button_->setImages(solid(kDisabled), solid(kNormal), solid(kOver), solid(kPressed));
        // Corners are inclusive: 10 to 90 and 10 to 38 give 81x29.
        button_->moveToRect(10, 10, 90, 38);
        parent_.show();
        // grab needs an exposed window before it renders real pixels.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
        // Qt drops a move to where the pointer already is; start elsewhere.
        QTest::mouseMove(&parent_, QPoint(5, 90));
    }
    // grab renders the parent with its child, so x and y are parent coordinates; the button's
    // 10,10 corner is where the shift shows.
    QRgb pixelAt(int x, int y) { return parent_.grab().toImage().pixel(x, y); }
    // Button coordinates: 40,14 lies inside the 81-wide button, and 120,14 lies beyond its right
    // edge.
    QPoint inside() const { return QPoint(40, 14); }
    QPoint outside() const { return QPoint(120, 14); }

    QWidget parent_;
    CQvButton *button_ = nullptr;
};

TEST_F(ButtonTest, MoveToRectAddsTheLastRowAndColumn) {
    EXPECT_EQ(button_->geometry(), QRect(10, 10, 81, 29));
    // The QRect overload also adds one: width 50 becomes 51 and height 20 becomes 21.
    button_->moveToRect(QRect(5, 6, 50, 20));
    EXPECT_EQ(button_->geometry(), QRect(5, 6, 51, 21));
}

TEST_F(ButtonTest, ClickAndImagesOfAPlainPress) {
    QSignalSpy clicks(button_, &QAbstractButton::clicked);
    EXPECT_EQ(pixelAt(10, 10), kNormal);
    QTest::mouseMove(button_, inside());
    EXPECT_EQ(button_->state(), B::kStateOver);
    EXPECT_TRUE(button_->isHovering());
    EXPECT_EQ(pixelAt(10, 10), kOver);
    QTest::mousePress(button_, Qt::LeftButton, {}, inside());
    EXPECT_EQ(button_->state(), B::kStatePressed);
    // Pressed: one pixel right and down, the parent shows at the corner.
    EXPECT_EQ(pixelAt(10, 10), kParent);
    EXPECT_EQ(pixelAt(11, 11), kPressed);
    QTest::mouseRelease(button_, Qt::LeftButton, {}, inside());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button_->state(), B::kStateReleased);
    EXPECT_EQ(button_->previousState(), B::kStatePressed);
    EXPECT_EQ(pixelAt(10, 10), kOver);
}

TEST_F(ButtonTest, PressMoveOffReleaseDoesNotClick) {
    QSignalSpy clicks(button_, &QAbstractButton::clicked);
    QTest::mouseMove(button_, inside());
    QTest::mousePress(button_, Qt::LeftButton, {}, inside());
    QTest::mouseMove(button_, outside());
    EXPECT_EQ(button_->state(), B::kStateNormal);
    EXPECT_EQ(button_->previousState(), B::kStatePressed);
    EXPECT_FALSE(button_->isHovering());
    QTest::mouseRelease(button_, Qt::LeftButton, {}, outside());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(button_->state(), B::kStateReleased);
    EXPECT_EQ(pixelAt(10, 10), kNormal);
}

TEST_F(ButtonTest, LeavingWhileHeldCancelsEvenIfThePointerComesBack) {
    QSignalSpy clicks(button_, &QAbstractButton::clicked);
    QTest::mouseMove(button_, inside());
    QTest::mousePress(button_, Qt::LeftButton, {}, inside());
    QTest::mouseMove(button_, outside());
    QTest::mouseMove(button_, inside());
    QTest::mouseRelease(button_, Qt::LeftButton, {}, inside());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(button_->isDown());
    // The next ordinary press clicks again.
    QTest::mouseMove(button_, inside() + QPoint(1, 0));
    QTest::mouseClick(button_, Qt::LeftButton, {}, inside());
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ButtonTest, WithoutAllFourImagesItDrawsNothingButClicks) {
    // A null image makes setImages return false; afterwards neither the corner nor the centre is
    // painted, yet the click still arrives.
    EXPECT_FALSE(button_->setImages(solid(kDisabled), solid(kNormal), QImage(), solid(kPressed)));
    QSignalSpy clicks(button_, &QAbstractButton::clicked);
    EXPECT_EQ(pixelAt(10, 10), kParent);
    EXPECT_EQ(pixelAt(50, 20), kParent);
    QTest::mouseMove(button_, inside());
    QTest::mouseClick(button_, Qt::LeftButton, {}, inside());
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ButtonTest, DisabledAndInert) {
    button_->setEnabled(false);
    EXPECT_EQ(pixelAt(10, 10), kDisabled);
    button_->setEnabled(true);
    // Inert mode on an enabled button turns it disabled, so a click emits nothing.
    button_->setMode(B::kModeInert);
    EXPECT_FALSE(button_->isEnabled());
    QSignalSpy clicks(button_, &QAbstractButton::clicked);
    QTest::mouseClick(button_, Qt::LeftButton, {}, inside());
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ButtonTest, CursorByIdAndRemoved) {
    // Cursor id 160 gives the pointing hand; -1 clears the cursor, so WA_SetCursor goes off.
    button_->setCursorId(160);
    EXPECT_TRUE(button_->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(button_->cursor().shape(), Qt::PointingHandCursor);
    button_->setCursorId(-1);
    EXPECT_FALSE(button_->testAttribute(Qt::WA_SetCursor));
}

class ButtonSkinTest : public test::SkinFixture {};

TEST_F(ButtonSkinTest, ImagesFromThePack) {
    CQvButton button;
    // Pack ids in order disabled, normal, over, pressed; the normal image must carry id 416's
    // colour, and the size hint comes from the pack's button size.
    EXPECT_TRUE(button.setImages(356, 416, 415, 423));
    EXPECT_EQ(button.image(B::kImageNormal).pixel(0, 0), test::skinColours().at(416));
    EXPECT_EQ(button.sizeHint(), test::kButtonSize);
    // One id missing from the pack: not all four.
    EXPECT_FALSE(button.setImages(356, 416, 999, 423));
}

} // namespace
} // namespace orvane::engine
