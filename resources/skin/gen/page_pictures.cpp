// Page pictures: each carries its page's title and explanation at the top and a
// line drawing in the part of the page that its controls leave free.
#include "kit.h"
#include "page_layout.h"
#include "picture.h"
#include "text_ids.h"

#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace skin {

namespace {

// Every page picture is 600x424 logical pixels. The boxes and areas below use the same page
// coordinates.
constexpr QSize kPageSize(600, 424);
const QRectF kTitleBox(24, 16, 552, 30);
const QRectF kBodyBox(24, 50, 552, 52);
// Controls sit inside x 24..330, y 110..400; the drawing keeps to the right of them.
const QRectF kSideArea(346, 112, 234, 290);
// The area a drawing gets when nothing covers the page. The art is then drawn at page coordinates,
// unscaled.
const QRectF kWideArea(24, 112, 552, 290);

using Art = std::function<void(QPainter &, const QRectF &)>;

// Where a drawing goes: the part of the page it may use and the size it is made for.
struct Placement {
    // By default the free part of the side column is searched, and the drawing is made for the
    // column's full size. A clear column therefore shows it at scale 1.
    QRectF search = kSideArea;
    QSizeF canvas = kSideArea.size();
};
// Pages whose controls are only the progress lines, or whose controls fill the
// upper half, get a wide and low drawing under them.
const Placement kBelow{QRectF(24, 112, 556, 292), QSizeF(400, 150)};

// The title is drawn at 20 px bold and the explanation at 13 px, and any text that does not fit is
// reported as a problem. When controls cover the page, the art is drawn in its own canvas
// coordinates from (0,0), scaled into the free rectangle and centred there. It is scaled down but
// never up. When heading.choice is nonzero, a tinted panel with the option's explanation is drawn
// last, under the left-hand controls.
QImage page(const Context &ctx, int id, text::Heading heading, const Art &art,
            const Placement &place = Placement()) {
    // The canvas starts transparent, so only what is drawn here becomes opaque.
    QImage img = makeCanvas(kPageSize, Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!drawText(p, kTitleBox, ctx.text(heading.title), {20, true, colour::accent}))
        ctx.problem(QStringLiteral("title %1 does not fit").arg(heading.title));
    if (!drawText(p, kBodyBox, ctx.text(heading.body), {13, false, colour::ink}))
        ctx.problem(QStringLiteral("explanation %1 does not fit").arg(heading.body));

    const PageLayout *layout = pageLayout(id);
    const std::vector<QRectF> taken = layout ? occupied(ctx, *layout) : std::vector<QRectF>();
    // The list is also empty when the page has a layout but none of its rectangles could be found.
    // The wide area is used then too.
    if (taken.empty()) {
        art(p, kWideArea);
    } else {
        const QSizeF canvas = place.canvas;
        const QRectF free = freeArea(place.search, taken, canvas);
        // Capped at 1. A 400x150 canvas in a 556x120 free rectangle gets min(1, 1.39, 0.8) = 0.8
        // and is drawn 320x120. An empty free rectangle gives scale 0, which trips the problem
        // report below.
        const qreal scale =
            std::min({1.0, free.width() / canvas.width(), free.height() / canvas.height()});
        if (scale < 0.3)
            ctx.problem(QStringLiteral("controls leave almost no room for the drawing"));
        p.save();
        // Moves the origin so the scaled canvas sits centred in the free rectangle, half the
        // scaled size left of and above its centre.
        p.translate(free.center().x() - canvas.width() * scale / 2,
                    free.center().y() - canvas.height() * scale / 2);
        p.scale(scale, scale);
        art(p, QRectF(QPointF(0, 0), canvas));
        p.restore();
    }

    if (heading.choice) {
        // The explanation of the chosen option stands in a soft panel below the
        // options, where the eye goes after choosing.
        qreal top = kSideArea.top();
        // The panel starts below the lowest rectangle that begins left of the side column. If
        // there is none, it starts at the column's top.
        for (const QRectF &r : taken)
            if (r.left() < kSideArea.left())
                top = std::max(top, r.bottom());
        // The room runs from x 24 to x 330 (346 − 24 − 16 = 306 wide). It starts 22 px below that
        // top and ends at the side column's bottom, y 402.
        const QRectF room(24, top + 22, kSideArea.left() - 24 - 16, kSideArea.bottom() - top - 22);
        const TextStyle style{13, false, colour::ink};
        const FittedText fitted =
            fitText(ctx.text(heading.choice), room.size() - QSizeF(24, 20), style);
        // The panel is only as tall as the fitted lines plus 20 px, and never taller than the
        // room. Three lines of 18 px each give a 74 px panel.
        const QRectF panel(
            room.topLeft(),
            QSizeF(room.width(),
                   std::min(room.height(), fitted.lines.size() * fitted.lineHeight + 20)));
        p.setPen(Qt::NoPen);
        p.setBrush(colour::accentTint);
        p.drawRoundedRect(panel, 8, 8);
        if (!drawText(p, panel.adjusted(12, 10, -12, -10), ctx.text(heading.choice), style))
            ctx.problem(QStringLiteral("option explanation %1 does not fit").arg(heading.choice));
    }
    return img;
}

// Centres a w by h box on the area, then moves it down by dy (up when dy is negative).
QRectF centred(const QRectF &area, qreal w, qreal h, qreal dy = 0) {
    return QRectF(area.center().x() - w / 2, area.center().y() - h / 2 + dy, w, h);
}

// Guidance scenes, drawn across the whole width.

void lanScene(QPainter &p, const QRectF &a) {
    drawBackdrop(p, QPointF(a.left() + 130, a.center().y() + 10), 120);
    const QRectF pc(a.left() + 50, a.top() + 70, 160, 130);
    drawPc(p, pc);
    const QRectF router(a.left() + 290, a.top() + 60, 250, 110);
    const RouterBack back = drawRouterBack(p, router, Port::Lan);
    const QPointF from = pcPort(pc);
    // The cable ends 20 px below the first LAN port, and the plug is drawn at that end. The arrow
    // then points from lower right toward the port.
    drawCable(p, from, back.lan[0] + QPointF(0, 20), colour::accent, 90);
    drawPlug(p, back.lan[0] + QPointF(0, 20), 180);
    drawArrow(p, back.lan[0] + QPointF(40, 80), back.lan[0] + QPointF(10, 34));
}

void wanScene(QPainter &p, const QRectF &a) {
    drawBackdrop(p, QPointF(a.right() - 110, a.center().y() + 10), 110);
    const QRectF router(a.left() + 20, a.top() + 60, 250, 110);
    const RouterBack back = drawRouterBack(p, router, Port::Wan);
    const QRectF modem(a.right() - 170, a.top() + 90, 120, 80);
    drawModem(p, modem);
    drawWallSocket(p, QRectF(a.right() - 70, a.bottom() - 70, 44, 56));
    drawCable(p, QPointF(modem.right(), modem.center().y()),
              QPointF(a.right() - 48, a.bottom() - 50), colour::muted, 30);
    drawCable(p, back.wan + QPointF(0, 20), modemPort(modem), colour::accent, 110);
    drawPlug(p, back.wan + QPointF(0, 20), 180);
    drawPlug(p, modemPort(modem) + QPointF(0, 20), 180);
    // Mirrors the LAN scene: the arrow comes from lower left, because the WAN port is highlighted
    // on the router's left part of the scene.
    drawArrow(p, back.wan + QPointF(-40, 80), back.wan + QPointF(-10, 34));
}

// The DSL router's Internet line: from the phone socket on the wall into the splitter,
// its DSL socket to the router's DSL port, the telephone on its other socket.
void dslLineScene(QPainter &p, const QRectF &a) {
    drawBackdrop(p, QPointF(a.right() - 120, a.center().y() + 10), 110);
    const QRectF router(a.left() + 20, a.top() + 60, 250, 110);
    const RouterBack back = drawRouterBack(p, router, Port::Wan);
    const QRectF socket(a.right() - 143, a.top() + 6, 44, 56);
    const QRectF box(a.right() - 176, a.top() + 84, 110, 80);
    const QRectF phone(a.right() - 70, a.bottom() - 76, 60, 56);
    // The cable is drawn before the wall socket, so the socket covers its upper end.
    drawCable(p, QPointF(socket.center().x(), socket.bottom() - 12),
              QPointF(box.center().x(), box.top()), colour::muted, 6);
    drawWallSocket(p, socket);
    const Splitter splitter = drawSplitter(p, box);
    // The phone hangs from the splitter's phone socket. The accent cable below runs from the DSL
    // socket to the router's DSL port.
    drawCable(p, splitter.phone, QPointF(phone.center().x(), phone.top() + 4), colour::muted, 30);
    drawPhone(p, phone);
    drawCable(p, back.wan + QPointF(0, 20), splitter.dsl + QPointF(0, 20), colour::accent, 90);
    drawPlug(p, back.wan + QPointF(0, 20), 180);
    drawPlug(p, splitter.dsl + QPointF(0, 20), 180);
    drawArrow(p, back.wan + QPointF(-40, 80), back.wan + QPointF(-10, 34));
}

void powerScene(QPainter &p, const QRectF &a) {
    drawBackdrop(p, QPointF(a.left() + 160, a.center().y()), 120);
    const QRectF router(a.left() + 40, a.top() + 60, 250, 110);
    const RouterBack back = drawRouterBack(p, router, Port::Power);
    const QRectF adapter(a.right() - 190, a.top() + 190, 90, 60);
    drawPowerAdapter(p, adapter);
    drawWallSocket(p, QRectF(a.right() - 80, a.top() + 180, 54, 80));
    // The cable starts 14 px below the power jack and ends at the adapter's left side, sagging 70
    // px between them.
    drawCable(p, back.power + QPointF(0, 14), QPointF(adapter.left(), adapter.center().y()),
              colour::accent, 70);
    drawArrow(p, back.power + QPointF(-30, 70), back.power + QPointF(-6, 24));
    drawPowerSymbol(p, QPointF(a.right() - 60, a.top() + 70), 24, colour::success, 4);
}

void lightsScene(QPainter &p, const QRectF &a) {
    drawBackdrop(p, a.center(), 140);
    // Default lights: power, wireless and WAN on, one LAN light on.
    drawRouterFront(p, centred(a, 380, 160, 0), RouterLights{});
}

void welcomeScene(QPainter &p, const QRectF &a) {
    // Every size is derived from s, the shorter side, so the scene keeps its proportions in any
    // area. For 552x290, s is 290, the router is 226x99 and it is moved 35 px below centre.
    const qreal s = std::min(a.width(), a.height());
    drawBackdrop(p, a.center(), s / 2 - 4);
    const QRectF router = centred(a, s * 0.78, s * 0.34, s * 0.12);
    drawRouterFront(p, router, RouterLights{});
    drawWaves(p, QPointF(router.center().x(), router.top() - 4), s * 0.2, 3, colour::accent);
    drawGlobe(p, QPointF(a.center().x() + s * 0.3, a.center().y() - s * 0.3), s * 0.1);
}

// Check and submit scenes, beside the progress lines.

// PC and router joined by the cable, with the state of the check as a badge;
// wide and low, to stand under the progress lines.
void linkScene(QPainter &p, const QRectF &a, const Badge *badge, bool cabled) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accentTint);
    p.drawRoundedRect(a.adjusted(0, 8, 0, 0), 20, 20);
    p.restore();
    const QRectF pc(a.left() + 24, a.top() + 36, 104, 88);
    drawPc(p, pc);
    const QRectF router(a.right() - 186, a.bottom() - 92, 164, 72);
    // The LAN light is on only when the cable is plugged in.
    drawRouterFront(p, router, RouterLights{true, true, true, cabled ? 1 : 0});
    const QPointF port = pcPort(pc);
    if (cabled) {
        // The cable enters two thirds of the way down the router's left edge. The cubic leaves and
        // arrives horizontally, with its control points 60 px out.
        const QPointF entry(router.left(), router.top() + router.height() * 0.66);
        QPainterPath path(port);
        path.cubicTo(port + QPointF(60, 0), entry - QPointF(60, 0), entry);
        p.save();
        p.setPen(QPen(colour::accent, 3.0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.restore();
    } else {
        // Unplugged: a short, loose, grey cable hanging from the PC, with its plug turned to 250
        // degrees.
        drawCable(p, port, port + QPointF(44, 20), colour::pending, 10);
        drawPlug(p, port + QPointF(44, 20), 250);
    }
    // A null badge draws nothing. The badge sits midway between the PC's right edge and the
    // router's left edge.
    if (badge)
        drawBadge(p, QPointF((pc.right() + router.left()) / 2, a.top() + 44), 22, *badge);
}

void submitScene(QPainter &p, const QRectF &a, Badge badge) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accentTint);
    p.drawRoundedRect(a.adjusted(0, 8, 0, 0), 20, 20);
    p.restore();
    const QRectF doc(a.left() + 40, a.top() + 30, 76, 100);
    drawDocument(p, doc, 3);
    const QRectF router(a.right() - 186, a.bottom() - 92, 164, 72);
    // The WAN light is off only on the failure picture.
    drawRouterFront(p, router, RouterLights{true, true, badge != Badge::Failure, 1});
    const qreal y = router.top() + router.height() * 0.6;
    drawArrow(p, QPointF(doc.right() + 14, y), QPointF(router.left() - 12, y));
    drawBadge(p, QPointF((doc.right() + router.left()) / 2, a.top() + 44), 22, badge);
}

