// The adapter, network check and connection type pages inside the frame:
// what each shows and asks of the frame, which box it shows through its
// services, and where Next and Back lead. Their decisions are tested as
// tables in detect_pages_logic_test; this checks the widgets follow them.
#include "frame_fixture.h"

#include "detect_pages.h"
#include "ip_address_edit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <cstring>

namespace orvane::test {
namespace {

using namespace engine;
using settings::AddressField;

// Test configuration text handed to startShell.
constexpr char kRealRun[] = "[Global]\nLangSwitch=0\nLangId=1033\n";
// Identical to kRealRun except for the added EnableNtw=0 line; the network check tests start from
// it.
constexpr char kDemonstration[] = "[Global]\nLangSwitch=0\nLangId=1033\nEnableNtw=0\n";

class DetectPagesTest : public FrameTest {
protected:
    // Sends a forward move from the LED page straight to the wanted page, so a test can reach any
    // page without passing through those in between.
    void toPage(int32_t id) {
        NavRecord to{kPageLed, kPageLed, id};
        // The record is passed by address in the message's last argument and lives only for this
        // call.
        frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
        ASSERT_EQ(frame->currentPage(), id);
    }
    bool nextEnabled() const { return frame->button(kIdNext)->isEnabled(); }
    bool backEnabled() const { return frame->button(kIdBack)->isEnabled(); }
    // Fills the address, mask and gateway fields of the static form in one step.
    void setAddress(pages::CNtwAdapter *page, const char *ip, const char *mask, const char *gw) {
        page->field(AddressField::Address)->setText(QString::fromLatin1(ip));
        page->field(AddressField::Mask)->setText(QString::fromLatin1(mask));
        page->field(AddressField::Gateway)->setText(QString::fromLatin1(gw));
    }
};

// Starts from the single wired adapter, gives it a fixed address, and adds a wireless entry at
// index 1 with interface index 9.
detect::AdapterTable wiredAndWireless() {
    detect::AdapterTable table = oneWiredAdapter();
    std::strcpy(table.entries[0].description, "Wired (eth0)");
    std::strcpy(table.entries[0].adapterName, "eth0");
    std::strcpy(table.entries[0].ipAddress, "192.168.2.50");
    std::strcpy(table.entries[0].subnetMask, "255.255.255.0");
    std::strcpy(table.entries[0].gateway, "192.168.2.1");
    // Raising the count is what makes the second entry part of the table.
    table.count = 2;
    table.entries[1].valid = 1;
    table.entries[1].wireless = 1;
    table.entries[1].interfaceIndex = 9;
    std::strcpy(table.entries[1].description, "Wireless (wlan0)");
    return table;
}

TEST_F(DetectPagesTest, AdapterPageListsWiredAdaptersAndChecksTheStaticForm) {
    // The table is set before the shell and frame are built, so the page sees it on entry.
    adapters = wiredAndWireless();
    startShell(kRealRun);
    makeFrame(allPages());
    toPage(kPageNtwAdapter);
    auto *page = static_cast<pages::CNtwAdapter *>(frame->page(kPageNtwAdapter));
    // Two entries are in the table, but only the wired one may be listed.
    ASSERT_EQ(page->adapterList()->count(), 1) << "wireless adapters are not offered";
    EXPECT_EQ(page->adapterList()->itemText(0), QStringLiteral("Wired (eth0)"));
    EXPECT_EQ(page->field(AddressField::Address)->text(), QStringLiteral("192.168.2.50"));
    EXPECT_TRUE(page->statusLine()->text().isEmpty());
    EXPECT_TRUE(nextEnabled());
    // The address fields stay disabled until the static form is chosen.
    EXPECT_FALSE(page->field(AddressField::Address)->isEnabled());

    page->staticButton()->click();
    EXPECT_TRUE(page->field(AddressField::Address)->isEnabled());
    struct Row {
        const char *name, *ip, *mask, *gw;
        int message;
        AddressField focus;
    };
    const Row rows[] = {
        {"network address", "192.168.2.0", "255.255.255.0", "192.168.2.1", 10207,
         AddressField::Address},
        {"bad mask", "192.168.2.9", "255.0.255.0", "192.168.2.1", 10208, AddressField::Mask},
        {"broadcast host part", "192.168.2.255", "255.255.255.0", "192.168.2.1", 10207,
         AddressField::Address},
        {"gateway elsewhere", "192.168.2.9", "255.255.255.0", "192.168.3.1", 10222,
         AddressField::Gateway},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared per row so the single box counted belongs to this row alone.
        asked.clear();
        setAddress(page, row.ip, row.mask, row.gw);
        frame->pressNext();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, row.message);
        // focusedAfterBox holds the widget that had focus once the box was dismissed.
        EXPECT_EQ(focusedAfterBox, page->field(row.focus));
        EXPECT_EQ(frame->currentPage(), kPageNtwAdapter);
    }

