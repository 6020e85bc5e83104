// The diagnosis after a failed check or verification, against a scripted
// router: each step failing in turn gives its verdict and hides the steps
// after it; the session it opens is closed again, one that was open is left
// as it was; and the page that wraps a task's notifications finds the verdict
// when the failure arrives.
#include "task_fixtures.h"

#include "diagnosis.h"

#include <algorithm>

namespace orvane::tasks {
namespace {

using testing::ScriptedRouter;

// Fixture that holds a scripted router and the task settings. reset() restores a healthy baseline
// for every table case, and context() builds the RouterContext lazily, so a case can break the
// router before the context exists.
class Diagnosis : public ::testing::Test {
protected:
    Diagnosis() { reset(); }

    // A PC with a lease and the router as its gateway; a router whose WAN is
    // up; two configured hosts that answer ping and HTTP.
    void reset() {
        // The context is dropped before the router is replaced, so no context is left built on the
        // old router's api.
        context_.reset();
        router_ = std::make_unique<ScriptedRouter>();
        std::strcpy(router_->adapters[0].gateway, kRouterLan);
        router_->pingResultFor[kRouterLan] = 0;
        router_->httpResult = 1;
        // The blank third entry is part of the normal configuration. The case where all three
        // entries are blank shows that blanks count as no host.
        settings.domains = {"one.example", "two.example", ""};
    }

    RouterContext &context() {
        if (!context_) {
            context_ = std::make_unique<RouterContext>(router_->api(),
                                                       std::make_shared<testing::ShortPauses>());
            // The protocol key is derived from the login "factory" with an empty password and set
            // on the api before any call is recorded.
            const ProtocolKey key = deriveProtocolKey("factory", "");
            context_->api().setEncryptKey(key.data(), kProtocolKeySize);
            // Calls made while building the context are cleared, so called() sees only the calls
            // of the code under test.
            router_->clearCalls();
        }
        return *context_;
    }

    // Returns true when any recorded call starts with prefix; rfind at position 0 is a starts-with
    // test. For example, "GetPhLinkStatus" matches the recorded "GetPhLinkStatus 1 3000".
    bool called(const std::string &prefix) {
        const auto calls = router_->calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string &c) { return c.rfind(prefix, 0) == 0; });
    }

    static constexpr char kRouterLan[] = "192.168.2.1";
    std::unique_ptr<ScriptedRouter> router_;
    TaskSettings settings;
    std::unique_ptr<RouterContext> context_;
};

