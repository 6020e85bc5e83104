/*
 * Implements the skinned text control. Each setter stores its value in a field and then calls
 * update() or setFont(). paintEvent draws in layers: an optional background (solid, gradient or
 * blink colour), then the frame, then the text, with an optional one-pixel emboss copy and an
 * optional rotation. A timer toggles blinkPhase_ while a blink mode is on, and painting swaps in
 * the secondary colour during that phase. clickTarget decides where a link points, and
 * mouseReleaseEvent either emits clicked() or opens that address.
 */
#include "qv_static.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QUrl>

namespace orvane::engine {
namespace {

constexpr int kBold = 700;
constexpr int kNormal = 400;

// Interpolates each channel linearly: step 0 gives a and step steps-1 gives b. For example, red 0
// to 200 over 100 steps at step 50 gives 0 + 200*50/99 = 101. steps must be at least 2. Alpha is
// not carried over, so the result is always opaque.
QColor mix(const QColor &a, const QColor &b, int step, int steps) {
    auto channel = [&](int x, int y) { return x + (y - x) * step / (steps - 1); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

} // namespace

CQvStatic::CQvStatic(QWidget *parent) : CQvStatic(QString(), parent) {}

CQvStatic::CQvStatic(const QString &text, QWidget *parent) : QLabel(text, parent) {
    setObjectName(QStringLiteral("CQvStatic"));
    // Takes the style's text colour so the control matches its surroundings until setTextColour is
    // called.
    textColour_ = palette().color(QPalette::WindowText);
    blinkTimer_.setInterval(kBlinkMs);
    // The timer runs only while a blink mode is active (see updateBlinkTimer); each tick flips the
    // phase and repaints.
    connect(&blinkTimer_, &QTimer::timeout, this, [this] {
        blinkPhase_ = !blinkPhase_;
        update();
    });
}

CQvStatic::~CQvStatic() = default;

void CQvStatic::setBackground(const QColor &colour, const QColor &secondColour, bool gradient) {
    background_ = colour;
    background2_ = secondColour;
    gradient_ = gradient;
    update();
}

void CQvStatic::setTextColour(const QColor &colour) {
    textColour_ = colour;
    update();
}

void CQvStatic::setBold(bool on) {
    QFont f = font();
    f.setWeight(static_cast<QFont::Weight>(on ? kBold : kNormal));
    setFont(f);
}

void CQvStatic::setFaceName(const QString &face) {
    QFont f = font();
    f.setFamily(face);
    setFont(f);
}

void CQvStatic::setUnderline(bool on) {
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void CQvStatic::setItalic(bool on) {
    QFont f = font();
    f.setItalic(on);
    setFont(f);
}

void CQvStatic::setPointSize(int points) {
    // Zero or negative sizes are ignored and the current size is kept.
    if (points <= 0) {
        return;
    }
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

void CQvStatic::setSunken(bool on) {
    sunken_ = on;
    applyFrame();
}

void CQvStatic::setBorder(bool on) {
    border_ = on;
    applyFrame();
}

// Sunken takes precedence over border, so turning sunken off with border still on falls back to a
// plain box.
void CQvStatic::applyFrame() {
    if (sunken_) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    } else if (border_) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    update();
}

void CQvStatic::setDrawingMode(int mode) {
    drawingMode_ = mode;
    update();
}

// Only one blink mode exists at a time, so enabling text blink replaces background blink.
// Disabling only clears the mode if text blink is the active one, so it never cancels a background
// blink.
void CQvStatic::setBlinkText(bool on) {
    if (on) {
        blinkMode_ = kBlinkText;
    } else if (blinkMode_ == kBlinkText) {
        blinkMode_ = kBlinkOff;
    }
    updateBlinkTimer();
}

void CQvStatic::setBlinkBackground(bool on) {
    if (on) {
        blinkMode_ = kBlinkBackground;
    } else if (blinkMode_ == kBlinkBackground) {
        blinkMode_ = kBlinkOff;
    }
    updateBlinkTimer();
}

// Resets the phase so every mode change starts in the normal colours. An already running timer is
// left alone instead of being restarted.
void CQvStatic::updateBlinkTimer() {
    blinkPhase_ = false;
    if (blinkMode_ == kBlinkOff) {
        blinkTimer_.stop();
    } else if (!blinkTimer_.isActive()) {
        blinkTimer_.start();
    }
    update();
}

void CQvStatic::setLink(bool on, bool notify) {
    if (on) {
        linkMode_ = kLinkOpen;
    } else if (linkMode_ == kLinkOpen) {
        linkMode_ = kLinkNone;
    }
    // notify_ is set only when the link is being turned on with notify requested.
    notify_ = on && notify;
}

void CQvStatic::setMailLink(bool on, bool notify) {
    if (on) {
        linkMode_ = kLinkMail;
    } else if (linkMode_ == kLinkMail) {
        linkMode_ = kLinkNone;
    }
    notify_ = on && notify;
}

// Only the sign of the id matters: any non-negative id gives the pointing hand.
void CQvStatic::setCursorId(int cursorId) {
    if (cursorId < 0) {
        unsetCursor();
    } else {
        setCursor(Qt::PointingHandCursor);
    }
}

void CQvStatic::setEmboss(const QColor &colour, bool upLeft) {
    emboss_ = colour;
    embossUpLeft_ = upLeft;
    update();
}

void CQvStatic::setRotation(int degrees) {
    rotation_ = degrees;
    update();
}

void CQvStatic::setSecondaryColour(const QColor &colour) {
    secondary_ = colour;
    update();
}

void CQvStatic::setFontDescription(const QFont &font) {
    setFont(font);
}

// In notify mode a click becomes a signal, so there is no address. An open link prefers the target
// address and falls back to the text. A mail link always uses the text.
QString CQvStatic::clickTarget() const {
    if (notify_) {
        return {};
    }
    switch (linkMode_) {
    case kLinkOpen:
        return target_.isEmpty() ? text() : target_;
    case kLinkMail:
        return QStringLiteral("mailto:") + text();
    default:
        return {};
    }
}

// Only a left-button release inside the control counts, so pressing and then dragging off cancels
// the click. Anything else goes to QLabel.
void CQvStatic::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    if (notify_) {
        emit clicked();
        return;
    }
    const QString target = clickTarget();
    if (target.isEmpty()) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // A bare "www.host" is what the pages show; the shell opens it as a web
    // address, so does fromUserInput.
    QDesktopServices::openUrl(linkMode_ == kLinkMail ? QUrl(target) : QUrl::fromUserInput(target));
}

void CQvStatic::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRect area = contentsRect();
    // The background is painted only in drawing mode 0. An invalid background colour falls back to
    // the palette's Button colour.
    if (drawingMode_ == kDrawBackground) {
        QColor first = background_.isValid() ? background_ : palette().color(QPalette::Button);
        if (blinkMode_ == kBlinkBackground && blinkPhase_) {
            first = secondary_;
        }
        // During the blink phase of background blinking, the gradient is suppressed and the area
        // is filled solid with the secondary colour.
        if (gradient_ && background2_.isValid() &&
            !(blinkMode_ == kBlinkBackground && blinkPhase_)) {
            // Integer division keeps the strips contiguous and ends the last one exactly at the
            // right edge. With width 250, strip 0 covers x 0 to 2 and strip 1 covers x 2 to 5.
            for (int step = 0; step < kGradientSteps; ++step) {
                const int x0 = area.left() + area.width() * step / kGradientSteps;
                const int x1 = area.left() + area.width() * (step + 1) / kGradientSteps;
                painter.fillRect(QRect(x0, area.top(), x1 - x0, area.height()),
                                 mix(background_, background2_, step, kGradientSteps));
            }
        } else {
            painter.fillRect(area, first);
        }
    }
    // The frame is drawn after the background so it stays visible on top of it.
    drawFrame(&painter);

    const QString content = text();
    // With empty text only the background and frame appear.
    if (content.isEmpty()) {
        return;
    }
    painter.setFont(font());
    const QColor colour = blinkMode_ == kBlinkText && blinkPhase_ ? secondary_ : textColour_;

    // The painter rotates by the negative angle because Qt's positive rotation is clockwise. The
    // baseline is centred on both axes; with ascent 12 and descent 3 it sits at y 4. This path
    // ignores alignment, margins, wrapping and tabs.
    if (rotation_ != 0) {
        const QFontMetrics metrics(font());
        painter.translate(area.center());
        painter.rotate(-rotation_);
        const int w = metrics.horizontalAdvance(content);
        const QPoint baseline(-w / 2, (metrics.ascent() - metrics.descent()) / 2);
        if (emboss_.isValid()) {
            painter.setPen(emboss_);
            painter.drawText(baseline + (embossUpLeft_ ? QPoint(-1, -1) : QPoint(1, 1)), content);
        }
        painter.setPen(colour);
        painter.drawText(baseline, content);
        return;
    }

    int flags = 0;
    const Qt::Alignment align = alignment();
    const bool multiLine = content.contains(QLatin1Char('\n'));
    // Text that is centred both ways and has no newline is drawn as a single centred line.
    // Otherwise the label's alignment bits and word-wrap setting are used.
    if ((align & Qt::AlignHCenter) && (align & Qt::AlignVCenter) && !multiLine) {
        flags = Qt::AlignCenter | Qt::TextSingleLine;
    } else {
        flags = static_cast<int>(align & Qt::AlignHorizontal_Mask) |
                static_cast<int>(align & Qt::AlignVertical_Mask);
        if (wordWrap()) {
            flags |= Qt::TextWordWrap;
        }
    }
    if (content.contains(QLatin1Char('\t'))) {
        flags |= Qt::TextExpandTabs;
    }
    const QRect textArea = area.adjusted(margin(), margin(), -margin(), -margin());
    // The emboss copy is drawn first, one pixel off, so the main text covers most of it.
    if (emboss_.isValid()) {
        painter.setPen(emboss_);
        painter.drawText(textArea.translated(embossUpLeft_ ? QPoint(-1, -1) : QPoint(1, 1)), flags,
                         content);
    }
    painter.setPen(colour);
    painter.drawText(textArea, flags, content);
}

} // namespace orvane::engine
