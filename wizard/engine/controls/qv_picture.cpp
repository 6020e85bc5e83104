/*
 * Shows a still picture or a GIF animation from the pack or from raw bytes, drawing it from an
 * off-screen surface_ that paintEvent copies to the widget. loadData decodes the content into
 * frames_, each with its offset, delay and disposal; showFrame draws the current frame onto
 * surface_. advance, driven by the single-shot timer_, first undoes the finished frame as its
 * disposal asks, then moves on and rearms the timer with the new frame's delay. Every load starts
 * with clear(), which stops the timer and empties all state.
 */
#include "qv_picture.h"

#include "gif_splitter.h"
#include "shell.h"

#include <QPaintEvent>
#include <QPainter>

namespace orvane::engine {
namespace {

// Frames are converted to the surface's format once, when loaded.
constexpr QImage::Format kSurfaceFormat = QImage::Format_ARGB32_Premultiplied;

QImage decodeGif(const std::vector<uint8_t> &bytes) {
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "GIF");
}

} // namespace

CQvPicture::CQvPicture(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CQvPicture"));
    // Single-shot because advance rearms it with each frame's own delay.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &CQvPicture::advance);
}

CQvPicture::~CQvPicture() {
    stop();
}

bool CQvPicture::load(int resourceId, const char *type) {
    shell::Shell *app = shell::Shell::instance();
    // Without a Shell there is no pack, so the picture is cleared and false returned.
    if (app == nullptr) {
        clear();
        return false;
    }
    return loadData(app->pack().resourceData(type, resourceId));
}

void CQvPicture::clear() {
    stop();
    frames_.clear();
    current_ = 0;
    // Only a GIF load sets background_ from the stream; everything else keeps white.
    background_ = Qt::white;
    isGif_ = false;
    surface_ = QImage();
    saved_ = QImage();
    update();
}

void CQvPicture::stop() {
    animating_ = false;
    timer_.stop();
}

bool CQvPicture::loadData(const QByteArray &content) {
    clear();
    const auto *bytes = reinterpret_cast<const uint8_t *>(content.constData());
    const auto length = static_cast<size_t>(content.size());
    QSize size;
    // Content that is not a GIF goes through Qt's format detection as one still frame.
    if (!gif::isGif(bytes, length)) {
        const QImage still = QImage::fromData(content);
        if (still.isNull()) {
            return false;
        }
        frames_.push_back({still.convertToFormat(kSurfaceFormat), QPoint(), 0, 0});
        size = still.size();
    } else {
        isGif_ = true;
        gif::Stream stream;
        if (gif::split(bytes, length, &stream) != gif::SplitStatus::Ok) {
            return false;
        }
        background_ = QColor::fromRgb(stream.backgroundRgb);
        size = QSize(stream.width, stream.height);
        if (stream.frames.size() == 1) {
            // A one-frame GIF is decoded whole by Qt, without the split frame's rectangle.
            const QImage still = QImage::fromData(content, "GIF");
            if (still.isNull()) {
                return false;
            }
            frames_.push_back({still.convertToFormat(kSurfaceFormat), QPoint(), 0, 0});
        } else {
            for (const gif::Frame &piece : stream.frames) {
                const QImage whole = decodeGif(piece.picture);
                // A frame Qt cannot decode is dropped and the animation runs on the rest; loading
                // fails only when none remain.
                if (whole.isNull()) {
                    continue;
                }
                // The decoder paints the frame into a canvas of the logical
                // screen; only the frame's own rectangle is ours to draw, the
                // rest belongs to earlier frames.
                const QRect area = QRect(piece.left, piece.top, piece.width, piece.height)
                                       .intersected(whole.rect());
                if (area.isEmpty()) {
                    continue;
                }
                frames_.push_back({whole.copy(area).convertToFormat(kSurfaceFormat), area.topLeft(),
                                   gif::frameDelayMs(piece.delayCs), piece.disposal});
            }
            if (frames_.empty()) {
                return false;
            }
        }
    }
    // A stream whose logical screen has no area takes the first frame's size.
    if (size.isEmpty()) {
        size = frames_.front().image.size();
    }
    surface_ = QImage(size, kSurfaceFormat);
    // A still picture keeps its own transparency over the parent; an
    // animation starts from the stream's background.
    surface_.fill(isGif_ ? background_ : QColor(Qt::transparent));
    resize(size);
    updateGeometry();
    showFrame();
    // The timer runs only with two or more frames, starting with frame 0's delay.
    if (frames_.size() > 1) {
        animating_ = true;
        timer_.start(frames_[0].delayMs);
    }
    return true;
}

void CQvPicture::showFrame() {
    const Frame &frame = frames_[static_cast<size_t>(current_)];
    // When this frame's disposal asks for the previous contents back, the area it covers is saved
    // before drawing so advance can restore it.
    if (frame.disposal == gif::kDisposePrevious) {
        saved_ = surface_.copy(QRect(frame.offset, frame.image.size()));
    }
    QPainter painter(&surface_);
    painter.drawImage(frame.offset, frame.image);
    painter.end();
    update();
}

void CQvPicture::advance() {
    if (frames_.size() < 2) {
        return;
    }
    const Frame &done = frames_[static_cast<size_t>(current_)];
    QPainter painter(&surface_);
    // Disposal of the finished frame: background clears its rectangle to the stream colour,
    // previous puts back the saved area; Source mode replaces those pixels instead of blending.
    // Any other disposal leaves the frame for the next one to draw over.
    if (done.disposal == gif::kDisposeBackground) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(done.offset, done.image.size()), background_);
    } else if (done.disposal == gif::kDisposePrevious && !saved_.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(done.offset, saved_);
    }
    ++current_;
    // After the last frame the whole surface goes back to the background, so each loop starts as
    // the first did.
    if (current_ == frameCount()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(surface_.rect(), background_);
        current_ = 0;
    }
    painter.end();
    showFrame();
    // The timer is rearmed only while animating_ is set; stop() clears it.
    if (animating_) {
        timer_.start(frames_[static_cast<size_t>(current_)].delayMs);
    }
}

QSize CQvPicture::sizeHint() const {
    return surface_.isNull() ? QSize() : surface_.size();
}

void CQvPicture::paintEvent(QPaintEvent *) {
    if (surface_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, surface_);
}

} // namespace orvane::engine
