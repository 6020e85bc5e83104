/*
 * Draws a navigation button from four pictures, choosing one by state: disabled first, then
 * pressed, then hovered, otherwise normal. Enter and leave events track hover and trigger a
 * repaint.
 */
#include "frame_button.h"

#include <QPainter>

namespace orvane::engine {

FrameButton::FrameButton(QWidget *parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void FrameButton::setImages(const std::array<QImage, 4> &images) {
    images_ = images;
    update();
}

QSize FrameButton::sizeHint() const {
    // Two pixels larger than the normal picture, or 112 by 36 when no picture is set.
    return images_[1].isNull() ? QSize(112, 36) : images_[1].size() + QSize(2, 2);
}

void FrameButton::enterEvent(QEnterEvent *event) {
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FrameButton::leaveEvent(QEvent *event) {
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FrameButton::paintEvent(QPaintEvent *) {
    for (const QImage &image : images_) {
        if (image.isNull()) {
            return; // a button without all its pictures draws nothing but still clicks
        }
    }
    const QImage *image = &images_[1];
    bool shifted = false;
    if (!isEnabled()) {
        image = &images_[0];
    } else if (isDown()) {
        image = &images_[3];
        shifted = true;
    } else if (hover_) {
        image = &images_[2];
    }
    QPainter painter(this);
    // The picture is centred in the button; a pressed button shifts it one pixel right and down. A
    // 112-pixel picture in a 114-pixel button lands at x 1, or x 2 while pressed.
    const QPoint origin((width() - image->width()) / 2 + (shifted ? 1 : 0),
                        (height() - image->height()) / 2 + (shifted ? 1 : 0));
    painter.drawImage(origin, *image);
    if (hasFocus() && isEnabled()) {
        QPen pen(QColor(255, 255, 255, 200));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawRoundedRect(QRect(origin, image->size()).adjusted(3, 3, -4, -4), 4, 4);
    }
}

} // namespace orvane::engine
