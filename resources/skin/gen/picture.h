#pragma once

#include "string_table.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace skin {

// What a picture may use while it is drawn: the language's strings and a place
// to report texts that are missing or do not fit, so the build can fail loudly
// instead of shipping a cut-off label.
class Context {
public:
    Context(const StringTable &strings, QStringList *problems)
        : strings_(strings), problems_(problems) {}

    QString text(int id) const;
    QRect rect(int id, const QRect &fallback) const { return strings_.rect(id, fallback); }
    void problem(const QString &what) const;
    // The product switch EthernetWan (10003) is off: the pictures show a DSL router.
    // Read as the wizard reads it, so a missing or empty switch means an Ethernet WAN port.
    bool dslProduct() const;

    int currentPicture = 0;

private:
    const StringTable &strings_;
    QStringList *problems_;
};

enum class Kind { Png, Gif, Icon };

struct Picture {
    int id = 0;
    Kind kind = Kind::Png;
    QString group; // for the contact sheet
    std::function<QImage(const Context &)> draw;
    // Only for Kind::Gif: the encoded file and its frames for the contact sheet.
    std::function<QByteArray(const Context &, std::vector<QImage> *frames)> gif;
};

// Every picture of a language pack, in contact-sheet order. Each draws the router of
// its table's product (RouterKind from Context::dslProduct).
std::vector<Picture> catalogue();

// Parts of the catalogue, defined beside their drawings.
void addFramePictures(std::vector<Picture> &out);
void addPagePictures(std::vector<Picture> &out);

QString folderFor(Kind kind);

// The application icon at any size: the pack's picture 10331 is the 256 px one,
// the desktop's icon theme takes the others and a scalable copy.
void drawAppIcon(QPainter &p, qreal size);
QImage appIconImage(int size);

} // namespace skin
