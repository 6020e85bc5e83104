/*
 * A button drawn from four state images (disabled, normal, over, pressed) with optional text.
 * Mouse events feed changeState, which keeps the previous and the current state; imageFor and
 * isShifted choose the image and the one-pixel press offset from that pair. Hover starts on a move
 * without the left button. It ends on a move outside, a leave event, or the poll timer that checks
 * the cursor while hovering. paintEvent draws the optional border, then the image, then the text.
 */
#include "qv_button.h"

#include "shell.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <qdrawutil.h>

namespace orvane::engine {
namespace {

constexpr int kTextMargin = 1;
constexpr int kDefaultPointSize = 10;

} // namespace

CQvButton::CQvButton(QWidget *parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("CQvButton"));
    // Rule 1 of the state machine reacts to plain moves, not just drags.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    textFont_ = QFont(QStringLiteral("Arial"), kDefaultPointSize);
    textColour_ = palette().color(QPalette::WindowText);
    highlightColour_ = palette().color(QPalette::Highlight);
    hoverTimer_.setInterval(kHoverPollMs);
    connect(&hoverTimer_, &QTimer::timeout, this, &CQvButton::pollHover);
}

CQvButton::~CQvButton() = default;

bool CQvButton::setImages(int disabledId, int normalId, int overId, int pressedId,
                          const char *type) {
    // Without a Shell every image is null, so the call returns false.
    shell::Shell *app = shell::Shell::instance();
    if (app == nullptr) {
        return setImages(QImage(), QImage(), QImage(), QImage());
    }
    auto load = [&](int id) {
        return app->images().tryImage(app->pack(), app->currentLangId(), id, type);
    };
    return setImages(load(disabledId), load(normalId), load(overId), load(pressedId));
}

bool CQvButton::setImages(const QImage &disabled, const QImage &normal, const QImage &over,
                          const QImage &pressed) {
    // Stored in the order disabled, normal, over, pressed. True only when all four loaded;
    // otherwise paintEvent draws no image at all.
    images_ = {disabled, normal, over, pressed};
    updateGeometry();
    update();
    return hasImages();
}

bool CQvButton::hasImages() const {
    for (const QImage &image : images_) {
        if (image.isNull()) {
            return false;
        }
    }
    return true;
}

void CQvButton::setMode(int mode) {
    // Modes outside kModeText to kModeInert are ignored. Leaving kModeInert neither enables the
    // button again nor brings back the border.
    if (mode < kModeText || mode > kModeInert) {
        return;
    }
    mode_ = mode;
    if (mode == kModeInert) {
        setEnabled(false);
        border_ = false;
    }
    update();
}

void CQvButton::setTextFont(const QFont &font) {
    textFont_ = font;
    update();
}

void CQvButton::setTextColours(const QColor &normal, const QColor &highlight) {
    textColour_ = normal;
    highlightColour_ = highlight;
    update();
}

void CQvButton::setBorder(bool on) {
    border_ = on;
    update();
}

void CQvButton::setCursorId(int cursorId) {
    cursorId_ = cursorId;
    // A negative id brings back the inherited cursor. Any other id gives the pointing hand; the id
    // itself is only stored.
    if (cursorId < 0) {
        unsetCursor();
    } else {
        setCursor(Qt::PointingHandCursor);
    }
}

void CQvButton::moveToRect(int left, int top, int right, int bottom) {
    // Right and bottom are inclusive: left 10 and right 19 give a width of 10.
    setGeometry(left, top, right - left + 1, bottom - top + 1);
}

void CQvButton::moveToRect(const QRect &rect) {
    moveToRect(rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height());
}

CQvButton::Image CQvButton::imageFor(int state, int previousState, bool enabled) {
    if (!enabled) {
        return kImageDisabled;
    }
    // A press shows the pressed image only when the button was hovered first. A press from Normal
    // keeps the normal image. Leaving while held (Normal after Pressed) still shows pressed. A
    // release inside shows over; a release after leaving shows normal.
    switch (state) {
    case kStateOver:
        return previousState == kStatePressed ? kImagePressed : kImageOver;
    case kStateNormal:
        return previousState == kStatePressed ? kImagePressed : kImageNormal;
    case kStateReleased:
        return previousState == kStateNormal ? kImageNormal : kImageOver;
    case kStatePressed:
        return previousState == kStateNormal ? kImageNormal : kImagePressed;
    default:
        return kImageNormal;
    }
}

bool CQvButton::isShifted(int state, int previousState) {
    // One pixel down and right while pressed, and also after the pointer left a held button.
    return state == kStatePressed || (state == kStateNormal && previousState == kStatePressed);
}

