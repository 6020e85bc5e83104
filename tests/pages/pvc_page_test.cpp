// The DSL circuit page inside the frame: the lists and fields it shows from
// the ISP profiles, the box and focus of a refused field, what Next writes and
// where it leads, Back, the keys, and the rebuild after a language change,
// on the shipped DSL products (style A: adapter check, wireless; style B:
// also the MAC clone) with profiles of the tests' own; the shipped
// Profile.ini files are walked whole. What the page decides is tested as
// tables in pvc_logic_test; this checks the widgets follow it.
#include "frame_fixture.h"

#include "pvc_page.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <set>
#include <utility>

namespace orvane::test {
namespace {

using namespace engine;

// One program folder for every test: the shipped DSL products, and each
// test's Profile.ini beside them.
class ProductFolder {
public:
    static ProductFolder &get() {
        static ProductFolder folder;
        return folder;
    }
    QString path() const { return dir_.path(); }
    QString shippedProfile(const QString &lang) const {
        return QDir(programFolder_).filePath(QStringLiteral("zrres/%1/Profile.ini").arg(lang));
    }

private:
    ProductFolder() : programFolder_(QDir::currentPath()) {
        for (const char *lang : {"1033", "1031"}) {
            QDir(dir_.path()).mkpath(QStringLiteral("zrres/%1").arg(QLatin1String(lang)));
            for (const char *model : {"DslRouterA", "DslRouterB"}) {
                const QString pack = QStringLiteral("zrres/%1/%2.rcc")
                                         .arg(QLatin1String(lang), QLatin1String(model));
                QFile::link(QDir(programFolder_).filePath(pack), QDir(dir_.path()).filePath(pack));
            }
        }
    }
    QTemporaryDir dir_;
    QString programFolder_;
};

class PvcPageTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        saved_ = QDir::currentPath();
        folder_ = ProductFolder::get().path();
        ASSERT_TRUE(QDir::setCurrent(folder_));
    }
    void TearDown() override {
        FrameTest::TearDown();
        QDir::setCurrent(saved_);
    }

    void writeProfile(const QString &lang, const QByteArray &content) {
        QFile f(QStringLiteral("%1/zrres/%2/Profile.ini").arg(folder_, lang));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    void copyShippedProfile(const QString &lang) {
        QFile shipped(ProductFolder::get().shippedProfile(lang));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << shipped.fileName().toStdString();
        writeProfile(lang, shipped.readAll());
    }

    // Start-up of a product in a language, and the frame with every page.
    pages::CPvc *start(const char *model, const char *lang = "1033") {
        startShell(
            ("[Global]\nLangSwitch=2\nLangId=" + std::string(lang) + "\nModel=" + model + "\n")
                .c_str(),
            1033);
        makeFrame(allPages());
        return enter();
    }
    pages::CPvc *enter() {
        NavRecord to{kPageNtwCheck, kPageNtwCheck, kPagePvc};
        frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
        EXPECT_EQ(frame->currentPage(), kPagePvc);
        return static_cast<pages::CPvc *>(frame->page(kPagePvc));
    }
    void expectRefused(int message) {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, message);
        EXPECT_EQ(frame->currentPage(), kPagePvc);
        asked.clear();
    }
    static QStringList items(const QComboBox *list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            out.append(list->itemText(i));
        }
        return out;
    }
    PvcInfo &pvc() { return router.data().basicWork.pvc; }

    QString saved_;
    QString folder_;
};

// Countries out of order and in mixed case, one name under two numbers, an
// ISP with VCI 20 and one with an encapsulation its type does not offer.
constexpr char kProfile[] = "[ISP]\nTotal=4\n"
                            "Country1=sweden\nNum1=1\nISP1=Telia:0:8:35:0\n"
                            "Country2=Austria\nNum2=2\nISP2=A1:4:8:48:1,Low VCI:2:1:20:0\n"
                            "Country3=Germany\nNum3=1\nISP3=Wide:1:1:32:3\n"
                            "Country4=Austria\nNum4=1\nISP4=B2:0:0:35:0\n";

