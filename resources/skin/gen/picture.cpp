/*
 * Supplies the string lookup and problem reporting that pictures use while drawing, the folder
 * name for each picture kind, the progress spinner GIF and the assembled picture catalogue.
 * Context::text and Context::problem add a note, tagged with currentPicture, to the caller's
 * problem list for each missing string. The spinner paints each frame with QPainter, maps every
 * pixel to an index in a page-to-accent palette and passes the frames to encodeGif. catalogue
 * gathers the frame and page pictures, appends the spinner and wraps each draw function so it runs
 * inside a RouterKindScope chosen from dslProduct.
 */
#include "picture.h"

#include "gif_writer.h"
#include "kit.h"

#include <QtMath>

namespace skin {

QString Context::text(int id) const {
    // A missing id is reported and gives an empty string, so drawing carries on and the problem
    // list can collect every gap in one run.
    if (!strings_.has(id)) {
        problem(QStringLiteral("string %1 is missing").arg(id));
        return QString();
    }
    return strings_.text(id);
}

bool Context::dslProduct() const {
    const QString ethernetWan = strings_.text(10003);
    // Only a non-empty value other than TRUE, in any case, means DSL: "false" gives true, while
    // "True" or an empty value gives false.
    return !ethernetWan.isEmpty() && ethernetWan.toUpper() != QLatin1String("TRUE");
}

void Context::problem(const QString &what) const {
    // With no problem list the report is dropped; otherwise currentPicture prefixes it, so it must
    // be set before each picture is drawn.
    if (problems_)
        problems_->append(QStringLiteral("%1: %2").arg(currentPicture).arg(what));
}

QString folderFor(Kind kind) {
    switch (kind) {
    case Kind::Png:
        return QStringLiteral("QVPNG");
    case Kind::Gif:
        return QStringLiteral("QVGIF");
    case Kind::Icon:
        return QStringLiteral("ICON");
    }
    // Reached only for a value outside the listed kinds, which gives an empty folder name.
    return QString();
}

namespace {

constexpr int kSpinnerSize = 48;
constexpr int kSpinnerFrames = 24;
constexpr int kSpinnerDelay = 5; // centiseconds; the player shows delays of 4 or less as 100 ms
constexpr int kSpinnerDots = 12;
constexpr int kRampColours = 32;

// Every pixel of the spinner lies between the page colour and the accent, so a
// ramp between the two quantises it without visible banding.
QRgb rampColour(int i) {
    // t runs from 0 at index 0, the page colour, to 1 at index 31, the accent; index 16 is about
    // 52% accent.
    const qreal t = qreal(i) / (kRampColours - 1);
    auto mix = [t](int from, int to) { return qRound(from + (to - from) * t); };
    return qRgb(mix(colour::page.red(), colour::accent.red()),
                mix(colour::page.green(), colour::accent.green()),
                mix(colour::page.blue(), colour::accent.blue()));
}

QImage spinnerFrame(int frame) {
    QImage img(kSpinnerSize, kSpinnerSize, QImage::Format_RGB32);
    img.fill(colour::page);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF c(kSpinnerSize / 2.0, kSpinnerSize / 2.0);
    const qreal orbit = kSpinnerSize * 0.36;
    // The head moves half a dot per frame: frame 6 gives 6 / 24 * 12 = 3, and frame 23 gives 11.5,
    // so the loop joins up smoothly.
    const qreal head = qreal(frame) / kSpinnerFrames * kSpinnerDots;
    for (int d = 0; d < kSpinnerDots; ++d) {
        // Distance behind the head, in dots, wrapping round the circle.
        qreal behind = head - d;
        while (behind < 0)
            behind += kSpinnerDots;
        // Brightness fades linearly over 9 dots behind the head and never drops below 0.18; a dot
        // 1.5 behind gets 1 - 1.5 / 9 ≈ 0.83.
        const qreal strength = std::max(0.18, 1.0 - behind / (kSpinnerDots * 0.75));
        QColor col = colour::accent;
        col.setAlphaF(strength);
        p.setBrush(col);
        // Subtracting a quarter turn puts dot 0 at the top; the radius grows from 2.6 to 4.2 with
        // strength.
        const qreal angle = 2 * M_PI * d / kSpinnerDots - M_PI / 2;
        const qreal r = 2.6 + 1.6 * strength;
        p.drawEllipse(c + QPointF(std::cos(angle) * orbit, std::sin(angle) * orbit), r, r);
    }
    return img;
}

QByteArray spinner(const Context &, std::vector<QImage> *frames) {
    GifAnimation a;
    a.width = kSpinnerSize;
    a.height = kSpinnerSize;
    for (int i = 0; i < kRampColours; ++i)
        a.palette.push_back(rampColour(i) & 0xFFFFFF);
    a.backgroundIndex = 0;
    const int span = colour::page.red() - colour::accent.red();
    for (int f = 0; f < kSpinnerFrames; ++f) {
        const QImage img = spinnerFrame(f);
        if (frames)
            frames->push_back(img);
        GifFrame gf;
        gf.delayCentiseconds = kSpinnerDelay;
        gf.indices.reserve(kSpinnerSize * kSpinnerSize);
        for (int y = 0; y < kSpinnerSize; ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < kSpinnerSize; ++x) {
                // The index comes from the red channel alone, as the fraction of the way from the
                // page's red toward the accent's. A pixel halfway gives t 0.5 and index
                // qRound(15.5) = 16. The clamp keeps rounding overshoot within 0..31.
                const qreal t = qreal(colour::page.red() - qRed(row[x])) / span;
                gf.indices.push_back(static_cast<std::uint8_t>(
                    std::clamp(qRound(t * (kRampColours - 1)), 0, kRampColours - 1)));
            }
        }
        a.frames.push_back(std::move(gf));
    }
    const std::vector<std::uint8_t> bytes = encodeGif(a);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

} // namespace

std::vector<Picture> catalogue() {
    std::vector<Picture> out;
    addFramePictures(out);
    addPagePictures(out);
    // The spinner has no draw function, only a gif one, so the wrapping loop below leaves it
    // alone.
    out.push_back({10334, Kind::Gif, QStringLiteral("Progress animation"), {}, spinner});
    for (Picture &pic : out) {
        if (!pic.draw)
            continue;
        // The original function is moved into the wrapper, and the RouterKindScope stays alive for
        // the whole inner call, so the router kind holds while the picture is drawn.
        pic.draw = [draw = std::move(pic.draw)](const Context &c) {
            const RouterKindScope kind(c.dslProduct() ? RouterKind::Dsl : RouterKind::Ethernet);
            return draw(c);
        };
    }
    return out;
}

} // namespace skin