QSize CQvButton::sizeHint() const {
    if (!images_[kImageNormal].isNull()) {
        // Without a normal image, the text size plus one pixel on each side.
        return shell::logicalSize(images_[kImageNormal]);
    }
    const QFontMetrics metrics(textFont_);
    return metrics.size(Qt::TextSingleLine, text()) + QSize(2 * kTextMargin, 2 * kTextMargin);
}

void CQvButton::changeState(int state) {
    // The previous state is kept because imageFor and mouseReleaseEvent decide by both.
    previousState_ = state_;
    state_ = state;
    update();
}

void CQvButton::pollHover() {
    // Catches a pointer that left without a move or leave event reaching this button.
    if (hovering_ && isEnabled() && !rect().contains(mapFromGlobal(QCursor::pos()))) {
        leaveHover();
    }
}

void CQvButton::leaveHover() {
    hoverTimer_.stop();
    changeState(kStateNormal);
    hovering_ = false;
}

void CQvButton::mouseMoveEvent(QMouseEvent *event) {
    const bool inside = rect().contains(event->position().toPoint());
    // Hover starts only with the left button up, so a drag that enters shows no over image.
    if (inside && !(event->buttons() & Qt::LeftButton) && !hovering_ && isEnabled()) {
        hovering_ = true;
        changeState(kStateOver);
        hoverTimer_.start();
    } else if (!inside && hovering_ && isEnabled()) {
        // While the button holds the pointer, moves outside still arrive
        // here; noticing them at once beats waiting for the poll.
        leaveHover();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void CQvButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        changeState(kStatePressed);
    }
    QAbstractButton::mousePressEvent(event);
}

void CQvButton::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    changeState(kStateReleased);
    // Normal here means leaveHover ran during the press. The copy at (-1, -1) lies outside the
    // button, so the base class sees a release off it and emits no click.
    if (previousState_ == kStateNormal) {
        // The pointer left while the button was held: let go without a
        // click, even if it came back before the release.
        QMouseEvent outside(event->type(), QPointF(-1, -1), event->scenePosition(),
                            event->globalPosition(), event->button(), event->buttons(),
                            event->modifiers(), event->pointingDevice());
        QAbstractButton::mouseReleaseEvent(&outside);
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void CQvButton::leaveEvent(QEvent *event) {
    if (hovering_ && isEnabled()) {
        leaveHover();
    }
    QAbstractButton::leaveEvent(event);
}

void CQvButton::changeEvent(QEvent *event) {
    // Only disabling clears hover, without changing the state; enabling leaves it as it was.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        hoverTimer_.stop();
        hovering_ = false;
    }
    QAbstractButton::changeEvent(event);
}

void CQvButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (border_) {
        qDrawWinButton(&painter, rect(), palette(), isDown());
    }
    // Text appears only in the two text modes, and only when it is non-empty.
    const bool withText = !text().isEmpty() && (mode_ == kModeText || mode_ == kModeImageText);
    QRect imageRect;
    // Every mode but kModeText draws the image, provided all four exist. It is centred, unless
    // kModeImageText has text: then it goes to the top centre or the left margin.
    if (mode_ != kModeText && hasImages()) {
        const QImage &image = images_[imageFor(state_, previousState_, isEnabled())];
        const QSize size = shell::logicalSize(image);
        QPoint at((width() - size.width()) / 2, (height() - size.height()) / 2);
        if (mode_ == kModeImageText && withText) {
            at = placement_ == kImageTop ? QPoint((width() - size.width()) / 2, kTextMargin)
                                         : QPoint(kTextMargin, (height() - size.height()) / 2);
        }
        if (isShifted(state_, previousState_)) {
            at += QPoint(1, 1);
        }
        painter.drawImage(at, image);
        imageRect = QRect(at, size);
    }
    if (!withText) {
        return;
    }
    painter.setFont(textFont_);
    // The text takes the highlight colour while hovered.
    painter.setPen(hovering_ ? highlightColour_ : textColour_);
    const QFontMetrics metrics(textFont_);
    const int textWidth = metrics.horizontalAdvance(text());
    QRect textRect = rect();
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    if (mode_ == kModeText) {
        if (textAlign_ == kAlignCentre) {
            flags |= Qt::AlignHCenter;
        } else if (textAlign_ == kAlignRight) {
            // Right-aligned text starts at width - textWidth - 1: width 80 and text 50 give 29.
            textRect.setLeft(width() - textWidth - kTextMargin);
        } else {
            textRect.setLeft(kTextMargin);
        }
    } else if (placement_ == kImageTop) {
        // The text goes below the image, or from the top when no image was drawn.
        textRect.setTop(imageRect.isNull() ? 0 : imageRect.bottom() + 1);
        flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
    } else {
        textRect.setLeft(imageRect.isNull() ? kTextMargin : imageRect.right() + 1 + kTextMargin);
    }
    painter.drawText(textRect, flags, text());
}

} // namespace orvane::engine