    asked.clear();
    setAddress(page, "192.168.2.9", "255.255.255.0", "192.168.2.1");
    clock->close(); // the network check's task waits at its first pause
    frame->pressNext();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(frame->currentPage(), kPageNtwCheck);
    // The test reads the values written for the adapter at index 1 of the router's selected list.
    const AdapterRecord &chosen = router.adapters().selected[1];
    EXPECT_STREQ(chosen.ipAddress, "192.168.2.9");
    EXPECT_STREQ(chosen.dnsServer, "192.168.2.1") << "the gateway goes out as the DNS server";
    // Choosing the static form writes zero here.
    EXPECT_EQ(router.adapters().automaticAddress, 0);
}

TEST_F(DetectPagesTest, AdapterPageWithoutLinkOrWithoutWiredAdapter) {
    adapters = wiredAndWireless();
    // Every interface index reports no link.
    linkUp = [](int32_t) { return 0; };
    startShell(kRealRun);
    makeFrame(allPages());
    toPage(kPageNtwAdapter);
    auto *page = static_cast<pages::CNtwAdapter *>(frame->page(kPageNtwAdapter));
    EXPECT_EQ(page->statusLine()->text(),
              QStringLiteral("The current Network cable is unplugged."));
    EXPECT_FALSE(page->automaticButton()->isEnabled());
    EXPECT_FALSE(nextEnabled());
    EXPECT_TRUE(backEnabled());
    // The message goes straight to the page, bypassing the disabled button, to prove the page
    // itself refuses to move on.
    page->handleMessage(kMsgNext, 0, 0);
    EXPECT_EQ(frame->currentPage(), kPageNtwAdapter) << "Next without link";

    // The table is replaced with a single wireless entry; it takes effect when the page is entered
    // again after Back.
    adapters.count = 1;
    adapters.entries[0] = wiredAndWireless().entries[1]; // a wireless adapter only
    frame->pressBack();
    toPage(kPageNtwAdapter);
    // isVisibleTo checks the widget relative to the page, so it holds even while the page itself
    // is not on screen.
    EXPECT_FALSE(page->automaticButton()->isVisibleTo(page));
    EXPECT_FALSE(page->field(AddressField::Gateway)->isVisibleTo(page));
    EXPECT_FALSE(nextEnabled());
}

TEST_F(DetectPagesTest, NetworkCheckDemonstrationCompletesAndEnterMovesOn) {
    startShell(kDemonstration);
    makeFrame(allPages());
    toPage(kPageNtwCheck);
    auto *page = static_cast<pages::CNtwCheck *>(frame->page(kPageNtwCheck));
    EXPECT_FALSE(nextEnabled()) << "nothing may be pressed while the check runs";
    EXPECT_FALSE(backEnabled());
    // qWaitFor keeps the event loop running for up to 5000 ms until the check's status reaches
    // completed.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page->logic().status() == detect::kCheckCompleted; }, 5000));
    EXPECT_EQ(page->line(0)->text(), QStringLiteral("Network adapter enabled"));
    EXPECT_EQ(page->line(1)->text(), QStringLiteral("Network status check completed"));
    EXPECT_TRUE(nextEnabled());
    EXPECT_TRUE(asked.empty());
    // Return sent straight to the page acts like Next once Next is enabled.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    EXPECT_EQ(frame->currentPage(), kPageCntType);
}

// Notifications handed to the page while its task is parked: each shows its
// box through the services, and the page its failed state with Back open.
TEST_F(DetectPagesTest, NetworkCheckFailuresShowTheirBoxAndLeaveBackOpen) {
    // message, wParam and lParam are handed to the page; headline and advice are the caption and
    // text of the box expected; line1 and line2 are the two status lines expected.
    struct Row {
        const char *name;
        int message;
        intptr_t wParam, lParam;
        int headline, advice;
        const char *line1, *line2;
    };
    const Row rows[] = {
        {"no lease", 9300, 0, 2, 10141, 10343, "Network adapter check failed",
         "Check network status "},
        {"router not found", 9289, 0, 0, 10132, 10342, "Network adapter enabled",
         "Network status check failed"},
        {"read failed", 9298, 0, 0, 10133, 10307, "Network adapter enabled",
         "Network status check failed"},
        {"WAN link down", 9311, 0, 0, 10300, 10151, "Network adapter enabled",
         "Network status check failed"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        startShell(kDemonstration);
        makeFrame(allPages());
        // Closing the clock parks the check's task so only the messages below drive the page.
        clock->close();
        toPage(kPageNtwCheck);
        auto *page = static_cast<pages::CNtwCheck *>(frame->page(kPageNtwCheck));
        asked.clear();
        // Every row except 9300 first gets a 9301 with both parameters 1; the 9300 row instead
        // gets a 9301 with wParam 0 after its own message.
        if (row.message != 9300) {
            page->handleMessage(9301, 1, 1); // the address step passed first
        }
        page->handleMessage(row.message, row.wParam, row.lParam);
        if (row.message == 9300) {
            page->handleMessage(9301, 0, 1); // the task reports the step itself
        }
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].caption, row.headline);
        EXPECT_EQ(asked[0].text, row.advice);
        // Only the bits masked by 0xF0 are compared with the icon constant, so other style bits do
        // not matter.
        EXPECT_EQ(asked[0].style & 0xF0, kIconWarning);
        EXPECT_EQ(page->line(0)->text(), QString::fromUtf8(row.line1));
        EXPECT_EQ(page->line(1)->text(), QString::fromUtf8(row.line2));
        EXPECT_FALSE(nextEnabled());
        EXPECT_TRUE(backEnabled());
        frame->pressNext();
        EXPECT_EQ(frame->currentPage(), kPageNtwCheck) << "Next on a failed check";
        frame->pressBack();
        EXPECT_EQ(frame->currentPage(), kPageLed) << "a failed check goes back to the lights";
        // The parked task is released and joined, and the frame destroyed, before the next row
        // builds a new shell and frame.
        clock->open();
        joinTasks();
        frame.reset();
    }
}

