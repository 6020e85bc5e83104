/*
 * Builds preview images that combine already drawn pictures, taken by id from pics, into a message
 * box and into the wizard window around one page. windowPreview looks up the page's PageLayout and
 * stacks the header, step and button bar images. It places the page at kPageOrigin and the buttons
 * from gap string 10332 and optional rect overrides, then outlines each control rect with its id.
 * pics.at throws when an id is absent, so callers must supply every picture used here; only
 * drawButton skips a missing one. previewedPictures lists the page picture of every layout.
 */
#include "preview.h"

#include "kit.h"
#include "page_layout.h"

#include <QPainter>

namespace skin {

namespace {

const QPoint kPageOrigin(200, 72);

void drawButton(QPainter &p, const std::map<int, QImage> &pics, int id, const QRect &r) {
    const auto it = pics.find(id);
    if (it == pics.end())
        return;
    // The image is centred in r; one larger than r gets a negative offset and overhangs equally on
    // both sides.
    p.drawImage(r.topLeft() + QPoint((r.width() - it->second.width()) / 2,
                                     (r.height() - it->second.height()) / 2),
                it->second);
}

// Icon and mark to the left of a progress line, placed as the progress pages place them.
void drawProgressLine(QPainter &p, const std::map<int, QImage> &pics, const QRect &line, int icon,
                      int mark) {
    const QImage &ic = pics.at(icon);
    const QImage &mk = pics.at(mark);
    const qreal cy = line.center().y();
    // The icon sits 1.4 of its widths left of the line, and the mark 1.4 of its widths further
    // left. A 24 px icon and a 16 px mark start 33.6 and 56 px left of the line.
    const qreal iconLeft = line.left() - 1.4 * ic.width();
    const qreal markLeft = iconLeft - 1.4 * mk.width();
    p.drawImage(QPointF(iconLeft, cy - ic.height() / 2.0), ic);
    p.drawImage(QPointF(markLeft, cy - mk.height() / 2.0), mk);
}

} // namespace

QImage messageBoxPreview(const Context &ctx, const std::map<int, QImage> &pics) {
    // The frame image is copied because pics is const and the painter must draw onto its own
    // image.
    QImage img = pics.at(305).copy();
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QImage &icon = pics.at(231);
    const QRect iconRect = ctx.rect(10045, QRect(20, 28, 48, 48));
    p.drawImage(iconRect.topLeft(), icon);
    p.setPen(colour::ink);
    p.setFont(skinFont(14, true));
    p.drawText(ctx.rect(10296, QRect(84, 22, 316, 24)), Qt::AlignLeft | Qt::AlignVCenter,
               ctx.text(10000));
    p.setFont(skinFont(13, false));
    p.drawText(ctx.rect(10046, QRect(84, 52, 316, 100)),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ctx.text(10215));
    const QImage &yes = pics.at(393);
    // The gap comes from string 10332; a non-numeric value gives 0. With a gap of 10, picture 393
    // ends 5 px left of the centre and 314 starts 5 px right of it.
    const int g = ctx.text(10332).toInt();
    // The buttons' bottom edge sits a third of their height above the image's bottom.
    const int y = img.height() - qRound(1.33 * yes.height());
    p.drawImage(img.width() / 2 - yes.width() - g / 2, y, yes);
    p.drawImage(img.width() / 2 + g / 2, y, pics.at(314));
    return img;
}

std::vector<int> previewedPictures() {
    std::vector<int> ids;
    for (const PageLayout &l : pageLayouts())
        ids.push_back(l.picture);
    return ids;
}

QImage windowPreview(const Context &ctx, const std::map<int, QImage> &pics, int pagePicture) {
    const PageLayout *info = pageLayout(pagePicture);
    // A picture with no page layout gives a null image.
    if (!info)
        return QImage();
    const QImage &headerImg = pics.at(323);
    // The step strip's id is 236 plus the layout's step, so step 2 uses picture 238.
    const QImage &stepImg = pics.at(236 + info->step);
    const QImage &barImg = pics.at(373);
    const QImage &pageBg = pics.at(372);
    const int w = headerImg.width();
    const int h = headerImg.height() + stepImg.height() + barImg.height();
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawImage(0, 0, headerImg);
    p.drawImage(0, headerImg.height(), stepImg);
    p.drawImage(0, headerImg.height() + stepImg.height(), barImg);
    p.drawImage(kPageOrigin, pageBg);
    p.drawImage(kPageOrigin, pics.at(pagePicture));

    // Buttons as the frame lays them out.
    const QImage &probe = pics.at(370);
    // Each button cell is picture 370's size plus 2 px.
    const int bw = probe.width() + 2;
    const int bh = probe.height() + 2;
    const int g = ctx.text(10332).toInt();
    // Three cells and five gaps are measured back from the bar's right edge. With a bar of 800,
    // cells of 90 and a gap of 10, x0 = 480 and the last cell ends at 770, which leaves three gaps
    // at the right.
    const int x0 = barImg.width() - 3 * bw - 5 * g;
    const int y = headerImg.height() + stepImg.height() + barImg.height() / 2 - bh / 2;
    // The string table can override each cell; otherwise the computed slot is used.
    const QRect back = ctx.rect(10042, QRect(x0, y, bw, bh));
    const QRect next = ctx.rect(10043, QRect(x0 + bw + g, y, bw, bh));
    const QRect finish = ctx.rect(10044, QRect(x0 + 2 * (bw + g), y, bw, bh));
    // Buttons value 0 fills the middle and right slots, 1 fills all three, and any other value
    // fills only the right slot.
    if (info->buttons == 0) {
        drawButton(p, pics, 419, next);
        drawButton(p, pics, 381, finish);
    } else if (info->buttons == 1) {
        drawButton(p, pics, 370, back);
        drawButton(p, pics, 250, next);
        drawButton(p, pics, 381, finish);
    } else {
        drawButton(p, pics, 385, finish);
    }

    // Control, line and animation rects are relative to the page, so painting shifts to its
    // origin.
    p.translate(kPageOrigin);
    QPen outline(QColor(232, 62, 140), 1, Qt::DashLine);
    for (int id : info->controls) {
        const QRect r = ctx.rect(id, QRect());
        // A null rect, like the fallback passed here, is skipped instead of being outlined.
        if (r.isNull())
            continue;
        p.setPen(outline);
        p.setBrush(QColor(232, 62, 140, 24));
        // The half-pixel inset keeps the 1 px dashed line inside r and on whole pixels.
        p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setFont(skinFont(9, false));
        p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::number(id));
    }
    if (info->lineRect[0]) {
        // The lines as they read once the first step has succeeded.
        const QRect l1 = ctx.rect(info->lineRect[0], QRect());
        const QRect l2 = ctx.rect(info->lineRect[1], QRect());
        p.setFont(skinFont(14, true));
        p.setPen(colour::ink);
        p.drawText(l1, Qt::AlignLeft | Qt::AlignVCenter, ctx.text(info->lineTexts[0][1]));
        p.drawText(l2, Qt::AlignLeft | Qt::AlignVCenter, ctx.text(info->lineTexts[1][1]));
        drawProgressLine(p, pics, l1, 479, 306);
        drawProgressLine(p, pics, l2, 480, 422);
    }
    // The animation area gets only an outline; the spinner itself is not drawn in.
    if (info->animationRect) {
        const QRect a = ctx.rect(info->animationRect, QRect());
        p.setPen(outline);
        p.setBrush(Qt::NoBrush);
        p.drawRect(a);
    }
    return img;
}

} // namespace skin