TEST_F(PvcPageTest, ShowsTheProfilesAndRefusesWhatTheyCannotTake) {
    writeProfile("1033", kProfile);
    pages::CPvc *page = start("DslRouterA");
    EXPECT_EQ(items(page->countryList()), (QStringList{"Austria", "Austria", "Germany", "sweden"}));
    EXPECT_EQ(items(page->ispList()), (QStringList{"A1", "B2", "Low VCI"}))
        << "both countries of the name";
    EXPECT_EQ(items(page->connTypeList()),
              (QStringList{"PPPoE", "PPPoA", "MER", "IPoA", "Bridging"}));
    EXPECT_EQ(page->connTypeList()->currentText(), QStringLiteral("Bridging"));
    EXPECT_EQ(page->encapsulationList()->currentIndex(), 1);
    EXPECT_EQ(page->vpiField()->text(), QStringLiteral("8"));
    EXPECT_EQ(page->vciField()->text(), QStringLiteral("48"));
    EXPECT_GE(page->countryList()->view()->minimumWidth(),
              page->countryList()->fontMetrics().horizontalAdvance(QStringLiteral("Austria")));
    EXPECT_EQ(page->countryList()->accessibleName(), QStringLiteral("Country"));
    // The tab order follows the screen.
    QWidget *const order[] = {page->countryList(), page->ispList(),  page->connTypeList(),
                              page->vpiField(),    page->vciField(), page->encapsulationList()};
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget *next = order[i]->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus)) {
            next = next->nextInFocusChain();
        }
        EXPECT_EQ(next, order[i + 1]) << i;
    }

    // An ISP whose VCI is below the range: shown as it is, refused on Next.
    page->ispList()->setCurrentIndex(2);
    EXPECT_EQ(page->vciField()->text(), QStringLiteral("20"));
    EXPECT_EQ(page->connTypeList()->currentText(), QStringLiteral("MER"));
    frame->pressNext();
    expectRefused(10349);
    EXPECT_EQ(focusedAfterBox, page->vciField());

    // VPI 256 typed by hand.
    page->vciField()->setText(QStringLiteral("35"));
    page->vpiField()->setText(QStringLiteral("256"));
    frame->pressNext();
    expectRefused(10348);
    EXPECT_EQ(focusedAfterBox, page->vpiField());

    // Encapsulation 3 of a type that offers two: no selection, 10223.
    page->countryList()->setCurrentIndex(2);
    EXPECT_EQ(items(page->ispList()), QStringList{"Wide"});
    EXPECT_EQ(page->connTypeList()->currentText(), QStringLiteral("PPPoA"));
    EXPECT_EQ(page->encapsulationList()->count(), 2);
    EXPECT_EQ(page->encapsulationList()->currentIndex(), -1);
    frame->pressNext();
    expectRefused(10223);
    EXPECT_EQ(focusedAfterBox, page->encapsulationList());
    EXPECT_EQ(pvc().vci, 0) << "nothing written while refused";

    page->encapsulationList()->setCurrentIndex(0);
    page->vpiField()->setText(QStringLiteral("0"));
    frame->pressNext();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(frame->currentPage(), kPagePvcPpp);
    EXPECT_EQ(pvc().dslConnType, 1);
    EXPECT_EQ(pvc().vpi, 0);
    EXPECT_EQ(pvc().vci, 32);
    EXPECT_EQ(pvc().encapsulation, 0);
}

