// The window's own pictures: header, step indicator, button bar, page background,
// buttons in their four states, the message box, its icons, the line marks and
// icons of the progress pages, the application icon.
#include "kit.h"
#include "picture.h"
#include "text_ids.h"

#include <QPainterPath>

namespace skin {

namespace {

// The sizes tile the window: 200 + 600 = 800 across for the step column and the page, and 72 + 424
// + 64 = 560 down for the header, the page and the button bar.
constexpr QSize kHeaderSize(800, 72);
constexpr QSize kStepSize(200, 424);
constexpr QSize kBarSize(800, 64);
constexpr QSize kPageSize(600, 424);
constexpr QSize kButtonSize(112, 36);
constexpr QSize kMessageBoxSize(420, 220);
constexpr int kIconSize = 48;
constexpr int kMarkSize = 20;
constexpr int kLineIconSize = 28;
constexpr int kAppIconSize = 256;

// Pictures are transparent unless a fill is given.
QImage canvas(QSize size, const QColor &fill = Qt::transparent) {
    return makeCanvas(size, fill);
}

// Antialiasing is for curves and text; buttonBar skips it so its one-pixel line stays sharp.
void begin(QPainter &p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The router glyph of the logo and the application icon.
void drawLogo(QPainter &p, const QRectF &r, const QColor &bg, const QColor &fg) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    const qreal radius = r.width() * 0.22;
    p.drawRoundedRect(r, radius, radius);
    const qreal s = r.width();
    const QRectF body(r.left() + s * 0.2, r.top() + s * 0.52, s * 0.6, s * 0.24);
    p.setPen(QPen(fg, std::max(1.5, s * 0.055), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, s * 0.05, s * 0.05);
    p.setBrush(fg);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(body.left() + body.width() * (0.25 + i * 0.15), body.center().y()),
                      s * 0.03, s * 0.03);
    p.setPen(QPen(fg, std::max(1.5, s * 0.055), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF o(r.center().x(), body.top() - s * 0.05);
    for (int k = 1; k <= 2; ++k) {
        const qreal rr = s * 0.13 * k;
        p.drawArc(QRectF(o.x() - rr, o.y() - rr, rr * 2, rr * 2), 50 * 16, 80 * 16);
    }
    p.restore();
}

// A title that does not fit is reported through ctx.problem, yet the picture is still returned.
QImage header(const Context &ctx) {
    QImage img = canvas(kHeaderSize, colour::accentTint);
    QPainter p(&img);
    begin(p);
    drawLogo(p, QRectF(24, 16, 40, 40), colour::accent, colour::white);
    const QString title = ctx.text(text::kWindowTitle);
    if (!drawText(p, QRectF(80, 12, 696, 48), title,
                  {22, true, colour::accent, Qt::AlignLeft | Qt::AlignVCenter}))
        ctx.problem(QStringLiteral("window title does not fit the header"));
    p.setPen(QPen(colour::accentSoft, 1));
    // The line at height − 0.5 fills exactly the last pixel row.
    p.drawLine(QPointF(0, kHeaderSize.height() - 0.5),
               QPointF(kHeaderSize.width(), kHeaderSize.height() - 0.5));
    return img;
}

// current, 0 to 3, is the step being shown; steps before it get a tick, and it gets a white
// highlight and a filled circle. Circle centres fall at y = 44, 128, 212 and 296.
QImage steps(const Context &ctx, int current) {
    QImage img = canvas(kStepSize, colour::accentTint);
    QPainter p(&img);
    begin(p);
    p.setPen(QPen(colour::accentSoft, 1));
    p.drawLine(QPointF(kStepSize.width() - 0.5, 0),
               QPointF(kStepSize.width() - 0.5, kStepSize.height()));
    const qreal x = 36;
    const qreal top = 44;
    const qreal gap = 84;
    const qreal r = 13;
    // The rail joins the steps; the part already walked is in the accent colour.
    for (int i = 0; i < 3; ++i) {
        const QColor c = i < current ? colour::accent : colour::line;
        p.setPen(QPen(c, 2));
        p.drawLine(QPointF(x, top + gap * i + r + 3), QPointF(x, top + gap * (i + 1) - r - 3));
    }
    for (int i = 0; i < 4; ++i) {
        const QPointF c(x, top + gap * i);
        const bool done = i < current;
        const bool now = i == current;
        if (now) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour::white);
            p.drawRoundedRect(QRectF(12, c.y() - 24, kStepSize.width() - 24, 48), 8, 8);
        }
        p.setPen(QPen(done || now ? colour::accent : colour::pending, 2));
        p.setBrush(now ? colour::accent : colour::white);
        p.drawEllipse(c, r, r);
        if (done) {
            p.setPen(strokePen(colour::accent, 2.2));
            QPainterPath tick;
            tick.moveTo(c.x() - 5.5, c.y() + 0.5);
            tick.lineTo(c.x() - 1.5, c.y() + 4.5);
            tick.lineTo(c.x() + 5.5, c.y() - 4);
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        } else {
            p.setPen(now ? colour::white : colour::muted);
            p.setFont(skinFont(13, true));
            p.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter,
                       QString::number(i + 1));
        }
        const QColor tc = now ? colour::accent : (done ? colour::ink : colour::muted);
        // The label box starts at x = 61 and is 123 px wide; it reads text::kStep[0] to [3].
        const QRectF box(x + r + 12, c.y() - 22, kStepSize.width() - (x + r + 12) - 16, 44);
        if (!drawText(p, box, ctx.text(text::kStep[i]),
                      {13, now, tc, Qt::AlignLeft | Qt::AlignVCenter}))
            ctx.problem(QStringLiteral("step %1 label does not fit").arg(i + 1));
    }
    return img;
}

QImage buttonBar(const Context &) {
    QImage img = canvas(kBarSize, colour::white);
    QPainter p(&img);
    p.setPen(QPen(colour::line, 1));
    p.drawLine(QPointF(0, 0.5), QPointF(kBarSize.width(), 0.5));
    return img;
}

// A plain fill; contactSheet recognises it by size and halves it.
QImage pageBackground(const Context &) {
    return canvas(kPageSize, colour::page);
}

enum class State { Disabled, Normal, Hover, Pressed };

// A labelId of 0 gives an unlabelled button. The body is inset by half a pixel so its edges land
// on whole pixels.
QImage button(const Context &ctx, int labelId, State state) {
    QImage img = canvas(kButtonSize);
    QPainter p(&img);
    begin(p);
    QColor fill = colour::accent;
    QColor fg = colour::white;
    switch (state) {
    case State::Disabled:
        fill = colour::disabledFill;
        fg = colour::disabledText;
        break;
    case State::Normal:
        break;
    case State::Hover:
        fill = colour::accentHover;
        break;
    case State::Pressed:
        fill = colour::accentPressed;
        break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, kButtonSize.width() - 1, kButtonSize.height() - 1), 6, 6);
    if (labelId != 0) {
        // The pressed state moves the label down 1 px.
        const qreal dy = state == State::Pressed ? 1 : 0;
        const QRectF box(8, 2 + dy, kButtonSize.width() - 16, kButtonSize.height() - 4);
        if (!drawText(p, box, ctx.text(labelId), {14, true, fg, Qt::AlignCenter}))
            ctx.problem(QStringLiteral("button label %1 does not fit").arg(labelId));
    }
    return img;
}

