/*
 * The connection-type choice without widgets. enter takes the router's configured type only while
 * the reload flag is set. back sets the flag and next clears it, so coming back from a later page
 * keeps the user's choice, while leaving towards earlier pages makes the next entry show the
 * router's type again.
 */
#include "cnt_type_logic.h"

#include "router_session.h"

namespace orvane::detect {

namespace {

// Only 0 to 2 count as a choice; kUnset (8) fails.
bool isChoice(int32_t value) {
    return value >= kCntDynamicIp && value <= kCntPppoe;
}

} // namespace

int cntTypeOverlay(int32_t choice) {
    switch (choice) {
    case kCntDynamicIp:
        return kOverlayDynamicIp;
    case kCntStaticIp:
        return kOverlayStaticIp;
    // PPPoE's picture is also used for any value outside the three choices.
    default:
        return kOverlayPppoe;
    }
}

void CntTypeLogic::enter(const BasicInfo &read) {
    if (reload_) {
        // A type the page does not offer (a DSL type, say) becomes PPPoE.
        selection_ = isChoice(read.connType) ? read.connType : kCntPppoe;
        reload_ = false;
    }
    show();
}

void CntTypeLogic::choose(int32_t choice) {
    if (choice != selection_) {
        selection_ = choice;
    }
    show();
}

void CntTypeLogic::show() {
    // Any out-of-range selection, such as choose(5), falls back to PPPoE.
    if (!isChoice(selection_)) {
        selection_ = kCntPppoe;
    }
}

int32_t CntTypeLogic::next(BasicInfo &work, const DetectSwitches &switches) {
    work.connType = selection_;
    int32_t page = engine::kPagePppoe;
    if (selection_ == kCntStaticIp) {
        page = engine::kPageStcIp;
    } else if (selection_ == kCntDynamicIp) {
        // For Dynamic IP, the MAC clone page comes first when that switch is on, then SSID when
        // wireless is on, otherwise the submit page.
        if (switches.macClone) {
            page = engine::kPageMacClone;
        } else if (switches.wireless) {
            page = engine::kPageSsid;
        } else {
            page = engine::kPageCfgSubmit;
        }
    }
    reload_ = false;
    return page;
}

int32_t CntTypeLogic::back(tasks::AdapterState &adapters, const DetectSwitches &switches,
                           const TakeTable &takeTable) {
    if (switches.adapterCheck) {
        retakeAdaptersInUse(adapters, takeTable);
    }
    reload_ = true;
    // With cableGuide on, going back leads to the LED page instead of the welcome page.
    return switches.cableGuide ? engine::kPageLed : engine::kPageWelcome;
}

} // namespace orvane::detect
