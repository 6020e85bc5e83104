// The static IP, PPPoE, wireless name, wireless security and MAC clone pages
// inside the frame: what a forward entry shows from the router's copies, the
// box and focus of a refused field, what Next writes and where it leads.
// What each page decides is tested as tables in settings_logic_test; this
// checks the widgets follow it.
#include "frame_fixture.h"

#include "ip_address_edit.h"
#include "qv_button.h"
#include "settings_pages.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <arpa/inet.h>

#include <cstring>

namespace orvane::test {
namespace {

using namespace engine;
using settings::AddressField;
using settings::PppoeField;

// Fixture for the settings pages: each test starts with a shell and a frame that holds every page,
// so any page id can be entered directly.
class SettingsPagesTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        startShell();
        makeFrame(allPages());
    }
    // A forward move from `from` to `id`, as the previous page sends it.
    template <typename Page>
    Page *enter(int32_t id, int32_t from = kPageCntType) {
        // The record names `from` twice and the target once; it is passed by address through the
        // integer argument of handleMessage, so it only has to outlive this call.
        NavRecord to{from, from, id};
        frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
        EXPECT_EQ(frame->currentPage(), id);
        // The cast is only as good as the Page type the caller gives for `id`; the EXPECT above
        // reports a wrong page before the pointer is used.
        return static_cast<Page *>(frame->page(id));
    }
    // One refusal: exactly one warning with this text, the page stays.
    void expectRefused(int message, int32_t page) {
        // ASSERT stops the test here if no box or more than one box came, so the index below is
        // always in range.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, message);
        EXPECT_EQ(asked[0].caption, kBoxCaptionId);
        EXPECT_EQ(frame->currentPage(), page);
        // Clearing makes every later check of `asked` count only the boxes that came after this
        // refusal.
        asked.clear();
    }
    tasks::RouterData &data() { return router.data(); }
};

TEST_F(SettingsPagesTest, StaticIpShowsTheRouterValuesAndWritesOnlyWhatPassed) {
    data().basicRead.staticIp = inet_addr("10.1.1.10");
    data().basicRead.staticMask = inet_addr("255.255.255.0");
    data().basicRead.staticGateway = inet_addr("10.1.1.1");
    data().basicRead.staticDns1 = inet_addr("10.9.9.9");
    // The working copy starts as the router's copy, with only the connection type changed, so the
    // test can check that Next leaves connType at 1 and writes only the address fields.
    data().basicWork = data().basicRead;
    data().basicWork.connType = 1;
    auto *page = enter<pages::CStcIp>(kPageStcIp);
    EXPECT_EQ(page->field(AddressField::Address)->text(), QStringLiteral("10.1.1.10"));
    EXPECT_EQ(page->field(AddressField::PrimaryDns)->text(), QStringLiteral("10.9.9.9"));
    // staticDns2 was never set, so it is zero in both copies, and a zero address shows as a blank
    // field rather than 0.0.0.0.
    EXPECT_TRUE(page->field(AddressField::SecondaryDns)->isBlank());
    EXPECT_FALSE(page->field(AddressField::Address)->toolTip().isEmpty());

    // Only the secondary DNS is bad here; the refusal must name that field, give it the focus, and
    // leave staticDns2 at zero in the record.
    page->field(AddressField::SecondaryDns)->setText(QStringLiteral("127.0.0.1"));
    frame->pressNext();
    expectRefused(10209, kPageStcIp);
    EXPECT_EQ(focusedAfterBox, page->field(AddressField::SecondaryDns));
    EXPECT_EQ(data().basicWork.staticDns2, 0u) << "a refused value never reaches the record";

    // The secondary DNS is fixed in the same step so that this refusal can only come from the
    // address field.
    page->field(AddressField::Address)->setText(QStringLiteral("192.168.2.100"));
    page->field(AddressField::SecondaryDns)->setText(QStringLiteral("10.9.9.8"));
    frame->pressNext();
    expectRefused(10199, kPageStcIp); // the router's LAN is 192.168.2.0/24
    EXPECT_EQ(focusedAfterBox, page->field(AddressField::Address));

    page->field(AddressField::Address)->setText(QStringLiteral("10.1.1.20"));
    // Enter in a field is Next.
    QTest::keyClick(page->field(AddressField::Address)->octet(3), Qt::Key_Return);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(frame->currentPage(), kPageSsid);
    // Both fields that passed are written together when the page is left.
    EXPECT_EQ(data().basicWork.staticIp, inet_addr("10.1.1.20"));
    EXPECT_EQ(data().basicWork.staticDns2, inet_addr("10.9.9.8"));
    EXPECT_EQ(data().basicWork.connType, 1);

    // Back from the next page keeps what was typed; Back from this page and
    // a new forward entry show the router's values again.
    frame->pressBack();
    ASSERT_EQ(frame->currentPage(), kPageStcIp);
    EXPECT_EQ(page->field(AddressField::Address)->text(), QStringLiteral("10.1.1.20"));
    frame->pressBack();
    EXPECT_EQ(frame->currentPage(), kPageCntType);
    enter<pages::CStcIp>(kPageStcIp);
    EXPECT_EQ(page->field(AddressField::Address)->text(), QStringLiteral("10.1.1.10"));
}

