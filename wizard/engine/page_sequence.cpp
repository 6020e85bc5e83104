/*
 * Holds the wizard's static navigation data. A table maps each page id to its class name and
 * progress step, and defaultLinks builds next-page links from product features. The remaining
 * functions give, for the current page, the visible buttons, the enable states and what Enter and
 * Escape do. All of these are lookups over constant data with no shared mutable state.
 */
#include "page_sequence.h"

#include "product_features.h"

#include <algorithm>

namespace orvane::engine {

const std::array<PageRow, kPageCount> kPageTable = {{
    {kPageWelcome, "CWelcome", 1},
    {kPageLanCnt, "CLanCnt", 2},
    {kPageWanCnt, "CWanCnt", 2},
    {kPagePowerOn, "CPowerOn", 2},
    {kPageLed, "CLed", 2},
    {kPageNtwAdapter, "CNtwAdapter", 2},
    {kPageNtwCheck, "CNtwCheck", 2},
    {kPageCntType, "CCntType", 3},
    {kPagePppoe, "CPppoe", 3},
    {kPageMacClone, "CMacClone", 3},
    {kPageStcIp, "CStcIp", 3},
    {kPagePvc, "CPvc", 3},
    {kPagePvcIp, "CPvcIp", 3},
    {kPagePvcPpp, "CPvcPpp", 3},
    {kPageTcPpp, "CTcPpp", 3},
    {kPageSsid, "CSsid", 3},
    {kPageWlsSec, "CWlsSec", 3},
    {kPageCfgConfirm, "CCfgConfirm", 4},
    {kPageCfgSubmit, "CCfgSubmit", 4},
    {kPageQss, "CQss", 4},
    {kPageStatusShow, "CStatusShow", 4},
}};

// Unknown page ids count as step 1.
int stepOf(int32_t pageId) {
    const auto row = std::find_if(kPageTable.begin(), kPageTable.end(),
                                  [pageId](const PageRow &r) { return r.id == pageId; });
    return row == kPageTable.end() ? 1 : row->step;
}

int stepImageId(int step) {
    // The step is clamped to 1–4, so 0 uses the first image and 7 uses the last.
    constexpr int kStepImages[] = {236, 237, 238, 239};
    return kStepImages[std::clamp(step, 1, 4) - 1];
}

// afterWan skips the wireless pages when the product has none, so with wireless and MAC cloning
// both off, CCntType leads straight to CCfgSubmit. The status page links to kLastPage, which is
// itself.
std::map<int32_t, int32_t> defaultLinks(const shell::ProductFeatures &f) {
    const int32_t afterWan = f.wireless ? kPageSsid : kPageCfgSubmit;
    const int32_t detection = f.adapterCheck ? kPageNtwAdapter : kPageNtwCheck;
    std::map<int32_t, int32_t> links = {
        {kPageWelcome, f.cableGuide ? kPageLanCnt : detection},
        {kPageLanCnt, kPageWanCnt},
        {kPageWanCnt, kPagePowerOn},
        {kPagePowerOn, kPageLed},
        {kPageLed, detection},
        {kPageNtwAdapter, kPageNtwCheck},
        {kPageNtwCheck, f.ethernetWan ? kPageCntType : kPagePvc},
        {kPageCntType, f.macClone ? kPageMacClone : afterWan},
        {kPagePppoe, afterWan},
        {kPageStcIp, afterWan},
        {kPagePvc, afterWan},
        {kPagePvcIp, afterWan},
        {kPagePvcPpp, afterWan},
        {kPageTcPpp, afterWan},
        {kPageSsid, kPageWlsSec},
        {kPageWlsSec, kPageCfgConfirm},
        {kPageCfgConfirm, kPageCfgSubmit},
        {kPageCfgSubmit, f.qssPage ? kPageQss : kPageStatusShow},
        {kPageQss, kPageStatusShow},
        {kPageStatusShow, kLastPage},
    };
    // CMacClone gets a link only when the feature is present.
    if (f.macClone) {
        links[kPageMacClone] = afterWan;
    }
    return links;
}

ButtonLayout visibleButtons(int32_t pageId) {
    ButtonLayout b;
    // Welcome shows Start and Exit, the last page shows only Finish, and every other page shows
    // Back, Next and Exit.
    if (pageId == kFirstPage) {
        b.start = b.exit = true;
    } else if (pageId == kLastPage) {
        b.finish = true;
    } else {
        b.back = b.next = b.exit = true;
    }
    return b;
}

ButtonStates buttonStates(int state) {
    switch (state) {
    // All-off gives a default-constructed value. Any unlisted state, 11 included, enables
    // everything.
    case kButtonsAllOff:
        return {};
    case kButtonsBackOnly:
        return {true, false, true, false};
    case kButtonsNextOnly:
        return {false, true, true, true};
    default:
        return {true, true, true, true};
    }
}

FrameKeyAction frameKeyAction(FrameKey key, int32_t currentPage, bool navigationEnabled) {
    switch (key) {
    // On the first and last pages Enter works even when navigation is disabled. Elsewhere it moves
    // on only when navigation is enabled.
    case FrameKey::Enter:
        if (currentPage == kFirstPage) {
            return FrameKeyAction::Start;
        }
        if (currentPage == kLastPage) {
            return FrameKeyAction::Finish;
        }
        return navigationEnabled ? FrameKeyAction::Next : FrameKeyAction::None;
    case FrameKey::Escape:
        // Escape never exits from the last page, nor while navigation is disabled.
        return navigationEnabled && currentPage != kLastPage ? FrameKeyAction::Exit
                                                             : FrameKeyAction::None;
    // F1 has no action here.
    case FrameKey::F1:
        break;
    }
    return FrameKeyAction::None;
}

} // namespace orvane::engine
