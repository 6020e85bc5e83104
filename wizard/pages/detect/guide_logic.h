// What the welcome and guidance pages decide, without widgets.
#ifndef ORVANE_GUIDE_GUIDE_LOGIC_H
#define ORVANE_GUIDE_GUIDE_LOGIC_H

#include <cstdint>
#include <functional>
#include <string>

#include "router_records.h"

namespace orvane::tasks {
struct AdapterState;
}
namespace orvane::detect {
struct AdapterTable;
}

namespace orvane::pages {

inline constexpr int kWelcomePictureWithList = 395;
inline constexpr int kWelcomePictureWithoutList = 10242;

// The language list is offered unless the settings fix the language (1 or 2).
bool welcomeShowsLanguageList(int32_t langSwitch);
int welcomePicture(int32_t langSwitch);

// What the welcome page's Next does to the adapter data.
struct WelcomeAdapterWork {
    // Fills a table with the PC's adapters (takeAdapterTable).
    std::function<int(detect::AdapterTable &)> takeTable;
    // Starts work on a worker thread.
    std::function<void(std::function<void()>)> startWorker;
    // Switches the wireless adapters of a table off (runs on the worker).
    std::function<void(const detect::AdapterTable &)> switchOff;
};

// The first visit takes both tables and starts switching the wireless
// adapters off; later visits only read the current table again. Clears
// firstVisit.
void welcomeNextAdapters(tasks::AdapterState &adapters, bool &firstVisit,
                         const WelcomeAdapterWork &work);

} // namespace orvane::pages

#endif
