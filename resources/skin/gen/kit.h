#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace skin {

// One palette for every picture, so pictures drawn by different functions still
// read as one product.
namespace colour {
inline const QColor accent{0, 86, 126};
inline const QColor accentHover{26, 116, 160};
inline const QColor accentPressed{0, 62, 92};
inline const QColor accentTint{232, 242, 247};
inline const QColor accentSoft{196, 222, 234};
inline const QColor ink{33, 37, 41};
inline const QColor muted{108, 117, 125};
inline const QColor line{206, 212, 218};
inline const QColor pending{173, 181, 189};
inline const QColor disabledFill{226, 230, 234};
inline const QColor disabledText{150, 158, 166};
inline const QColor link{0, 0, 255};
inline const QColor error{200, 35, 51};
inline const QColor success{25, 135, 84};
inline const QColor page{254, 254, 254};
inline const QColor white{255, 255, 255};
} // namespace colour

inline const QString kFontFamily = QStringLiteral("DejaVu Sans");
// 9 pt at 96 dpi: the smallest text any picture may use.
constexpr int kMinTextPixels = 12;

QFont skinFont(int pixelSize, bool bold);

// Every picture is drawn in logical pixels. A canvas carries the device pixel ratio
// of the CanvasScale in force when it is made, and a painter on it scales by that
// ratio by itself, so the same drawing code makes the sharp copy for dense screens.
QImage makeCanvas(QSize logical, const QColor &fill);

class CanvasScale {
public:
    explicit CanvasScale(qreal ratio);
    ~CanvasScale();
    CanvasScale(const CanvasScale &) = delete;
    CanvasScale &operator=(const CanvasScale &) = delete;

private:
    qreal previous_;
};

// The router the pictures show. A DSL router takes the Internet in over the phone line:
// where the Ethernet router has its WAN port it has a smaller DSL port, and its front
// has a DSL light beside the Internet light. The kind in force while a picture is
// drawn decides, so one drawing serves every product.
enum class RouterKind { Ethernet, Dsl };
RouterKind routerKind();

class RouterKindScope {
public:
    explicit RouterKindScope(RouterKind kind);
    ~RouterKindScope();
    RouterKindScope(const RouterKindScope &) = delete;
    RouterKindScope &operator=(const RouterKindScope &) = delete;

private:
    RouterKind previous_;
};

struct TextStyle {
    int pixelSize = 13;
    bool bold = false;
    QColor colour = colour::ink;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    int minPixelSize = kMinTextPixels;
};

struct FittedText {
    QFont font;
    QStringList lines;
    qreal lineHeight = 0;
    bool fits = false; // false: even the smallest size overflows the box
};

// Word-wraps the text into the box, shrinking the font step by step until every
// line fits; explicit line breaks in the text are kept.
FittedText fitText(const QString &text, const QSizeF &box, const TextStyle &style);

// Draws the fitted text. Returns false when it does not fit at the smallest size
// (it is still drawn, so the problem shows on the contact sheet).
bool drawText(QPainter &p, const QRectF &box, const QString &text, const TextStyle &style);

// Drawings are scaled down on crowded pages; figures inside them (port numbers,
// sample addresses) are drawn only where they stay at a readable size, else
// they become plain bars.
bool figuresReadable(const QPainter &p, int pixelSize);

QPen strokePen(const QColor &c = colour::accent, qreal width = 2.0);

// Line drawings in the common style: 2 px accent strokes on white, soft accent fills.
void drawPc(QPainter &p, const QRectF &r);
QPointF pcPort(const QRectF &r);

// Wan is the port the Internet comes in at: the DSL port of a DSL router.
enum class Port { None, Lan, Wan, Power };
struct RouterBack {
    QPointF lan[4];
    QPointF wan;
    QPointF power;
};
// The router seen from the back: power jack, WAN (or DSL) port, four LAN ports,
// antennas. The highlighted port is ringed in the accent colour.
RouterBack drawRouterBack(QPainter &p, const QRectF &r, Port highlight);

struct RouterLights {
    bool power = true;
    bool wlan = true;
    bool wan = true; // the WAN light, or the DSL and Internet lights of a DSL router
    int lanLit = 1;  // LAN lights that are on
};
void drawRouterFront(QPainter &p, const QRectF &r, const RouterLights &lights);

void drawModem(QPainter &p, const QRectF &r);
QPointF modemPort(const QRectF &r);
void drawWallSocket(QPainter &p, const QRectF &r);
// The phone line's splitter (or filter): a box with the line coming in at the top and
// two sockets at the bottom, the DSL one (wave glyph, left) and the phone's (handset
// glyph, right).
struct Splitter {
    QPointF line;  // where the cable from the wall enters
    QPointF phone; // bottom of the phone socket, where its plug goes in
    QPointF dsl;   // bottom of the DSL socket
};
Splitter drawSplitter(QPainter &p, const QRectF &r);
void drawPhone(QPainter &p, const QRectF &r);
void drawGlobe(QPainter &p, QPointF centre, qreal radius);
void drawCable(QPainter &p, QPointF from, QPointF to, const QColor &c = colour::accent,
               qreal sag = 40);
void drawPlug(QPainter &p, QPointF at, qreal angleDeg);
void drawArrow(QPainter &p, QPointF from, QPointF to, const QColor &c = colour::accent);
void drawPowerAdapter(QPainter &p, const QRectF &r);
void drawWaves(QPainter &p, QPointF origin, qreal radius, int count, const QColor &c);
void drawPadlock(QPainter &p, const QRectF &r, bool closed, const QColor &c);
void drawShield(QPainter &p, const QRectF &r, const QColor &c, bool check);
void drawCard(QPainter &p, const QRectF &r);
void drawPerson(QPainter &p, const QRectF &r, const QColor &c);
void drawKey(QPainter &p, const QRectF &r, const QColor &c);
void drawDocument(QPainter &p, const QRectF &r, int rows);
void drawCloud(QPainter &p, const QRectF &r);
void drawPowerSymbol(QPainter &p, QPointF c, qreal radius, const QColor &col, qreal width);

enum class Badge { Success, Failure, Pending, Info, Warning, Stop, Busy };
void drawBadge(QPainter &p, QPointF centre, qreal radius, Badge kind);

// A soft tinted disc behind a drawing: gives each picture a calm focal point.
void drawBackdrop(QPainter &p, QPointF centre, qreal radius);

} // namespace skin