TEST_F(Diagnosis, EachFailingStepGivesItsVerdict) {
    using V = DiagnosisVerdict;
    struct Case {
        const char *name;
        std::function<void(ScriptedRouter &, TaskSettings &)> breakIt;
        V verdict;
        // A call the steps after the failing one would have made.
        const char *notCalled;
    };
    // Each case breaks one thing on the healthy baseline. notCalled names a call that a later step
    // makes, so its absence shows the diagnosis stopped at the failing step. The same ping result
    // 3 is judged differently: for the router's LAN address it still means the router is present
    // (None), while for the hosts it gives HostsPing.
    const Case cases[] = {
        {"nothing wrong", [](ScriptedRouter &, TaskSettings &) {}, V::None, nullptr},
        {"cable out", [](ScriptedRouter &r, TaskSettings &) { r.withoutLink = {2}; }, V::Link,
         "ChkInitCheckInetByPing"},
        {"no wired adapter at all",
         [](ScriptedRouter &r, TaskSettings &) { r.adapters[0].wireless = 1; }, V::Link,
         "ChkInitCheckInetByPing"},
        {"no lease",
         [](ScriptedRouter &r, TaskSettings &) { std::strcpy(r.adapters[0].ipAddress, "0.0.0.0"); },
         V::Address, "ChkInitCheckInetByPing"},
        {"a self-assigned address",
         [](ScriptedRouter &r, TaskSettings &) {
             // A self-assigned 169.254 address gives the same Address verdict as 0.0.0.0.
             std::strcpy(r.adapters[0].ipAddress, "169.254.7.9");
         },
         V::Address, "ChkInitCheckInetByPing"},
        {"the router's LAN address is silent",
         [](ScriptedRouter &r, TaskSettings &) { r.pingResultFor[kRouterLan] = 6; },
         V::RouterSilent, "NetWorkInit"},
        {"the router answers ping, not the protocol",
         [](ScriptedRouter &r, TaskSettings &) { r.reachableFrom.clear(); }, V::RouterProtocol,
         "GetPhLinkStatus"},
        {"the plug-in does not load",
         [](ScriptedRouter &r, TaskSettings &) { r.failures["LoadLibraryByCommID"] = {0}; },
         V::RouterProtocol, "GetPhLinkStatus"},
        {"the WAN port has no link",
         [](ScriptedRouter &r, TaskSettings &) { r.linkReadings = {0}; }, V::WanLink,
         "GetLogicLinkStatus"},
        {"the link reading goes unanswered",
         [](ScriptedRouter &r, TaskSettings &) { r.failures["GetPhLinkStatus"] = {3}; },
         V::RouterProtocol, "GetLogicLinkStatus"},
        {"the WAN connection is down",
         [](ScriptedRouter &r, TaskSettings &) { r.logicReadings = {0}; }, V::LogicalLink,
         "ChkConnectInetByPing 5 one.example"},
        {"no host name resolves", [](ScriptedRouter &r, TaskSettings &) { r.pingResult = 1; },
         V::Names, "ChkConnectInetByHttp"},
        {"names resolve, no host answers",
         [](ScriptedRouter &r, TaskSettings &) { r.pingResult = 6; }, V::HostsPing,
         "ChkConnectInetByHttp"},
        {"a host answers, but with losses",
         [](ScriptedRouter &r, TaskSettings &) { r.pingResult = 3; }, V::HostsPing,
         "ChkConnectInetByHttp"},
        {"hosts answer ping, no page comes back",
         [](ScriptedRouter &r, TaskSettings &) { r.httpResult = 0; }, V::HttpFetch, nullptr},
        {"the router's ping has losses: it is there",
         [](ScriptedRouter &r, TaskSettings &) { r.pingResultFor[kRouterLan] = 3; }, V::None,
         nullptr},
        {"no hosts configured: nothing to judge on the Internet side",
         [](ScriptedRouter &r, TaskSettings &s) {
             // With every domain blank, the failing ping result is not held against the Internet
             // side: the verdict stays None and no HTTP fetch is made.
             r.pingResult = 1;
             s.domains = {"", "", ""};
         },
         V::None, "ChkConnectInetByHttp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // reset() runs before breakIt, so each case changes only the baseline. The context is then
        // built on the already broken router.
        reset();
        c.breakIt(*router_, settings);
        EXPECT_EQ(diagnose(context(), settings, DiagnosisScope::Internet), c.verdict);
        // The verdict is also stored in the router data, which is where DiagnosingPage's receiver
        // reads it.
        EXPECT_EQ(context().data().diagnosis, c.verdict);
        if (c.notCalled != nullptr) {
            EXPECT_FALSE(called(c.notCalled)) << c.notCalled;
        }
        // Whatever the verdict, any session and plug-in the diagnosis opened itself must be closed
        // again.
        EXPECT_FALSE(router_->sessionOpen()) << "the diagnosis's own session is closed again";
        EXPECT_FALSE(router_->pluginLoaded());
        // The two comparisons must differ: each verdict other than None has a nonzero line id, and
        // None has zero.
        EXPECT_NE(diagnosisLineId(c.verdict) != 0, c.verdict == V::None);
    }
}

// The adapter inventory's count is the filler's word: a count beyond the
// table's entries must not walk past them.
TEST_F(Diagnosis, AnInventoryCountBeyondItsEntriesIsNotTrusted) {
    // Starts from the scripted api and replaces only the adapter table reader.
    RouterApi api = router_->api();
    api.takeAdapterTable = [](detect::AdapterTable &table) {
        table = detect::AdapterTable{};
        for (AdapterRecord &entry : table.entries) {
            entry.wireless = 1;
        }
        // Every real entry is wireless and the count far exceeds the entries. Reaching the Link
        // verdict, meaning no wired adapter, shows that the diagnosis looks only within the
        // table's real entries.
        table.count = 1000;
        return 1;
    };
    RouterContext context(api, std::make_shared<testing::ShortPauses>());
    EXPECT_EQ(diagnose(context, settings, DiagnosisScope::Internet), DiagnosisVerdict::Link);
}

// With the UpToWanPort scope, a down WAN connection and failing host pings go unnoticed. The
// diagnosis reads the physical link and stops there.
TEST_F(Diagnosis, TheCheckStopsAtTheWanPort) {
    router_->logicReadings = {0};
    router_->pingResult = 1;
    EXPECT_EQ(diagnose(context(), settings, DiagnosisScope::UpToWanPort), DiagnosisVerdict::None);
    EXPECT_TRUE(called("GetPhLinkStatus 1 3000"));
    EXPECT_FALSE(called("GetLogicLinkStatus"));
    EXPECT_FALSE(called("ChkConnectInetByPing 5 one.example"));
}

TEST_F(Diagnosis, AnOpenSessionIsUsedAndLeftOpen) {
    RouterContext &c = context();
    // The session is opened, the router id read and the plug-in loaded by hand, as a running task
    // would have left them. Clearing the calls afterwards leaves only the diagnosis's own calls to
    // inspect.
    c.api().netWorkInit(testing::ipValue("192.168.2.100"), htons(kLocalPort));
    uint32_t id = 0;
    ASSERT_EQ(c.api().getRouterID(&id, 100), 1);
    c.api().loadLibraryByCommID(3);
    router_->clearCalls();
    router_->logicReadings = {0};
    // Reaching LogicalLink without its own NetWorkInit shows the diagnosis worked through the open
    // session. Having no NetWorkClean shows it left that session as it found it.
    EXPECT_EQ(diagnose(c, settings, DiagnosisScope::Internet), DiagnosisVerdict::LogicalLink);
    EXPECT_FALSE(called("NetWorkInit"));
    EXPECT_FALSE(called("NetWorkClean"));
    EXPECT_TRUE(router_->sessionOpen());
}

// The page a task with a diagnosis talks to: what the router data held when
// each notification arrived.
class VerdictAtArrival final : public Notifier {
public:
    // Records, for each sent message, the verdict held in the router data at that moment; posted
    // messages are ignored.
    explicit VerdictAtArrival(RouterContext &context) : context_(context) {}
    void send(int message, intptr_t wParam, intptr_t) override {
        seen.emplace_back(message, wParam, context_.data().diagnosis);
    }
    void post(int, intptr_t, intptr_t) override {}
    std::vector<std::tuple<int, intptr_t, DiagnosisVerdict>> seen;

private:
    RouterContext &context_;
};

// The DiagnosingPage is built while the data still holds a stale verdict, which must be cleared at
// construction. A success message passes through with no router call. The failure message reaches
// the page only after the diagnosis has stored WanLink.
TEST_F(Diagnosis, TheFailureArrivesWithItsVerdict) {
    router_->linkReadings = {0};
    RouterContext &c = context();
    c.data().diagnosis = DiagnosisVerdict::HttpFetch; // an earlier run's
    VerdictAtArrival page(c);
    DiagnosingPage diagnosing(page, c, settings, DiagnosisScope::UpToWanPort, &isCheckFailure);
    EXPECT_EQ(c.data().diagnosis, DiagnosisVerdict::None) << "a new task starts without a verdict";
    // With wParam 1 this message is not a check failure, as DiagnosisTriggers below also checks.
    diagnosing.send(kNotifyHostAddress, 1, 0); // success: no diagnosis
    EXPECT_TRUE(router_->calls().empty());
    diagnosing.send(kNotifyWanNoLink, 0, 0);
    using Seen = std::tuple<int, intptr_t, DiagnosisVerdict>;
    EXPECT_EQ(page.seen, (std::vector<Seen>{{kNotifyHostAddress, 1, DiagnosisVerdict::None},
                                            {kNotifyWanNoLink, 0, DiagnosisVerdict::WanLink}}));
}

// A host address message is a failure only with wParam 0, whereas router-not-found and read-failed
// messages are failures. Check steps and a refused login never trigger a diagnosis. A verify
// submit triggers one only with wParam 0, and submit stages never do.
TEST(DiagnosisTriggers, FailureMessagesOnly) {
    EXPECT_TRUE(isCheckFailure(kNotifyHostAddress, 0, kReasonNoLink));
    EXPECT_FALSE(isCheckFailure(kNotifyHostAddress, 1, 0));
    EXPECT_TRUE(isCheckFailure(kNotifyRouterNotFound, 0, 0));
    EXPECT_TRUE(isCheckFailure(kNotifyReadBasicFailed, 0, 0));
    EXPECT_FALSE(isCheckFailure(kNotifyCheckStep, 0, 2));
    EXPECT_FALSE(isCheckFailure(kNotifyLoginRefused, 0, 0));
    EXPECT_TRUE(isVerifyFailure(kNotifySubmitVerify, 0, 0));
    EXPECT_FALSE(isVerifyFailure(kNotifySubmitVerify, 1, 0));
    EXPECT_FALSE(isVerifyFailure(kNotifySubmitStage, 0, 2));
}

} // namespace
} // namespace orvane::tasks
