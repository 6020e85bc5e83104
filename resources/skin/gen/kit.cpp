/*
 * Paints the illustrations of a network-setup skin with QPainter: devices such as a PC, the front
 * and back of a router, a modem, a splitter and a phone, plus cables, plugs, arrows and status
 * symbols such as badges, padlocks and shields. Two settings live in function-local statics. The
 * canvas pixel ratio is set by CanvasScale and read by makeCanvas. The router kind is set by
 * RouterKindScope and read by drawRouterBack and drawRouterFront. Each scope restores the previous
 * value when destroyed, so scopes nest. Text goes through fitText, which shrinks the font until
 * the wrapped lines fit, and drawText paints the result. Devices that take cables return or expose
 * their anchor points for drawCable, and each drawing function wraps its work in save/restore.
 */
#include "kit.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QtMath>

namespace skin {

namespace {
// Shared by every canvas made after a CanvasScale sets it; 1.0 makes logical and physical pixels
// coincide.
qreal &canvasRatio() {
    static qreal ratio = 1.0;
    return ratio;
}
// Ethernet is the kind used until a RouterKindScope says otherwise.
RouterKind &currentRouterKind() {
    static RouterKind kind = RouterKind::Ethernet;
    return kind;
}
} // namespace

RouterKind routerKind() {
    return currentRouterKind();
}

// The current kind is captured before it is overwritten, so the destructor puts it back and nested
// scopes unwind in reverse order.
RouterKindScope::RouterKindScope(RouterKind kind) : previous_(currentRouterKind()) {
    currentRouterKind() = kind;
}

RouterKindScope::~RouterKindScope() {
    currentRouterKind() = previous_;
}

// Allocates logical × ratio physical pixels and tags the image with the ratio, so painters on it
// keep working in logical coordinates; for example, logical 200×100 at ratio 2 gives a 400×200
// image.
QImage makeCanvas(QSize logical, const QColor &fill) {
    const qreal ratio = canvasRatio();
    QImage img(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(fill);
    return img;
}

// Works like RouterKindScope: the old ratio is saved first and restored by the destructor.
CanvasScale::CanvasScale(qreal ratio) : previous_(canvasRatio()) {
    canvasRatio() = ratio;
}

CanvasScale::~CanvasScale() {
    canvasRatio() = previous_;
}

// Sizes are in pixels, not points, so text scales with the canvas and not with screen DPI.
QFont skinFont(int pixelSize, bool bold) {
    QFont f(kFontFamily);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

namespace {

// Greedy word wrap that may also break after a hyphen, as long German compounds
// ("LAN-Anschluss") need; returns false when a piece is wider than the box.
bool wrap(const QString &text, const QFontMetricsF &fm, qreal width, QStringList *lines) {
    // Cleared first so the list holds only this call's lines; on a false return it may hold lines
    // from earlier paragraphs, which callers discard.
    lines->clear();
    // Carriage returns are dropped so CRLF and LF text split alike. An empty paragraph still
    // yields one empty line, which keeps the blank line's vertical space.
    const QStringList paragraphs = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (const QString &para : paragraphs) {
        // Pieces of the paragraph; `glued` marks a piece that follows a hyphen.
        struct Piece {
            QString text;
            bool glued;
        };
        std::vector<Piece> pieces;
        // SkipEmptyParts collapses runs of spaces, so doubled spaces never produce empty pieces.
        for (const QString &word : para.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            qsizetype start = 0;
            for (qsizetype i = 0; i < word.size(); ++i) {
                // A hyphen splits only when it is neither the first nor the last character, and it
                // stays on the left piece. "LAN-Anschluss" becomes "LAN-" (not glued) and
                // "Anschluss" (glued). "a-b-c" becomes "a-", "b-" and "c", the last two glued.
                if (word[i] == QLatin1Char('-') && i > 0 && i + 1 < word.size()) {
                    pieces.push_back({word.mid(start, i + 1 - start), start != 0});
                    start = i + 1;
                }
            }
            // The remainder, or the whole word when there was no split; it is glued only if a
            // split happened.
            pieces.push_back({word.mid(start), start != 0});
        }
        QString current;
        for (const Piece &piece : pieces) {
            // A single piece that cannot fit on a line of its own makes this font size unusable,
            // so fitText moves on to a smaller one.
            if (fm.horizontalAdvance(piece.text) > width)
                return false;
            // There is no space at the start of a line or after a hyphen, so "LAN-" and
            // "Anschluss" rejoin as "LAN-Anschluss".
            const QString joiner =
                current.isEmpty() || piece.glued ? QString() : QStringLiteral(" ");
            const QString candidate = current + joiner + piece.text;
            // The joined string is measured as a whole rather than by adding the widths of its
            // parts.
            if (fm.horizontalAdvance(candidate) <= width) {
                current = candidate;
            } else {
                // Reached only when the line already holds something, because a lone piece was
                // shown to fit above, so no empty line is emitted here. The piece that moves down
                // drops its space or hyphen join.
                lines->append(current);
                current = piece.text;
            }
        }
        // Flushes the last line of each paragraph, including an empty one.
        lines->append(current);
    }
    return true;
}

} // namespace

FittedText fitText(const QString &text, const QSizeF &box, const TextStyle &style) {
    FittedText out;
    // If minPixelSize exceeds pixelSize, the loop runs once, at pixelSize.
    const int smallest = std::min(style.minPixelSize, style.pixelSize);
    // Steps down one pixel at a time from the preferred size, so the first success is the largest
    // size that fits.
    for (int px = style.pixelSize; px >= smallest; --px) {
        out.font = skinFont(px, style.bold);
        const QFontMetricsF fm(out.font);
        out.lineHeight = fm.lineSpacing();
        if (!wrap(text, fm, box.width(), &out.lines))
            continue;
        // The half-pixel slack absorbs rounding in fractional line spacing; for example, 3 lines
        // at 16.5 = 49.5 are accepted in a box 49 high.
        if (out.lines.size() * out.lineHeight <= box.height() + 0.5) {
            out.fits = true;
            return out;
        }
    }
    // Nothing fits: lay it out at the smallest size with words allowed to overflow,
    // so the caller can still draw it and report it.
    out.font = skinFont(smallest, style.bold);
    const QFontMetricsF fm(out.font);
    out.lineHeight = fm.lineSpacing();
    // With a width of 1e9, no piece is too wide and every candidate fits, so each paragraph stays
    // on one line and may run past the box.
    wrap(text, fm, 1e9, &out.lines);
    out.fits = false;
    return out;
}

// Always draws, even when the text does not fit, and returns whether it fitted.
bool drawText(QPainter &p, const QRectF &box, const QString &text, const TextStyle &style) {
    const FittedText t = fitText(text, box.size(), style);
    p.save();
    p.setFont(t.font);
    p.setPen(style.colour);
    // Vertical alignment uses the height of the whole block. With neither AlignVCenter nor
    // AlignBottom the text starts at the top. An oversized block centred this way starts above
    // box.top().
    const qreal total = t.lines.size() * t.lineHeight;
    qreal y = box.top();
    if (style.align & Qt::AlignVCenter)
        y = box.top() + (box.height() - total) / 2;
    else if (style.align & Qt::AlignBottom)
        y = box.bottom() - total;
    const Qt::Alignment h = style.align & Qt::AlignHorizontal_Mask;
    for (const QString &l : t.lines) {
        // Each line gets its own band one lineHeight tall and is centred vertically within it;
        // only the horizontal part of the style's alignment is passed on.
        p.drawText(QRectF(box.left(), y, box.width(), t.lineHeight), h | Qt::AlignVCenter, l);
        y += t.lineHeight;
    }
    p.restore();
    return t.fits;
}

// Only the painter's world transform is used; the length of its first column is the x-axis scale,
// including any rotation.
bool figuresReadable(const QPainter &p, int pixelSize) {
    const QTransform &t = p.worldTransform();
    // For example, a painter scaled by 0.5 turns pixelSize 12 into 6 on-screen pixels before the
    // comparison.
    const qreal scale = std::sqrt(t.m11() * t.m11() + t.m12() * t.m12());
    // The 0.01 slack keeps a size exactly at the limit from failing through floating-point error.
    return pixelSize * scale >= kMinTextPixels - 0.01;
}

// Round caps and joins keep short strokes and sharp corners soft at every width.
QPen strokePen(const QColor &c, qreal width) {
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A filled disc with no outline, meant to sit behind the other shapes.
void drawBackdrop(QPainter &p, QPointF centre, qreal radius) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accentTint);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

void drawPc(QPainter &p, const QRectF &r) {
    // Monitor on a stand; the tower stands to its right and carries the network port.
    p.save();
    const qreal w = r.width();
    const qreal h = r.height();
    // The monitor takes the left 68% and top 66% of r. The tower spans from 76% across to the
    // right edge and from 12% down to the bottom, which leaves an 8% gap between them.
    const QRectF monitor(r.left(), r.top(), w * 0.68, h * 0.66);
    const QRectF tower(r.left() + w * 0.76, r.top() + h * 0.12, w * 0.24, h * 0.88);
    p.setPen(strokePen());
    p.setBrush(colour::white);
    p.drawRoundedRect(monitor, 6, 6);
    p.setBrush(colour::accentTint);
    p.setPen(Qt::NoPen);
    // The screen is inset by a fixed 7 pixels, so it does not scale with r.
    p.drawRoundedRect(monitor.adjusted(7, 7, -7, -7), 3, 3);
    p.setPen(strokePen());
    const qreal cx = monitor.center().x();
    // The stand runs from the monitor down to 3 pixels above r's bottom; the foot spans ±16% of
    // the width, 1 pixel above the bottom.
    p.drawLine(QPointF(cx, monitor.bottom()), QPointF(cx, r.bottom() - 3));
    p.drawLine(QPointF(cx - w * 0.16, r.bottom() - 1), QPointF(cx + w * 0.16, r.bottom() - 1));
    p.setBrush(colour::white);
    p.drawRoundedRect(tower, 5, 5);
    // Two vent lines at fixed offsets of 14 and 22 pixels below the tower top, inset 6 pixels from
    // its sides.
    p.drawLine(QPointF(tower.left() + 6, tower.top() + 14),
               QPointF(tower.right() - 6, tower.top() + 14));
    p.drawLine(QPointF(tower.left() + 6, tower.top() + 22),
               QPointF(tower.right() - 6, tower.top() + 22));
    p.setBrush(colour::accent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(tower.center().x(), tower.bottom() - 14), 3, 3);
    p.restore();
}

// The tower ends at r.right(), so this point lies on the tower's right edge at 74% of r's height;
// it has to move with drawPc's proportions.
QPointF pcPort(const QRectF &r) {
    // The network socket sits low on the tower's side, where a cable can leave it.
    return QPointF(r.right(), r.top() + r.height() * 0.74);
}

namespace {

// The highlight is painted first so the socket is drawn over it; it extends 5 pixels beyond the
// socket on every side.
void drawPortShape(QPainter &p, const QRectF &r, bool highlighted, const QColor &fill) {
    p.save();
    if (highlighted) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour::accentSoft);
        p.drawRoundedRect(r.adjusted(-5, -5, 5, 5), 6, 6);
    }
    p.setPen(strokePen(colour::accent, 1.6));
    p.setBrush(fill);
    p.drawRoundedRect(r, 2, 2);
    // Latch notch at the bottom of the socket.
    p.setBrush(colour::white);
    // The notch is 40% of the socket's width, covers its bottom 30%, and is filled white over the
    // socket.
    const qreal nw = r.width() * 0.4;
    p.drawRect(
        QRectF(r.center().x() - nw / 2, r.bottom() - r.height() * 0.3, nw, r.height() * 0.3));
    p.restore();
}

} // namespace

// Returns the anchor points for cables: the power jack's centre and the bottom centres of the
// other ports.
RouterBack drawRouterBack(QPainter &p, const QRectF &r, Port highlight) {
    RouterBack out;
    p.save();
    // The body takes the lower 70% of r. The antennas above it reach 6 pixels into the body, and
    // because the body is drawn after them it hides their lower ends.
    const QRectF body(r.left(), r.top() + r.height() * 0.3, r.width(), r.height() * 0.7);
    // Antennas behind the body.
    p.setPen(strokePen());
    p.setBrush(colour::white);
    for (qreal fx : {0.1, 0.9}) {
        const qreal x = r.left() + r.width() * fx;
        p.drawRoundedRect(QRectF(x - 4, r.top(), 8, body.top() - r.top() + 6), 4, 4);
    }
    p.drawRoundedRect(body, 10, 10);
    // The port width is 8.5% of r's width but never more than 26 pixels; the height is 80% of the
    // width.
    const qreal portW = std::min(r.width() * 0.085, 26.0);
    const qreal portH = portW * 0.8;
    const qreal y = body.center().y() - portH / 2;
    // Power jack at the left, then WAN (or DSL), a gap, then the four LAN ports.
    const qreal unit = r.width() / 9.0;
    const QPointF powerC(r.left() + unit * 0.9, body.center().y());
    if (highlight == Port::Power) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour::accentSoft);
        // The halo's radius is portW × 0.65 + 5, which is larger than the jack's radius of portW ×
        // 0.5.
        p.drawEllipse(powerC, portW * 0.65 + 5, portW * 0.65 + 5);
    }
    p.setPen(strokePen(colour::accent, 1.6));
    p.setBrush(colour::white);
    p.drawEllipse(powerC, portW * 0.5, portW * 0.5);
    p.setBrush(colour::accent);
    p.drawEllipse(powerC, portW * 0.14, portW * 0.14);
    out.power = powerC;

    if (routerKind() == RouterKind::Dsl) {
        // The phone-line socket: narrower and lower than a network port, in grey so it
        // never reads as one of the LAN ports.
        const qreal w = portW * 0.62;
        const qreal h = portH * 0.8;
        // w and h are narrower and lower than a network port. The left offset (portW - w) / 2
        // centres the socket in the slot a WAN port would take, and it is centred vertically on
        // the body rather than aligned with the ports' top y.
        const QRectF dslR(r.left() + unit * 2.0 + (portW - w) / 2, body.center().y() - h / 2, w, h);
        drawPortShape(p, dslR, highlight == Port::Wan, colour::line);
        // Anchors sit at the bottom centre of a port, so the cable leaves downward.
        out.wan = QPointF(dslR.center().x(), dslR.bottom());
    } else {
        const QRectF wanR(r.left() + unit * 2.0, y, portW, portH);
        drawPortShape(p, wanR, highlight == Port::Wan, colour::accentSoft);
        out.wan = QPointF(wanR.center().x(), wanR.bottom());
    }
    for (int i = 0; i < 4; ++i) {
        const QRectF lanR(r.left() + unit * (3.9 + i * 1.15), y, portW, portH);
        // For Port::Lan only the first of the four ports gets the highlight.
        drawPortShape(p, lanR, highlight == Port::Lan && i == 0, colour::white);
        out.lan[i] = QPointF(lanR.center().x(), lanR.bottom());
    }
    // Feet.
    p.setPen(strokePen());
    // The feet are fixed 18-pixel strokes, inset 18 pixels from each end and 4 pixels below the
    // body.
    p.drawLine(QPointF(body.left() + 18, body.bottom() + 4),
               QPointF(body.left() + 36, body.bottom() + 4));
    p.drawLine(QPointF(body.right() - 36, body.bottom() + 4),
               QPointF(body.right() - 18, body.bottom() + 4));
    p.restore();
    return out;
}

