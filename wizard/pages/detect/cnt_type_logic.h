// The connection type page without widgets: the choice preselected from the
// router's configured type, the page that follows each choice, and Back.
#ifndef ORVANE_DETECT_CNT_TYPE_LOGIC_H
#define ORVANE_DETECT_CNT_TYPE_LOGIC_H

#include <cstdint>

#include "detect_logic.h"
#include "messages.h"
#include "router_records.h"

namespace orvane::tasks {
struct AdapterState;
}

namespace orvane::detect {

// The choices, with the connection-type codes of BasicInfo.
enum CntTypeChoice : int32_t {
    kCntDynamicIp = 0,
    kCntStaticIp = 1,
    kCntPppoe = 2,
};

// The full-page pictures that illustrate each choice (QVPNG ids).
inline constexpr int kOverlayDynamicIp = 475;
inline constexpr int kOverlayStaticIp = 474;
inline constexpr int kOverlayPppoe = 476;

int cntTypeOverlay(int32_t choice);

class CntTypeLogic {
public:
    // The selection before the first entry; never shown (entry replaces it).
    static constexpr int32_t kUnset = 8;

    // Page entered by a forward move: takes the router's configured type when
    // the reload flag is set, then shows the selection.
    void enter(const BasicInfo &read);

    // A radio button clicked.
    void choose(int32_t choice);

    int32_t selection() const { return selection_; }
    int overlay() const { return cntTypeOverlay(selection_); }
    bool reload() const { return reload_; }

    // Next: writes the choice into the working copy and gives the page to go
    // to (set it as the record's next page, then send Next).
    int32_t next(BasicInfo &work, const DetectSwitches &switches);

    // Back: with AdapterCheck the adapter tables start over as on the welcome
    // page's Next; gives the previous page (set it, then send Back). The next
    // entry shows the router's type again.
    int32_t back(tasks::AdapterState &adapters, const DetectSwitches &switches,
                 const TakeTable &takeTable);

private:
    void show();

    int32_t selection_ = kUnset;
    bool reload_ = true;
};

} // namespace orvane::detect

#endif