// Settings scenes.

void internetOverRouter(QPainter &p, const QRectF &a) {
    drawBackdrop(p, a.center(), 112);
    drawCloud(p, QRectF(a.center().x() - 70, a.top() + 12, 140, 80));
    const QRectF router(a.center().x() - 90, a.bottom() - 96, 180, 76);
    drawRouterFront(p, router, RouterLights{});
}

// The adapter page: the PC with the cable that leads to the router. Made tall and
// narrow for the column that the adapter page's wide radio buttons leave.
void adapterScene(QPainter &p, const QRectF &a, bool cabled) {
    drawBackdrop(p, QPointF(a.center().x(), a.center().y() + 10), a.width() / 2 - 2);
    // The PC is 24 px narrower than the area and 0.8 times as tall as it is wide. In the 160 px
    // column canvas that gives 136x108.8.
    const QRectF pc(a.left() + 6, a.top() + 40, a.width() - 24, (a.width() - 24) * 0.8);
    drawPc(p, pc);
    const QPointF port = pcPort(pc);
    if (cabled) {
        const QPointF end(a.center().x(), a.bottom() - 30);
        drawCable(p, port, end, colour::accent, 70);
        drawPlug(p, end, 0);
    } else {
        // Without an adapter, the cable hangs loose just below the PC and a failure badge sits at
        // the lower left.
        drawCable(p, port, port + QPointF(-6, 70), colour::pending, 20);
        drawPlug(p, port + QPointF(-6, 70), 0);
        drawBadge(p, QPointF(a.left() + 40, a.bottom() - 60), 24, Badge::Failure);
    }
}

