// The welcome page's adapter work, the wireless switching state and the
// finish page's address, without widgets.
#include "finish_logic.h"
#include "guide_logic.h"
#include "router_session.h"

#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace orvane::pages {
namespace {

TEST(ManagementAddress, ReportedAddressOrTheFactoryOne) {
    struct Case {
        const char *name;
        const char *lan;
        const char *address;
    };
    const Case cases[] = {
        {"router reported its address", "192.168.1.1", "http://192.168.1.1"},
        {"preset address", "192.168.2.1", "http://192.168.2.1"},
        {"nothing reported yet", "0.0.0.0", "http://192.168.2.1"},
        {"byte order kept", "10.0.0.254", "http://10.0.0.254"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LanStatus lan{};
        lan.lanIp = inet_addr(c.lan);
        EXPECT_EQ(managementAddress(lan), c.address);
    }
}

TEST(WelcomePicture, FollowsTheLanguageSwitch) {
    struct Case {
        int32_t langSwitch;
        bool list;
        int picture;
    };
    // Language switch values 0 and 3 show the language list with picture 395; values 1 and 2 hide
    // it and show picture 10242.
    for (const Case &c :
         {Case{0, true, 395}, Case{1, false, 10242}, Case{2, false, 10242}, Case{3, true, 395}}) {
        SCOPED_TRACE(c.langSwitch);
        EXPECT_EQ(welcomeShowsLanguageList(c.langSwitch), c.list);
        EXPECT_EQ(welcomePicture(c.langSwitch), c.picture);
    }
}

// Supplies the adapter callbacks to welcomeNextAdapters and counts how often each one is used.
struct FakeAdapters {
    int tablesTaken = 0;
    // Atomic because switchOff runs on a worker thread started through the router.
    std::atomic<int> switchedOff{0};
    // Each table read hands entry 0 the next index (10, then 11, then 12), so the checks can tell
    // which read filled which copy.
    int32_t nextIndex = 10;

    WelcomeAdapterWork work(tasks::RouterContext &router) {
        WelcomeAdapterWork w;
        // Every read gives two entries: entry 0 valid with a fresh index, entry 1 wireless; the
        // call returns 1.
        w.takeTable = [this](detect::AdapterTable &table) {
            ++tablesTaken;
            table.count = 2;
            table.entries[0].valid = 1;
            table.entries[0].interfaceIndex = nextIndex++;
            table.entries[1].wireless = 1;
            return 1;
        };
        // The router is captured by reference, so it must outlive the returned work until
        // joinWorkers has run.
        w.startWorker = [&router](std::function<void()> job) { router.startWorker(job); };
        w.switchOff = [this](const detect::AdapterTable &table) {
            EXPECT_EQ(table.count, 2);
            ++switchedOff;
        };
        return w;
    }
};

TEST(WelcomeNext, SwitchesWirelessOffOnlyOnTheFirstVisit) {
    tasks::RouterContext router{tasks::RouterApi{}};
    FakeAdapters fake;
    tasks::AdapterState &adapters = router.adapters();
    bool firstVisit = true;

    welcomeNextAdapters(adapters, firstVisit, fake.work(router));
    // The switch-off runs on a worker, so it is joined before any count is checked.
    router.joinWorkers();
    EXPECT_FALSE(firstVisit);
    EXPECT_EQ(fake.tablesTaken, 2) << "start-up table and current table";
    EXPECT_EQ(fake.switchedOff.load(), 1);
    EXPECT_EQ(adapters.startupTable.entries[0].interfaceIndex, 10);
    // The first read filled the start-up table (10), and the second filled the current copy (11).
    EXPECT_EQ(adapters.selected[1].interfaceIndex, 11) << "first entry of the current table";
    EXPECT_TRUE(adapters.wireless.switchedOff());

    // Marking the first copy valid lets the second visit show that it clears both chosen copies.
    adapters.selected[0].valid = 1;
    welcomeNextAdapters(adapters, firstVisit, fake.work(router));
    router.joinWorkers();
    EXPECT_EQ(fake.tablesTaken, 3) << "a later visit reads only the current table";
    EXPECT_EQ(fake.switchedOff.load(), 1) << "switched off once per run";
    EXPECT_EQ(adapters.startupTable.entries[0].interfaceIndex, 10) << "start-up table kept";
    EXPECT_EQ(adapters.selected[1].interfaceIndex, 12);
    EXPECT_EQ(adapters.selected[0].valid, 0) << "both chosen copies are cleared";
}

// beginSwitchOff succeeds only once, and restore calls its function only after switchOff has run;
// a second restore does nothing.
TEST(WirelessState, RestoreSwitchesOnOnlyWhatWasSwitchedOff) {
    tasks::WirelessState never;
    int on = 0;
    never.restore([&] { ++on; });
    EXPECT_EQ(on, 0) << "nothing switched off, nothing to switch on";

    tasks::WirelessState state;
    ASSERT_TRUE(state.beginSwitchOff());
    EXPECT_FALSE(state.beginSwitchOff());
    int off = 0;
    state.switchOff([&] { ++off; });
    state.restore([&] { ++on; });
    state.restore([&] { ++on; });
    EXPECT_EQ(off, 1);
    EXPECT_EQ(on, 1);
}

TEST(WirelessState, ExitBeforeTheSwitchingOffRanLeavesTheAdaptersOn) {
    // The user presses Next and at once Exit: the restore may run before the
    // worker that switches off. The adapters must not end up off.
    tasks::WirelessState state;
    ASSERT_TRUE(state.beginSwitchOff());
    bool adaptersOn = true;
    // Restore comes after beginSwitchOff but before switchOff, so the later switchOff must not run
    // its function.
    state.restore([&] { adaptersOn = true; });
    state.switchOff([&] { adaptersOn = false; });
    EXPECT_TRUE(adaptersOn);
}

TEST(WirelessState, RestoreWaitsForASwitchingOffUnderWay) {
    tasks::WirelessState state;
    ASSERT_TRUE(state.beginSwitchOff());
    std::atomic<bool> adaptersOn{true};
    std::atomic<bool> started{false};
    // The worker sleeps 50 ms inside the switch-off, so restore is called while that switch-off is
    // still running.
    std::thread worker([&] {
        state.switchOff([&] {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            adaptersOn = false;
        });
    });
    // Spin until the switch-off function has started; otherwise restore might run first and test
    // the other order.
    while (!started) {
        std::this_thread::yield();
    }
    state.restore([&] { adaptersOn = true; });
    worker.join();
    // Restore has to wait for the running switch-off and then switch back on, so the final state
    // is on.
    EXPECT_TRUE(adaptersOn.load());
}

} // namespace
} // namespace orvane::pages
