// The summary page inside the frame: what it shows from the working copies,
// its controls, the wireless QR code, and the settings file it writes on Next
// into a folder of the test's own, with every box it shows. Without the
// Wireless switch neither it nor the finish page shows a code.
#include "frame_fixture.h"
#include "summary_page.h"
#include "wifi_qr.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>

#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace orvane::test {
namespace {

using namespace engine;
using pages::CCfgConfirm;
using pages::WifiQrView;

// The next widget Tab goes to (labels sit in the focus chain but take no focus).
QWidget *nextTabStop(QWidget *from) {
    // Starts at the widget after `from`; if none takes Tab focus, the loop goes all the way round
    // and returns `from` itself.
    QWidget *w = from->nextInFocusChain();
    while (w != from && !(w->focusPolicy() & Qt::TabFocus)) {
        w = w->nextInFocusChain();
    }
    return w;
}

// The code a page shows, and the one drawn for its record at the label's size.
QImage shownCode(const QLabel *code) {
    // Both images are converted to RGB32 so that they can be compared pixel for pixel, whatever
    // format each was made in.
    return code->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}
QImage drawnCode(const WlsBasicInfo &wireless, const QLabel *code) {
    // The code is drawn at the smaller of the label's width and height, the same square size the
    // page is expected to use.
    return apply::wifiQrImage(apply::wifiPayload(wireless), std::min(code->width(), code->height()))
        .convertToFormat(QImage::Format_RGB32);
}

// The caption's text without its break opportunities, and whether all of it
// fits into its label.
QString captionText(const QLabel *caption) {
    // U+0200B is a zero-width space, which lets long names wrap; removing it gives the text a
    // reader sees.
    return caption->text().remove(QChar(0x200B));
}
bool fitsItsLabel(const QLabel *label) {
    // The text is laid out with word wrap inside the label's own rectangle; it fits only if both
    // the width and the height needed are within the label.
    const QRect needed =
        QFontMetrics(label->font())
            .boundingRect(QRect(QPoint(0, 0), label->size()), Qt::TextWordWrap, label->text());
    return needed.width() <= label->width() && needed.height() <= label->height();
}

// The English pack with the product's Wireless switch off: the program's own
// copy of the pack with one line before its table (an id's first entry wins),
// compiled by Qt's rcc into <zrres>/1033/WirelessG.rcc.
void writePackWithoutWireless(const QString &zrres) {
    QTemporaryDir src;
    ASSERT_TRUE(src.isValid());
    // The built-in pack is read through Qt's resource system, rooted at ":" followed by the
    // built-in root.
    const QString root = QStringLiteral(":") + QLatin1String(shell::kBuiltinRoot);
    QString qrc = QStringLiteral("<RCC><qresource prefix=\"/\">\n");
    QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString name = from.mid(root.size() + 1);
        QFile in(from);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << from.toStdString();
        QByteArray bytes = in.readAll();
        if (name == QLatin1String("strings.txt")) {
            // The extra line goes before the rest of strings.txt, so that it is read first and
            // wins over the table's own entry for the id.
            bytes.prepend("10004=FALSE\n");
        }
        const QString to = src.filePath(name);
        QDir().mkpath(QFileInfo(to).path());
        QFile out(to);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Each copied file is listed in the .qrc file by its path relative to the root, so the
        // compiled pack keeps the same layout.
        qrc += QStringLiteral("<file>%1</file>\n").arg(name);
    }
    qrc += QStringLiteral("</qresource></RCC>\n");
    QFile qrcFile(src.filePath(QStringLiteral("pack.qrc")));
    ASSERT_TRUE(qrcFile.open(QIODevice::WriteOnly));
    qrcFile.write(qrc.toUtf8());
    qrcFile.close();
    QDir().mkpath(zrres + QStringLiteral("/1033"));
    QProcess rcc;
    // rcc from Qt's library executables folder compiles the list into one binary resource file,
    // WirelessG.rcc, under the language folder 1033.
    rcc.start(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/rcc"),
              {QStringLiteral("-binary"), qrcFile.fileName(), QStringLiteral("-o"),
               zrres + QStringLiteral("/1033/WirelessG.rcc")});
    // An ASSERT here returns only from this helper; the caller checks HasFatalFailure before it
    // goes on.
    ASSERT_TRUE(rcc.waitForFinished(60000));
    ASSERT_EQ(rcc.exitCode(), 0) << rcc.readAllStandardError().toStdString();
}

class SummaryPageTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Every test writes into this temporary folder, which is removed after the test, so no
        // real desktop is touched.
        ASSERT_TRUE(desktop.isValid());
        folder = desktop.path();
    }

    // The frame with the program's pages; boxes with texts of their own and
    // the desktop folder go to this test.
    void open(const char *ini = "[Global]\nLangSwitch=0\nLangId=1033\n") {
        startShell(ini);
        makeSummaryFrame();
    }

    void makeSummaryFrame() {
        PageServices services = fakeServices();
        // Boxes that carry a text of their own are recorded here and answered with textAnswer;
        // boxes given only by text id still go to the fixture's `asked`.
        services.textBox = [this](QWidget *, int caption, const QString &text, int style) {
            // Break opportunities in a path are not part of it.
            texts.push_back({caption, QString(text).remove(QChar(0x200B)), style});
            return textAnswer;
        };
        // The lambda reads `folder` on every call, so a test can point it at another place after
        // the frame is built.
        services.desktopFolder = [this] { return folder; };
        frame = std::make_unique<CWizardFrame>(*shellObject, router, allPages(), services);
        // Counts how often the frame asks for the adapters to be restored.
        frame->setAdapterRestore([this] { ++restored; });
    }

    CCfgConfirm *enter() {
        NavRecord to{kPageWlsSec, kPageWlsSec, kPageCfgConfirm};
        frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
        EXPECT_EQ(frame->currentPage(), kPageCfgConfirm);
        return static_cast<CCfgConfirm *>(frame->page(kPageCfgConfirm));
    }

    void choosePppoeWpa2(const char *ssid) {
        BasicInfo &basic = router.data().basicWork;
        basic.connType = 2;
        std::strcpy(basic.pppUser, "user@isp");
        std::strcpy(basic.pppPassword, "secret-pass");
        WlsBasicInfo &wls = router.data().wlsWork;
        // At most one byte less than the array is copied, so an over-long name is cut to fit.
        std::strncpy(wls.ssid, ssid, sizeof wls.ssid - 1);
        wls.ssidBroadcast = 1;
        wls.secType = 2;
        std::strcpy(wls.pskSecret, "correct horse battery staple");
    }

    // The path of `name` inside the test's desktop folder.
    QString fileIn(const QString &name) const { return QDir(folder).filePath(name); }
    static QByteArray read(const QString &path) {
        QFile file(path);
        // A file that cannot be opened reads as empty, so the tests can ASSERT on isEmpty()
        // instead of failing on an open error.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file's text without its mark, as UTF-16LE.
    static QString textOf(const QByteArray &bytes) {
        // The first two bytes are the FF FE mark; the rest is read as UTF-16 code units, and an
        // odd trailing byte is dropped by the division.
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    }
    QString text(int id) const { return shellObject->pack().text(id); }

    struct TextAsked {
        int caption;
        QString text;
        int style;
    };
    QTemporaryDir desktop;
    QString folder;
    // Every text box asked for during the test, in order.
    std::vector<TextAsked> texts;
    // Answer given to every text box; the tests set No or Yes before a box asks a question.
    int textAnswer = kResultOk;
};