TEST_F(PvcPageTest, FieldsKeysAndTheNextPage) {
    writeProfile("1033", kProfile);
    pages::CPvc *page = start("DslRouterA");
    QLineEdit *vpi = page->vpiField();
    vpi->clear();
    QTest::keyClicks(vpi, "1a2-345");
    EXPECT_EQ(vpi->text(), QStringLiteral("123")) << "digits only, three of them";
    page->vciField()->clear();
    QTest::keyClicks(page->vciField(), "6553599");
    EXPECT_EQ(page->vciField()->text(), QStringLiteral("65535"));

    // A type chosen by the user refills the encapsulations; the circuit stays.
    page->connTypeList()->setCurrentIndex(3);
    EXPECT_EQ(page->encapsulationList()->count(), 2);
    EXPECT_EQ(vpi->text(), QStringLiteral("123"));

    QTest::keyClick(vpi, Qt::Key_Escape);
    EXPECT_EQ(frame->currentPage(), kPagePvc) << "Escape does nothing";
    QTest::keyClick(page->connTypeList(), Qt::Key_Return);
    EXPECT_EQ(frame->currentPage(), kPagePvcIp) << "Enter in a list is Next";
    EXPECT_EQ(pvc().dslConnType, 5);
    EXPECT_EQ(pvc().vpi, 123);
    EXPECT_EQ(pvc().vci, 65535);

    frame->pressBack();
    ASSERT_EQ(frame->currentPage(), kPagePvc);
    EXPECT_EQ(vpi->text(), QStringLiteral("123")) << "a back move keeps what was typed";
    page->connTypeList()->setCurrentIndex(4); // Bridging, wireless on, no MAC clone
    QTest::keyClick(vpi, Qt::Key_Enter);
    EXPECT_EQ(frame->currentPage(), kPageSsid);

    // With the adapter check Back takes the adapters again.
    adapters.entries[0].interfaceIndex = 9;
    frame->pressBack();
    frame->pressBack();
    EXPECT_EQ(frame->currentPage(), kPageWelcome);
    EXPECT_EQ(tablesTaken, 1);
    EXPECT_EQ(router.adapters().selected[1].interfaceIndex, 9);
}

TEST_F(PvcPageTest, StyleBLeadsByTypeCode) {
    writeProfile("1033", "[ISP_TC]\nTotal=1\nCountry1=L\nNum1=2\nISP1=Dyn:2:0:35:3,Br:4:0:35:1\n");
    pages::CPvc *page = start("DslRouterB");
    EXPECT_EQ(items(page->connTypeList()),
              (QStringList{"PPPoE", "PPPoA", "Dynamic IP", "Static IP", "Bridge"}));
    EXPECT_EQ(page->ispList()->currentText(), QStringLiteral("Br"));
    page->ispList()->setCurrentIndex(1);
    EXPECT_EQ(page->encapsulationList()->count(), 4);
    EXPECT_EQ(page->encapsulationList()->currentIndex(), 3);
    page->connTypeList()->setCurrentIndex(0);
    EXPECT_EQ(page->encapsulationList()->currentIndex(), -1) << "PPPoE offers two";
    page->encapsulationList()->setCurrentIndex(1);
    frame->pressNext();
    EXPECT_EQ(frame->currentPage(), kPageTcPpp);
    EXPECT_EQ(pvc().dslConnType, 6);

    // The MAC clone page follows a Bridge circuit on this product.
    frame->pressBack();
    ASSERT_EQ(frame->currentPage(), kPagePvc);
    page->ispList()->setCurrentIndex(0);
    frame->pressNext();
    EXPECT_EQ(frame->currentPage(), kPageMacClone);
    EXPECT_EQ(pvc().dslConnType, 10);
}