TEST_F(DetectPagesTest, NetworkCheckLoginBoxAndTimeOut) {
    startShell(kDemonstration);
    makeFrame(allPages());
    clock->close();
    toPage(kPageNtwCheck);
    auto *page = static_cast<pages::CNtwCheck *>(frame->page(kPageNtwCheck));
    // This message must open exactly one login box.
    page->handleMessage(9312, 0, 0);
    EXPECT_EQ(loginBoxes, 1);
    page->handleMessage(9324, 0, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, 10147);
    EXPECT_EQ(asked[0].text, 10301);

    // Releases and joins the first task and destroys the frame so the time-out half starts from a
    // new frame with the clock closed again.
    clock->open();
    joinTasks();
    frame.reset();
    asked.clear();
    makeFrame(allPages());
    clock->close();
    toPage(kPageNtwCheck);
    page = static_cast<pages::CNtwCheck *>(frame->page(kPageNtwCheck));
    // With each tick counting 200 ms, 600000 / 200 gives 3000 ticks for ten minutes; the loop ends
    // early if a box appears.
    for (int i = 0; i < 600000 / 200 && asked.empty(); ++i) {
        page->tick();
    }
    EXPECT_TRUE(asked.empty()) << "the time-out came before ten minutes";
    // The 3001st tick is the first past ten minutes and must raise the time-out box.
    page->tick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, 10148);
    EXPECT_EQ(asked[0].text, 10342);
    EXPECT_EQ(asked[0].style & 0xF0, kIconStop) << "confirming the time-out ends the wizard";
    // The page's timer is stopped once the time-out is reported.
    EXPECT_FALSE(page->timerActive());
    clock->open();
}

TEST_F(DetectPagesTest, ConnectionTypeShowsTheRoutersTypeAndChoosesTheNextPage) {
    startShell(kRealRun);
    makeFrame(allPages());
    auto *page = static_cast<pages::CCntType *>(frame->page(kPageCntType));
    // Whether the product offers MAC cloning decides which page follows the dynamic type.
    const bool macClone = shellObject->features().macClone;
    struct Row {
        const char *name;
        int32_t routerType;
        int32_t shown;
        int32_t choose;
        int32_t next;
    };
    // routerType is the type read from the router, shown the radio checked on entry, choose the
    // radio clicked, next the page Next must lead to; type 7 has no radio of its own and shows
    // radio 2.
    const Row rows[] = {
        {"dynamic", 0, 0, 0, macClone ? kPageMacClone : kPageSsid},
        {"static", 1, 1, 1, kPageStcIp},
        {"PPPoE", 2, 2, 2, kPagePppoe},
        {"a DSL-only type shows PPPoE", 7, 2, 1, kPageStcIp},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Written before entering so the page picks the type up when it is shown.
        router.data().basicRead.connType = row.routerType;
        toPage(kPageCntType);
        EXPECT_TRUE(page->choice(row.shown)->isChecked());
        page->choice(row.choose)->click();
        frame->pressNext();
        EXPECT_EQ(frame->currentPage(), row.next);
        // The clicked choice, not the type read, is what Next writes into the working record.
        EXPECT_EQ(router.data().basicWork.connType, row.choose);
        frame->pressBack(); // the stand-in goes back to the connection type page
        ASSERT_EQ(frame->currentPage(), kPageCntType);
        // Returning to the page must not reset the radio to the type read from the router.
        EXPECT_TRUE(page->choice(row.choose)->isChecked()) << "the choice is kept going back";
        // A second Back skips the detection pages and goes straight to the LED page.
        frame->pressBack();
        EXPECT_EQ(frame->currentPage(), kPageLed) << "the detection pages are not revisited";
    }
}

} // namespace
} // namespace orvane::test
