#include "image_cache.h"

#include "fatal.h"
#include "resource_pack.h"

#include <QGuiApplication>

namespace orvane::shell {

namespace {

// Halfway between the two densities the packs are drawn at: a screen at 1.25
// shows the 1x image scaled up a little, one at 1.75 the 2x image scaled down.
constexpr qreal kDenseThreshold = 1.5;
constexpr qreal kDenseRatio = 2.0;

QImage decode(const QByteArray &bytes) {
    QImage decoded;
    if (bytes.isEmpty() || !decoded.loadFromData(bytes)) {
        return {};
    }
    return decoded;
}

} // namespace

bool ImageCache::denseScreen() const {
    qreal ratio = ratio_;
    if (ratio <= 0) {
        ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    }
    return ratio > kDenseThreshold;
}

QImage ImageCache::tryImage(const ResourcePack &pack, quint16 langId, int id, const char *type) {
    const QString typeName = QString::fromLatin1(type);
    // Only still images have a dense copy; the animation is played as it is.
    const bool dense = qstrcmp(type, kTypePng) == 0 && denseScreen();
    for (const Entry &e : entries_) {
        if (e.langId == langId && e.id == id && e.type == typeName && e.dense == dense) {
            return e.image;
        }
    }
    QImage decoded;
    if (dense) {
        decoded = decode(pack.resourceData(type, id, u"@2x"));
        decoded.setDevicePixelRatio(kDenseRatio);
    }
    if (decoded.isNull()) {
        decoded = decode(pack.resourceData(type, id));
    }
    if (decoded.isNull()) {
        return {};
    }
    entries_.push_back(Entry{decoded, id, langId, typeName, dense});
    return decoded;
}

QImage ImageCache::image(const ResourcePack &pack, quint16 langId, int id, const char *type) {
    QImage found = tryImage(pack, langId, id, type);
    if (found.isNull()) {
        fatalError(QStringLiteral("Image Resource Error:%1").arg(id));
    }
    return found;
}

} // namespace orvane::shell