TEST_F(SummaryPageTest, ShowsTheChosenSettingsInItsControls) {
    open();
    // 24 characters is over the length the screen shows: the value is cut to the first 20
    // characters plus "...", as the key of 28 characters is.
    choosePppoeWpa2("ABCDEFGHIJKLMNOPQRSTUVWX"); // 24 characters
    CCfgConfirm *page = enter();
    struct Row {
        CCfgConfirm::Row row;
        const char *labelName;
        const char *valueName;
        int labelRect;
        int valueRect;
        QString label;
        QString value;
    };
    const Row rows[] = {
        {CCfgConfirm::kConnectionRow, "connectionTypeLabel", "connectionType", 10314, 10036,
         "WAN Connection Type:", "PPPoE"},
        {CCfgConfirm::kSsidRow, "ssidLabel", "ssid", 10083, 10037,
         "Network Name (SSID):", "ABCDEFGHIJKLMNOPQRST..."},
        {CCfgConfirm::kSecurityTypeRow, "securityTypeLabel", "securityType", 10034, 10038,
         "Network Security Type:", "Most Security (WPA2-PSK)"},
        {CCfgConfirm::kSecurityKeyRow, "securityKeyLabel", "securityKey", 10035, 10039,
         "Network Security Key:", "correct horse batter..."},
    };
    // The tab chain is walked from the first value, and each row's value must be the next tab stop
    // after the one before.
    QWidget *focus = page->value(CCfgConfirm::kConnectionRow);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.valueName);
        QLabel *label = page->label(r.row);
        QLabel *value = page->value(r.row);
        EXPECT_EQ(label->objectName(), QLatin1String(r.labelName));
        EXPECT_EQ(value->objectName(), QLatin1String(r.valueName));
        EXPECT_EQ(label->text(), r.label);
        EXPECT_EQ(value->text(), r.value);
        // The value's accessible name is its row label without the colon.
        EXPECT_EQ(value->accessibleName(), QString(r.label).remove(QLatin1Char(':')));
        EXPECT_EQ(label->geometry(), shellObject->pack().rect(r.labelRect, QRect()));
        EXPECT_EQ(value->geometry(), shellObject->pack().rect(r.valueRect, QRect()));
        EXPECT_EQ(value->textFormat(), Qt::PlainText) << "an SSID is never markup";
        EXPECT_EQ(focus, value) << "tab order follows the rows";
        focus = nextTabStop(focus);
    }
    EXPECT_EQ(focus, page->saveBox()) << "the tick box comes after the rows";
    EXPECT_EQ(page->saveBox()->objectName(), QStringLiteral("saveToDesktop"));
    EXPECT_TRUE(page->saveBox()->isChecked());
    // The tick box's visible text is the padded form of text 10244, but its accessible name is the
    // plain text.
    EXPECT_EQ(page->saveBox()->text(), shellObject->pack().paddedText(10244));
    EXPECT_EQ(page->saveBox()->accessibleName(), text(10244));
    EXPECT_EQ(page->saveBox()->geometry(), shellObject->pack().rect(10040, QRect()));

    // Every entry shows the working copies as they are now.
    std::strcpy(router.data().wlsWork.ssid, "ABCDEFGHIJKLMNOPQRSTUVW"); // 23
    router.data().wlsWork.secType = 0;
    router.data().basicWork.connType = 0;
    // Entering again rereads every working copy: secType 0 shows an empty key, and connType 0
    // shows "Dynamic IP".
    enter();
    EXPECT_EQ(page->value(CCfgConfirm::kSsidRow)->text(),
              QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW"));
    EXPECT_EQ(page->value(CCfgConfirm::kSecurityTypeRow)->text(), QStringLiteral("No Security"));
    EXPECT_EQ(page->value(CCfgConfirm::kSecurityKeyRow)->text(), QString());
    EXPECT_EQ(page->value(CCfgConfirm::kConnectionRow)->text(), QStringLiteral("Dynamic IP"));
}

