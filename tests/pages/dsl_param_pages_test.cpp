// The DSL address page and both dialects of the DSL PPP page inside the
// frame, on the shipped DSL products: the picture and the radio buttons a
// circuit type offers, the fields each click or tick box shows or hides,
// the box and focus of a refused field, the blank-credential questions,
// what Next writes, and what Back puts back. What the pages decide is
// tested as tables in dsl_param_logic_test; this checks the widgets follow.
#include "frame_fixture.h"

#include "dsl_param_pages.h"
#include "ip_address_edit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <arpa/inet.h>

#include <cstring>

namespace orvane::test {
namespace {

using namespace engine;
using settings::AddressField;
using settings::IpChoice;

// The two configurations differ only in Model, which selects the style A or style B product.
constexpr char kStyleA[] = "[Global]\nLangSwitch=2\nLangId=1033\nModel=DslRouterA\nCommId=4\n";
constexpr char kStyleB[] = "[Global]\nLangSwitch=2\nLangId=1033\nModel=DslRouterB\nCommId=4\n";

class DslParamPagesTest : public FrameTest {
protected:
    // If the assertion fails it returns from open before makeFrame, so the test has no frame.
    void open(const char *ini) {
        startShell(ini);
        ASSERT_TRUE(shellObject->features().dslStyleA || shellObject->features().dslStyleB)
            << "the DSL products' packs are missing from the program folder";
        makeFrame(allPages());
    }
    // A forward move from the circuit page, which wrote the type.
    template <typename Page>
    Page *enter(int32_t id, int32_t dslConnType) {
        // The page reads the circuit type on entry, so it is written before the move.
        router.data().basicWork.pvc.dslConnType = dslConnType;
        NavRecord to{kPagePvc, kPagePvc, id};
        frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
        // EXPECT rather than ASSERT because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(frame->currentPage(), id);
        return static_cast<Page *>(frame->page(id));
    }
    // Checks one box with exactly the warning style, the page unchanged and the focused field,
    // then clears asked so the next step starts empty.
    void expectRefused(int message, int32_t page, QWidget *focus) {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, message);
        EXPECT_EQ(asked[0].style, kIconWarning);
        EXPECT_EQ(frame->currentPage(), page);
        EXPECT_EQ(focusedAfterBox, focus);
        asked.clear();
    }
    // A reference to the working PVC record that Next writes into.
    PvcInfo &pvc() { return router.data().basicWork.pvc; }
};

// Which of the page's five fields can be seen.
std::vector<bool> shownFields(const pages::CPvcIp *page) {
    // Order is address, mask, gateway, primary DNS, secondary DNS, matching the expected vectors
    // below.
    std::vector<bool> shown;
    for (AddressField f : {AddressField::Address, AddressField::Mask, AddressField::Gateway,
                           AddressField::PrimaryDns, AddressField::SecondaryDns}) {
        shown.push_back(page->field(f)->isVisibleTo(page));
    }
    return shown;
}

TEST_F(DslParamPagesTest, AddressPageStyleAClicksShowAndHideFields) {
    open(kStyleA);
    auto *page = enter<pages::CPvcIp>(kPagePvcIp, 2); // MER
    // The picture depends on the circuit type: type 2 gives 10251 here, type 5 gives 10250 further
    // down.
    EXPECT_EQ(page->logic().view().picture, 10251);
    EXPECT_TRUE(page->radio(IpChoice::Address, true)->isChecked());
    EXPECT_TRUE(page->radio(IpChoice::Address, false)->isEnabled());
    EXPECT_FALSE(page->radio(IpChoice::Gateway, false)->isEnabled());
    EXPECT_FALSE(page->radio(IpChoice::Dns, false)->isEnabled());
    EXPECT_EQ(shownFields(page), std::vector<bool>(5, true));
    // Placement comes from the pack's rectangles, looked up by the ids shown.
    EXPECT_EQ(page->radio(IpChoice::Address, false)->geometry(),
              shellObject->pack().rect(10400, QRect()));
    EXPECT_EQ(page->field(AddressField::SecondaryDns)->geometry(),
              shellObject->pack().rect(10410, QRect()));
    EXPECT_EQ(page->field(AddressField::Mask)->accessibleName(), QStringLiteral("Subnet Mask"));

    // The false button of the address pair hides the first three fields, checks the false button
    // of the gateway pair and enables the false button of the DNS pair.
    page->radio(IpChoice::Address, false)->click();
    EXPECT_EQ(shownFields(page), (std::vector<bool>{false, false, false, true, true}));
    EXPECT_TRUE(page->radio(IpChoice::Gateway, false)->isChecked());
    EXPECT_FALSE(page->radio(IpChoice::Gateway, true)->isChecked()) << "pairs are independent";
    EXPECT_TRUE(page->radio(IpChoice::Dns, true)->isChecked());
    EXPECT_TRUE(page->radio(IpChoice::Dns, false)->isEnabled());
    page->radio(IpChoice::Dns, false)->click();
    // With both false buttons chosen no field remains visible.
    EXPECT_EQ(shownFields(page), std::vector<bool>(5, false));
    EXPECT_FALSE(page->radio(IpChoice::Dns, true)->isChecked());
    page->radio(IpChoice::Address, true)->click();
    EXPECT_EQ(shownFields(page), std::vector<bool>(5, true));

    // Blank fields: the address first; then a gateway outside the subnet.
    frame->pressNext();
    // All fields are blank here, and the address is the first one refused.
    expectRefused(10207, kPagePvcIp, page->field(AddressField::Address));
    page->field(AddressField::Address)->setText(QStringLiteral("10.1.1.10"));
    page->field(AddressField::Mask)->setText(QStringLiteral("255.255.255.0"));
    page->field(AddressField::Gateway)->setText(QStringLiteral("10.2.2.1"));
    page->field(AddressField::PrimaryDns)->setText(QStringLiteral("10.9.9.9"));
    frame->pressNext();
    expectRefused(10222, kPagePvcIp, page->field(AddressField::Gateway));
    EXPECT_EQ(pvc().useStaticIp, 0) << "nothing written yet";

    page->field(AddressField::Gateway)->setText(QStringLiteral("10.1.1.1"));
    // octet(3) is the last octet editor of the gateway field; keys are sent to it as a user typing
    // there would.
    QTest::keyClick(page->field(AddressField::Gateway)->octet(3), Qt::Key_Escape);
    EXPECT_EQ(frame->currentPage(), kPagePvcIp) << "Escape does nothing";
    // Return in a field acts as Next.
    QTest::keyClick(page->field(AddressField::Gateway)->octet(3), Qt::Key_Return);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(frame->currentPage(), kPageSsid);
    EXPECT_EQ(pvc().useStaticIp, 1);
    // inet_addr gives the address in network byte order, which is how the record is compared.
    EXPECT_EQ(pvc().ipAddress, inet_addr("10.1.1.10"));
    EXPECT_EQ(pvc().gateway, inet_addr("10.1.1.1"));
    EXPECT_EQ(pvc().dns1, inet_addr("10.9.9.9"));
    // The secondary DNS left blank is stored as 0.
    EXPECT_EQ(pvc().dns2, 0u);

    // Back from the next page keeps the page as it was; Back from the page
    // puts the values of the last Next back and unticks every button.
    frame->pressBack();
    ASSERT_EQ(frame->currentPage(), kPagePvcIp);
    // This edit is made after the last Next and must be thrown away by Back.
    page->field(AddressField::Address)->setText(QStringLiteral("10.1.1.99"));
    frame->pressBack();
    EXPECT_EQ(frame->currentPage(), kPagePvc);
    EXPECT_EQ(page->field(AddressField::Address)->text(), QStringLiteral("10.1.1.10"));
    for (IpChoice c : {IpChoice::Address, IpChoice::Gateway, IpChoice::Dns}) {
        EXPECT_FALSE(page->radio(c, false)->isChecked());
        EXPECT_FALSE(page->radio(c, true)->isChecked());
    }
    // The returned pointer is ignored; it is the same page object as before.
    enter<pages::CPvcIp>(kPagePvcIp, 5); // IPoA this time
    EXPECT_EQ(page->logic().view().picture, 10250);
    EXPECT_TRUE(page->radio(IpChoice::Address, true)->isChecked());
    // For this type the false button of the address pair is disabled.
    EXPECT_FALSE(page->radio(IpChoice::Address, false)->isEnabled());
}

TEST_F(DslParamPagesTest, AddressPageStyleBStaticIpKeepsDnsAutomatic) {
    open(kStyleB);
    // Style B with type 8: the DNS pair starts on its false button with the true button disabled.
    auto *page = enter<pages::CPvcIp>(kPagePvcIp, 8);
    EXPECT_EQ(page->logic().view().picture, 10254);
    EXPECT_FALSE(page->radio(IpChoice::Address, false)->isEnabled());
    EXPECT_TRUE(page->radio(IpChoice::Dns, false)->isChecked());
    EXPECT_FALSE(page->radio(IpChoice::Dns, true)->isEnabled());
    // Only address, mask and gateway are shown; both DNS fields stay hidden.
    EXPECT_EQ(shownFields(page), (std::vector<bool>{true, true, true, false, false}));
    // A click on a button that may not be used changes nothing.
    page->radio(IpChoice::Address, false)->click();
    // Clicking a disabled button has no effect in Qt, so the true button stays checked.
    EXPECT_TRUE(page->radio(IpChoice::Address, true)->isChecked());
}

TEST_F(DslParamPagesTest, PppStyleBBoxesQuestionsAndBack) {
    open(kStyleB);
    auto *page = enter<pages::CTcPpp>(kPageTcPpp, 7); // PPPoA
    EXPECT_EQ(page->logic().picture(), 10255);
    EXPECT_EQ(page->userName()->geometry(), shellObject->pack().rect(10421, QRect()));
    EXPECT_EQ(page->idleTimeout()->geometry(), shellObject->pack().rect(10433, QRect()));
    // Each tick box carries its control id as a Qt property.
    EXPECT_EQ(page->serviceNameBox()->property("controlId").toInt(), 1351);
    EXPECT_EQ(page->dialOnDemandBox()->property("controlId").toInt(), 1353);
    EXPECT_EQ(page->userName()->maxLength(), 64);
    EXPECT_EQ(page->password()->maxLength(), 27);
    EXPECT_EQ(page->password()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page->serviceName()->maxLength(), 31);
    EXPECT_EQ(page->idleTimeout()->maxLength(), 3);
    EXPECT_EQ(page->idleTimeout()->text(), QStringLiteral("15"));
    // The typed letter is rejected and the text stays as it was.
    QTest::keyClicks(page->idleTimeout(), QStringLiteral("a"));
    EXPECT_EQ(page->idleTimeout()->text(), QStringLiteral("15")) << "digits only";

    // Every box shows its field at once, and hides it again.
    QWidget *const fields[] = {page->serviceName(), page->staticAddress(), page->idleTimeout(),
                               page->idleTimeoutLabel()};
    for (QWidget *w : fields) {
        EXPECT_FALSE(w->isVisibleTo(page)) << w->objectName().toStdString();
    }
    // Ticks the three boxes in turn; the loop after checks that every field they control appeared.
    for (QCheckBox *box : {page->serviceNameBox(), page->staticIpBox(), page->dialOnDemandBox()}) {
        box->click();
    }
    for (QWidget *w : fields) {
        EXPECT_TRUE(w->isVisibleTo(page)) << w->objectName().toStdString();
    }
    // Unticking the static address box hides its field again.
    page->staticIpBox()->click();
    EXPECT_FALSE(page->staticAddress()->isVisibleTo(page));

    // A refusal comes before the question about blank credentials.
    page->serviceName()->setText(QStringLiteral("isp"));
    // Three digits fit the field, but 547 is refused when Next is pressed; 30 below is accepted.
    page->idleTimeout()->setText(QStringLiteral("547"));
    frame->pressNext();
    expectRefused(10414, kPageTcPpp, page->idleTimeout());
    page->idleTimeout()->setText(QStringLiteral("30"));
    // The fixture answers the next question with No.
    answer = kResultNo;
    frame->pressNext();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, 10457);
    EXPECT_EQ(asked[0].style, kIconInformation);
    // After No, focus goes to the user name so it can be filled in.
    EXPECT_EQ(focusedAfterBox, page->userName());
    EXPECT_EQ(frame->currentPage(), kPageTcPpp);
    // A No answer leaves the record untouched even though every field has passed.
    EXPECT_EQ(pvc().dialOnDemand, 0) << "nothing written after No";
    asked.clear();