TEST_F(PvcPageTest, LanguageChangeRebuildsTheLists) {
    writeProfile("1033", kProfile);
    writeProfile("1031", "[ISP]\nTotal=2\nCountry1=Schweden\nNum1=1\nISP1=Telia:0:8:35:0\n"
                         "Country2=\xC3\x96sterreich\nNum2=1\nISP2=A1:1:8:48:0\n");
    pages::CPvc *page = start("DslRouterA");
    page->countryList()->setCurrentIndex(3);
    page->vpiField()->setText(QStringLiteral("77"));
    // The lists sort in the user's locale: a German user's puts the umlaut
    // beside its vowel.
    struct UserLocale {
        QLocale saved;
        UserLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
        ~UserLocale() { QLocale::setDefault(saved); }
    } german;
    ASSERT_TRUE(shellObject->changeLanguage(QStringLiteral("Deutsch")));
    frame->handleMessage(kMsgLanguageChanged, 0, 0);
    enter();
    EXPECT_EQ(page->builtLangId(), 1031);
    EXPECT_EQ(items(page->countryList()), (QStringList{"\u00d6sterreich", "Schweden"}))
        << "the German list, sorted in the user's locale";
    EXPECT_EQ(page->countryList()->currentIndex(), 0);
    EXPECT_EQ(page->vpiField()->text(), QStringLiteral("8"));
    EXPECT_EQ(page->connTypeList()->currentText(), QStringLiteral("PPPoA"));
    EXPECT_EQ(page->countryList()->accessibleName(), QStringLiteral("Land"));

    // A user without a locale of their own gets the order of the wizard's
    // language, not the code points' (which would put the umlaut last).
    QLocale::setDefault(QLocale::c());
    for (const char *language : {"English", "Deutsch"}) {
        ASSERT_TRUE(shellObject->changeLanguage(QLatin1String(language)));
        frame->handleMessage(kMsgLanguageChanged, 0, 0);
        enter();
    }
    EXPECT_EQ(items(page->countryList()), (QStringList{"\u00d6sterreich", "Schweden"}));
}

// Every ISP of the shipped files, in both languages and both styles, comes
// onto the page with its values and passes Next.
TEST_F(PvcPageTest, ShippedProfilesPassWhole) {
    for (const char *lang : {"1033", "1031"}) {
        for (const char *model : {"DslRouterA", "DslRouterB"}) {
            SCOPED_TRACE(std::string(lang) + " " + model);
            copyShippedProfile(QLatin1String(lang));
            frame.reset();
            pages::CPvc *page = start(model, lang);
            const auto &isps = shellObject->ispProfiles(model[9] == 'A' ? 0 : 1);
            ASSERT_FALSE(isps.empty());
            std::set<std::pair<QString, QString>> listed;
            std::set<std::pair<QString, QString>> walked;
            for (const auto &d : isps) {
                listed.emplace(d.country, d.ispName);
            }
            for (int c = 0; c < page->countryList()->count(); ++c) {
                page->countryList()->setCurrentIndex(c);
                for (int i = 0; i < page->ispList()->count(); ++i) {
                    page->ispList()->setCurrentIndex(i);
                    const QString country = page->countryList()->currentText();
                    const QString name = page->ispList()->currentText();
                    const auto entry = std::find_if(isps.begin(), isps.end(), [&](const auto &d) {
                        return d.country == country && d.ispName == name;
                    });
                    ASSERT_NE(entry, isps.end()) << name.toStdString();
                    SCOPED_TRACE(country.toStdString() + "/" + name.toStdString());
                    EXPECT_EQ(page->connTypeList()->currentIndex(), entry->connTypeIndex);
                    EXPECT_EQ(page->vpiField()->text().toInt(), entry->vpi);
                    EXPECT_EQ(page->vciField()->text().toInt(), entry->vci);
                    EXPECT_EQ(page->encapsulationList()->currentIndex(), entry->encapIndex);
                    frame->pressNext();
                    EXPECT_TRUE(asked.empty());
                    asked.clear();
                    EXPECT_NE(frame->currentPage(), kPagePvc);
                    EXPECT_EQ(pvc().vci, entry->vci);
                    frame->pressBack();
                    ASSERT_EQ(frame->currentPage(), kPagePvc);
                    walked.emplace(country, name);
                }
            }
            EXPECT_EQ(walked, listed) << "every ISP of the file can be chosen";
        }
    }
}

} // namespace
} // namespace orvane::test
