#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace skin {

struct SheetEntry {
    int id = 0;
    QString group;
    QImage image; // the picture at 1x
    QString note; // e.g. "24 frames"
};

// Every picture with its id, grouped, on one sheet: small pictures at 1x, page
// pictures halved over the page background so their layout can be judged.
QImage contactSheet(const QString &title, const std::vector<SheetEntry> &entries);

} // namespace skin