void drawPowerSymbol(QPainter &p, QPointF c, qreal radius, const QColor &col, qreal width) {
    p.save();
    p.setPen(strokePen(col, width));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(c.x() - radius, c.y() - radius, radius * 2, radius * 2);
    // Qt angles are in sixteenths of a degree and run counter-clockwise from 3 o'clock. The arc
    // starts at 120° and sweeps 300°, which leaves a 60° gap centred on the top for the stem.
    p.drawArc(arc, 120 * 16, 300 * 16);
    // The stem rises from just above the centre (0.1 r) to 1.15 r, so it pokes out through the
    // gap.
    p.drawLine(QPointF(c.x(), c.y() - radius * 1.15), QPointF(c.x(), c.y() - radius * 0.1));
    p.restore();
}

void drawRouterFront(QPainter &p, const QRectF &r, const RouterLights &lights) {
    p.save();
    const QRectF body(r.left(), r.top() + r.height() * 0.28, r.width(), r.height() * 0.72);
    p.setPen(strokePen());
    p.setBrush(colour::white);
    for (qreal fx : {0.1, 0.9}) {
        const qreal x = r.left() + r.width() * fx;
        p.drawRoundedRect(QRectF(x - 4, r.top(), 8, body.top() - r.top() + 6), 4, 4);
    }
    p.drawRoundedRect(body, 12, 12);
    // Lights: power, wireless, WAN, LAN 1..4; a DSL router has the DSL line's light and
    // the Internet light where the other has WAN. Each lit light has a soft halo.
    const bool dsl = routerKind() == RouterKind::Dsl;
    // Ethernet uses 0 power, 1 wireless, 2 WAN and 3–6 LAN. DSL uses 0 power, 1 wireless, 2 DSL
    // line, 3 Internet and 4–7 LAN. Every index from 2 up to firstLan - 1 follows lights.wan.
    const int count = dsl ? 8 : 7;
    const int firstLan = dsl ? 4 : 3;
    // Splitting the body into count + 1 steps leaves one step of margin at each end; for example,
    // a body 320 wide with 7 lights gives a step of 40.
    const qreal step = body.width() / (count + 1);
    const qreal ly = body.top() + body.height() * 0.42;
    // The light's radius is 20% of the step, capped at 7 pixels.
    const qreal lr = std::min(step * 0.2, 7.0);
    for (int i = 0; i < count; ++i) {
        const QPointF c(body.left() + step * (i + 1), ly);
        bool on = false;
        if (i == 0)
            on = lights.power;
        else if (i == 1)
            on = lights.wlan;
        else if (i < firstLan)
            on = lights.wan;
        else
            on = (i - firstLan) < lights.lanLit;
        const QColor lit = colour::success;
        if (on) {
            p.setPen(Qt::NoPen);
            QColor halo = lit;
            halo.setAlpha(60);
            p.setBrush(halo);
            // The halo is twice the light's radius at alpha 60, drawn before the light so the
            // light covers its centre.
            p.drawEllipse(c, lr * 2.0, lr * 2.0);
        }
        p.setPen(strokePen(on ? lit : colour::pending, 1.5));
        p.setBrush(on ? lit : colour::white);
        p.drawEllipse(c, lr, lr);
        // Glyph under each light, so the lights read without words.
        const QPointF g(c.x(), ly + lr * 3.4);
        const QColor gc = colour::muted;
        p.setBrush(Qt::NoBrush);
        if (i == 0) {
            drawPowerSymbol(p, g, lr * 0.85, gc, 1.4);
        } else if (i == 1) {
            p.setPen(strokePen(gc, 1.4));
            for (int k = 1; k <= 2; ++k) {
                const qreal rr = lr * 0.55 * k;
                // Two concentric arcs from 45° to 135°, centred on the dot below them, form the
                // wireless glyph.
                p.drawArc(QRectF(g.x() - rr, g.y() + lr * 0.6 - rr, rr * 2, rr * 2), 45 * 16,
                          90 * 16);
            }
            p.setBrush(gc);
            p.drawEllipse(QPointF(g.x(), g.y() + lr * 0.6), 1.3, 1.3);
        } else if (dsl && i == 2) {
            // The line in sync: a short wave.
            p.setPen(strokePen(gc, 1.4));
            QPainterPath wave(g - QPointF(lr, 0));
            wave.cubicTo(g + QPointF(-lr * 0.5, -lr * 1.1), g + QPointF(-lr * 0.2, -lr * 1.1), g);
            wave.cubicTo(g + QPointF(lr * 0.2, lr * 1.1), g + QPointF(lr * 0.5, lr * 1.1),
                         g + QPointF(lr, 0));
            p.drawPath(wave);
        } else if (i < firstLan) {
            p.setPen(strokePen(gc, 1.4));
            p.drawEllipse(g, lr * 0.9, lr * 0.9);
            p.drawLine(QPointF(g.x() - lr * 0.9, g.y()), QPointF(g.x() + lr * 0.9, g.y()));
            p.drawEllipse(g, lr * 0.4, lr * 0.9);
        } else {
            // The port number is drawn only if text at kMinTextPixels stays at least that large
            // under the current transform; otherwise a dot stands in. The continue skips only the
            // rest of this light, because restore follows the loop.
            if (!figuresReadable(p, kMinTextPixels)) {
                p.setPen(Qt::NoPen);
                p.setBrush(gc);
                p.drawEllipse(g, lr * 0.3, lr * 0.3);
                continue;
            }
            p.setPen(gc);
            p.setFont(skinFont(kMinTextPixels, true));
            // The labels are 1 to 4, set in a fixed 20×18 box centred on the glyph point.
            p.drawText(QRectF(g.x() - 10, g.y() - 9, 20, 18), Qt::AlignCenter,
                       QString::number(i - firstLan + 1));
        }
    }
    p.restore();
}