TEST_F(SummaryPageTest, EnterWritesTheFileNamesItAndGoesOn) {
    open();
    // The SSID is given as UTF-8 bytes; the file holds it as "Café" and in full, although the
    // screen would shorten it.
    choosePppoeWpa2("Caf\xC3\xA9 ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    CCfgConfirm *page = enter();
    // Return on the page itself acts as Next and writes the file before the submit page is shown.
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_EQ(frame->currentPage(), kPageCfgSubmit);

    const QString path = fileIn(QStringLiteral("Router Settings.txt"));
    const QByteArray bytes = read(path);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString blanks8(8, QLatin1Char(' '));
    // Every label is padded on the left to end at the same column, 30 in English: 10 blanks before
    // the 20-character "WAN Connection Type:", 13 before the 17-character "Wireless QR Code:".
    const QString expected =
        QStringLiteral("Router Settings:\r\n\r\n") + QString(10, QLatin1Char(' ')) +
        QStringLiteral("WAN Connection Type:\t\tPPPoE\r\n") + QString(20, QLatin1Char(' ')) +
        QStringLiteral("User Name:\t\tuser@isp\r\n") + QString(21, QLatin1Char(' ')) +
        QStringLiteral("Password:\t\tsecret-pass\r\n") + QString(10, QLatin1Char(' ')) +
        QStringLiteral("Network Name (SSID):\t\tCafé ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n") + blanks8 +
        QStringLiteral("Network Security Type:\t\tMost Security (WPA2-PSK)\r\n") +
        QString(9, QLatin1Char(' ')) +
        QStringLiteral("Network Security Key:\t\tcorrect horse battery staple\r\n") +
        QString(13, QLatin1Char(' ')) +
        QStringLiteral("Wireless QR Code:\t\tWIFI:T:WPA;S:Café ABCDEFGHIJKLMNOPQRSTUVWXYZ;"
                       "P:correct horse battery staple;;\r\n");
    EXPECT_EQ(textOf(bytes), expected) << "the file holds the full SSID and key";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the owner can read or write the file, because it holds passwords and keys.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].caption, 10000);
    EXPECT_EQ(texts[0].style, kStyleOk | kIconInformation);
    EXPECT_TRUE(texts[0].text.startsWith(text(10290))) << texts[0].text.toStdString();
    // The box names the file with the platform's own separators.
    EXPECT_TRUE(texts[0].text.contains(QDir::toNativeSeparators(path)))
        << "the box names the file: " << texts[0].text.toStdString();
    EXPECT_TRUE(asked.empty());

    // Back on the page and Next again: our own file is replaced unasked.
    choosePppoeWpa2("Second");
    enter();
    frame->pressNext();
    EXPECT_TRUE(textOf(read(path)).contains(QStringLiteral("\t\tSecond\r\n")));
    EXPECT_EQ(texts.size(), 2u);
}