TEST_F(SettingsPagesTest, PppoeFillsFromTheRouterAndChecksThePasswords) {
    data().basicRead.connType = 2;
    // The router's copy holds UTF-8 bytes; the comparison below shows that the page decodes them
    // into one non-ASCII character rather than showing two Latin-1 characters.
    std::strcpy(data().basicRead.pppUser, "J\xc3\xbcrgen");
    std::strcpy(data().basicRead.pppPassword, "secret");
    auto *page = enter<pages::CPppoe>(kPagePppoe);
    QLineEdit *user = page->field(PppoeField::UserName);
    QLineEdit *password = page->field(PppoeField::Password);
    QLineEdit *confirmation = page->field(PppoeField::Confirmation);
    EXPECT_EQ(user->text(), QStringLiteral("J\u00fcrgen"));
    EXPECT_EQ(password->text(), QStringLiteral("secret"));
    // The confirmation field is filled with the router's password too, so an untouched page passes
    // the match check.
    EXPECT_EQ(confirmation->text(), QStringLiteral("secret"));
    EXPECT_EQ(user->maxLength(), 64);
    EXPECT_EQ(password->maxLength(), 27);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(confirmation->echoMode(), QLineEdit::Password);

    // The one-letter user name is not what gets refused: only the confirmation, which differs from
    // the password in the case of one letter, is, so the password comparison is case-sensitive.
    user->setText(QStringLiteral("a"));
    confirmation->setText(QStringLiteral("secreT"));
    frame->pressNext();
    expectRefused(10198, kPagePppoe);
    EXPECT_EQ(focusedAfterBox, confirmation);

    // A pasted line break would end the value on its way to the router.
    user->setText(QStringLiteral("a\nwan_typ 1 0"));
    // The passwords match again, so the only fault left is the line break in the user name.
    confirmation->setText(QStringLiteral("secret"));
    frame->pressNext();
    expectRefused(10450, kPagePppoe);
    EXPECT_EQ(focusedAfterBox, user);

    user->setText(QStringLiteral("user@isp"));
    frame->pressNext();
    EXPECT_EQ(frame->currentPage(), kPageSsid);
    EXPECT_EQ(data().basicWork.connType, 2);
    // Each of the three values passed, so all of them are written to the working copy together,
    // and the connection type becomes 2.
    EXPECT_STREQ(data().basicWork.pppUser, "user@isp");
    EXPECT_STREQ(data().basicWork.pppPassword, "secret");
}

TEST_F(SettingsPagesTest, SsidShowsTheWorkingCopyAndChecksTheName) {
    // Only the working copy is set, and the field shows it, so the SSID page reads wlsWork and not
    // wlsRead.
    std::strcpy(data().wlsWork.ssid, "Home");
    auto *page = enter<pages::CSsid>(kPageSsid, kPageStcIp);
    QLineEdit *ssid = page->ssidField();
    EXPECT_EQ(ssid->text(), QStringLiteral("Home"));
    EXPECT_EQ(ssid->maxLength(), 32);
    // An empty name is refused with one id, and the focus goes back to the field.
    ssid->clear();
    frame->pressNext();
    expectRefused(10216, kPageSsid);
    EXPECT_EQ(focusedAfterBox, ssid);
    // A name with a non-ASCII character is refused with a different id from the empty name.
    ssid->setText(QStringLiteral("Caf\u00e9"));
    frame->pressNext();
    expectRefused(10212, kPageSsid);
    ssid->setText(QStringLiteral("My Net"));
    // Escape sent to the field neither leaves the page nor clears it; the Enter that follows still
    // writes "My Net".
    QTest::keyClick(ssid, Qt::Key_Escape);
    EXPECT_EQ(frame->currentPage(), kPageSsid) << "Escape does nothing";
    // Key_Enter is the keypad key, while the other tests send Return; both act as Next.
    QTest::keyClick(ssid, Qt::Key_Enter);
    EXPECT_EQ(frame->currentPage(), kPageWlsSec);
    EXPECT_STREQ(data().wlsWork.ssid, "My Net");
}