void drawModem(QPainter &p, const QRectF &r) {
    p.save();
    p.setPen(strokePen());
    p.setBrush(colour::white);
    p.drawRoundedRect(r, 8, 8);
    p.setBrush(colour::accentTint);
    // The screen band is inset 10 pixels and takes 30% of the height.
    p.drawRoundedRect(QRectF(r.left() + 10, r.top() + 10, r.width() - 20, r.height() * 0.3), 3, 3);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        // The first two lights are lit and the third shows pending.
        p.setBrush(i < 2 ? colour::success : colour::pending);
        p.drawEllipse(QPointF(r.left() + 16 + i * 12, r.bottom() - 14), 3, 3);
    }
    p.restore();
}

// The bottom centre of the modem, matching how the router's ports anchor cables.
QPointF modemPort(const QRectF &r) {
    return QPointF(r.center().x(), r.bottom());
}

void drawWallSocket(QPainter &p, const QRectF &r) {
    p.save();
    p.setPen(strokePen());
    p.setBrush(colour::white);
    p.drawRoundedRect(r, 6, 6);
    // The hole is 45% × 32% of r. Translating by the centre minus half of its size centres it in
    // the plate.
    const QRectF hole = QRectF(0, 0, r.width() * 0.45, r.height() * 0.32)
                            .translated(r.center() - QPointF(r.width() * 0.225, r.height() * 0.16));
    p.setBrush(colour::accentTint);
    p.drawRoundedRect(hole, 2, 2);
    p.restore();
}