    // The style B class has no space.
    page->userName()->setText(QStringLiteral("user@isp"));
    // Style B refuses a space in the password, focusing that field.
    page->password()->setText(QStringLiteral("pa ss"));
    frame->pressNext();
    expectRefused(10450, kPageTcPpp, page->password());

    // Back puts the last attempt back, boxes and all.
    page->userName()->setText(QStringLiteral("someone else"));
    // The service name box is unticked and the static box ticked after the last Next; Back must
    // undo both.
    page->serviceNameBox()->click();
    page->staticIpBox()->click();
    frame->pressBack();
    EXPECT_EQ(frame->currentPage(), kPagePvc);
    // Back restores the values of the last attempt, including the refused password.
    EXPECT_EQ(page->userName()->text(), QStringLiteral("user@isp"));
    EXPECT_EQ(page->password()->text(), QStringLiteral("pa ss"));
    EXPECT_EQ(page->idleTimeout()->text(), QStringLiteral("30"));
    EXPECT_TRUE(page->serviceNameBox()->isChecked());
    EXPECT_TRUE(page->serviceName()->isVisibleTo(page));
    EXPECT_FALSE(page->staticIpBox()->isChecked());
    EXPECT_FALSE(page->staticAddress()->isVisibleTo(page));

    // Blank credentials accepted with Yes: written empty, with the rest.
    enter<pages::CTcPpp>(kPageTcPpp, 6);
    EXPECT_EQ(page->logic().picture(), 10256);
    page->userName()->clear();
    page->password()->clear();
    answer = kResultYes;
    // A non-empty old value proves that Yes writes the blank user name rather than keeping it.
    std::strcpy(pvc().pppUser, "old");
    frame->pressNext();
    EXPECT_EQ(frame->currentPage(), kPageSsid);
    EXPECT_STREQ(pvc().pppUser, "");
    EXPECT_STREQ(pvc().pppPassword, "");
    EXPECT_STREQ(pvc().pppServiceName, "isp");
    EXPECT_EQ(pvc().dialOnDemand, 1);
    // The idle time accepted earlier is written as a number of minutes.
    EXPECT_EQ(pvc().idleMinutes, 30);
}

