// Decoded images of the packs, keyed by id, type and the language that was
// current when they were loaded. Entries are kept until clear(): images of a
// language that is no longer current are reused if it is chosen again.
#ifndef ORVANE_SHELL_IMAGE_CACHE_H
#define ORVANE_SHELL_IMAGE_CACHE_H

#include <QImage>
#include <QString>

#include <vector>

namespace orvane::shell {

class ResourcePack;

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

private:
    struct Entry {
        QImage image;
        int id;
        quint16 langId;
        QString type;
    };
    std::vector<Entry> entries_;
};

} // namespace orvane::shell

#endif
