// Decoded images of the packs, keyed by id, type and the language that was
// current when they were loaded. Entries are kept until clear(): images of a
// language that is no longer current are reused if it is chosen again.
//
// On a dense screen (device pixel ratio above 1.5) a still image comes from its
// copy drawn at twice the density, <id>@2x, when the pack has one; that image
// carries a device pixel ratio of 2, so painters draw it sharp at its logical
// size. Code that lays out by an image's size uses logicalSize().
#ifndef ORVANE_SHELL_IMAGE_CACHE_H
#define ORVANE_SHELL_IMAGE_CACHE_H

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace orvane::shell {

class ResourcePack;

// The size an image covers on screen, in device-independent pixels.
inline QSize logicalSize(const QImage &image) {
    return image.deviceIndependentSize().toSize();
}

class ImageCache {
public:
    // The image <type>/<id> (type "QVPNG" or "QVGIF") for langId, loaded from
    // the current pack when not cached. A GIF gives its first frame; the
    // animation reads the bytes with ResourcePack::resourceData. A missing or
    // undecodable image is fatal: "Image Resource Error:<id>".
    QImage image(const ResourcePack &pack, quint16 langId, int id, const char *type);
    // Like image(), but a null image instead of the fatal error.
    QImage tryImage(const ResourcePack &pack, quint16 langId, int id, const char *type);

    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

    // The device pixel ratio that chooses between the 1x and 2x images; 0 (the
    // default) asks the application. Tests set a ratio instead of a screen.
    void setDevicePixelRatio(qreal ratio) { ratio_ = ratio; }

private:
    bool denseScreen() const;

    struct Entry {
        QImage image;
        int id;
        quint16 langId;
        QString type;
        bool dense;
    };
    std::vector<Entry> entries_;
    qreal ratio_ = 0;
};

} // namespace orvane::shell

#endif
