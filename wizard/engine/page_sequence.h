// The page order and the frame's button rules as plain data: what the frame
// does with them needs no widget to be checked.
#ifndef ORVANE_ENGINE_PAGE_SEQUENCE_H
#define ORVANE_ENGINE_PAGE_SEQUENCE_H

#include "messages.h"

#include <array>
#include <cstdint>
#include <map>

namespace orvane::shell {
struct ProductFeatures;
}

namespace orvane::engine {

struct PageRow {
    int32_t id;
    const char *className;
    int step; // 1 welcome, 2 connect router, 3 config router, 4 confirm
};

inline constexpr int kPageCount = 21;
// In registration order.
extern const std::array<PageRow, kPageCount> kPageTable;

// The step shown while a page is current; ids not in the table show step 1.
int stepOf(int32_t pageId);
// The image of the step indicator for a step (236 to 239).
int stepImageId(int step);

// Default next page of every page for the product switches. CMacClone gets
// an entry only when MacClone is on; every other page always has one.
std::map<int32_t, int32_t> defaultLinks(const shell::ProductFeatures &features);

struct ButtonLayout {
    bool start = false, back = false, next = false, finish = false, exit = false;
};
// Which buttons a page shows: the first, the last, or any other page.
ButtonLayout visibleButtons(int32_t pageId);

struct ButtonStates {
    bool back = false, next = false, exit = false;
    bool navigationEnabled = false; // Next and Enter are live; focus goes to Next
};
ButtonStates buttonStates(int state);

// What a key on the frame does (focus on the frame or one of its buttons).
enum class FrameKeyAction { None, Start, Next, Finish, Exit };
enum class FrameKey { Enter, Escape, F1 };
FrameKeyAction frameKeyAction(FrameKey key, int32_t currentPage, bool navigationEnabled);

} // namespace orvane::engine

#endif