void dynamicScene(QPainter &p, const QRectF &a) {
    internetOverRouter(p, a);
    const qreal x = a.center().x();
    // One arrow down and one up, side by side 32 px apart, in the gap between the cloud and the
    // router.
    drawArrow(p, QPointF(x - 16, a.top() + 104), QPointF(x - 16, a.top() + 168));
    drawArrow(p, QPointF(x + 16, a.top() + 168), QPointF(x + 16, a.top() + 104));
}

void addressCard(QPainter &p, const QRectF &r) {
    drawCard(p, r);
    p.save();
    const char *rows[] = {"203.0.113.24", "255.255.255.0", "203.0.113.1"};
    // Three equal rows below a 22 px top margin, with 6 px left at the bottom. A 92 px card gives
    // rows 21.33 px high.
    const qreal rowH = (r.height() - 28) / 3;
    // Decided once, for the painter's current scale. When 13 px figures would be too small, each
    // row becomes a bar instead, with the middle row 20 px shorter.
    const bool figures = figuresReadable(p, 13);
    p.setFont(skinFont(13, true));
    for (int i = 0; i < 3; ++i) {
        const QRectF row(r.left() + 12, r.top() + 22 + rowH * i, r.width() - 24, rowH);
        if (figures) {
            p.setPen(colour::ink);
            p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(rows[i]));
        } else {
            p.setPen(strokePen(colour::accentSoft, 5));
            p.drawLine(QPointF(row.left(), row.center().y()),
                       QPointF(row.right() - (i % 2) * 20, row.center().y()));
        }
    }
    p.restore();
}

