// The session routines against a scripted access library: what closing a
// session calls and in which order, the gate that serialises clean-ups, and
// the close message the clean-up posts.
#include "router_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace orvane::tasks {
namespace {

// The scripted library. The exports are plain function pointers, so the
// script lives in one object the fakes reach.
struct Script {
    // Guards calls, because in GateSerialisesCleanups the SetConfigEnd fake runs on several
    // clean-up threads at once.
    std::mutex mutex;
    // Each fake appends its export's name, and SetConfigEnd its timeout too, so the tests can
    // compare the exact order of calls.
    std::vector<std::string> calls;
    // What isNetWorkInit reports. NetWorkClean sets it back to 0, so a second close finds the
    // session already closed.
    int32_t sessionOpen = 0;
    int32_t pluginLoaded = 0;
    // The number of SetConfigEnd calls inside the fake right now; overlaps counts each entry that
    // found another call already inside.
    std::atomic<int> inEndConfig{0};
    std::atomic<int> overlaps{0};

    void record(const std::string &call) {
        std::lock_guard lock(mutex);
        calls.push_back(call);
    }
};
// The fakes are capture-less lambdas stored as plain function pointers, so they reach the script
// only through this global. SetUp points it at the fixture's script and TearDown clears it, so a
// fake may run only while a test is alive.
Script *script = nullptr;

RouterApi scriptedApi() {
    RouterApi api;
    api.isNetWorkInit = [] { return script->sessionOpen; };
    api.netWorkClean = [] {
        script->record("NetWorkClean");
        script->sessionOpen = 0;
        return int32_t{1};
    };
    api.isLibraryLoaded = [] { return script->pluginLoaded; };
    api.unloadLibrary = [] {
        script->record("UnloadLibrary");
        script->pluginLoaded = 0;
        return int32_t{1};
    };
    // fetch_add returns the count before this entry, so any nonzero value means two calls overlap.
    // The 20-ms sleep keeps each call inside long enough for unserialised callers to collide.
    api.setConfigEnd = [](int32_t timeoutMs) {
        if (script->inEndConfig.fetch_add(1) != 0) {
            script->overlaps.fetch_add(1);
        }
        script->record("SetConfigEnd " + std::to_string(timeoutMs));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        script->inEndConfig.fetch_sub(1);
        return int32_t{1};
    };
    // Always succeeds and records nothing, so a running heartbeat never shows up in calls.
    api.heartBeat = [](int32_t) { return int32_t{1}; };
    return api;
}

struct Posted {
    int message;
    intptr_t wParam;
    intptr_t lParam;
};

// Posted messages are kept with their arguments, while sent ones are only counted; the clean-up
// tests expect posts and zero sends.
class Recorder final : public Notifier {
public:
    void send(int message, intptr_t w, intptr_t l) override { add(message, w, l, false); }
    void post(int message, intptr_t w, intptr_t l) override { add(message, w, l, true); }
    std::vector<Posted> posted() {
        std::lock_guard lock(mutex_);
        return posted_;
    }
    int sentCount() {
        std::lock_guard lock(mutex_);
        return sent_;
    }

private:
    void add(int message, intptr_t w, intptr_t l, bool isPost) {
        std::lock_guard lock(mutex_);
        if (isPost) {
            posted_.push_back({message, w, l});
        } else {
            ++sent_;
        }
    }
    std::mutex mutex_;
    std::vector<Posted> posted_;
    int sent_ = 0;
};

class RouterSessionTest : public ::testing::Test {
protected:
    void SetUp() override { script = &script_; }
    void TearDown() override { script = nullptr; }
    Script script_;
};

// Each case sets which parts are open before the close, then lists the exports the close must
// call, in order.
TEST_F(RouterSessionTest, CloseDoesOnlyWhatIsOpen) {
    struct Case {
        const char *name;
        int32_t session;
        int32_t plugin;
        bool heartbeat;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"nothing open", 0, 0, false, {}},
        {"session ends the configuration before it closes",
         1,
         0,
         false,
         {"SetConfigEnd 8000", "NetWorkClean"}},
        {"plug-in without session is still unloaded", 0, 1, false, {"UnloadLibrary"}},
        {"everything", 1, 1, true, {"SetConfigEnd 8000", "NetWorkClean", "UnloadLibrary"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The script outlives the loop, so the calls of the last case are cleared before the next
        // one.
        script_.calls.clear();
        script_.sessionOpen = c.session;
        script_.pluginLoaded = c.plugin;
        RouterContext context(scriptedApi());
        if (c.heartbeat) {
            context.setHeartbeatRunning(true);
        }
        context.closeRouterSession();
        EXPECT_EQ(script_.calls, c.calls);
        EXPECT_FALSE(context.heartbeatRunning());
        // The stop event is set only in the case whose heartbeat was marked running, so it is
        // false for the other three.
        EXPECT_EQ(context.heartbeatStop().isSet(), c.heartbeat)
            << "a waiting heartbeat must wake up";
    }
}

// The fakes clear sessionOpen and pluginLoaded, so the second close finds nothing open and adds no
// calls.
TEST_F(RouterSessionTest, CloseTwiceEndsTheConfigurationOnce) {
    script_.sessionOpen = 1;
    script_.pluginLoaded = 1;
    RouterContext context(scriptedApi());
    context.closeRouterSession();
    context.closeRouterSession();
    EXPECT_EQ(script_.calls,
              (std::vector<std::string>{"SetConfigEnd 8000", "NetWorkClean", "UnloadLibrary"}));
}

TEST_F(RouterSessionTest, CleanupPostsCloseMessageAfterClosingAndFreesTheGate) {
    script_.sessionOpen = 1;
    RouterContext context(scriptedApi());
    auto recorder = std::make_shared<Recorder>();
    // The clean-up runs on a worker; joinWorkers waits for it before the checks below.
    startCleanupTask(context, recorder);
    context.joinWorkers();

    ASSERT_EQ(recorder->posted().size(), 1u);
    EXPECT_EQ(recorder->posted()[0].message, 9310);
    EXPECT_EQ(recorder->posted()[0].wParam, 1);
    EXPECT_EQ(recorder->posted()[0].lParam, 0);
    EXPECT_EQ(recorder->sentCount(), 0) << "the frame must not be blocked by the clean-up";
    EXPECT_EQ(script_.sessionOpen, 0);
    EXPECT_TRUE(context.gate().isFree());
}

TEST_F(RouterSessionTest, GateSerialisesCleanups) {
    script_.sessionOpen = 1;
    RouterContext context(scriptedApi());
    auto recorder = std::make_shared<Recorder>();
    // Every clean-up finds the session open again, so each one ends the
    // configuration; the gate must keep them from doing it at the same time.
    context.api().isNetWorkInit = [] { return int32_t{1}; };
    for (int i = 0; i < 4; ++i) {
        startCleanupTask(context, recorder);
    }
    context.joinWorkers();
    // Four clean-ups each sleep 20 ms inside SetConfigEnd, so zero overlaps means the gate let
    // them in one at a time.
    EXPECT_EQ(script_.overlaps.load(), 0);
    EXPECT_EQ(recorder->posted().size(), 4u);
    EXPECT_TRUE(context.gate().isFree());
}

TEST_F(RouterSessionTest, CleanupWaitsForAGateHeldElsewhere) {
    RouterContext context(scriptedApi());
    auto recorder = std::make_shared<Recorder>();
    // With the gate already held, the clean-up blocks. Nothing is open here, so the close calls
    // nothing, yet the clean-up still posts its message once it gets through.
    context.gate().acquire();
    startCleanupTask(context, recorder);
    // 50 ms gives the worker time to post if the gate did not hold it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(recorder->posted().empty());
    context.gate().release();
    context.joinWorkers();
    EXPECT_EQ(recorder->posted().size(), 1u);
}

TEST(ClockTest, DividedClockShortensWaitsAndEventsEndThemEarly) {
    // A divisor of 1000 turns each 5000-ms wait or sleep into about 5 ms. Both together must stay
    // under one second, and the wait reports false because nothing set the event.
    SystemClock clock(1000);
    Event event;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(clock.waitFor(event, std::chrono::milliseconds(5000)));
    clock.sleep(std::chrono::milliseconds(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    std::thread setter([&event] { event.set(); });
    // The default clock keeps the full 30 s, so returning true promptly means the event set on the
    // other thread ended the wait early.
    EXPECT_TRUE(SystemClock().waitFor(event, std::chrono::seconds(30)));
    setter.join();
}

} // namespace
} // namespace orvane::tasks
