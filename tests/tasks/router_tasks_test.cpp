// The network check and its routines against a scripted router: the calls
// with their fixed arguments, every notification in its order, each failure's
// message, the login prompts, the router search over several adapters, and a
// wizard that ends while a task or the heartbeat is in the middle of
// something.
#include "task_fixtures.h"

#include "session_log.h"

#include <future>

namespace orvane::tasks {
namespace {

using testing::Note;
using testing::RecordingPage;
using testing::ScriptedRouter;

using Calls = std::vector<std::string>;
using Notes = std::vector<Note>;

// The opening notes of every run that gets through the first step. The failure cases below show
// the same pair with wParam 0 and a reason in 9300's lParam.
const Notes kHostAddressDone = {{9300, 1, 0}, {9301, 1, 1}};

// Polls every 10 ms for up to 500 rounds, about 5 s, then checks one last time.
bool eventually(const std::function<bool()> &condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// a is taken by value, so the caller's list is left unchanged and the joined copy is returned.
Notes concat(Notes a, const Notes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class NetworkCheck : public ::testing::Test {
protected:
    // The default key is the scripted router's accepted key, so the login is accepted unless a
    // test swaps in a router with another key. MAC clone and wireless are on, so the main path
    // makes every optional read.
    NetworkCheck() {
        setSessionLogToStandardError(false);
        settings.defaultKey = router->acceptedKey;
        settings.macClone = true;
        settings.wireless = true;
    }

    // Built lazily from whatever router is current, so a test can replace the router or adjust the
    // context before first use. Each rebuild also makes a new page bound to the new context.
    RouterContext &context() {
        if (!context_) {
            context_ = std::make_unique<RouterContext>(router->api(),
                                                       std::make_shared<testing::ShortPauses>());
            page = std::make_shared<RecordingPage>(context_.get());
        }
        return *context_;
    }

    // Runs the check on the calling thread, so it has finished when run() returns.
    void run() {
        context();
        NetworkCheckTask(*context_, settings, page);
    }

    // What the task sent, without the heartbeat's reports.
    Notes notes() { return page->sentByTask(); }

    // Cases replace it after resetting context_, and context() then builds the next context from
    // the new router's api.
    std::unique_ptr<ScriptedRouter> router = std::make_unique<ScriptedRouter>();
    TaskSettings settings;
    std::shared_ptr<RecordingPage> page;
    std::unique_ptr<RouterContext> context_;
};

TEST_F(NetworkCheck, MainPathCallsAndNotifiesInOrder) {
    // A second wired adapter, so both get addresses, but only one NetWorkInit follows.
    router->adapters.push_back(testing::wiredAdapter(3, "eth1", "192.168.9.9"));
    run();
    EXPECT_EQ(router->calls(), (Calls{
                                   "SetEncryptKey 8",
                                   "AssignPcIpAddr 0 eth0 8000",
                                   "AssignPcIpAddr 0 eth1 8000",
                                   "NetWorkInit 192.168.2.100:61000",
                                   "GetRouterID 8000",
                                   "InitDllInfos",
                                   "SearchSupportedProID",
                                   "LoadLibraryByCommID 3",
                                   "GetLanStatus 8000",
                                   "GetWanStatus 1 8000",
                                   "GetMacAddr 1 0 8000",
                                   "GetMacAddr 1 1 8000",
                                   "GetBasicInfo 1 8000",
                                   "GetWlsBasicInfo 1 8000",
                                   "GetPhLinkStatus 1 8000",
                               }));
    // A single 9301 for the second step, then 5162 with lParam 11; no login prompt, since the
    // default key is accepted.
    EXPECT_EQ(notes(), concat(kHostAddressDone, {{9301, 1, 2}, {5162, 0, 11}}));

    RouterData &d = context().data();
    EXPECT_EQ(d.lanStatus.lanIp, testing::ipValue("192.168.2.1"));
    // basicWork is read to be filled from basicRead, so a later edit starts from what the router
    // reported.
    EXPECT_STREQ(d.basicWork.pppUser, "isp-user") << "the working copy starts as the read copy";
    EXPECT_EQ(d.basicRead.connType, CONN_TYPE_PPPOE);
    EXPECT_STREQ(d.wlsWork.ssid, "Scripted");
    EXPECT_STREQ(d.wanMac, "00-1A-2B-3C-4D-5E");
    EXPECT_STREQ(d.factoryMac, "00-1A-2B-3C-4D-5F");
    EXPECT_EQ(d.savedRouterId, router->productId);
    // Both selection slots name eth0: the search stopped at the first adapter that found the
    // router, and eth1 was never tried.
    EXPECT_STREQ(context().adapters().selected[0].adapterName, "eth0");
    EXPECT_STREQ(context().adapters().selected[1].adapterName, "eth0");
    EXPECT_TRUE(router->sessionOpen()) << "the session stays open for the next pages";
    EXPECT_TRUE(context().heartbeatRunning());

    // Only the clean-up's calls are compared below.
    router->clearCalls();
    // The synchronous clean-up: it ends the configuration before NetWorkClean, unloads the
    // plug-in, stops the heartbeat and posts 9310.
    CleanupTask(context(), *page);
    EXPECT_EQ(router->calls(), (Calls{"SetConfigEnd 8000", "NetWorkClean", "UnloadLibrary"}));
    EXPECT_FALSE(context().heartbeatRunning());
    EXPECT_EQ(page->posted(), (Notes{{9310, 1, 0}}));
}

TEST_F(NetworkCheck, OptionalReadsFollowTheSwitches) {
    settings.macClone = false;
    settings.wireless = false;
    run();
    // Every call is scanned, so neither read may appear anywhere. The notes still match the full
    // path.
    for (const std::string &call : router->calls()) {
        EXPECT_EQ(call.find("GetMacAddr"), std::string::npos);
        EXPECT_EQ(call.find("GetWlsBasicInfo"), std::string::npos);
    }
    EXPECT_EQ(notes(), concat(kHostAddressDone, {{9301, 1, 2}, {5162, 0, 11}}));
}

TEST_F(NetworkCheck, EachFailedReadSendsItsMessageAndClosesTheSession) {
    struct Case {
        const char *call;
        int message;
    };
    // GetWlsBasicInfo and GetPhLinkStatus fail with the same message, 9299.
    const Case cases[] = {
        {"GetLanStatus", 9290}, {"GetWanStatus", 9291},    {"GetMacAddr", 9292},
        {"GetBasicInfo", 9298}, {"GetWlsBasicInfo", 9299}, {"GetPhLinkStatus", 9299},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        // The context goes before the router is replaced, and run() builds a fresh one on the new
        // router.
        context_.reset();
        router = std::make_unique<ScriptedRouter>();
        // Result 5 is an ordinary failure, not a refused key, so no login prompt comes before the
        // failure message.
        router->failures[c.call] = {5};
        run();
        EXPECT_EQ(notes(), concat(kHostAddressDone, {{c.message, 0, 0}, {9301, 0, 2}}));
        EXPECT_FALSE(router->sessionOpen());
        EXPECT_FALSE(router->pluginLoaded());
        EXPECT_FALSE(context().heartbeatRunning());
        const Calls calls = router->calls();
        // Guards the slice of the last three calls below against a short list.
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ((Calls{calls.end() - 3, calls.end()}),
                  (Calls{"SetConfigEnd 8000", "NetWorkClean", "UnloadLibrary"}))
            << "the configuration is ended before the session is closed";
    }
}

TEST_F(NetworkCheck, RefusedKeyAsksForTheLoginUpToThreeTimes) {
    struct Case {
        const char *name;
        std::vector<RecordingPage::Login> logins;
        Notes expected;
    };
    // Only admin/secret yields the router's key, so each wrong login is refused again.
    const RecordingPage::Login wrong{"admin", "wrong"};
    const RecordingPage::Login right{"admin", "secret"};
    const Case cases[] = {
        {"right at the third box",
         {wrong, wrong, right},
         concat(kHostAddressDone,
                {{9312, 0, 0}, {9312, 0, 0}, {9312, 0, 0}, {9301, 1, 2}, {5162, 0, 11}})},
        {"right at once",
         {right},
         concat(kHostAddressDone, {{9312, 0, 0}, {9301, 1, 2}, {5162, 0, 11}})},
        {"a fourth refusal",
         {wrong, wrong, wrong},
         concat(kHostAddressDone,
                {{9312, 0, 0}, {9312, 0, 0}, {9312, 0, 0}, {9324, 0, 0}, {9301, 0, 2}})},
        {"boxes cancelled (key unchanged)",
         {},
         concat(kHostAddressDone,
                {{9312, 0, 0}, {9312, 0, 0}, {9312, 0, 0}, {9324, 0, 0}, {9301, 0, 2}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context_.reset();
        // The new router accepts a key from admin/secret, unlike the key the fixture put into
        // settings, so the default key is refused and every case starts with a prompt.
        router = std::make_unique<ScriptedRouter>();
        router->acceptedKey = deriveProtocolKey("admin", "secret");
        // Builds the page so it can be given its answers before the run.
        context();
        // Each 9312 in the expected notes is one prompt. After the third refusal comes 9324 and
        // the step-2 failure. An empty list cancels each box, so it leaves the key unchanged and
        // ends like three wrong logins.
        page->answerLoginWith(c.logins);
        run();
        EXPECT_EQ(notes(), c.expected);
        // A run counts as logged in only when it ends with 5162. Otherwise both the session and
        // the plug-in must be closed.
        const bool loggedIn = c.expected.back().message == 5162;
        EXPECT_EQ(router->sessionOpen(), loggedIn);
        if (!loggedIn) {
            EXPECT_FALSE(router->pluginLoaded());
        }
    }
}

TEST_F(NetworkCheck, RightLoginLetsTheRefusedReadGoOn) {
    // Only the basic read is refused, so the prompt appears in the middle of the reads instead of
    // at session start.
    router->failures["GetBasicInfo"] = {kErrorKeyRefused};
    context();
    page->answerLoginWith({{"factory", ""}});
    run();
    EXPECT_EQ(notes(), concat(kHostAddressDone, {{9312, 0, 0}, {9301, 1, 2}, {5162, 0, 11}}));
    int basicReads = 0;
    for (const std::string &call : router->calls()) {
        basicReads += call == "GetBasicInfo 1 8000" ? 1 : 0;
    }
    // The refused read is made again after the login and succeeds, so it appears exactly twice.
    EXPECT_EQ(basicReads, 2);
    EXPECT_STREQ(context().data().basicWork.pppUser, "isp-user");
}

TEST_F(NetworkCheck, SearchMovesOnToTheAdapterWithTheRouter) {
    router->adapters = {
        testing::wiredAdapter(2, "eth0", "192.168.3.100"),
        testing::wiredAdapter(3, "eth1", "192.168.4.100"), // no link
        testing::wiredAdapter(4, "wlan0", "192.168.2.50"),
        testing::wiredAdapter(5, "eth2", "192.168.2.100"),
    };
    // wlan0 is marked wireless, and eth1 (adapter 3) is given no link.
    router->adapters[2].wireless = 1;
    router->withoutLink = {3};
    // The adapter without link fails the address step, the others succeed.
    run();
    const Calls calls = router->calls();
    const Calls search(calls.begin() + 3, calls.begin() + 9);
    EXPECT_EQ(search,
              (Calls{"NetWorkInit 192.168.3.100:61000", "GetRouterID 8000", "SetConfigEnd 8000",
                     "NetWorkClean", "NetWorkInit 192.168.2.100:61000", "GetRouterID 8000"}));
    EXPECT_STREQ(context().adapters().selected[0].adapterName, "eth2");
    EXPECT_STREQ(context().adapters().selected[1].adapterName, "eth2");
    EXPECT_EQ(notes(), concat(kHostAddressDone, {{9301, 1, 2}, {5162, 0, 11}}));
}

TEST_F(NetworkCheck, SearchWithoutAnyRouter) {
    router->reachableFrom.clear();
    run();
    EXPECT_EQ(notes(), concat(kHostAddressDone, {{9289, 0, 0}, {9301, 0, 2}}));
    EXPECT_FALSE(router->sessionOpen());
    EXPECT_EQ(context().adapters().selected[1].valid, 0) << "no adapter is chosen";
}

TEST_F(NetworkCheck, SearchOnTheChosenAdapter) {
    // With adapterCheck the task works only on selection slot 1 instead of scanning the table.
    settings.adapterCheck = true;
    context().adapters().selected[1] = testing::wiredAdapter(7, "enp1", "192.168.2.100");
    settings.automaticAddress = 0;
    run();
    const Calls calls = router->calls();
    ASSERT_GE(calls.size(), 4u);
    // calls[1] is the only AssignPcIpAddr, so only the chosen adapter got an address, and
    // automaticAddress 0 gives it the form with 1.
    EXPECT_EQ(calls[1], "AssignPcIpAddr 1 enp1 8000") << "static form when not automatic";
    EXPECT_EQ(calls[2], "NetWorkInit 192.168.2.100:61000");
    EXPECT_EQ(notes(), concat(kHostAddressDone, {{9301, 1, 2}, {5162, 0, 11}}));

    // No router behind it: the chosen adapter is the only one tried.
    context_.reset();
    router = std::make_unique<ScriptedRouter>();
    // No adapter reaches the router; the run still ends with 9289 and the step-2 failure, as
    // SearchWithoutAnyRouter does after scanning all adapters.
    router->reachableFrom.clear();
    context().adapters().selected[1] = testing::wiredAdapter(7, "enp1", "192.168.2.100");
    run();
    EXPECT_EQ(notes(), concat(kHostAddressDone, {{9289, 0, 0}, {9301, 0, 2}}));
}

TEST_F(NetworkCheck, HostAddressFailures) {
    struct Case {
        const char *name;
        bool adapterCheck;
        std::function<void(ScriptedRouter &, RouterContext &)> setUp;
        intptr_t reason;
    };
    // With the chosen adapter left unset, the reason is 16, the same as for a record marked
    // invalid.
    const Case cases[] = {
        {"chosen adapter not usable", true, [](ScriptedRouter &, RouterContext &) {}, 16},
        {"chosen adapter: lease timed out", true,
         [](ScriptedRouter &r, RouterContext &c) {
             c.adapters().selected[1] = testing::wiredAdapter(2, "eth0", "0.0.0.0");
             // The assign result 2 becomes the reason itself; the cable-out case likewise reports
             // 4.
             r.assignResults = {2};
         },
         2},
        {"cable out", false, [](ScriptedRouter &r, RouterContext &) { r.withoutLink = {2}; }, 4},
        {"record not valid", false,
         [](ScriptedRouter &r, RouterContext &) { r.adapters[0].valid = 0; }, 16},
        {"only wireless adapters", false,
         [](ScriptedRouter &r, RouterContext &) { r.adapters[0].wireless = 1; }, 0},
        {"the last adapter's reason", false,
         [](ScriptedRouter &r, RouterContext &) {
             r.adapters.push_back(testing::wiredAdapter(3, "eth1", "0.0.0.0"));
             // The two adapters fail with 17 and then -1, and only the last one's reason, -1,
             // reaches the note.
             r.assignResults = {17, -1};
         },
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context_.reset();
        router = std::make_unique<ScriptedRouter>();
        settings.adapterCheck = c.adapterCheck;
        // context() is built here so the setup can edit its selection before run() uses it.
        c.setUp(*router, context());
        run();
        // Every failure stops at the first step: 9300 with wParam 0 and the reason, then 9301 with
        // lParam 1.
        EXPECT_EQ(notes(), (Notes{{9300, 0, c.reason}, {9301, 0, 1}}));
        // The search asks with the full reply time; the failure's diagnosis
        // may look for the router, but only briefly.
        for (const std::string &call : router->calls()) {
            EXPECT_NE(call, "GetRouterID 8000") << "no search after step 1";
        }
    }
}

TEST_F(NetworkCheck, PhysicalLinkPolling) {
    struct Case {
        const char *name;
        bool dslStyleA;
        // Results handed out by GetPhLinkStatus in order, one per call.
        std::deque<int32_t> readings;
        int expectedReads;
        Notes end;
    };
    const Case cases[] = {
        {"DslStyleA: comes up at the third reading",
         true,
         {0, 0, 1},
         3,
         {{9301, 1, 2}, {5162, 0, 11}}},
        {"DslStyleA: never comes up",
         true,
         std::deque<int32_t>(40, 0),
         30,
         {{9311, 0, 0}, {9301, 0, 2}}},
        {"one reading of 0 without DslStyleA", false, {0, 1}, 1, {{9311, 0, 0}, {9301, 0, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context_.reset();
        router = std::make_unique<ScriptedRouter>();
        router->linkReadings = c.readings;
        settings.dslStyleA = c.dslStyleA;
        run();
        int reads = 0;
        for (const std::string &call : router->calls()) {
            reads += call == "GetPhLinkStatus 1 8000" ? 1 : 0;
        }
        EXPECT_EQ(reads, c.expectedReads);
        EXPECT_EQ(notes(), concat(kHostAddressDone, c.end));
        // The session stays open only in the case that comes up, whose end begins with 9301 rather
        // than 9311.
        EXPECT_EQ(router->sessionOpen(), c.end.front().message == 9301);
    }
}

TEST_F(NetworkCheck, DemonstrationTouchesNoNetwork) {
    settings.enableNtw = 0;
    const auto start = std::chrono::steady_clock::now();
    // A real SystemClock divided by 20 replaces ShortPauses, so the demonstration's pauses really
    // take time.
    context_ = std::make_unique<RouterContext>(router->api(), std::make_shared<SystemClock>(20));
    page = std::make_shared<RecordingPage>(context_.get());
    NetworkCheckTask(*context_, settings, page);
    EXPECT_EQ(router->calls(), Calls{});
    // Without network the page still gets the whole success sequence, with 9299 in its form
    // carrying wParam 1. page->sent() is used because no heartbeat can run here.
    EXPECT_EQ(page->sent(),
              (Notes{{9300, 1, 0}, {9301, 1, 1}, {9299, 1, 0}, {9301, 1, 2}, {5162, 0, 11}}));
    // Three 1-s pauses through the clock (divided by 20 here).
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
}

TEST_F(NetworkCheck, NoPageNoWork) {
    context();
    // A null page stops the task before any call, even SetEncryptKey. RunWithLogin with a null
    // page returns -1.
    NetworkCheckTask(context(), settings, nullptr);
    EXPECT_EQ(router->calls(), Calls{});
    EXPECT_EQ(RunWithLogin(context(), nullptr, RouterOperation::ReadLanStatus), -1);
}

// Every other operation of the table, with its fixed arguments.
TEST(RouterOperations, WritesAndCommandsUseTheirArguments) {
    setSessionLogToStandardError(false);
    auto router = std::make_unique<ScriptedRouter>();
    RouterApi api = router->api();
    // These two exports are null, so WriteBasic and ConnectWan below have nothing to call.
    api.setBasicInfo = nullptr;
    api.setWanConn = nullptr;
    RouterContext context(api, std::make_shared<testing::ShortPauses>());
    RecordingPage page(&context);
    context.data().cloneMac[0] = 'x';
    // Sets the router's accepted key through its own export before the session opens, so
    // OpenRouterSession with default settings returns 0.
    router->api().setEncryptKey(router->acceptedKey.data(), 8);
    TaskSettings settings;
    ASSERT_EQ(OpenRouterSession(context, settings, &page), 0);
    // Drops the calls made while opening, so only the operations' calls are compared.
    router->clearCalls();
    const RouterOperation ops[] = {
        RouterOperation::ReadLogicalLink,  RouterOperation::Save,           RouterOperation::Reboot,
        RouterOperation::EndConfiguration, RouterOperation::IdentifyRouter,
    };
    for (RouterOperation op : ops) {
        EXPECT_EQ(runOperation(context, op), 0);
    }
    EXPECT_EQ(router->calls(),
              (Calls{"GetLogicLinkStatus 1 8000", "RouterSave 5000", "RouterReboot 5000",
                     "SetConfigEnd 8000", "GetRouterID 8000"}));
    // Missing exports fail like a router that does not answer.
    EXPECT_EQ(runOperation(context, RouterOperation::WriteBasic), -1);
    EXPECT_EQ(runOperation(context, RouterOperation::ConnectWan), -1);
    // runOperation reports only through its return value: neither the five successes nor the two
    // -1 results send anything to the page.
    EXPECT_TRUE(page.sent().empty());
}

TEST(WaitForAdapter, NeedsTheAdapterUsableInTwoPasses) {
    setSessionLogToStandardError(false);
    struct Case {
        const char *name;
        std::vector<const char *> addresses; // per pass
        int expected;
        int passes;
    };
    const Case cases[] = {
        {"address back at the second pass",
         {"0.0.0.0", "192.168.2.100", "169.254.1.1", "192.168.2.100"},
         0,
         4},
        {"never a usable address", {"0.0.0.0"}, -1, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto router = std::make_unique<ScriptedRouter>();
        RouterApi api = router->api();
        int passes = 0;
        api.takeAdapterTable = [&](detect::AdapterTable &table) {
            // The index is clamped, so passes beyond the list repeat its last address.
            const char *address = c.addresses[std::min<size_t>(passes, c.addresses.size() - 1)];
            ++passes;
            // Each pass builds a fresh table with just eth0, whose address changes per pass.
            table = detect::AdapterTable{};
            table.entries[0] = testing::wiredAdapter(2, "eth0", address);
            table.count = 1;
            return 1;
        };
        RouterContext context(api, std::make_shared<testing::ShortPauses>());
        // Slot 1 names eth0, the adapter the wait watches in each table.
        context.adapters().selected[1] = testing::wiredAdapter(2, "eth0", "192.168.2.100");
        EXPECT_EQ(WaitForAdapter(context), c.expected);
        EXPECT_EQ(passes, c.passes);
    }
}

// The wizard ends while a task is blocked in a notification: the clean-up
// finishes without waiting for it, and once released it sends nothing more
// and touches the router no more.
TEST_F(NetworkCheck, ClosingDoesNotWaitForATaskBlockedInANotification) {
    router->failures["GetBasicInfo"] = {kErrorKeyRefused};
    context();
    // The page stops inside the login prompt's notification, so the task is held right after
    // GetBasicInfo was refused.
    page->blockOn(kNotifyLoginNeeded);
    startNetworkCheckTask(context(), settings, page);
    ASSERT_TRUE(page->waitUntilBlocked());

    // Marks the context as closing before the clean-up starts, so the released task is silent.
    context().beginClosing();
    // The clean-up posts to its own page, apart from the one the task is blocked in.
    auto frame = std::make_shared<RecordingPage>();
    std::shared_ptr<Event> cleaned = startCleanupTask(context(), frame);
    ASSERT_TRUE(cleaned->waitFor(std::chrono::seconds(10)))
        << "the clean-up waited for the blocked task";
    EXPECT_EQ(frame->posted(), (Notes{{9310, 1, 0}}));
    // (A heartbeat inside its call at that moment closes them when it returns.)
    EXPECT_TRUE(eventually([this] { return !router->sessionOpen() && !router->pluginLoaded(); }));
    // Snapshots of calls and notes taken once the session is closed; after the release neither may
    // grow.
    const size_t callsAtClose = router->calls().size();
    const size_t notesAtClose = page->sent().size();

    page->release();
    context().joinWorkers();
    EXPECT_EQ(page->sent().size(), notesAtClose) << "a closing wizard gets no more notifications";
    EXPECT_EQ(router->calls().size(), callsAtClose);
    // The last recorded note is the prompt the task was blocked in.
    EXPECT_EQ(page->sent().back(), (Note{9312, 0, 0}));
}

TEST_F(NetworkCheck, ClosingEndsPausesAtOnce) {
    // The undivided SystemClock makes the task's first pause a full 5 s, so only closing can end
    // it early.
    context_ = std::make_unique<RouterContext>(router->api(), std::make_shared<SystemClock>());
    page = std::make_shared<RecordingPage>(context_.get());
    startNetworkCheckTask(*context_, settings, page);
    const auto start = std::chrono::steady_clock::now();
    context_->beginClosing();
    // The second beginClosing must be harmless.
    context_->beginClosing();
    context_->joinWorkers();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
        << "the 5-s pause did not end";
    EXPECT_TRUE(page->sent().empty());
    // At most SetEncryptKey has been called: the task was still in its pause when closing began.
    EXPECT_LE(router->calls().size(), 1u) << "nothing but the default key";
}

// The heartbeat is inside HeartBeat() when the session is closed: the close
// does not wait for it, leaves the socket and plug-in to it, and it reports
// nothing afterwards.
TEST_F(NetworkCheck, CloseDoesNotWaitForTheHeartbeatsCall) {
    std::promise<void> inCall;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    // Only the first heartbeat call blocks; it signals inCall, then waits for release.
    router->inHeartbeat = [&] {
        if (first.exchange(false)) {
            inCall.set_value();
            released.wait();
        }
    };
    run();
    // The heartbeat is now inside its call, holding the session.
    ASSERT_EQ(inCall.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    // The clean-up runs on its own thread, so a hang shows up as a timeout instead of blocking the
    // test.
    auto cleanup = std::async(std::launch::async, [this] { runCleanupAndWait(context()); });
    ASSERT_EQ(cleanup.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the clean-up waited for the heartbeat";
    const Calls calls = router->calls();
    // The clean-up stopped after SetConfigEnd; NetWorkClean and the unload happen only once the
    // heartbeat returns.
    EXPECT_EQ(calls.back(), "SetConfigEnd 8000") << "closing the socket is left to the heartbeat";
    EXPECT_FALSE(context().heartbeatRunning());

    release.set_value();
    EXPECT_TRUE(eventually([this] { return !router->sessionOpen() && !router->pluginLoaded(); }));
    // Destroying the context waits for the heartbeat thread, so the count below is final.
    context_.reset(); // waits for the heartbeat to end
    EXPECT_EQ(page->count(kNotifyHeartbeat), 0);
}

// The heartbeat's own rhythm, with a page that sees its reports.
TEST_F(NetworkCheck, HeartbeatReportsAndStopsWithTheSession) {
    run();
    ASSERT_TRUE(eventually([this] { return page->count(kNotifyHeartbeat) > 0; }));
    // The newest note is a heartbeat report, 9309 with wParam 1.
    EXPECT_EQ(page->sent().back(), (Note{9309, 1, 0}));
    context().closeRouterSession();
    // Reads the count once the session is closed; 100 ms later it must not have grown.
    const int beats = router->heartbeats();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(router->heartbeats(), beats) << "a heartbeat against a closed session";
}

} // namespace
} // namespace orvane::tasks