void loginCard(QPainter &p, const QRectF &r) {
    drawCard(p, r);
    // A person glyph and a name bar on the top row. Six dots stand for a hidden password on the
    // bottom row, which starts with a key.
    drawPerson(p, QRectF(r.left() + 14, r.top() + 28, 30, 32), colour::accent);
    p.save();
    p.setPen(strokePen(colour::accentSoft, 5));
    p.drawLine(QPointF(r.left() + 56, r.top() + 44), QPointF(r.right() - 16, r.top() + 44));
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accent);
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(r.left() + 62 + i * 14, r.bottom() - 24), 4, 4);
    p.restore();
    // The key is drawn after the painter state is restored, with its own colour, over the
    // lower-left corner.
    drawKey(p, QRectF(r.left() + 12, r.bottom() - 36, 34, 24), colour::accent);
}

void staticScene(QPainter &p, const QRectF &a) {
    internetOverRouter(p, a);
    // The address card fills the middle band that internetOverRouter leaves between the cloud and
    // the router.
    addressCard(p, QRectF(a.center().x() - 70, a.top() + 96, 140, 92));
}

void pppoeScene(QPainter &p, const QRectF &a) {
    internetOverRouter(p, a);
    loginCard(p, QRectF(a.center().x() - 80, a.top() + 98, 160, 90));
}

void loginScene(QPainter &p, const QRectF &a) {
    drawBackdrop(p, a.center(), 112);
    loginCard(p, centred(a, 180, 110, -30));
    drawShield(p, QRectF(a.center().x() + 40, a.center().y() + 40, 54, 64), colour::accent, true);
}

// Made for a low band beside the address fields.
void staticParamsScene(QPainter &p, const QRectF &a) {
    // A tinted band inset 4 px top and bottom, sized by its Placement for a 234x140 canvas beside
    // the address fields.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accentTint);
    p.drawRoundedRect(a.adjusted(0, 4, 0, -4), 20, 20);
    p.restore();
    addressCard(p, QRectF(a.left() + 14, a.top() + 22, 140, 96));
    drawGlobe(p, QPointF(a.right() - 42, a.center().y()), 30);
}

void macScene(QPainter &p, const QRectF &a) {
    drawBackdrop(p, a.center(), 112);
    const QRectF pc(a.center().x() - 55, a.top() + 24, 110, 90);
    drawPc(p, pc);
    const QRectF router(a.center().x() - 80, a.bottom() - 96, 160, 72);
    drawRouterFront(p, router, RouterLights{});
    drawArrow(p, QPointF(a.center().x(), pc.bottom() + 8),
              QPointF(a.center().x(), router.top() - 10));
    p.save();
    const QRectF tag(a.center().x() + 8, pc.bottom() + 6, 104, 26);
    p.setPen(strokePen(colour::accent, 1.5));
    p.setBrush(colour::white);
    p.drawRoundedRect(tag, 6, 6);
    // The sample hardware address is shown only where 12 px text stays readable at the current
    // scale. Otherwise it becomes a bar.
    if (figuresReadable(p, 12)) {
        p.setFont(skinFont(12, true));
        p.setPen(colour::ink);
        p.drawText(tag, Qt::AlignCenter, QStringLiteral("00-1A-2B-3C"));
    } else {
        p.setPen(strokePen(colour::accentSoft, 5));
        p.drawLine(QPointF(tag.left() + 14, tag.center().y()),
                   QPointF(tag.right() - 14, tag.center().y()));
    }
    p.restore();
}