TEST_F(SettingsPagesTest, WirelessSecurityProposesKeysAndChecksThem) {
    data().wlsRead.secType = 0;
    data().wlsRead.wlanMode = 1;
    data().wlsWork = data().wlsRead;
    auto *page = enter<pages::CWlsSec>(kPageWlsSec, kPageSsid);
    EXPECT_TRUE(page->choice(0)->isChecked());
    // With secType 0 the key field is hidden, and with wlanMode 1 the choice with index 1 is
    // offered.
    EXPECT_FALSE(page->keyField()->isVisibleTo(page));
    EXPECT_TRUE(page->choice(1)->isVisibleTo(page));

    page->choice(2)->click();
    ASSERT_TRUE(page->keyField()->isVisibleTo(page));
    const QString proposed = page->keyField()->text();
    EXPECT_EQ(proposed.size(), 10);
    for (QChar c : proposed) {
        EXPECT_TRUE(QStringLiteral("23456789ABCDEFGHJKLMNPQRSTUVWXYZ").contains(c))
            << int(c.unicode());
    }
    EXPECT_EQ(page->keyField()->maxLength(), 63);
    EXPECT_EQ(page->logic().view().picture, 453);

    page->keyField()->setText(QStringLiteral("short"));
    // Clicking the choice that is already selected keeps the typed key; only a change of choice
    // proposes a new one.
    page->choice(2)->click();
    EXPECT_EQ(page->keyField()->text(), QStringLiteral("short")) << "same choice, key as typed";
    // focusedAfterBox is set to a value other than null so that the null checked below can only
    // come from this refusal.
    focusedAfterBox = page;
    frame->pressNext();
    expectRefused(10195, kPageWlsSec);
    EXPECT_EQ(focusedAfterBox, nullptr) << "a refused key leaves the focus where it is";
    // The security type is written before the key is checked, so a refused key still leaves
    // secType 2 in the working copy.
    EXPECT_EQ(data().wlsWork.secType, 2);
    EXPECT_STREQ(data().wlsWork.pskSecret, "") << "the key itself is not written";

    page->keyField()->setText(QStringLiteral("a good key"));
    frame->pressNext();
    EXPECT_EQ(frame->currentPage(), kPageCfgConfirm);
    EXPECT_STREQ(data().wlsWork.pskSecret, "a good key");
    // A key that passes is written along with wpaVersion and apMode, and the wizard goes on to the
    // summary page.
    EXPECT_EQ(data().wlsWork.wpaVersion, 2);
    EXPECT_EQ(data().wlsWork.apMode, 1);
}

TEST_F(SettingsPagesTest, WirelessSecurityWithoutWepMovesTheChoices) {
    data().wlsRead.secType = 2;
    // wlanMode 3, unlike the 1 of the test above, hides choice 1, and the router's secType 2 and
    // key are shown as they are, not proposed.
    data().wlsRead.wlanMode = 3;
    std::strcpy(data().wlsRead.pskSecret, "router key");
    auto *page = enter<pages::CWlsSec>(kPageWlsSec, kPageSsid);
    EXPECT_FALSE(page->choice(1)->isVisibleTo(page));
    EXPECT_TRUE(page->choice(2)->isChecked());
    EXPECT_EQ(page->keyField()->text(), QStringLiteral("router key"));
    // The expected top-left corner of choice 2 is pack rect 10058 moved by the x and y of rect
    // 10031, so the choice moves up into the place that the hidden one leaves.
    const QRect none = shellObject->pack().rect(10031, QRect());
    EXPECT_EQ(page->choice(2)->geometry().topLeft(),
              shellObject->pack().rectOffset(10058, none.x(), none.y(), QRect()).topLeft())
        << "WPA2-PSK takes the second place";
}

