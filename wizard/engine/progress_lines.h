// The two progress lines of the pages that run a router task (the network
// check and the submit): a status picture over the page background, and for
// each line an icon and a result mark to the left of its text.
#ifndef ORVANE_ENGINE_PROGRESS_LINES_H
#define ORVANE_ENGINE_PROGRESS_LINES_H

#include <QPixmap>

#include <array>

class QLabel;

namespace orvane::shell {
class Shell;
}

namespace orvane::engine {

struct ProgressPictures {
    int status = 0;
    std::array<int, 2> marks{};
    std::array<int, 2> icons{};
};

// The page drawn off screen in one piece: background, status picture, then
// each line's icon 1.4 icon widths left of its text and its mark 1.4 mark
// widths further left, both centred on the text's first line.
QPixmap paintProgressPage(shell::Shell &shell, const QSize &size,
                          const std::array<QLabel *, 2> &lines, const ProgressPictures &pictures);

} // namespace orvane::engine

#endif