// The DSL line: from the phone socket on the wall through the splitter into the
// router's side. In a narrow column the cable runs straight down and bends in late.
Splitter dslLine(QPainter &p, const QRectF &socket, const QRectF &box, const QRectF &router,
                 bool column) {
    // The cable is drawn before the wall socket, so the socket covers the cable's upper end.
    drawCable(p, QPointF(socket.center().x(), socket.bottom() - 10),
              QPointF(box.center().x(), box.top()), colour::muted, 6);
    drawWallSocket(p, socket);
    const Splitter splitter = drawSplitter(p, box);
    const QPointF from = splitter.dsl;
    // The DSL cable enters 62 percent of the way down the router's left edge.
    const QPointF to(router.left(), router.top() + router.height() * 0.62);
    QPainterPath cable(from);
    // In column mode the cable drops straight down from the DSL socket to 24 px above the entry
    // height, then bends in with a quadratic curve. Otherwise a cubic leaves downward and arrives
    // horizontally.
    if (column) {
        cable.lineTo(from.x(), to.y() - 24);
        cable.quadTo(from.x(), to.y(), to.x(), to.y());
    } else {
        cable.cubicTo(from + QPointF(0, (to.y() - from.y()) * 0.8), to - QPointF(30, 0), to);
    }
    p.save();
    p.setPen(QPen(colour::accent, 3.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
    p.restore();
    // The first drawSplitter call supplies the socket positions the cable starts from. This second
    // call repaints the box on top of the cable.
    drawSplitter(p, box); // over the cable's end, so it enters the socket
    // The router is drawn after the cable, so the cable's end disappears into its side.
    drawRouterFront(p, router, RouterLights{});
    return splitter;
}

void dslBase(QPainter &p, const QRectF &a) {
    drawBackdrop(p, a.center(), 112);
    // Shared by dslScene and dslPppScene: the socket and splitter in the upper left, the router
    // lower right of centre.
    dslLine(p, QRectF(a.left() + 24, a.top() + 8, 40, 50),
            QRectF(a.left() + 8, a.top() + 84, 72, 52),
            QRectF(a.center().x() - 80, a.bottom() - 92, 180, 76), false);
}

void dslScene(QPainter &p, const QRectF &a) {
    dslBase(p, a);
    drawGlobe(p, QPointF(a.right() - 58, a.top() + 62), 36);
}

// The three DSL IP pages differ in where the address comes from; their pictures
// share the line and the router so only that difference catches the eye.
enum class DslIp { OverAtm, Automatic, Fixed };

// One ATM cell: a small block whose header is filled, as cells travel the line.
void atmCell(QPainter &p, const QRectF &r) {
    p.save();
    p.setPen(strokePen(colour::accent, 1.5));
    p.setBrush(colour::white);
    p.drawRoundedRect(r, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accent);
    // The filled header covers the top 36 percent of the cell.
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.36), 2, 2);
    p.restore();
}