// Returns the line input at the top centre and the bottom centres of the phone and DSL sockets.
Splitter drawSplitter(QPainter &p, const QRectF &r) {
    Splitter out;
    p.save();
    p.setPen(strokePen());
    p.setBrush(colour::white);
    p.drawRoundedRect(r, 8, 8);
    const qreal w = r.width() * 0.2;
    const qreal h = r.height() * 0.22;
    // Both sockets share a top edge, placed so their bottoms sit 14% of the height above r's
    // bottom.
    const qreal top = r.bottom() - h - r.height() * 0.14;
    // The DSL socket is centred at 26% of the width and the phone socket at 74%, each 20% wide.
    const QRectF dsl(r.left() + r.width() * 0.26 - w / 2, top, w, h);
    const QRectF phone(r.left() + r.width() * 0.74 - w / 2, top, w, h);
    p.setPen(strokePen(colour::accent, 1.6));
    for (const QRectF &socket : {phone, dsl}) {
        p.setBrush(colour::accentTint);
        p.drawRoundedRect(socket, 2, 2);
    }
    // Glyphs above the sockets say which is which without words.
    const qreal g = r.height() * 0.16;
    const QPointF phoneGlyph(phone.center().x(), top - g * 1.1);
    QPainterPath handset;
    handset.moveTo(phoneGlyph + QPointF(-g, g * 0.3));
    handset.quadTo(phoneGlyph + QPointF(0, -g * 1.1), phoneGlyph + QPointF(g, g * 0.3));
    p.setPen(strokePen(colour::muted, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(handset);
    const QPointF d(dsl.center().x(), top - g * 1.1);
    // The same wave glyph that drawRouterFront uses for the DSL light, here scaled by the
    // splitter's height.
    QPainterPath wave(d - QPointF(g, 0));
    wave.cubicTo(d + QPointF(-g * 0.5, -g * 1.1), d + QPointF(-g * 0.2, -g * 1.1), d);
    wave.cubicTo(d + QPointF(g * 0.2, g * 1.1), d + QPointF(g * 0.5, g * 1.1), d + QPointF(g, 0));
    p.setPen(strokePen(colour::accent, 1.8));
    p.drawPath(wave);
    p.restore();
    out.line = QPointF(r.center().x(), r.top());
    out.phone = QPointF(phone.center().x(), phone.bottom());
    // Both sockets share top and h, so phone.bottom() is also the DSL socket's bottom.
    out.dsl = QPointF(dsl.center().x(), phone.bottom());
    return out;
}

void drawPhone(QPainter &p, const QRectF &r) {
    p.save();
    // The base takes the lower 65% of r and is a trapezoid whose top edge is inset 18% of the
    // width on each side.
    const QRectF base(r.left(), r.top() + r.height() * 0.35, r.width(), r.height() * 0.65);
    p.setPen(strokePen());
    p.setBrush(colour::white);
    QPainterPath body;
    body.moveTo(base.left() + base.width() * 0.18, base.top());
    body.lineTo(base.right() - base.width() * 0.18, base.top());
    body.lineTo(base.right(), base.bottom());
    body.lineTo(base.left(), base.bottom());
    body.closeSubpath();
    p.drawPath(body);
    // Handset resting on top.
    const QRectF handset(r.left() - r.width() * 0.04, r.top(), r.width() * 1.08, r.height() * 0.3);
    p.setBrush(colour::accentSoft);
    p.drawRoundedRect(handset, handset.height() * 0.45, handset.height() * 0.45);
    // Keypad.
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accent);
    // A 3×3 keypad: columns at -18%, 0 and +18% of the base width from its centre, and rows at
    // 30%, 52% and 74% of its height.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawEllipse(QPointF(base.center().x() + (col - 1) * base.width() * 0.18,
                                  base.top() + base.height() * (0.3 + row * 0.22)),
                          2.2, 2.2);
    p.restore();
}

