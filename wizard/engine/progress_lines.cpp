/*
 * Composes a progress page into one off-screen pixmap. The pictures come from the shell's pack,
 * and they are placed around the geometry and font of the two line labels.
 */
#include "progress_lines.h"

#include "shell.h"
#include "wizard_page.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace orvane::engine {

QPixmap paintProgressPage(shell::Shell &shell, const QSize &size,
                          const std::array<QLabel *, 2> &lines, const ProgressPictures &pictures) {
    // As dense as the screen, or the pictures' 2x copies would be drawn at 1x.
    const qreal ratio = lines[0]->devicePixelRatioF();
    QPixmap offscreen(size * ratio);
    offscreen.setDevicePixelRatio(ratio);
    QPainter painter(&offscreen);
    const QRect page(QPoint(0, 0), size);
    painter.drawImage(page, shell.image(kPageBackgroundImage));
    painter.drawImage(page, shell.image(pictures.status));
    for (size_t i = 0; i < lines.size(); ++i) {
        const QImage icon = shell.image(pictures.icons[i]);
        const QImage mark = shell.image(pictures.marks[i]);
        const QRect text = lines[i]->geometry();
        // This is the centre of the text's first line, not of the whole label: a label with top
        // 100 and font height 30 gives 115.
        const double centreY = text.top() + QFontMetrics(lines[i]->font()).height() / 2.0;
        const QSizeF iconSize = icon.deviceIndependentSize();
        const QSizeF markSize = mark.deviceIndependentSize();
        // deviceIndependentSize divides by the image's own ratio, so a 2x picture 40 px wide
        // counts as 20, and the icon starts 28 px left of the text.
        const double iconLeft = text.left() - 1.4 * iconSize.width();
        painter.drawImage(QPointF(iconLeft, centreY - iconSize.height() / 2.0), icon);
        const double markLeft = iconLeft - 1.4 * markSize.width();
        painter.drawImage(QPointF(markLeft, centreY - markSize.height() / 2.0), mark);
    }
    return offscreen;
}

} // namespace orvane::engine