// Circling arrows in an accent disc: the address is renewed by itself.
void autoMark(QPainter &p, QPointF c, qreal radius) {
    p.save();
    p.setPen(strokePen(colour::white, 2.5));
    p.setBrush(colour::accent);
    p.drawEllipse(c, radius, radius);
    const qreal r = radius * 0.55;
    const QRectF ring(c.x() - r, c.y() - r, r * 2, r * 2);
    const qreal h = radius * 0.32;
    // Qt measures arc angles in sixteenths of a degree. The two 120-degree arcs run
    // counterclockwise from 30 and from 210 degrees, opposite each other.
    for (const qreal start : {30.0, 210.0}) {
        p.setPen(strokePen(colour::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(ring, int(start * 16), 120 * 16);
        // Arrow head at the arc's end, pointing along the turn.
        const qreal end = qDegreesToRadians(start + 120);
        // y is subtracted because screen y grows downward while the arc's angle turns
        // counterclockwise. along is the travel direction at the arc's end, and out is the radial
        // direction.
        const QPointF tip(c.x() + r * std::cos(end), c.y() - r * std::sin(end));
        const QPointF along(-std::sin(end), -std::cos(end));
        const QPointF out(std::cos(end), -std::sin(end));
        p.setPen(Qt::NoPen);
        p.setBrush(colour::white);
        // The tip lies h ahead along the turn. The base corners lie 0.8 h to either side radially
        // and 0.2 h back.
        p.drawPolygon(QPolygonF() << tip + along * h << tip + out * h * 0.8 - along * h * 0.2
                                  << tip - out * h * 0.8 - along * h * 0.2);
    }
    p.restore();
}

// A push pin through the card's top: the address stays as it is.
void pin(QPainter &p, QPointF head, qreal radius) {
    p.save();
    p.setPen(strokePen(colour::accentPressed, 2.5));
    // The needle is drawn first, so the head covers its top. The small soft disc up and to the
    // left gives the head a highlight.
    p.drawLine(head, head + QPointF(radius * 0.5, radius * 1.9));
    p.setPen(strokePen(colour::accentPressed, 2));
    p.setBrush(colour::accent);
    p.drawEllipse(head, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accentSoft);
    p.drawEllipse(head + QPointF(-radius * 0.3, -radius * 0.3), radius * 0.3, radius * 0.3);
    p.restore();
}

// Tall and narrow, for the column beside the DSL IP page's wide radio buttons: the
// phone socket, the splitter and its DSL cable into the router, the Internet above
// on the right, and how the address comes about.
void dslIpScene(QPainter &p, const QRectF &a, DslIp kind) {
    drawBackdrop(p, QPointF(a.center().x(), a.center().y() + 20), a.width() / 2 - 2);
    const QRectF box(a.left() + 2, a.top() + 60, 58, 42);
    const QRectF router(a.left() + 28, a.bottom() - 70, a.width() - 30, 62);
    const QPointF globe(a.right() - 36, a.top() + 38);
    const QPointF line =
        dslLine(p, QRectF(a.left() + 10, a.top() + 4, 32, 40), box, router, true).dsl;
    drawGlobe(p, globe, 28);

    switch (kind) {
    case DslIp::OverAtm: {
        // The address rides on the line itself, carried in cells.
        for (int i = 0; i < 2; ++i)
            atmCell(p, QRectF(line.x() - 9, box.bottom() + 6 + i * 20, 18, 14));
        addressCard(p, QRectF(a.left() + 4, box.bottom() + 46, 104, 62));
        break;
    }
    case DslIp::Automatic: {
        // The provider hands the address down by itself.
        const QRectF card(a.right() - 86, globe.y() + 52, 80, 60);
        // Two arrows: from the globe down to the card, and from the card down to the router. The
        // circling mark sits on the card's lower-left corner.
        drawArrow(p, QPointF(globe.x(), globe.y() + 32), QPointF(globe.x(), card.top() - 4));
        addressCard(p, card);
        drawArrow(p, QPointF(globe.x(), card.bottom() + 4), QPointF(globe.x(), router.top() + 10));
        autoMark(p, card.bottomLeft() + QPointF(2, -2), 14);
        break;
    }
    case DslIp::Fixed: {
        // The address the provider gave, pinned in place.
        const QRectF card(a.right() - 96, globe.y() + 64, 92, 72);
        addressCard(p, card);
        // The pin's head sits 2 px below the card's top edge, centred.
        pin(p, QPointF(card.center().x(), card.top() + 2), 9);
        break;
    }
    }
}

void dslPppScene(QPainter &p, const QRectF &a) {
    dslBase(p, a);
    // Right of the splitter, clear of its cable.
    loginCard(p, QRectF(a.right() - 144, a.top() + 14, 140, 84));
}

void ssidScene(QPainter &p, const QRectF &a) {
    drawBackdrop(p, a.center(), 112);
    const QRectF router(a.center().x() - 90, a.bottom() - 100, 180, 76);
    drawRouterFront(p, router, RouterLights{});
    drawWaves(p, QPointF(a.center().x(), router.top() - 6), 70, 3, colour::accent);
    p.save();
    const QRectF tag(a.center().x() - 70, a.top() + 20, 140, 34);
    p.setPen(strokePen(colour::accent, 2));
    p.setBrush(colour::white);
    p.drawRoundedRect(tag, 17, 17);
    // A bar stands in for the network name, so the picture carries no language-specific text.
    p.setPen(strokePen(colour::accentSoft, 6));
    p.drawLine(QPointF(tag.left() + 22, tag.center().y()),
               QPointF(tag.right() - 22, tag.center().y()));
    p.restore();
}

void securityScene(QPainter &p, const QRectF &a, int level) {
    drawBackdrop(p, a.center(), 112);
    // Level 0 gives grey waves and an open grey padlock. Level 1 gives accent waves and a closed
    // accent padlock. Level 2 gives a success-coloured shield with a closed white padlock on it.
    drawWaves(p, QPointF(a.center().x(), a.bottom() - 30), 64, 3,
              level == 0 ? colour::pending : colour::accent);
    const QRectF lock(a.center().x() - 40, a.top() + 36, 80, 100);
    if (level == 2) {
        drawShield(p, QRectF(a.center().x() - 52, a.top() + 20, 104, 124), colour::success, false);
        drawPadlock(p, QRectF(a.center().x() - 26, a.top() + 50, 52, 64), true, colour::white);
    } else {
        drawPadlock(p, lock, level == 1, level == 0 ? colour::pending : colour::accent);
    }
}

void summaryScene(QPainter &p, const QRectF &a) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accentTint);
    p.drawRoundedRect(a.adjusted(0, 8, 0, 0), 20, 20);
    p.restore();
    drawDocument(p, QRectF(a.left() + 50, a.top() + 24, 80, 110), 3);
    const QRectF router(a.right() - 200, a.bottom() - 96, 170, 74);
    drawRouterFront(p, router, RouterLights{});
    // The arrow runs at a fixed height from right of the document to 14 px before the router.
    drawArrow(p, QPointF(a.left() + 150, a.top() + 90), QPointF(router.left() - 14, a.top() + 90));
}