void drawGlobe(QPainter &p, QPointF c, qreal radius) {
    p.save();
    p.setPen(strokePen());
    p.setBrush(colour::white);
    p.drawEllipse(c, radius, radius);
    p.setBrush(Qt::NoBrush);
    // The meridian is an ellipse 45% as wide as the globe.
    p.drawEllipse(c, radius * 0.45, radius);
    p.drawLine(QPointF(c.x() - radius, c.y()), QPointF(c.x() + radius, c.y()));
    const qreal dy = radius * 0.5;
    // dx is the half-chord at height dy, so the latitude lines end on the circle; for example,
    // radius 20 gives dy 10 and dx ≈ 17.32.
    const qreal dx = std::sqrt(radius * radius - dy * dy);
    p.drawLine(QPointF(c.x() - dx, c.y() - dy), QPointF(c.x() + dx, c.y() - dy));
    p.drawLine(QPointF(c.x() - dx, c.y() + dy), QPointF(c.x() + dx, c.y() + dy));
    p.restore();
}

void drawCloud(QPainter &p, const QRectF &r) {
    p.save();
    QPainterPath path;
    const qreal w = r.width();
    const qreal h = r.height();
    path.addEllipse(QRectF(r.left(), r.top() + h * 0.35, w * 0.45, h * 0.6));
    path.addEllipse(QRectF(r.left() + w * 0.2, r.top(), w * 0.5, h * 0.8));
    path.addEllipse(QRectF(r.left() + w * 0.5, r.top() + h * 0.25, w * 0.5, h * 0.7));
    // The rounded rect fills the gap between the bottoms of the three puffs.
    path.addRoundedRect(QRectF(r.left() + w * 0.15, r.top() + h * 0.55, w * 0.7, h * 0.4), 6, 6);
    path.setFillRule(Qt::WindingFill);
    p.setPen(strokePen());
    p.setBrush(colour::white);
    // simplified() with winding fill merges the overlapping shapes into one outline, so edges
    // inside the cloud are not stroked.
    p.drawPath(path.simplified());
    p.restore();
}