// A DSL product labels the type as a DSL type and shows no VPI or VCI on the
// screen; the file has the circuit and the lines of the type's parameters.
TEST_F(SummaryPageTest, DslProductsShowTheTypeAndWriteTheCircuit) {
    struct Case {
        const char *model;
        int32_t type;
        const char *name;
        std::vector<const char *> lines;
        std::vector<const char *> absent;
    };
    const Case cases[] = {
        {"DslRouterA",
         1,
         "PPPoA",
         {"VPI [0-255]:\t\t8\r\n", "VCI [32-65535]:\t\t35\r\n", "User Name:\t\tdsl-user\r\n",
          "Password:\t\tdsl-pass\r\n"},
         {"IP Address:"}},
        {"DslRouterB",
         8,
         "Static IP",
         {"VPI [0-255]:\t\t8\r\n", "IP Address:\t\t203.0.113.9\r\n",
          "Primary DNS:\t\t203.0.113.53\r\n"},
         {"Secondary DNS:", "User Name:"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        frame.reset();
        texts.clear();
        // LangSwitch=2 and a Model line choose the product; each case builds a new frame and
        // clears the boxes of the one before.
        open((std::string("[Global]\nLangSwitch=2\nLangId=1033\nModel=") + c.model + "\n").c_str());
        choosePppoeWpa2("Home");
        PvcInfo &pvc = router.data().basicWork.pvc;
        pvc.dslConnType = c.type;
        pvc.vpi = 8;
        pvc.vci = 35;
        std::strcpy(pvc.pppUser, "dsl-user");
        std::strcpy(pvc.pppPassword, "dsl-pass");
        pvc.ipAddress = htonl(0xCB007109);
        pvc.subnetMask = htonl(0xFFFFFF00);
        pvc.dns1 = htonl(0xCB007135);
        CCfgConfirm *page = enter();
        // A DSL product uses another text for the connection label, and the value is named from
        // the circuit's dslConnType, not from basicWork.connType.
        EXPECT_EQ(page->label(CCfgConfirm::kConnectionRow)->text(), text(10354));
        EXPECT_EQ(page->value(CCfgConfirm::kConnectionRow)->text(), QLatin1String(c.name));
        for (QLabel *shown : page->findChildren<QLabel *>()) {
            EXPECT_FALSE(shown->text().startsWith(QStringLiteral("VPI"))) << "not on the screen";
        }
        frame->pressNext();
        const QString written = textOf(read(fileIn(QStringLiteral("Router Settings.txt"))));
        EXPECT_TRUE(
            written.contains(QStringLiteral("WAN Connection Type:\t\t") + QLatin1String(c.name)))
            << written.toStdString();
        for (const char *line : c.lines) {
            EXPECT_TRUE(written.contains(QLatin1String(line))) << line;
        }
        for (const char *label : c.absent) {
            EXPECT_FALSE(written.contains(QLatin1String(label))) << label;
        }
        EXPECT_FALSE(written.contains(QStringLiteral("user@isp"))) << "no Ethernet PPPoE lines";
    }
}

TEST_F(SummaryPageTest, AnUntickedBoxWritesNothingAndShowsNoBox) {
    open();
    choosePppoeWpa2("Home");
    CCfgConfirm *page = enter();
    // A real mouse click unticks the box, and saveFlag() follows it.
    QTest::mouseClick(page->saveBox(), Qt::LeftButton);
    EXPECT_FALSE(page->saveFlag());
    frame->pressNext();
    EXPECT_EQ(frame->currentPage(), kPageCfgSubmit);
    // With the box unticked nothing is written to the folder and no box of either kind is shown.
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(asked.empty());

    // The choice holds for the next visit.
    enter();
    EXPECT_FALSE(page->saveBox()->isChecked());
    frame->pressNext();
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(SummaryPageTest, AFileTheWizardDidNotWriteIsReplacedOnlyAfterYes) {
    open();
    choosePppoeWpa2("Home");
    const QString path = fileIn(QStringLiteral("Router Settings.txt"));
    {
        QFile notes(path);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("my own notes\n");
    }
    textAnswer = kResultNo;
    enter();
    frame->pressNext();
    EXPECT_EQ(frame->currentPage(), kPageCfgSubmit) << "keeping the file never stops the wizard";
    EXPECT_EQ(read(path), QByteArray("my own notes\n"));
    // After No the file keeps its bytes, and only the question is shown; the wizard still goes on.
    ASSERT_EQ(texts.size(), 1u) << "the question, and nothing after No";
    EXPECT_EQ(texts[0].style, kStyleYesNo | kIconWarning);
    EXPECT_TRUE(texts[0].text.contains(QDir::toNativeSeparators(path)));
    // Hidden files are counted too, so the export leaves no second file next to the one it kept.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);

    textAnswer = kResultYes;
    texts.clear();
    enter();
    frame->pressNext();
    // After Yes the file is replaced, starting with the FF FE mark, and the box that names where
    // it went follows the question.
    EXPECT_TRUE(read(path).startsWith("\xFF\xFE"));
    ASSERT_EQ(texts.size(), 2u) << "the question, then where the file went";
    EXPECT_EQ(texts[1].style, kStyleOk | kIconInformation);
}

TEST_F(SummaryPageTest, AFailedExportWarnsAndGoesOn) {
    open();
    choosePppoeWpa2("Home");
    // A subfolder that does not exist: the export does not create it, warns with text 10277 and
    // still moves on.
    folder = QDir(desktop.path()).filePath(QStringLiteral("Desktop")); // not there, not made
    enter();
    frame->pressNext();
    EXPECT_EQ(frame->currentPage(), kPageCfgSubmit);
    EXPECT_FALSE(QFileInfo::exists(folder));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].style, kStyleOk | kIconWarning);
    EXPECT_TRUE(texts[0].text.startsWith(text(10277)));
}

TEST_F(SummaryPageTest, ShowsTheWirelessNetworkAsAQrCodeClearOfTheOtherControls) {
    open();
    // Quotes in the SSID appear as they are inside the caption's own quotes, since the caption is
    // plain text.
    choosePppoeWpa2("Home \"Net\"");
    CCfgConfirm *page = enter();
    const WifiQrView &qr = page->wifiQr();
    ASSERT_TRUE(qr.code()->isVisibleTo(page));
    EXPECT_TRUE(qr.caption()->isVisibleTo(page));
    // The shown code must match, pixel for pixel, one drawn now from the working copy at the
    // label's size.
    EXPECT_EQ(shownCode(qr.code()), drawnCode(router.data().wlsWork, qr.code()));
    EXPECT_EQ(qr.code()->objectName(), QStringLiteral("wifiQrCode"));
    EXPECT_EQ(qr.code()->geometry(), shellObject->pack().rect(10453, QRect()));
    EXPECT_EQ(qr.caption()->geometry(), shellObject->pack().rect(10454, QRect()));
    const QString caption =
        QStringLiteral("Scan this code with your phone to join \"Home \"Net\"\".");
    EXPECT_EQ(captionText(qr.caption()), caption);
    EXPECT_TRUE(fitsItsLabel(qr.caption()));
    EXPECT_EQ(qr.caption()->textFormat(), Qt::PlainText) << "an SSID is never markup";
    EXPECT_EQ(qr.code()->accessibleName(), caption);
    // Both the code and its caption must lie inside the page and overlap none of the rows or the
    // tick box.
    for (QLabel *own : {qr.code(), qr.caption()}) {
        SCOPED_TRACE(own->objectName().toStdString());
        EXPECT_TRUE(page->rect().contains(own->geometry()));
        std::vector<QWidget *> others = {page->saveBox()};
        for (int row = 0; row < CCfgConfirm::kRowCount; ++row) {
            others.push_back(page->label(CCfgConfirm::Row(row)));
            others.push_back(page->value(CCfgConfirm::Row(row)));
        }
        for (QWidget *other : others) {
            EXPECT_FALSE(own->geometry().intersects(other->geometry()))
                << other->objectName().toStdString();
        }
    }
    EXPECT_FALSE(qr.code()->geometry().intersects(qr.caption()->geometry()));

    // Every entry shows the working copy as it is now: a hidden WEP network
    // with a long name without blanks, shortened and wrapped in the caption
    // only.
    WlsBasicInfo &wls = router.data().wlsWork;
    std::strcpy(wls.ssid, "ABCDEFGHIJKLMNOPQRSTUVWX");
    wls.ssidBroadcast = 0;
    wls.secType = 1;
    std::strcpy(wls.wepKey, "abcdefghijklm");
    enter();
    // A hidden WEP network still gets a code drawn from the current record.
    EXPECT_EQ(shownCode(qr.code()), drawnCode(wls, qr.code()));
    EXPECT_EQ(
        captionText(qr.caption()),
        QStringLiteral("Scan this code with your phone to join \"ABCDEFGHIJKLMNOPQRST...\"."));
    EXPECT_TRUE(fitsItsLabel(qr.caption())) << qr.caption()->text().toStdString();
    // Only the caption shortens the name to 20 characters plus "..."; the accessible name keeps
    // all 24 and holds no key.
    EXPECT_EQ(
        qr.code()->accessibleName(),
        QStringLiteral("Scan this code with your phone to join \"ABCDEFGHIJKLMNOPQRSTUVWX\"."))
        << "a screen reader hears the whole name, and never the key";

    // A record that names no network a phone could join shows no code.
    wls.ssid[0] = '\0';
    enter();
    EXPECT_FALSE(qr.code()->isVisibleTo(page));
    EXPECT_FALSE(qr.caption()->isVisibleTo(page));
    EXPECT_TRUE(qr.code()->accessibleName().isEmpty());
}

TEST_F(SummaryPageTest, WithoutWirelessNeitherPageShowsACode) {
    QTemporaryDir packs;
    ASSERT_TRUE(packs.isValid());
    const QString zrres = packs.filePath(QStringLiteral("zrres"));
    writePackWithoutWireless(zrres);
    // The helper's ASSERTs only leave the helper, so the test stops here if building the pack
    // failed.
    if (HasFatalFailure()) {
        return;
    }
    // A new shell reads the packs from the folder just built, so text 10004 comes from the changed
    // strings.txt.
    shellObject = std::make_unique<shell::Shell>(shell::RouterHooks{}, zrres);
    shellObject->initialise(profile::ProfileFile::parse("[Global]\nLangSwitch=0\nLangId=1033\n"),
                            1033);
    // Taken from the new shell's preset, as the frame built below uses this shell.
    router.data().lanStatus = shellObject->presetLanStatus();
    ASSERT_FALSE(shellObject->features().wireless);
    makeSummaryFrame();
    choosePppoeWpa2("Home");

    CCfgConfirm *page = enter();
    EXPECT_FALSE(page->wifiQr().code()->isVisibleTo(page));
    EXPECT_FALSE(page->wifiQr().caption()->isVisibleTo(page));
    // Without the Wireless switch the code is never drawn, so the pixmap is null, not merely
    // hidden.
    EXPECT_TRUE(page->wifiQr().code()->pixmap().isNull());
    frame->pressNext();
    EXPECT_TRUE(textOf(read(fileIn(QStringLiteral("Router Settings.txt"))))
                    .endsWith(QStringLiteral("Wireless QR Code:\t\t\r\n")))
        << "the code's line is written empty, as the other wireless lines are";

    // Moves straight to the finish page, as if from the page before it, to check that page's code
    // as well.
    NavRecord toLast{kPageQss, kPageQss, kLastPage};
    frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&toLast));
    auto *finish = static_cast<pages::CStatusShow *>(frame->page(kLastPage));
    ASSERT_EQ(frame->currentPage(), kLastPage);
    EXPECT_FALSE(finish->wifiQr().code()->isVisibleTo(finish));
    EXPECT_FALSE(finish->wifiQr().caption()->isVisibleTo(finish));
}