QImage messageBox(const Context &) {
    // A thin accent edge on top, white body, and a tinted foot behind the buttons,
    // which the box puts at 1.33 button heights above its bottom.
    QImage img = canvas(kMessageBoxSize, colour::white);
    QPainter p(&img);
    begin(p);
    // 220 − 1.33 × 36 − 12 puts the foot top at about 160.1, leaving a foot about 60 px tall.
    const qreal footTop = kMessageBoxSize.height() - 1.33 * kButtonSize.height() - 12;
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accentTint);
    p.drawRect(QRectF(0, footTop, kMessageBoxSize.width(), kMessageBoxSize.height() - footTop));
    p.setPen(QPen(colour::accentSoft, 1));
    p.drawLine(QPointF(0, footTop + 0.5), QPointF(kMessageBoxSize.width(), footTop + 0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accent);
    p.drawRect(QRectF(0, 0, kMessageBoxSize.width(), 4));
    // The outline is drawn last so it runs over the foot and the accent edge alike.
    p.setPen(QPen(colour::line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, kMessageBoxSize.width() - 1, kMessageBoxSize.height() - 1));
    return img;
}

// The radius leaves 1.5 px of room for the stroke; at 48 px the badge is centred at 24 with radius
// 22.5.
QImage badgeImage(int size, Badge kind) {
    QImage img = canvas(QSize(size, size));
    QPainter p(&img);
    begin(p);
    drawBadge(p, QPointF(size / 2.0, size / 2.0), size / 2.0 - 1.5, kind);
    return img;
}

// router picks the router glyph (a body with two arcs and three dots) over the screen-on-a-stand
// glyph; active picks the accent colour and a tinted fill.
QImage lineIcon(bool router, bool active) {
    QImage img = canvas(QSize(kLineIconSize, kLineIconSize));
    QPainter p(&img);
    begin(p);
    const QColor c = active ? colour::accent : colour::pending;
    p.setPen(strokePen(c, 2));
    p.setBrush(active ? colour::accentTint : colour::white);
    if (router) {
        p.drawRoundedRect(QRectF(3, 15, 22, 9), 3, 3);
        p.setPen(strokePen(c, 1.8));
        p.setBrush(Qt::NoBrush);
        for (int k = 1; k <= 2; ++k) {
            const qreal rr = 4.5 * k;
            p.drawArc(QRectF(14 - rr, 12 - rr, rr * 2, rr * 2), 45 * 16, 90 * 16);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(8 + i * 4, 19.5), 1.3, 1.3);
    } else {
        p.drawRoundedRect(QRectF(3, 4, 22, 15), 2, 2);
        p.drawLine(QPointF(14, 19), QPointF(14, 23));
        p.drawLine(QPointF(8, 24), QPointF(20, 24));
    }
    return img;
}