TEST_F(DslParamPagesTest, PppStyleAAcceptsASpaceAndHasItsOwnPlaces) {
    open(kStyleA);
    auto *page = enter<pages::CPvcPpp>(kPagePvcPpp, 1); // PPPoA
    EXPECT_EQ(page->logic().picture(), 10252);
    EXPECT_EQ(page->userName()->geometry(), shellObject->pack().rect(10363, QRect()));
    EXPECT_EQ(page->dialOnDemandBox()->geometry(), shellObject->pack().rect(10370, QRect()));
    // Style A uses its own control ids and places from the pack, different from style B.
    EXPECT_EQ(page->staticIpBox()->property("controlId").toInt(), 1319);
    EXPECT_EQ(page->userName()->accessibleName(), QStringLiteral("User Name"));
    page->userName()->setText(QStringLiteral("user@isp"));
    page->password()->setText(QStringLiteral("pa ss"));
    page->staticIpBox()->click();
    page->staticAddress()->setText(QStringLiteral("192.168.2.50")); // the router's LAN
    // Enter in the password field submits the page like Next.
    QTest::keyClick(page->password(), Qt::Key_Enter);
    // The refusal focuses the static address field, not the field Enter was pressed in.
    expectRefused(10199, kPagePvcPpp, page->staticAddress());
    page->staticAddress()->setText(QStringLiteral("10.0.0.50"));
    QTest::keyClick(page->password(), Qt::Key_Enter);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(frame->currentPage(), kPageSsid);
    // Unlike style B, style A stores a password with a space unchanged.
    EXPECT_STREQ(pvc().pppPassword, "pa ss");
    EXPECT_EQ(pvc().useStaticIp, 1);
    EXPECT_EQ(pvc().ipAddress, inet_addr("10.0.0.50"));
}

} // namespace
} // namespace orvane::test
