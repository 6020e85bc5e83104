#include "image_cache.h"

#include "fatal.h"
#include "resource_pack.h"

namespace orvane::shell {

QImage ImageCache::tryImage(const ResourcePack &pack, quint16 langId, int id, const char *type) {
    const QString typeName = QString::fromLatin1(type);
    for (const Entry &e : entries_) {
        if (e.langId == langId && e.id == id && e.type == typeName) {
            return e.image;
        }
    }
    const QByteArray bytes = pack.resourceData(type, id);
    QImage decoded;
    if (bytes.isEmpty() || !decoded.loadFromData(bytes)) {
        return {};
    }
    entries_.push_back(Entry{decoded, id, langId, typeName});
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