QImage appIcon(const Context &) {
    return appIconImage(kAppIconSize);
}

// Adds four pictures in the order disabled, normal, hover, pressed. Each lambda keeps its own
// copies of labelId and state, so it can run after addButton returns; state goes through an
// init-capture because a structured binding cannot be captured directly before C++20.
void addButton(std::vector<Picture> &out, int labelId, int disabled, int normal, int hover,
               int pressed) {
    const std::pair<int, State> ids[] = {{disabled, State::Disabled},
                                         {normal, State::Normal},
                                         {hover, State::Hover},
                                         {pressed, State::Pressed}};
    for (const auto &[id, state] : ids) {
        out.push_back({id,
                       Kind::Png,
                       QStringLiteral("Buttons"),
                       [labelId, s = state](const Context &c) { return button(c, labelId, s); },
                       {}});
    }
}

} // namespace

// Sets the render hints itself, so a caller may pass any painter. At 256 px the margin is 8 px and
// the logo 240 px.
void drawAppIcon(QPainter &p, qreal size) {
    begin(p);
    // The margin the pack's 256 px icon has always had, in proportion at every size.
    const qreal margin = size / 32;
    drawLogo(p, QRectF(margin, margin, size - 2 * margin, size - 2 * margin), colour::accent,
             colour::white);
}

QImage appIconImage(int size) {
    QImage img = canvas(QSize(size, size));
    QPainter p(&img);
    drawAppIcon(p, size);
    return img;
}

// Appends every frame picture under its resource id; all are PNG except the application icon. The
// step indicator gets four pictures, 236 to 239, one for each current step.
void addFramePictures(std::vector<Picture> &out) {
    const QString frame = QStringLiteral("Frame");
    out.push_back({323, Kind::Png, frame, header, {}});
    for (int i = 0; i < 4; ++i)
        out.push_back(
            {236 + i, Kind::Png, frame, [i](const Context &c) { return steps(c, i); }, {}});
    out.push_back({373, Kind::Png, frame, buttonBar, {}});
    out.push_back({372, Kind::Png, frame, pageBackground, {}});
    out.push_back({305, Kind::Png, frame, messageBox, {}});

    // Ids in the order disabled, normal, mouse-over, pressed.
    addButton(out, text::kStart, 417, 419, 418, 420);
    addButton(out, text::kBack, 368, 370, 369, 390);
    addButton(out, text::kNext, 248, 250, 249, 311);
    addButton(out, text::kFinish, 383, 385, 384, 386);
    addButton(out, text::kExit, 379, 381, 380, 382);
    addButton(out, text::kOk, 356, 416, 415, 423);
    addButton(out, text::kYes, 391, 393, 392, 394);
    addButton(out, text::kNo, 312, 314, 313, 355);
    addButton(out, text::kCloneMac, 240, 242, 241, 243);
    addButton(out, text::kFactoryMac, 244, 246, 245, 247);
    // A spare set without a label, for a button the pages may add later.
    addButton(out, 0, 375, 377, 376, 378);

    // Message-box icons are 48 px; the marks for progress lines are 20 px.
    const QString icons = QStringLiteral("Icons and marks");
    out.push_back({231,
                   Kind::Png,
                   icons,
                   [](const Context &) { return badgeImage(kIconSize, Badge::Warning); },
                   {}});
    out.push_back({387,
                   Kind::Png,
                   icons,
                   [](const Context &) { return badgeImage(kIconSize, Badge::Info); },
                   {}});
    out.push_back({388,
                   Kind::Png,
                   icons,
                   [](const Context &) { return badgeImage(kIconSize, Badge::Stop); },
                   {}});
    out.push_back({422,
                   Kind::Png,
                   icons,
                   [](const Context &) { return badgeImage(kMarkSize, Badge::Pending); },
                   {}});
    out.push_back({306,
                   Kind::Png,
                   icons,
                   [](const Context &) { return badgeImage(kMarkSize, Badge::Success); },
                   {}});
    out.push_back({303,
                   Kind::Png,
                   icons,
                   [](const Context &) { return badgeImage(kMarkSize, Badge::Failure); },
                   {}});
    // 478 and 479 are the screen glyph idle and active; for the router glyph, active is 480 and
    // idle 481.
    out.push_back(
        {478, Kind::Png, icons, [](const Context &) { return lineIcon(false, false); }, {}});
    out.push_back(
        {479, Kind::Png, icons, [](const Context &) { return lineIcon(false, true); }, {}});
    out.push_back(
        {481, Kind::Png, icons, [](const Context &) { return lineIcon(true, false); }, {}});
    out.push_back(
        {480, Kind::Png, icons, [](const Context &) { return lineIcon(true, true); }, {}});
    out.push_back({10331, Kind::Icon, icons, appIcon, {}});
}

} // namespace skin
