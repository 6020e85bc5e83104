// A still or animated picture of the skin. Multi-frame GIFs are cut into
// frames by gif::split and animated by a timer on the user-interface thread,
// so stopping is immediate and nothing draws from another thread.
#ifndef ORVANE_ENGINE_CONTROLS_QV_PICTURE_H
#define ORVANE_ENGINE_CONTROLS_QV_PICTURE_H

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace orvane::engine {

class CQvPicture : public QWidget {
    Q_OBJECT
public:
    struct Frame {
        QImage image;
        QPoint offset;
        int delayMs = 100;
        int disposal = 0;
    };

    explicit CQvPicture(QWidget *parent = nullptr);
    ~CQvPicture() override;

    // Resource <type>/<id> of the current pack (Shell::instance()).
    bool load(int resourceId, const char *type);
    // Any picture in memory: GIF (87a/89a) by our splitter, anything else as
    // a still image. False (and an empty control) when nothing decodes.
    bool loadData(const QByteArray &content);
    void clear();
    void stop();
    bool isAnimating() const { return animating_; }

    int frameCount() const { return static_cast<int>(frames_.size()); }
    int currentFrame() const { return current_; }
    const std::vector<Frame> &frames() const { return frames_; }
    QColor backgroundColour() const { return background_; }
    // What is on screen now (the composed surface).
    const QImage &surface() const { return surface_; }
    // Shows the current frame and moves on, as the timer does; tests step
    // the animation with it.
    void advance();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showFrame();

    std::vector<Frame> frames_;
    int current_ = 0;
    QColor background_ = Qt::white;
    QImage surface_;
    QImage saved_; // the area under a frame that restores it afterwards
    bool animating_ = false;
    bool isGif_ = false;
    QTimer timer_;
};

} // namespace orvane::engine

#endif