void drawPlug(QPainter &p, QPointF at, qreal angleDeg) {
    p.save();
    p.translate(at);
    // The body runs from -20 to -2 on y, so at angle 0 the plug points up from at. Positive angles
    // turn it clockwise, because y grows downward.
    p.rotate(angleDeg);
    p.setPen(strokePen());
    p.setBrush(colour::white);
    p.drawRoundedRect(QRectF(-7, -20, 14, 18), 3, 3);
    p.setBrush(colour::accent);
    // A contact strip centred on the origin, so `at` marks the plug's tip.
    p.drawRect(QRectF(-4, -2, 8, 4));
    p.restore();
}

void drawCable(QPainter &p, QPointF from, QPointF to, const QColor &c, qreal sag) {
    p.save();
    QPainterPath path(from);
    // Both control points drop by sag, so a positive sag bows the cable downward and zero gives a
    // straight line.
    path.cubicTo(from + QPointF(0, sag), to + QPointF(0, sag), to);
    p.setPen(QPen(c, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

void drawArrow(QPainter &p, QPointF from, QPointF to, const QColor &c) {
    p.save();
    p.setPen(strokePen(c, 2.5));
    const QLineF l(from, to);
    p.drawLine(l);
    // The angle points from the tip back toward the tail; the head's two edges lie ±0.45 rad from
    // it and are 10 pixels long.
    const qreal angle = std::atan2(from.y() - to.y(), from.x() - to.x());
    const qreal head = 10;
    QPolygonF tip;
    tip << to << to + QPointF(std::cos(angle + 0.45) * head, std::sin(angle + 0.45) * head)
        << to + QPointF(std::cos(angle - 0.45) * head, std::sin(angle - 0.45) * head);
    p.setBrush(c);
    p.drawPolygon(tip);
    p.restore();
}

void drawPowerAdapter(QPainter &p, const QRectF &r) {
    p.save();
    p.setPen(strokePen());
    p.setBrush(colour::white);
    p.drawRoundedRect(r, 8, 8);
    // Prongs of the wall plug on the right side.
    p.setBrush(colour::accent);
    // The prongs stick out 10 pixels past the right edge, 25% in from the top and bottom.
    p.drawRoundedRect(QRectF(r.right(), r.top() + r.height() * 0.25, 10, 5), 2, 2);
    p.drawRoundedRect(QRectF(r.right(), r.bottom() - r.height() * 0.25 - 5, 10, 5), 2, 2);
    // The symbol's radius is 20% of the adapter's shorter side.
    drawPowerSymbol(p, r.center(), std::min(r.width(), r.height()) * 0.2, colour::accent, 2);
    p.restore();
}

void drawWaves(QPainter &p, QPointF origin, qreal radius, int count, const QColor &c) {
    p.save();
    p.setPen(strokePen(c, 2.5));
    p.setBrush(Qt::NoBrush);
    for (int k = 1; k <= count; ++k) {
        // Evenly spaced radii ending at radius; for example, radius 30 and count 3 give 10, 20 and
        // 30. A count of 0 draws only the dot.
        const qreal rr = radius * k / count;
        // The arcs run from 50° to 130°, a fan centred on straight up.
        p.drawArc(QRectF(origin.x() - rr, origin.y() - rr, rr * 2, rr * 2), 50 * 16, 80 * 16);
    }
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(origin, 3, 3);
    p.restore();
}

void drawPadlock(QPainter &p, const QRectF &r, bool closed, const QColor &c) {
    p.save();
    const QRectF body(r.left(), r.top() + r.height() * 0.42, r.width(), r.height() * 0.58);
    const qreal sw = r.width() * 0.62;
    const QRectF shackle(r.center().x() - sw / 2, r.top(), sw, r.height() * 0.7);
    p.setPen(strokePen(c, 4));
    p.setBrush(Qt::NoBrush);
    if (closed) {
        p.drawArc(shackle, 0, 180 * 16);
        p.drawLine(QPointF(shackle.left(), shackle.center().y()),
                   QPointF(shackle.left(), body.top()));
        p.drawLine(QPointF(shackle.right(), shackle.center().y()),
                   QPointF(shackle.right(), body.top()));
    } else {
        // When open, the shackle moves right by 55% of its width and up by 12% of r's height. Its
        // right leg stays short and its left leg still reaches the body.
        const QRectF lifted = shackle.translated(sw * 0.55, -r.height() * 0.12);
        p.drawArc(lifted, 0, 180 * 16);
        p.drawLine(QPointF(lifted.right(), lifted.center().y()),
                   QPointF(lifted.right(), lifted.center().y() + r.height() * 0.1));
        p.drawLine(QPointF(lifted.left(), lifted.center().y()), QPointF(lifted.left(), body.top()));
    }
    p.setPen(strokePen(c, 2));
    p.setBrush(colour::white);
    // The body is drawn after the shackle, so it covers the ends of the legs.
    p.drawRoundedRect(body, 8, 8);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    const QPointF hole(body.center().x(), body.center().y() - body.height() * 0.08);
    // The keyhole is a round hole plus a slot below it, both scaled from the body's width and
    // height.
    p.drawEllipse(hole, body.width() * 0.08, body.width() * 0.08);
    p.drawRect(QRectF(hole.x() - body.width() * 0.03, hole.y(), body.width() * 0.06,
                      body.height() * 0.25));
    p.restore();
}

void drawShield(QPainter &p, const QRectF &r, const QColor &c, bool check) {
    p.save();
    QPainterPath path;
    // The outline is symmetric about r's centre. It has a peak at the top, shoulders at 12% of the
    // height, straight sides down to 45%, and curves meeting at the bottom point.
    path.moveTo(r.center().x(), r.top());
    path.cubicTo(r.center().x() + r.width() * 0.25, r.top() + r.height() * 0.1, r.right(),
                 r.top() + r.height() * 0.1, r.right(), r.top() + r.height() * 0.12);
    path.lineTo(r.right(), r.top() + r.height() * 0.45);
    path.cubicTo(r.right(), r.top() + r.height() * 0.75, r.center().x() + r.width() * 0.2,
                 r.bottom() - r.height() * 0.08, r.center().x(), r.bottom());
    path.cubicTo(r.center().x() - r.width() * 0.2, r.bottom() - r.height() * 0.08, r.left(),
                 r.top() + r.height() * 0.75, r.left(), r.top() + r.height() * 0.45);
    path.lineTo(r.left(), r.top() + r.height() * 0.12);
    path.cubicTo(r.left(), r.top() + r.height() * 0.1, r.center().x() - r.width() * 0.25,
                 r.top() + r.height() * 0.1, r.center().x(), r.top());
    p.setPen(strokePen(c, 2.5));
    p.setBrush(c);
    p.drawPath(path);
    if (check) {
        // The tick's stroke is 9% of the width, so it thickens with the shield.
        p.setPen(strokePen(colour::white, r.width() * 0.09));
        QPainterPath tick;
        tick.moveTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.5);
        tick.lineTo(r.left() + r.width() * 0.45, r.top() + r.height() * 0.64);
        tick.lineTo(r.left() + r.width() * 0.72, r.top() + r.height() * 0.36);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    p.restore();
}

void drawCard(QPainter &p, const QRectF &r) {
    p.save();
    p.setPen(strokePen());
    p.setBrush(colour::white);
    p.drawRoundedRect(r, 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accentTint);
    // The rounded rect rounds all four corners. The plain rect over its lower half, from 9 to 18,
    // squares off the band's bottom corners.
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), 18), 8, 8);
    p.drawRect(QRectF(r.left(), r.top() + 9, r.width(), 9));
    p.setPen(strokePen());
    p.setBrush(Qt::NoBrush);
    // The outline is stroked again last, so the band's fill does not cover it.
    p.drawRoundedRect(r, 8, 8);
    p.restore();
}

