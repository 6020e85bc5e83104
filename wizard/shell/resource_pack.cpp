/*
 * Maps the current language's pack into Qt's resource tree and reads typed values from its
 * numbered string table. loadFile registers an .rcc file under a fresh root, and unload removes
 * it. The constructor, loadFile, and any unload that drops a pack all reload table_ from
 * strings.txt under whichever root is current, so the table always matches the root used by
 * resourcePath and icon. Every typed reader goes through find and falls back to a default on a
 * missing or malformed entry, except text, which hands a missing id to fatalError.
 * registerBuiltinPack maps the built-in copy at most once per process.
 */
#include "resource_pack.h"

#include "fatal.h"
#include "profile_file.h"
#include "string_table.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <algorithm>

namespace orvane::shell {
namespace {

// These bounds apply to all four rect numbers, the position included, so an x or y of 0 makes
// rect() return its default.
constexpr int kRectMin = 1;
constexpr int kRectMax = 10000;
// fontSize returns this as is; it is already in pixels, unlike the point values fontSize converts.
constexpr int kFontSizeFallbackPx = 8;
constexpr int kFontSizeMaxPt = 100;
constexpr int kWeightNormal = 400;
constexpr int kWeightBold = 700;
// Stands in for the platform's default dialog face when a pack names none.
constexpr char kDefaultFace[] = "DejaVu Sans";

// Tells fontDescription how to build one face: sizeId is the string holding its point size.
struct FontRule {
    int faceId;
    int sizeId;
    int weight;
    bool italic;
};

// fontRule scans this linearly by faceId, and a face id not listed gets kOtherFont.
constexpr FontRule kFontTable[] = {
    {10119, 10323, kWeightBold, false},   {10326, 10323, kWeightBold, false},
    {10262, 10297, kWeightBold, false},   {10263, 10299, kWeightNormal, false},
    {10267, 10302, kWeightNormal, false}, {10279, 10304, kWeightNormal, true},
    {10320, 10304, kWeightNormal, false}, {10321, 10322, kWeightBold, false},
    {10324, 10325, kWeightNormal, false}, {10329, 10328, kWeightBold, false},
};
// The faceId here is never compared; unlisted faces use only its size id, weight and italic flag.
constexpr FontRule kOtherFont = {0, 10306, kWeightNormal, false};

const FontRule &fontRule(int faceId) {
    for (const FontRule &r : kFontTable) {
        if (r.faceId == faceId) {
            return r;
        }
    }
    return kOtherFont;
}

// Any type other than kTypeGif, kTypePng or an unknown name alike, gets the png extension.
QString extensionOf(const char *type) {
    return qstrcmp(type, kTypeGif) == 0 ? QStringLiteral("gif") : QStringLiteral("png");
}

} // namespace

// The table is read at once, so every reader works before any loadFile.
ResourcePack::ResourcePack(QString builtinRoot) : builtinRoot_(std::move(builtinRoot)) {
    loadTable();
}

ResourcePack::~ResourcePack() {
    unload();
}

bool ResourcePack::loadFile(const QString &rccPath) {
    unload();
    // A fresh root per load keeps readers that cached an old path from
    // silently seeing another language's file.
    const QString root = QStringLiteral("/orvane/pack%1").arg(++serial_);
    // On failure the old pack is already unloaded, so the built-in table is reloaded and the used
    // serial is not reused.
    if (!QResource::registerResource(rccPath, root)) {
        loadTable();
        return false;
    }
    // packFile_ is set only after registration succeeds, because isPackLoaded and currentRoot read
    // it.
    packFile_ = rccPath;
    packRoot_ = root;
    loadTable();
    return true;
}

// With no pack file loaded this does nothing, so a second call or the destructor keeps the
// built-in table as it is.
void ResourcePack::unload() {
    if (!packFile_.isEmpty()) {
        QResource::unregisterResource(packFile_, packRoot_);
        packFile_.clear();
        packRoot_.clear();
        loadTable();
    }
}

QString ResourcePack::currentRoot() const {
    // packRoot_ is stored without the leading colon of Qt resource paths; serial 3 gives
    // ":/orvane/pack3".
    return packFile_.isEmpty() ? builtinRoot_ : QStringLiteral(":") + packRoot_;
}

void ResourcePack::loadTable() {
    // A missing or unreadable strings.txt leaves an empty table, so find then fails for every id
    // and text() becomes fatal.
    QFile file(currentRoot() + QStringLiteral("/strings.txt"));
    table_ =
        file.open(QIODevice::ReadOnly) ? parseStringTable(file.readAll()) : QHash<int, QString>();
}

std::optional<QString> ResourcePack::find(int id) const {
    const auto it = table_.constFind(id);
    if (it == table_.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

QString ResourcePack::text(int id) const {
    std::optional<QString> s = find(id);
    if (!s) {
        fatalError(QStringLiteral("Load String (%1) Failed!").arg(id), QStringLiteral("Error"));
    }
    return *s;
}

QString ResourcePack::paddedText(int id) const {
    const QString s = text(id);
    // For example, "Yes" becomes "Yes" plus three blanks, six characters in all.
    return s + QString(s.size(), u' ');
}

QString ResourcePack::textOr(int id, const QString &defaultText) const {
    return find(id).value_or(defaultText);
}

bool ResourcePack::boolean(int id, bool defaultValue) const {
    const std::optional<QString> s = find(id);
    if (!s) {
        return defaultValue;
    }
    // The whole string is compared, so " true" with a leading blank counts as false.
    return s->toUpper() == QLatin1String("TRUE");
}

int ResourcePack::integer(int id) const {
    const std::optional<QString> s = find(id);
    return s ? profile::parseInt(s->toStdString()) : 0;
}

QRect ResourcePack::rect(int id, const QRect &defaultRect) const {
    return rectOffset(id, 0, 0, defaultRect);
}

QRect ResourcePack::rectOffset(int id, int dx, int dy, const QRect &defaultRect) const {
    const std::optional<QString> s = find(id);
    int v[4] = {};
    // Fewer than four parsed numbers falls back. The range check runs before the offset, so it
    // limits the stored values, not the shifted ones.
    if (!s || scanInts(*s, v, 4) != 4) {
        return defaultRect;
    }
    for (int n : v) {
        if (n < kRectMin || n > kRectMax) {
            return defaultRect;
        }
    }
    // For example, "10,20,300,40" with dx 5 and dy 6 gives QRect(15, 26, 300, 40).
    return QRect(v[0] + dx, v[1] + dy, v[2], v[3]);
}

QColor ResourcePack::colour(int id) const {
    const std::optional<QString> s = find(id);
    int v[3] = {};
    if (!s || scanInts(*s, v, 3) != 3) {
        return QColor(0, 0, 0);
    }
    // Out-of-range channels are clamped, not rejected: "300,-5,128" gives (255, 0, 128).
    return QColor(std::clamp(v[0], 0, 255), std::clamp(v[1], 0, 255), std::clamp(v[2], 0, 255));
}

int ResourcePack::fontSize(int id) const {
    const int points = integer(id);
    if (points <= 0 || points > kFontSizeMaxPt) {
        return kFontSizeFallbackPx;
    }
    // Integer division truncates: 9 points gives 864 / 72 = 12 pixels, and 10 points gives 960 /
    // 72 = 13.
    return points * 96 / 72;
}

LogicalFont ResourcePack::fontDescription(int faceId) const {
    const FontRule &rule = fontRule(faceId);
    LogicalFont f;
    f.pixelHeight = fontSize(rule.sizeId);
    f.weight = rule.weight;
    f.italic = rule.italic;
    // An absent face string leaves faceName empty, and font() then substitutes kDefaultFace.
    f.faceName = textOr(faceId, QString());
    return f;
}

QFont ResourcePack::font(int faceId) const {
    const LogicalFont d = fontDescription(faceId);
    QFont f(d.faceName.isEmpty() ? QString::fromLatin1(kDefaultFace) : d.faceName);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(d.pixelHeight);
    f.setWeight(static_cast<QFont::Weight>(d.weight));
    // The rule's italic flag stays in the LogicalFont but is not applied to the QFont.
    f.setItalic(false);
    return f;
}

QString ResourcePack::resourcePath(const char *type, int id, QStringView suffix) const {
    return QStringLiteral("%1/%2/%3%4.%5")
        .arg(currentRoot(), QLatin1String(type))
        .arg(id)
        .arg(suffix, extensionOf(type));
}

QByteArray ResourcePack::resourceData(const char *type, int id) const {
    return resourceData(type, id, {});
}

QByteArray ResourcePack::resourceData(const char *type, int id, QStringView suffix) const {
    QFile file(resourcePath(type, id, suffix));
    // An absent resource and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QIcon ResourcePack::icon() const {
    // Decoded now: a QIcon made from the path would read it lazily, after the
    // pack may have been unloaded.
    const QImage image(currentRoot() + QStringLiteral("/ICON/%1.png").arg(kIconId));
    // Only a PNG at ICON/kIconId is tried, and a missing or undecodable image gives a null icon.
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

namespace {
// Register and unregister share this process-wide flag, so the copy is mapped at most once at a
// time.
bool &builtinRegistered() {
    static bool registered = false;
    return registered;
}
} // namespace

bool registerBuiltinPack(const unsigned char *rccData) {
    bool &registered = builtinRegistered();
    if (!registered) {
        // A failed registration leaves the flag false, so a later call tries again.
        registered = QResource::registerResource(rccData, QString::fromLatin1(kBuiltinRoot));
    }
    return registered;
}

void unregisterBuiltinPack(const unsigned char *rccData) {
    // Qt keeps what a registration allocates until it is unregistered; the
    // program gives it back at its end, so a leak check sees a clean exit.
    bool &registered = builtinRegistered();
    if (registered) {
        QResource::unregisterResource(rccData, QString::fromLatin1(kBuiltinRoot));
        registered = false;
    }
}

} // namespace orvane::shell