void qssScene(QPainter &p, const QRectF &a) {
    drawBackdrop(p, QPointF(a.center().x(), a.center().y() + 10), 140);
    const QRectF router = centred(a, 320, 130, 30);
    drawRouterFront(p, router, RouterLights{});
    // In the corner right of the last light and below its halo, so it covers no light
    // and no glyph of either router kind.
    const QPointF button(router.right() - 16, router.bottom() - 22);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accentSoft);
    p.drawEllipse(button, 12, 12);
    p.setPen(strokePen());
    p.setBrush(colour::white);
    p.drawEllipse(button, 7, 7);
    p.restore();
    drawArrow(p, button + QPointF(70, 50), button + QPointF(18, 14));
    // The shield is centred above the router, near the area's top.
    drawShield(p, QRectF(router.center().x() - 30, a.top() + 4, 60, 72), colour::success, true);
}

} // namespace

// add wraps each page in a draw function that captures id, heading, art, placement and dslArt by
// value. At draw time the context's dslProduct() picks dslArt, but only when one was given. An
// empty std::function tests false, so other pages keep their art for every product.
void addPagePictures(std::vector<Picture> &out) {
    using text::Heading;
    auto add = [&out](int id, const QString &group, Heading h, Art art,
                      Placement place = Placement(), Art dslArt = {}) {
        out.push_back({id,
                       Kind::Png,
                       group,
                       [id, h, art, place, dslArt](const Context &c) {
                           return page(c, id, h, c.dslProduct() && dslArt ? dslArt : art, place);
                       },
                       {}});
    };
    const QString guide = QStringLiteral("Welcome and guidance");
    const QString detect = QStringLiteral("Adapter and network check");
    const QString wan = QStringLiteral("Connection");
    const QString dsl = QStringLiteral("DSL");
    const QString wireless = QStringLiteral("Wireless");
    const QString apply = QStringLiteral("Summary, submit, finish");

    // The welcome picture names the language list, whose own label stays hidden.
    out.push_back({395,
                   Kind::Png,
                   guide,
                   [](const Context &c) {
                       // The welcome picture is drawn first through page(). The language label is
                       // then painted onto the same image.
                       QImage img = page(c, 395, text::kWelcome, welcomeScene);
                       QPainter p(&img);
                       p.setRenderHint(QPainter::TextAntialiasing);
                       // The given rectangle is the fallback when the table has none for the list.
                       const QRect list = c.rect(10075, QRect(24, 300, 220, 28));
                       // The label box is 26 px high and ends 4 px above the list. Its right edge
                       // is x 330, where the control zone ends.
                       const QRectF box(list.left(), list.top() - 30, 330 - list.left(), 26);
                       if (!drawText(p, box, c.text(text::kLanguageLabel),
                                     {13, true, colour::ink, Qt::AlignLeft | Qt::AlignBottom}))
                           c.problem(QStringLiteral("language label does not fit"));
                       return img;
                   },
                   {}});
    add(10242, guide, text::kWelcome, welcomeScene);
    add(396, guide, text::kLanCable, lanScene);
    add(397, guide, text::kWanCable, wanScene, Placement(), dslLineScene);
    add(399, guide, text::kPowerOn, powerScene);
    add(456, guide, text::kLights, lightsScene);

    // A tall, narrow 160x290 canvas, searched for in the side column.
    const Placement column{kSideArea, QSizeF(160, 290)};
    add(
        461, detect, text::kAdapter, [](QPainter &p, const QRectF &a) { adapterScene(p, a, true); },
        column);
    add(
        473, detect, text::kNoAdapter,
        [](QPainter &p, const QRectF &a) { adapterScene(p, a, false); }, column);
    add(
        398, detect, text::kCheckBusy,
        [](QPainter &p, const QRectF &a) {
            // A local constant whose address is passed to linkScene. It lives until the call
            // returns.
            constexpr Badge b = Badge::Busy;
            linkScene(p, a, &b, true);
        },
        kBelow);
    add(
        467, detect, text::kCheckDone,
        [](QPainter &p, const QRectF &a) {
            constexpr Badge b = Badge::Success;
            linkScene(p, a, &b, true);
        },
        kBelow);
    add(
        466, detect, text::kCheckFailed,
        [](QPainter &p, const QRectF &a) {
            constexpr Badge b = Badge::Failure;
            linkScene(p, a, &b, true);
        },
        kBelow);

    add(475, wan, text::kDynamicIp, dynamicScene);
    add(474, wan, text::kStaticIp, staticScene);
    add(476, wan, text::kPppoe, pppoeScene);
    // A low 234x140 canvas, so the drawing fits the band beside the address fields.
    add(463, wan, text::kStaticParams, staticParamsScene, Placement{kSideArea, QSizeF(234, 140)});
    add(462, wan, text::kPppoeParams, loginScene);
    add(460, wan, text::kMacClone, macScene);

    add(10244, dsl, text::kDslCircuit, dslScene);
    const std::pair<int, DslIp> dslIpPages[] = {
        {10250, DslIp::OverAtm}, {10251, DslIp::Automatic}, {10254, DslIp::Fixed}};
    // The three DSL IP pages share one heading and differ only in the DslIp kind captured by
    // value.
    for (const std::pair<int, DslIp> &entry : dslIpPages) {
        const DslIp kind = entry.second;
        add(
            entry.first, dsl, text::kDslIp,
            [kind](QPainter &p, const QRectF &a) { dslIpScene(p, a, kind); }, column);
    }
    for (int id : {10252, 10253, 10255, 10256})
        add(id, dsl, text::kDslPpp, dslPppScene);

    // The SSID page has no label of its own: its picture names the field.
    out.push_back({483,
                   Kind::Png,
                   wireless,
                   [](const Context &c) {
                       QImage img = page(c, 483, text::kSsid, ssidScene);
                       QPainter p(&img);
                       p.setRenderHint(QPainter::TextAntialiasing);
                       const QRect field = c.rect(10055, QRect(24, 160, 280, 28));
                       // As with the language label, the SSID label ends 4 px above its field and
                       // reaches x 330.
                       const QRectF box(field.left(), field.top() - 30, 330 - field.left(), 26);
                       if (!drawText(p, box, c.text(text::kSsidLabel),
                                     {13, true, colour::ink, Qt::AlignLeft | Qt::AlignBottom}))
                           c.problem(QStringLiteral("SSID label does not fit"));
                       return img;
                   },
                   {}});
    add(455, wireless, text::kSecurityNone,
        [](QPainter &p, const QRectF &a) { securityScene(p, a, 0); });
    add(454, wireless, text::kSecurityWep,
        [](QPainter &p, const QRectF &a) { securityScene(p, a, 1); });
    add(453, wireless, text::kSecurityWpa,
        [](QPainter &p, const QRectF &a) { securityScene(p, a, 2); });
    add(482, wireless, text::kQss, qssScene);

    add(457, apply, text::kSummary, summaryScene, kBelow);
    add(
        458, apply, text::kSubmitBusy,
        [](QPainter &p, const QRectF &a) { submitScene(p, a, Badge::Busy); }, kBelow);
    add(
        452, apply, text::kSubmitDone,
        [](QPainter &p, const QRectF &a) { submitScene(p, a, Badge::Success); }, kBelow);
    add(
        470, apply, text::kSubmitFailed,
        [](QPainter &p, const QRectF &a) { submitScene(p, a, Badge::Failure); }, kBelow);

    // The finish link is an invisible hot area: the picture shows the address
    // exactly where the link lies.
    out.push_back(
        {464,
         Kind::Png,
         apply,
         [](const Context &c) {
             QImage img = page(c, 464, text::kFinishPage, [](QPainter &p, const QRectF &a) {
                 drawBackdrop(p, a.center(), 112);
                 drawGlobe(p, QPointF(a.center().x() - 20, a.center().y() + 20), 56);
                 drawBadge(p, QPointF(a.center().x() + 50, a.center().y() - 46), 34,
                           Badge::Success);
             });
             QPainter p(&img);
             p.setRenderHint(QPainter::TextAntialiasing);
             const QRect link = c.rect(10041, QRect(65, 250, 165, 16));
             // The caption box is 44 px high and ends 4 px above the link, so its bottom-aligned
             // text sits just over the address.
             const QRectF caption(link.left(), link.top() - 48, 330 - link.left(), 44);
             if (!drawText(p, caption, c.text(text::kRouterAddressCaption),
                           {13, false, colour::ink, Qt::AlignLeft | Qt::AlignBottom}))
                 c.problem(QStringLiteral("finish caption does not fit"));
             QFont f = skinFont(13, true);
             f.setUnderline(true);
             p.setFont(f);
             p.setPen(colour::link);
             const QString address = c.text(text::kRouterAddress);
             // A problem is reported only when the address is more than 40 px wider than the
             // link's rectangle.
             if (QFontMetricsF(f).horizontalAdvance(address) > link.width() + 40)
                 c.problem(QStringLiteral("router address wider than its link"));
             // Drawn in a box 4 px taller at top and bottom and vertically centred, so the address
             // lies over the link's hot area. It extends to x 330.
             p.drawText(QRectF(link.left(), link.top() - 4, 330 - link.left(), link.height() + 8),
                        Qt::AlignLeft | Qt::AlignVCenter, address);
             return img;
         },
         {}});
}

} // namespace skin