void drawPerson(QPainter &p, const QRectF &r, const QColor &c) {
    p.save();
    p.setPen(strokePen(c, 2));
    p.setBrush(colour::white);
    // The head's radius is 22% of the width, placed 1 pixel below the top.
    const qreal hr = r.width() * 0.22;
    p.drawEllipse(QPointF(r.center().x(), r.top() + hr + 1), hr, hr);
    QPainterPath body;
    body.moveTo(r.left() + r.width() * 0.1, r.bottom());
    // The shoulders are one cubic from 10% to 90% of the width, peaking near the middle of r's
    // height.
    body.cubicTo(r.left() + r.width() * 0.1, r.top() + r.height() * 0.5,
                 r.right() - r.width() * 0.1, r.top() + r.height() * 0.5,
                 r.right() - r.width() * 0.1, r.bottom());
    p.drawPath(body);
    p.restore();
}

void drawKey(QPainter &p, const QRectF &r, const QColor &c) {
    p.save();
    p.setPen(strokePen(c, 2.5));
    p.setBrush(colour::white);
    // The ring's radius is 45% of the height, with a hole 35% of that.
    const qreal rr = r.height() * 0.45;
    const QPointF head(r.left() + rr + 2, r.center().y());
    p.drawEllipse(head, rr, rr);
    p.drawEllipse(head, rr * 0.35, rr * 0.35);
    p.drawLine(QPointF(head.x() + rr, head.y()), QPointF(r.right(), head.y()));
    // Two teeth, 2 and 12 pixels in from the right end, reach down 0.8 and 0.6 ring radii.
    p.drawLine(QPointF(r.right() - 2, head.y()), QPointF(r.right() - 2, head.y() + rr * 0.8));
    p.drawLine(QPointF(r.right() - 12, head.y()), QPointF(r.right() - 12, head.y() + rr * 0.6));
    p.restore();
}