TEST_F(FrameTest, WithoutADesktopFolderOrTextBoxesThePagesOwnBoxesRemain) {
    // Services without the desktop folder and text boxes: nothing is written
    // anywhere, the Part's warning is shown.
    startShell();
    // The fake services with the desktop folder and text box removed: the page cannot write a file
    // or show a box with its own text.
    PageServices services = fakeServices();
    services.desktopFolder = nullptr;
    services.textBox = nullptr;
    frame = std::make_unique<CWizardFrame>(*shellObject, router, allPages(), services);
    NavRecord to{kPageWlsSec, kPageWlsSec, kPageCfgConfirm};
    frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
    frame->pressNext();
    EXPECT_EQ(frame->currentPage(), kPageCfgSubmit);
    // The page falls back to one box by text id, the same warning text a failed export begins
    // with, and still goes on to the submit page.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, 10000);
    EXPECT_EQ(asked[0].text, 10277);
    EXPECT_EQ(asked[0].style, kStyleOk | kIconWarning);
}

TEST_F(SummaryPageTest, GermanNamesTheFileAndTheLabelsInGerman) {
    // German, 1031, is chosen by the profile; the file name, the labels and the caption all come
    // from the German pack.
    open("[Global]\nLangSwitch=2\nLangId=1031\n");
    choosePppoeWpa2("Heim");
    CCfgConfirm *page = enter();
    EXPECT_EQ(page->label(CCfgConfirm::kConnectionRow)->text(),
              QStringLiteral("WAN-Verbindungstyp:"));
    EXPECT_EQ(captionText(page->wifiQr().caption()),
              QStringLiteral("Scannen Sie diesen Code mit Ihrem Telefon, um sich mit \"Heim\" zu "
                             "verbinden."));
    EXPECT_TRUE(fitsItsLabel(page->wifiQr().caption()));
    frame->pressNext();
    const QByteArray bytes = read(fileIn(QStringLiteral("Router-Einstellungen.txt")));
    ASSERT_FALSE(bytes.isEmpty());
    // "WAN-Verbindungstyp:" has 19 characters: a column of 29.
    EXPECT_TRUE(textOf(bytes).startsWith(QStringLiteral("Router-Einstellungen:\r\n\r\n") +
                                         QString(10, QLatin1Char(' ')) +
                                         QStringLiteral("WAN-Verbindungstyp:\t\t")));
    // "Sicherheitstyp:" has 15 characters, so 14 blanks bring it to the same column of 29.
    EXPECT_TRUE(textOf(bytes).contains(QStringLiteral("\r\n") + QString(14, QLatin1Char(' ')) +
                                       QStringLiteral("Sicherheitstyp:\t\t")));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].text.startsWith(text(10290)));
    // The saved-file box names the file after the German word for file.
    EXPECT_TRUE(texts[0].text.contains(QStringLiteral("Datei: ")));
}

} // namespace
} // namespace orvane::test
