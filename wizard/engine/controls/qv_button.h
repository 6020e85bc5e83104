// An image button drawn from four pictures of the skin (disabled, normal,
// mouse-over, pressed). It paints only its image, so transparent pixels show
// whatever the parent painted underneath; no copy of the parent's pixels is
// needed.
#ifndef ORVANE_ENGINE_CONTROLS_QV_BUTTON_H
#define ORVANE_ENGINE_CONTROLS_QV_BUTTON_H

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QTimer>

#include <array>

namespace orvane::engine {

class CQvButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Mode { kModeText = 0, kModeImage = 1, kModeImageText = 2, kModeInert = 3 };
    // The pointer is over it, nothing happens, the button was let go, it is held.
    enum State { kStateOver = 0, kStateNormal = 1, kStateReleased = 2, kStatePressed = 3 };
    enum Image { kImageDisabled = 0, kImageNormal = 1, kImageOver = 2, kImagePressed = 3 };
    enum Placement { kImageLeft = 0, kImageTop = 1 };
    enum TextAlign { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

    // How often a hovered button checks whether the pointer has left it.
    static constexpr int kHoverPollMs = 10;

    explicit CQvButton(QWidget *parent = nullptr);
    ~CQvButton() override;

    // The four images of the current pack (Shell::instance()), by id and
    // type ("QVPNG" or "QVGIF"). True only when all four exist; otherwise
    // the button draws nothing (it still clicks).
    bool setImages(int disabledId, int normalId, int overId, int pressedId,
                   const char *type = "QVPNG");
    bool setImages(const QImage &disabled, const QImage &normal, const QImage &over,
                   const QImage &pressed);
    bool hasImages() const;
    // The image of a kind (null when not set).
    QImage image(Image kind) const { return images_[static_cast<size_t>(kind)]; }

    // 0 text only, 1 image centred, 2 image and text, 3 inert (disables the
    // button and drops the border). Other values are ignored.
    void setMode(int mode);
    int mode() const { return mode_; }
    void setImagePlacement(int placement) { placement_ = placement; }
    void setTextAlignment(int align) { textAlign_ = align; }
    void setTextFont(const QFont &font);
    void setTextColours(const QColor &normal, const QColor &highlight);
    void setBorder(bool on);

    // Cursor shown over the button; -1 removes it. Every cursor id of the
    // skin is the pointing hand.
    void setCursorId(int cursorId);
    int cursorId() const { return cursorId_; }

    // Places the button at left, top with size (right - left + 1) x
    // (bottom - top + 1): the skin's rectangles leave out the last row and
    // column that the image needs.
    void moveToRect(int left, int top, int right, int bottom);
    // The same for a rectangle given as x, y, width, height.
    void moveToRect(const QRect &rect);

    int state() const { return state_; }
    int previousState() const { return previousState_; }
    bool isHovering() const { return hovering_; }

    // Which image a button shows.
    static Image imageFor(int state, int previousState, bool enabled);
    // Whether the image sits one pixel right and down (held down, or just
    // left while held).
    static bool isShifted(int state, int previousState);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void changeState(int state);
    void pollHover();
    void leaveHover();

    std::array<QImage, 4> images_;
    int mode_ = kModeImage;
    int state_ = kStateNormal;
    int previousState_ = kStateNormal;
    bool hovering_ = false;
    int placement_ = kImageLeft;
    int textAlign_ = kAlignLeft;
    QFont textFont_;
    QColor textColour_;
    QColor highlightColour_;
    bool border_ = false;
    int cursorId_ = -1;
    QTimer hoverTimer_;
};

} // namespace orvane::engine

#endif
