// The frame's navigation buttons: four pictures (disabled, normal, mouse-over,
// pressed) drawn centred over the frame's own background.
#ifndef ORVANE_ENGINE_FRAME_BUTTON_H
#define ORVANE_ENGINE_FRAME_BUTTON_H

#include <QAbstractButton>
#include <QImage>

#include <array>

namespace orvane::engine {

class FrameButton final : public QAbstractButton {
public:
    explicit FrameButton(QWidget *parent);
    // disabled, normal, mouse-over, pressed
    void setImages(const std::array<QImage, 4> &images);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::array<QImage, 4> images_;
    bool hover_ = false;
};

} // namespace orvane::engine

#endif