void drawDocument(QPainter &p, const QRectF &r, int rows) {
    p.save();
    QPainterPath page;
    // The folded corner's size is 22% of the width.
    const qreal fold = r.width() * 0.22;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setPen(strokePen());
    p.setBrush(colour::white);
    p.drawPath(page);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF() << QPointF(r.right() - fold, r.top())
                               << QPointF(r.right() - fold, r.top() + fold)
                               << QPointF(r.right(), r.top() + fold));
    // Rows share the height left after the fold and 16 pixels of padding. max(rows, 1) keeps zero
    // rows from dividing by zero, and then the loop draws nothing. For example, height 200, width
    // 100 and 3 rows give fold 22 and gap 54.
    const qreal gap = (r.height() - fold - 16) / std::max(rows, 1);
    for (int i = 0; i < rows; ++i) {
        // Each row sits at the middle of its gap; in that example the rows fall at 57, 111 and 165
        // below the top.
        const qreal y = r.top() + fold + 8 + gap * (i + 0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(colour::success);
        p.drawEllipse(QPointF(r.left() + 16, y), 5, 5);
        p.setPen(strokePen(colour::white, 1.6));
        p.drawLine(QPointF(r.left() + 13.5, y), QPointF(r.left() + 15.5, y + 2));
        p.drawLine(QPointF(r.left() + 15.5, y + 2), QPointF(r.left() + 18.5, y - 2));
        p.setPen(strokePen(colour::accentSoft, 4));
        // Odd rows are 18 pixels shorter than even rows, so the text lines look ragged.
        p.drawLine(QPointF(r.left() + 28, y), QPointF(r.right() - 14 - (i % 2) * 18, y));
    }
    p.restore();
}

void drawBadge(QPainter &p, QPointF c, qreal radius, Badge kind) {
    p.save();
    QColor fill;
    // Failure, Stop and Warning share the error colour, and Info and Busy share the accent colour.
    switch (kind) {
    case Badge::Success:
        fill = colour::success;
        break;
    case Badge::Failure:
    case Badge::Stop:
        fill = colour::error;
        break;
    case Badge::Pending:
        fill = colour::pending;
        break;
    case Badge::Info:
    case Badge::Busy:
        fill = colour::accent;
        break;
    case Badge::Warning:
        fill = colour::error;
        break;
    }
    // The stroke is 20% of the radius, but never thinner than 1.5 pixels.
    const qreal w = std::max(1.5, radius * 0.2);
    if (kind == Badge::Pending) {
        p.setPen(strokePen(fill, w * 0.8));
        p.setBrush(colour::white);
        // The pen is 0.8w wide, so half of it is 0.4w; shrinking the radius by 0.4w puts the
        // stroke's outer edge exactly on radius.
        p.drawEllipse(c, radius - w * 0.4, radius - w * 0.4);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(c, radius * 0.22, radius * 0.22);
        p.restore();
        return;
    }
    if (kind == Badge::Warning) {
        QPainterPath tri;
        // Kept inside the circle the other badges fill, stroke included.
        tri.moveTo(c.x(), c.y() - radius * 0.86);
        tri.lineTo(c.x() + radius * 0.95, c.y() + radius * 0.74);
        tri.lineTo(c.x() - radius * 0.95, c.y() + radius * 0.74);
        tri.closeSubpath();
        p.setPen(strokePen(fill, w * 0.9));
        p.setBrush(fill);
        p.drawPath(tri);
        p.setPen(strokePen(colour::white, w));
        p.drawLine(QPointF(c.x(), c.y() - radius * 0.3), QPointF(c.x(), c.y() + radius * 0.18));
        // With a round-cap pen of width w, drawPoint paints a dot w across, which forms the mark's
        // dot.
        p.drawPoint(QPointF(c.x(), c.y() + radius * 0.46));
        p.restore();
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(c, radius, radius);
    p.setPen(strokePen(colour::white, w));
    p.setBrush(Qt::NoBrush);
    // s is the glyph's half-size, 42% of the radius.
    const qreal s = radius * 0.42;
    switch (kind) {
    case Badge::Success: {
        QPainterPath tick;
        tick.moveTo(c.x() - s, c.y() + s * 0.05);
        tick.lineTo(c.x() - s * 0.25, c.y() + s * 0.75);
        tick.lineTo(c.x() + s, c.y() - s * 0.6);
        p.drawPath(tick);
        break;
    }
    case Badge::Failure:
    case Badge::Stop:
        p.drawLine(QPointF(c.x() - s * 0.8, c.y() - s * 0.8),
                   QPointF(c.x() + s * 0.8, c.y() + s * 0.8));
        p.drawLine(QPointF(c.x() + s * 0.8, c.y() - s * 0.8),
                   QPointF(c.x() - s * 0.8, c.y() + s * 0.8));
        break;
    case Badge::Info:
        p.drawLine(QPointF(c.x(), c.y() - s * 0.1), QPointF(c.x(), c.y() + s * 0.95));
        p.drawPoint(QPointF(c.x(), c.y() - s * 0.75));
        break;
    case Badge::Busy:
        for (int i = -1; i <= 1; ++i)
            p.drawPoint(QPointF(c.x() + i * s * 0.8, c.y()));
        break;
    // Pending and Warning have already returned, so no glyph is drawn here for them.
    default:
        break;
    }
    p.restore();
}

} // namespace skin
