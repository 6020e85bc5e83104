/*
 * Holds the welcome and status page decisions that need no widgets: whether the language list
 * shows, which picture goes with it, the router management address as a link, and which adapter
 * tables are taken when Next is pressed.
 */
#include "guide_logic.h"

#include "router_session.h"

#include <arpa/inet.h>

#include <cstring>

namespace orvane::pages {

// Only the values 1 and 2 hide the list; every other value, 0 included, shows it.
bool welcomeShowsLanguageList(int32_t langSwitch) {
    return langSwitch != 1 && langSwitch != 2;
}

int welcomePicture(int32_t langSwitch) {
    return welcomeShowsLanguageList(langSwitch) ? kWelcomePictureWithList
                                                : kWelcomePictureWithoutList;
}

std::string managementAddress(const LanStatus &lan) {
    in_addr address{};
    address.s_addr = lan.lanIp; // kept in network byte order
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    std::string dotted = text;
    if (dotted == "0.0.0.0" || dotted.empty()) {
        dotted = "192.168.2.1";
    }
    return "http://" + dotted;
}

void welcomeNextAdapters(tasks::AdapterState &adapters, bool &firstVisit,
                         const WelcomeAdapterWork &work) {
    // The selection and current table are cleared on every Next. The startup table is taken on the
    // first visit alone, so later visits keep the adapter list from before wireless was switched
    // off.
    std::memset(adapters.selected, 0, sizeof adapters.selected);
    adapters.currentTable = detect::AdapterTable{};
    if (firstVisit) {
        adapters.startupTable = detect::AdapterTable{};
        work.takeTable(adapters.startupTable);
    }
    work.takeTable(adapters.currentTable);
    adapters.selected[1] = adapters.currentTable.entries[0];
    if (firstVisit) {
        // When beginSwitchOff returns false, no worker starts, yet firstVisit still turns false
        // below.
        if (adapters.wireless.beginSwitchOff()) {
            // The worker switches off the table as taken now; the state lives
            // as long as the router context that runs the worker.
            tasks::WirelessState &state = adapters.wireless;
            const detect::AdapterTable table = adapters.startupTable;
            auto switchOff = work.switchOff;
            work.startWorker(
                [&state, table, switchOff] { state.switchOff([&] { switchOff(table); }); });
        }
        firstVisit = false;
    }
}

} // namespace orvane::pages
