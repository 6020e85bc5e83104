#include "preview.h"

#include "kit.h"

#include <QPainter>

namespace skin {

namespace {

struct PageInfo {
    int picture;
    int step;    // 0..3
    int buttons; // 0 first page, 1 middle, 2 last page
    std::vector<int> controls;
    bool progressLines = false;
    int lineRect1 = 0, lineRect2 = 0, animationRect = 0;
};

const std::vector<PageInfo> &pages() {
    static const std::vector<PageInfo> table = {
        {395, 0, 0, {10075}},
        {10242, 0, 0, {}},
        {396, 1, 1, {}},
        {397, 1, 1, {}},
        {399, 1, 1, {}},
        {456, 1, 1, {}},
        {461, 1, 1, {}},
        {473, 1, 1, {}},
        {398, 1, 1, {}, true, 10077, 10079, 10080},
        {467, 1, 1, {}, true, 10077, 10079, 0},
        {466, 1, 1, {}, true, 10077, 10079, 0},
        {475, 2, 1, {10073, 10074, 10070}},
        {474, 2, 1, {10073, 10074, 10070}},
        {476, 2, 1, {10073, 10074, 10070}},
        {462, 2, 1, {10081, 10082, 10062, 10063, 10064, 10065}},
        {463, 2, 1, {10084, 10085, 10078, 10086, 10087, 10090, 10091, 10092, 10093, 10053, 10088}},
        {460, 2, 1, {10048, 10050, 10051}},
        {10244,
         2,
         1,
         {10356, 10357, 10358, 10359, 10360, 10361, 10371, 10372, 10373, 10374, 10375, 10376}},
        {10250,
         2,
         1,
         {10400, 10401, 10402, 10403, 10404, 10405, 10406, 10407, 10408, 10409, 10410}},
        {10253,
         2,
         1,
         {10362, 10363, 10364, 10365, 10366, 10367, 10368, 10369, 10370, 10412, 10413}},
        {10256,
         2,
         1,
         {10420, 10421, 10425, 10426, 10427, 10428, 10429, 10430, 10431, 10432, 10433}},
        {483, 2, 1, {10055}},
        {455, 2, 1, {10031, 10032, 10033, 10056, 10057, 10058, 10060}},
        {454, 2, 1, {10031, 10032, 10033, 10056, 10057, 10058, 10060}},
        {453, 2, 1, {10031, 10032, 10033, 10056, 10057, 10058, 10060}},
        {457, 3, 1, {10314, 10083, 10034, 10035, 10036, 10037, 10038, 10039, 10040}},
        {458, 3, 1, {}, true, 10089, 10333, 10076},
        {452, 3, 1, {}, true, 10089, 10333, 0},
        {470, 3, 1, {}, true, 10089, 10333, 0},
        {482, 3, 1, {}},
        {464, 3, 2, {10041}},
    };
    return table;
}

const QPoint kPageOrigin(200, 72);

void drawButton(QPainter &p, const std::map<int, QImage> &pics, int id, const QRect &r) {
    const auto it = pics.find(id);
    if (it == pics.end())
        return;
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
    const qreal iconLeft = line.left() - 1.4 * ic.width();
    const qreal markLeft = iconLeft - 1.4 * mk.width();
    p.drawImage(QPointF(iconLeft, cy - ic.height() / 2.0), ic);
    p.drawImage(QPointF(markLeft, cy - mk.height() / 2.0), mk);
}

} // namespace

std::vector<int> previewedPictures() {
    std::vector<int> ids;
    for (const PageInfo &pi : pages())
        ids.push_back(pi.picture);
    return ids;
}

QImage windowPreview(const Context &ctx, const std::map<int, QImage> &pics, int pagePicture) {
    const PageInfo *info = nullptr;
    for (const PageInfo &pi : pages())
        if (pi.picture == pagePicture)
            info = &pi;
    if (!info)
        return QImage();
    const QImage &headerImg = pics.at(323);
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
    const int bw = probe.width() + 2;
    const int bh = probe.height() + 2;
    const int g = ctx.text(10332).toInt();
    const int x0 = barImg.width() - 3 * bw - 5 * g;
    const int y = headerImg.height() + stepImg.height() + barImg.height() / 2 - bh / 2;
    const QRect back = ctx.rect(10042, QRect(x0, y, bw, bh));
    const QRect next = ctx.rect(10043, QRect(x0 + bw + g, y, bw, bh));
    const QRect finish = ctx.rect(10044, QRect(x0 + 2 * (bw + g), y, bw, bh));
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

    p.translate(kPageOrigin);
    QPen outline(QColor(232, 62, 140), 1, Qt::DashLine);
    for (int id : info->controls) {
        const QRect r = ctx.rect(id, QRect());
        if (r.isNull())
            continue;
        p.setPen(outline);
        p.setBrush(QColor(232, 62, 140, 24));
        p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setFont(skinFont(9, false));
        p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::number(id));
    }
    if (info->progressLines) {
        const QRect l1 = ctx.rect(info->lineRect1, QRect(110, 150, 200, 20));
        const QRect l2 = ctx.rect(info->lineRect2, QRect(110, 190, 200, 20));
        const int firstText = info->lineRect1 == 10077 ? 10265 : 10336;
        const int secondText = info->lineRect1 == 10077 ? 10339 : 10340;
        p.setFont(skinFont(13, true));
        p.setPen(colour::ink);
        p.drawText(l1, Qt::AlignLeft | Qt::AlignVCenter, ctx.text(firstText));
        p.drawText(l2, Qt::AlignLeft | Qt::AlignVCenter, ctx.text(secondText));
        drawProgressLine(p, pics, l1, 479, 306);
        drawProgressLine(p, pics, l2, 480, 422);
        if (info->animationRect) {
            const QRect a = ctx.rect(info->animationRect, QRect(150, 240, 48, 48));
            p.setPen(outline);
            p.setBrush(Qt::NoBrush);
            p.drawRect(a);
        }
    }
    return img;
}

} // namespace skin
