#pragma once

#include "picture.h"

#include <QRectF>

#include <vector>

namespace skin {

// Where a page picture is shown and what the page puts over it: the step and
// buttons of the frame, the rectangles (string ids) of its controls, and the
// progress lines with every text they can show. Pictures keep their drawings
// clear of all of it.
struct PageLayout {
    int picture = 0;
    int step = 0;    // 0..3
    int buttons = 1; // 0 first page, 1 middle page, 2 last page
    std::vector<int> controls;
    int lineRect[2] = {0, 0};
    std::vector<int> lineTexts[2];
    int animationRect = 0;
};

const std::vector<PageLayout> &pageLayouts();
const PageLayout *pageLayout(int picture);

// The rectangles that the page's controls and progress lines cover, in page coordinates.
std::vector<QRectF> occupied(const Context &ctx, const PageLayout &layout);

// The part of `area` clear of the occupied rectangles in which a drawing made for
// `canvas` can be shown largest; empty when nothing is clear.
QRectF freeArea(const QRectF &area, const std::vector<QRectF> &taken, const QSizeF &canvas);

} // namespace skin
