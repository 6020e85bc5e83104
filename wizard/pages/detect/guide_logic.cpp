/*
 * Chooses the welcome page's picture and whether it offers a language list. It also does the
 * adapter-table work of the welcome page's Next through injected callbacks, so no widget is
 * involved.
 */
#include "guide_logic.h"

#include "router_session.h"

#include <cstring>

namespace orvane::pages {

bool welcomeShowsLanguageList(int32_t langSwitch) {
    // Any value but 1 or 2, including 0, shows the list. So 1 or 2 selects
    // kWelcomePictureWithoutList.
    return langSwitch != 1 && langSwitch != 2;
}

int welcomePicture(int32_t langSwitch) {
    return welcomeShowsLanguageList(langSwitch) ? kWelcomePictureWithList
                                                : kWelcomePictureWithoutList;
}

void welcomeNextAdapters(tasks::AdapterState &adapters, bool &firstVisit,
                         const WelcomeAdapterWork &work) {
    // The selected copies and the current table are reset on every call, so choices from an
    // earlier pass do not carry over.
    std::memset(adapters.selected, 0, sizeof adapters.selected);
    adapters.currentTable = detect::AdapterTable{};
    if (firstVisit) {
        // The startup table is taken only on the first visit, so it keeps the adapters as they
        // were at the first Next. takeTable's int result is not used.
        adapters.startupTable = detect::AdapterTable{};
        work.takeTable(adapters.startupTable);
    }
    work.takeTable(adapters.currentTable);
    // The second copy starts as the table's first entry, wired or not. NtwAdapterLogic::enter()
    // later overwrites it with the chosen wired adapter.
    adapters.selected[1] = adapters.currentTable.entries[0];
    if (firstVisit) {
        // The worker is started only when beginSwitchOff() agrees.
        if (adapters.wireless.beginSwitchOff()) {
            // The worker switches off the table as taken now; the state lives
            // as long as the router context that runs the worker.
            tasks::WirelessState &state = adapters.wireless;
            const detect::AdapterTable table = adapters.startupTable;
            auto switchOff = work.switchOff;
            work.startWorker(
                [&state, table, switchOff] { state.switchOff([&] { switchOff(table); }); });
        }
        // Cleared even when no worker was started, so the switch-off is attempted at most once per
        // page object.
        firstVisit = false;
    }
}

} // namespace orvane::pages