TEST_F(SettingsPagesTest, MacCloneShowsTheRouterAddressAndClonesThePc) {
    std::strcpy(data().wanMac, "00-0A-EB-00-00-01");
    // The PC's address is taken from the second selected adapter, and the page keeps it in a field
    // that is never shown.
    std::strcpy(router.adapters().selected[1].macText, "00-11-22-AA-BB-CC");
    auto *page = enter<pages::CMacClone>(kPageMacClone);
    EXPECT_EQ(page->macField()->text(), QStringLiteral("00-0A-EB-00-00-01"));
    EXPECT_EQ(page->pcMacField()->text(), QStringLiteral("00-11-22-AA-BB-CC"));
    EXPECT_FALSE(page->pcMacField()->isVisibleTo(page));
    EXPECT_FALSE(page->factoryButton()->isVisibleTo(page));
    EXPECT_TRUE(page->macField()->toolTip().contains(QStringLiteral("copy MAC address")));

    // The clone button copies the PC's address into the field and into cloneMac straight away,
    // without waiting for Next.
    page->cloneButton()->click();
    EXPECT_EQ(page->macField()->text(), QStringLiteral("00-11-22-AA-BB-CC"));
    EXPECT_STREQ(data().cloneMac, "00-11-22-AA-BB-CC") << "the button stores at once";

    // This address is refused with one id and leaves cloneMac as the button set it; the address
    // with colons is then refused with another.
    page->macField()->setText(QStringLiteral("ff-FF-ff-FF-ff-FF"));
    frame->pressNext();
    expectRefused(10210, kPageMacClone);
    EXPECT_EQ(focusedAfterBox, page->macField());
    EXPECT_STREQ(data().cloneMac, "00-11-22-AA-BB-CC");
    page->macField()->setText(QStringLiteral("00:0A:EB:12:34:56"));
    frame->pressNext();
    expectRefused(10293, kPageMacClone);

    // A lower-case address with dashes passes and is stored in upper case.
    page->macField()->setText(QStringLiteral("00-0a-eb-12-34-5f"));
    frame->pressNext();
    EXPECT_EQ(frame->currentPage(), kPageSsid);
    EXPECT_STREQ(data().cloneMac, "00-0A-EB-12-34-5F");

    // Only Back from the page itself shows the router's address again.
    frame->pressBack();
    // Back from the next page keeps the typed lower-case text; the second Back and the new forward
    // entry then reload the router's address.
    EXPECT_EQ(page->macField()->text(), QStringLiteral("00-0a-eb-12-34-5f"));
    frame->pressBack();
    enter<pages::CMacClone>(kPageMacClone);
    EXPECT_EQ(page->macField()->text(), QStringLiteral("00-0A-EB-00-00-01"));
}

TEST_F(SettingsPagesTest, EveryControlIsNamedForTestsAndAssistiveTechnology) {
    // For each page, only direct children of the four control kinds are checked; labels and other
    // widgets are skipped.
    for (int32_t id : {kPageStcIp, kPagePppoe, kPageSsid, kPageWlsSec, kPageMacClone}) {
        SCOPED_TRACE(id);
        CWizardPage *page = frame->page(id);
        ASSERT_NE(page, nullptr);
        int controls = 0;
        for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const bool control = qobject_cast<QLineEdit *>(w) || qobject_cast<QRadioButton *>(w) ||
                                 qobject_cast<CIpAddressEdit *>(w) || qobject_cast<CQvButton *>(w);
            if (!control) {
                continue;
            }
            ++controls;
            EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
            // A radio button without an accessible name counts as named if it has a text; every
            // other kind needs an accessible name of its own.
            const QString name = w->accessibleName().isEmpty() && qobject_cast<QRadioButton *>(w)
                                     ? static_cast<QRadioButton *>(w)->text()
                                     : w->accessibleName();
            EXPECT_FALSE(name.trimmed().isEmpty()) << w->objectName().toStdString();
            EXPECT_NE(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();
        }
        // A page with none of the four kinds would pass the loop without a check, so at least one
        // control is required.
        EXPECT_GT(controls, 0);
    }
}

} // namespace
} // namespace orvane::test
