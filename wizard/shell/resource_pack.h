// The resource pack of the current language: the numbered string table with
// its readers, the images by id and type, and the application icon.
//
// A pack is a Qt binary resource file (zrres/<langid>/<Model>.rcc); the
// executable carries its own English copy that stands in whenever no pack file
// is loaded or a pack file is not a valid resource file. The format is in
// docs/resource-pack.md.
//
// Use from the user-interface thread only. The readers never throw; text()
// ends the process when a string is missing, everything else falls back to
// the caller's default.
#ifndef ORVANE_SHELL_RESOURCE_PACK_H
#define ORVANE_SHELL_RESOURCE_PACK_H

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QRect>
#include <QString>

#include <optional>

namespace orvane::shell {

// Resource type names inside a pack.
inline constexpr char kTypePng[] = "QVPNG";
inline constexpr char kTypeGif[] = "QVGIF";
inline constexpr int kIconId = 10331;

// Where the executable's own copy is mapped (see registerBuiltinPack).
inline constexpr char kBuiltinRoot[] = "/orvane/builtin";

// A font as the pages describe it: pixel height, weight (400 normal, 700
// bold), italic, face name exactly as the string table gives it.
struct LogicalFont {
    int pixelHeight = 0;
    int weight = 400;
    bool italic = false;
    QString faceName;
};

class ResourcePack {
public:
    // builtinRoot: resource root of the fallback copy, e.g. ":/orvane/builtin"
    // (tests map a pack of their own). A root without strings.txt gives an
    // empty fallback table.
    explicit ResourcePack(QString builtinRoot = QStringLiteral(":") + QLatin1String(kBuiltinRoot));
    ~ResourcePack();
    ResourcePack(const ResourcePack &) = delete;
    ResourcePack &operator=(const ResourcePack &) = delete;

    // Unloads the current pack file, then loads rccPath. True when it was
    // loaded; false when it is not a valid pack, and then the built-in copy
    // is current.
    bool loadFile(const QString &rccPath);
    // Drops the pack file; the built-in copy becomes current.
    void unload();
    bool isPackLoaded() const { return !packFile_.isEmpty(); }

    // The current table entry; nullopt when the id has no (non-empty) text.
    std::optional<QString> find(int id) const;

    // The text; a missing one is fatal: "Load String (<id>) Failed!".
    QString text(int id) const;
    // The text followed by as many blanks as it has characters (wider
    // clickable labels for radio buttons and tick boxes).
    QString paddedText(int id) const;
    QString textOr(int id, const QString &defaultText) const;
    // "TRUE" in any case is true, anything else false; missing gives defaultValue.
    bool boolean(int id, bool defaultValue) const;
    // The leading decimal number; missing or no digits give 0.
    int integer(int id) const;
    // "x,y,width,height"; taken only when all four are in 1..10000, else
    // defaultRect unchanged. The result is QRect(x, y, width, height).
    QRect rect(int id, const QRect &defaultRect) const;
    // As rect() with dx, dy added to x and y; the default gets no offset.
    QRect rectOffset(int id, int dx, int dy, const QRect &defaultRect) const;
    // "r,g,b"; missing or malformed gives black. Channels are clamped to 0..255.
    QColor colour(int id) const;
    // Points to pixels at 96 dpi; 0 or less, above 100 or missing give 8.
    int fontSize(int id) const;
    // The font named by a face-name string id, with the size and weight the
    // font table assigns to it.
    LogicalFont fontDescription(int faceId) const;
    // The same as a QFont (never italic, like the created fonts of the
    // pages); a missing face-name string gives the default dialog face.
    QFont font(int faceId) const;

    // Raw bytes of resource <type>/<id> (e.g. "QVGIF", 10334) of the current
    // pack; empty when absent.
    QByteArray resourceData(const char *type, int id) const;
    // The same for a variant of the resource: suffix "@2x" reads <type>/<id>@2x,
    // the copy drawn at twice the pixel density.
    QByteArray resourceData(const char *type, int id, QStringView suffix) const;
    // Path of the resource for Qt readers, e.g. ":/orvane/pack3/QVPNG/372.png".
    QString resourcePath(const char *type, int id, QStringView suffix = {}) const;
    // The application icon; null when the pack has none.
    QIcon icon() const;

private:
    QString currentRoot() const;
    void loadTable();

    QString builtinRoot_;
    QString packFile_;
    QString packRoot_;
    int serial_ = 0;
    QHash<int, QString> table_;
};

// Registers the fallback copy embedded in the executable at kBuiltinRoot.
// Safe to call more than once; false when the bytes are not a resource file.
bool registerBuiltinPack(const unsigned char *rccData);
// Gives the registration back (at the program's end, after every pack reader).
void unregisterBuiltinPack(const unsigned char *rccData);

} // namespace orvane::shell

#endif
