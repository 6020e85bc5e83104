/*
 * Holds a fixed table that records, for each page picture, which controls, progress lines and
 * animation the page puts over it. It also works out, through a Context, where those cover the
 * page and which clear rectangle fits a drawing best. pageLayouts builds the table once, and
 * pageLayout finds one entry by picture id. occupied turns the entry's string ids into page
 * rectangles through ctx.rect. freeArea then takes those rectangles and a search area and returns
 * the clear rectangle in which a drawing of a given canvas size can be scaled largest. Page
 * pictures call occupied first and pass its result to freeArea.
 */
#include "page_layout.h"

#include "kit.h"

#include <QFontMetricsF>

namespace skin {

namespace {

// Progress lines: font 10326 of the font table, bold at 11 pt.
constexpr int kLinePixels = 14;
// The gap kept between a drawing and any covered rectangle. Candidate edges are placed this far
// beyond each covered rectangle.
constexpr qreal kClearance = 10;

} // namespace

const std::vector<PageLayout> &pageLayouts() {
    // The lambda runs once, on the first call. The static table lives for the whole program, so
    // references from here and pointers from pageLayout stay valid.
    static const std::vector<PageLayout> table = [] {
        // Shared control lists, used by several pages that show the same controls.
        const std::vector<int> connType = {10073, 10074, 10070};
        const std::vector<int> security = {10031, 10032, 10033, 10060};
        const std::vector<int> dslIp = {10400, 10401, 10402, 10403, 10404, 10405,
                                        10406, 10407, 10408, 10409, 10410};
        const std::vector<int> adapter = {10384, 10385, 10386, 10387, 10388,
                                          10389, 10390, 10391, 10392, 10393};
        // Each entry lists, in field order: picture, step, buttons, controls, both progress-line
        // rectangle ids, both progress-line text lists and the animation rectangle. All entries
        // here leave the progress lines and the animation unset.
        std::vector<PageLayout> t = {
            {395, 0, 0, {10075}, {}, {}, 0},
            {10242, 0, 0, {}, {}, {}, 0},
            {396, 1, 1, {}, {}, {}, 0},
            {397, 1, 1, {}, {}, {}, 0},
            {399, 1, 1, {}, {}, {}, 0},
            {456, 1, 1, {}, {}, {}, 0},
            {461, 1, 1, adapter, {}, {}, 0},
            {473, 1, 1, adapter, {}, {}, 0},
            {475, 2, 1, connType, {}, {}, 0},
            {474, 2, 1, connType, {}, {}, 0},
            {476, 2, 1, connType, {}, {}, 0},
            {462, 2, 1, {10081, 10082, 10062, 10063, 10064, 10065}, {}, {}, 0},
            {463,
             2,
             1,
             {10084, 10085, 10078, 10086, 10087, 10090, 10091, 10092, 10093, 10053, 10088},
             {},
             {},
             0},
            {460, 2, 1, {10047, 10048, 10049, 10050, 10051}, {}, {}, 0},
            {10244,
             2,
             1,
             {10356, 10357, 10358, 10359, 10360, 10361, 10371, 10372, 10373, 10374, 10375, 10376},
             {},
             {},
             0},
            {10250, 2, 1, dslIp, {}, {}, 0},
            {10251, 2, 1, dslIp, {}, {}, 0},
            {10254, 2, 1, dslIp, {}, {}, 0},
            {10252,
             2,
             1,
             {10362, 10363, 10364, 10365, 10366, 10367, 10368, 10369, 10370, 10412, 10413},
             {},
             {},
             0},
            {10253,
             2,
             1,
             {10362, 10363, 10364, 10365, 10366, 10367, 10368, 10369, 10370, 10412, 10413},
             {},
             {},
             0},
            {10255,
             2,
             1,
             {10420, 10421, 10425, 10426, 10427, 10428, 10429, 10430, 10431, 10432, 10433},
             {},
             {},
             0},
            {10256,
             2,
             1,
             {10420, 10421, 10425, 10426, 10427, 10428, 10429, 10430, 10431, 10432, 10433},
             {},
             {},
             0},
            {483, 2, 1, {10055}, {}, {}, 0},
            {455, 2, 1, security, {}, {}, 0},
            {454, 2, 1, security, {}, {}, 0},
            {453, 2, 1, security, {}, {}, 0},
            // The summary and the finish page also show the wireless QR code and its caption.
            {457,
             3,
             1,
             {10314, 10083, 10034, 10035, 10036, 10037, 10038, 10039, 10040, 10453, 10454},
             {},
             {},
             0},
            {482, 3, 1, {}, {}, {}, 0},
            {464, 3, 2, {10041, 10422, 10423}, {}, {}, 0},
        };
        // The check pages have two progress lines, each with every text it can show. Only picture
        // 398 also reserves an animation rectangle.
        const std::vector<int> check1 = {10265, 10336, 10337, 10338};
        const std::vector<int> check2 = {10339, 10340, 10341, 10335};
        for (int id : {398, 467, 466}) {
            PageLayout l{id, 1, 1, {}, {10077, 10079}, {check1, check2}, id == 398 ? 10080 : 0};
            t.push_back(l);
        }
        const std::vector<int> submit1 = {10251, 10257, 10259};
        const std::vector<int> submit2 = {10253, 10255, 10261, 10282};
        // The submit pages are built the same way. Only 458 has an animation rectangle, and only
        // 470 has an extra control.
        for (int id : {458, 452, 470}) {
            // The failed page may offer to restore the previous settings (10397).
            const std::vector<int> controls =
                id == 470 ? std::vector<int>{10397} : std::vector<int>{};
            PageLayout l{
                id, 3, 1, controls, {10089, 10333}, {submit1, submit2}, id == 458 ? 10076 : 0};
            t.push_back(l);
        }
        return t;
    }();
    return table;
}

// A linear search that returns the first match. It returns nullptr for a picture with no layout,
// which page() treats as nothing covering the page.
const PageLayout *pageLayout(int picture) {
    for (const PageLayout &l : pageLayouts())
        if (l.picture == picture)
            return &l;
    return nullptr;
}

// A control whose rectangle comes back null from ctx.rect (the default passed in) is skipped, so
// it takes no room.
std::vector<QRectF> occupied(const Context &ctx, const PageLayout &layout) {
    std::vector<QRectF> out;
    for (int id : layout.controls) {
        const QRect r = ctx.rect(id, QRect());
        if (!r.isNull())
            out.emplace_back(r);
    }
    // A progress line covers only as much of its rectangle as its longest text.
    const QFontMetricsF fm(skinFont(kLinePixels, true));
    for (int i = 0; i < 2; ++i) {
        // A zero rectangle id marks an unused progress-line slot.
        if (!layout.lineRect[i])
            continue;
        const QRect r = ctx.rect(layout.lineRect[i], QRect());
        if (r.isNull())
            continue;
        qreal width = 0;
        for (int id : layout.lineTexts[i])
            width = std::max(width, fm.horizontalAdvance(ctx.text(id)));
        // The covered part starts at the rectangle's left edge and is clipped to its width. For a
        // 300 px wide line whose longest text measures 180 px, only 180 px are taken and the right
        // 120 px stay free.
        out.emplace_back(r.left(), r.top(), std::min<qreal>(width, r.width()), r.height());
    }
    // An animationRect of zero means the page has no animation.
    if (layout.animationRect) {
        const QRect r = ctx.rect(layout.animationRect, QRect());
        if (!r.isNull())
            out.emplace_back(r);
    }
    return out;
}

// The right edge of every candidate is the area's right edge. Only the top, bottom and left edges
// vary, over the combinations of the collected edges. The score is the smaller of the two width
// and height ratios. For a 400x150 canvas, a 556x120 candidate scores min(1.39, 0.8) = 0.8. On a
// tie the candidate found first is kept. If no candidate is clear, bestScale stays -1 and an empty
// rectangle is returned.
QRectF freeArea(const QRectF &area, const std::vector<QRectF> &taken, const QSizeF &canvas) {
    // Try every band whose edges are the area's or a control's (plus clearance) and
    // keep the one that lets the drawing grow largest.
    std::vector<qreal> tops = {area.top()}, bottoms = {area.bottom()}, lefts = {area.left()};
    for (const QRectF &r : taken) {
        tops.push_back(r.bottom() + kClearance);
        bottoms.push_back(r.top() - kClearance);
        lefts.push_back(r.right() + kClearance);
    }
    QRectF best;
    qreal bestScale = -1;
    for (qreal top : tops) {
        for (qreal bottom : bottoms) {
            for (qreal left : lefts) {
                // Drops edges that would push the candidate outside the area, such as the edges of
                // controls that lie outside it.
                if (top < area.top() || bottom > area.bottom() || left < area.left())
                    continue;
                const QRectF candidate(QPointF(left, top), QPointF(area.right(), bottom));
                // Drops inverted or empty candidates, for example when the chosen top edge lies
                // below the chosen bottom edge.
                if (candidate.width() <= 0 || candidate.height() <= 0)
                    continue;
                bool clear = true;
                for (const QRectF &r : taken)
                    clear = clear && !r.intersects(candidate);
                if (!clear)
                    continue;
                const qreal scale = std::min(candidate.width() / canvas.width(),
                                             candidate.height() / canvas.height());
                if (scale > bestScale) {
                    bestScale = scale;
                    best = candidate;
                }
            }
        }
    }
    return best;
}

} // namespace skin
