/*
 * Lays out labelled pictures on one sheet of fixed width and paints it. contactSheet works in two
 * passes: the first flows cells left to right, wraps a row when the next cell would cross the
 * right margin, and opens a new heading whenever the group changes, recording each picture's
 * rectangle and each heading's top; the height it ends on sizes the image. The second pass paints
 * the title, the headings, then each picture with its outline and label. shownSize picks each
 * picture's displayed size and labelWidth widens a cell so its label fits. Entries should arrive
 * sorted by group, since a group that reappears later gets a second heading.
 */
#include "contact_sheet.h"

#include "kit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace skin {

namespace {

constexpr int kSheetWidth = 1640;
constexpr int kMargin = 24;
constexpr int kGap = 16;
constexpr int kLabelHeight = 20;
constexpr int kGroupHeading = 34;
constexpr int kMaxCell = 400; // pictures wider than this are shown at half size

// The size rule comes first, so a 512x512 picture is halved to 256x256 rather than shrunk to 128;
// a 600x424 page picture shows at 300x212, and a 256x256 square at 128x128.
QSize shownSize(const QImage &img) {
    if (img.width() > kMaxCell || img.height() > 300)
        return img.size() / 2;
    if (img.width() > 128 && img.height() > 128 && img.width() == img.height())
        return QSize(128, 128); // the application icon
    return img.size();
}

QString label(const SheetEntry &e) {
    QString text = QStringLiteral("%1  %2x%3").arg(e.id).arg(e.image.width()).arg(e.image.height());
    if (!e.note.isEmpty())
        text += QStringLiteral("  ") + e.note;
    return text;
}

// Measured in the same 12-point font the labels are painted with, rounded up, plus 4 px of slack.
int labelWidth(const SheetEntry &e) {
    return qCeil(QFontMetricsF(skinFont(12, false)).horizontalAdvance(label(e))) + 4;
}

} // namespace

QImage contactSheet(const QString &title, const std::vector<SheetEntry> &entries) {
    // First pass lays out, second pass draws into an image of the right height.
    struct Placed {
        const SheetEntry *entry;
        QRect rect;
    };
    std::vector<Placed> placed;
    std::vector<std::pair<QString, int>> headings;
    // The 40 px leave room for the title, which is painted 30 px tall at the top margin.
    int y = kMargin + 40;
    int x = kMargin;
    int rowHeight = 0;
    QString group;
    for (const SheetEntry &e : entries) {
        // group starts empty, so the first entry with a non-empty group opens the first heading.
        if (e.group != group) {
            group = e.group;
            // A positive rowHeight means the previous group left a row open, which is closed
            // before the heading.
            if (rowHeight > 0)
                y += rowHeight + kGap;
            x = kMargin;
            rowHeight = 0;
            headings.emplace_back(group, y);
            y += kGroupHeading;
        }
        const QSize s = shownSize(e.image);
        const int cellW = std::max(s.width(), labelWidth(e));
        if (x + cellW > kSheetWidth - kMargin) {
            x = kMargin;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        placed.push_back({&e, QRect(QPoint(x, y), s)});
        x += cellW + kGap;
        // A row is as tall as its tallest picture plus the label band beneath it.
        rowHeight = std::max(rowHeight, s.height() + kLabelHeight);
    }
    // With no entries the sheet is 88 px tall: margin, title room and bottom margin.
    y += rowHeight + kMargin;

    QImage sheet(kSheetWidth, y, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(241, 243, 245));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(skinFont(20, true));
    p.setPen(colour::ink);
    p.drawText(QRect(kMargin, kMargin, kSheetWidth - 2 * kMargin, 30),
               Qt::AlignLeft | Qt::AlignVCenter, title);
    for (const auto &[name, top] : headings) {
        p.setFont(skinFont(15, true));
        p.setPen(colour::accent);
        p.drawText(QRect(kMargin, top, kSheetWidth, kGroupHeading - 8),
                   Qt::AlignLeft | Qt::AlignBottom, name);
    }
    for (const Placed &pl : placed) {
        // Transparent pictures are shown on the page colour, as the wizard shows them.
        p.fillRect(pl.rect, colour::page);
        p.drawImage(pl.rect, pl.entry->image);
        p.setPen(QPen(QColor(206, 212, 218), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(pl.rect).adjusted(-0.5, -0.5, 0.5, 0.5));
        // Builds the same text label() gave labelWidth, so the painted label fits the width the
        // first pass measured.
        QString label = QString::number(pl.entry->id);
        label +=
            QStringLiteral("  %1x%2").arg(pl.entry->image.width()).arg(pl.entry->image.height());
        if (!pl.entry->note.isEmpty())
            label += QStringLiteral("  ") + pl.entry->note;
        p.setFont(skinFont(12, false));
        p.setPen(colour::ink);
        // The label band starts 2 px below the picture and is at least 200 px wide, even under a
        // narrow picture.
        p.drawText(QRect(pl.rect.left(), pl.rect.bottom() + 2, std::max(pl.rect.width(), 200),
                         kLabelHeight - 2),
                   Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    return sheet;
}

} // namespace skin
