// The private messages between the frame and its pages, the page ids, the
// navigation record and the button states. Pages switch on these numbers, so
// they keep their values.
#ifndef ORVANE_ENGINE_MESSAGES_H
#define ORVANE_ENGINE_MESSAGES_H

#include <cstdint>

namespace orvane::engine {

// Frame → page: Next (or Start, or Enter) pressed. Page → frame, with the
// address of the page's NavRecord: go to its next page.
inline constexpr int kMsgNext = 5157;
// Frame → page: Back pressed. Page → frame, with the record: go to its previous page.
inline constexpr int kMsgBack = 5158;
// Page → frame: lParam is one of the button states below.
inline constexpr int kMsgSetButtons = 5162;
// Welcome page → frame: the language changed, rebuild texts and images.
inline constexpr int kMsgLanguageChanged = 5163;
// Frame → page: wParam 1 sets the next page id, 0 the previous one (lParam).
inline constexpr int kMsgLink = 5166;
// Frame → page: about to be shown by a forward move; start its work.
inline constexpr int kMsgPrepare = 5167;
// Clean-up → frame (queued): the router session is closed, end the dialog.
inline constexpr int kMsgCleanupDone = 9310;

// Button states a page sets with kMsgSetButtons.
inline constexpr int kButtonsAllOff = 0;    // nothing enabled, Enter and Escape dead
inline constexpr int kButtonsNextOnly = 1;  // Back off; Next and Exit on
inline constexpr int kButtonsBackOnly = 10; // Next off; Back and Exit on
inline constexpr int kButtonsAllOn = 11;    // pages use 11; any other value means the same

// Control ids of the frame's buttons.
inline constexpr int kIdNext = 1000;
inline constexpr int kIdBack = 1001;
inline constexpr int kIdExit = 1002;
inline constexpr int kIdStart = 1003;
inline constexpr int kIdFinish = 1004;

// Page ids: the numbers pages and frame exchange.
enum PageId : int32_t {
    kPageWelcome = 130,
    kPageLanCnt = 165,
    kPageWanCnt = 166,
    kPagePowerOn = 134,
    kPageLed = 200,
    kPageNtwAdapter = 194,
    kPageNtwCheck = 181,
    kPageCntType = 184,
    kPagePppoe = 185,
    kPageMacClone = 187,
    kPageStcIp = 186,
    kPagePvc = 103,
    kPagePvcIp = 105,
    kPagePvcPpp = 10244,
    kPageTcPpp = 101,
    kPageSsid = 132,
    kPageWlsSec = 188,
    kPageCfgConfirm = 197,
    kPageCfgSubmit = 191,
    kPageQss = 131,
    kPageStatusShow = 193,
};
inline constexpr int32_t kFirstPage = kPageWelcome;
inline constexpr int32_t kLastPage = kPageStatusShow;

// Every page owns one; the frame fills in next and previous, the page may
// change them before it asks to move.
struct NavRecord {
    int32_t previous = 0;
    int32_t own = 0;
    int32_t next = 0;
};

} // namespace orvane::engine

#endif
