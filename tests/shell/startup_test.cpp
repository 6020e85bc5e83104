// Start-up pieces without a window: settings and their checks, the locale,
// the language choice over real pack folders, the run-time language change.
#include "app_settings.h"
#include "language_packs.h"
#include "pack_builder.h"
#include "profile_file.h"
#include "resource_pack.h"
#include "shell.h"
#include "shell_test_support.h"
#include "system_language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>

namespace orvane::shell {
namespace {

using test::fatalText;

// Every test here passes 1031 as the system language id, which the defaults test sees again as
// systemLangId.
AppSettings settingsFrom(const char *ini) {
    return readAppSettings(profile::ProfileFile::parse(ini), 1031);
}

TEST(AppSettings, DefaultsAndTheOrderOfTheChecks) {
    // An empty INI yields only defaults; currentLangId stays 0 until findLanguagePacks picks a
    // pack.
    const AppSettings d = settingsFrom("");
    EXPECT_EQ(d.langSwitch, 1);
    EXPECT_EQ(d.langId, 1033);
    EXPECT_EQ(d.model, "WirelessG");
    EXPECT_EQ(d.commId, 3);
    EXPECT_EQ(d.secType, 0);
    EXPECT_EQ(d.reboot, 1);
    EXPECT_EQ(d.enableNtw, 1);
    EXPECT_EQ(d.systemLangId, 1031);
    EXPECT_EQ(d.currentLangId, 0);

    const QString langSwitch = "Error LangSwitch in INI file, please check it!";
    const QString commId = "Error CommId in INI file, please check it!";
    const QString secType = "Error SecType in INI file, please check it!";
    // The accepted cases and their neighbours bound the ranges: LangSwitch 0 to 3, CommId 1 to 5,
    // SecType 0 to 2, and a non-numeric CommId is rejected. The last two cases show that the
    // checks run LangSwitch, then CommId, then SecType, and only the first failure is reported.
    struct Case {
        const char *ini;
        QString expected; // empty: accepted
    } const cases[] = {
        {"[Global]\nLangSwitch=3\nCommId=1\nSecType=2", ""},
        {"[Global]\nLangSwitch=0\nCommId=5", ""},
        {"[Global]\nLangSwitch=4", langSwitch},
        {"[Global]\nLangSwitch=-1", langSwitch},
        {"[Global]\nCommId=0", commId},
        {"[Global]\nCommId=6", commId},
        {"[Global]\nCommId=-2", commId},
        {"[Global]\nCommId=abc", commId},
        {"[Global]\nSecType=3", secType},
        {"[Global]\nSecType=-1", secType},
        {"[Global]\nLangSwitch=9\nCommId=0\nSecType=3", langSwitch},
        {"[Global]\nCommId=0\nSecType=3", commId},
    };
    for (const Case &c : cases) {
        // validateAppSettings yields an optional message; value_or turns "accepted" into an empty
        // string so it compares with the empty expectation.
        EXPECT_EQ(validateAppSettings(settingsFrom(c.ini)).value_or(QString()), c.expected)
            << c.ini;
    }
}

// The codeset after '.' does not change the id, a hyphen works like '_', the region can change the
// id (de_AT differs from de) while de_BE gives the same id as plain de, and C and POSIX give the
// same id as en_US.
TEST(SystemLanguage, LocaleNamesMapToLanguageIds) {
    struct Case {
        const char *locale;
        uint16_t id;
    } const cases[] = {
        {"en_US.UTF-8", 1033},     {"de_DE.UTF-8", 1031},
        {"de_AT@euro", 3079},      {"zh_CN.GB18030", 2052},
        {"zh-TW", 1028},           {"de", 1031},
        {"de_BE", 1031},           {"C", 1033},
        {"POSIX", 1033},           {"en_GB", 2057},
        {"xx_YY", kUnknownLangId},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(langIdForLocale(c.locale), c.id) << c.locale;
    }
    // The three variables are saved with their null state, so a variable that was unset is unset
    // again afterwards rather than set to empty.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    qunsetenv("LC_ALL");
    qputenv("LC_MESSAGES", "fr_FR.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    EXPECT_EQ(systemDefaultLangId(), 1036) << "LC_MESSAGES outranks LANG";
    qputenv("LC_ALL", "ja_JP.UTF-8");
    EXPECT_EQ(systemDefaultLangId(), 1041) << "LC_ALL outranks both";
    const char *names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 3; ++i) {
        // Restores each variable exactly as it was before the test.
        saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
    }
}

TEST(Shell, ProtocolKeyIsTheDigestPrefixOfTheBuiltInLogin) {
    // MD5("pakorvintelum"), computed independently with md5sum.
    const ProtocolKey expected = {0xab, 0xa8, 0x70, 0x4a, 0xdd, 0x93, 0x35, 0x60};
    // The key is the first 8 bytes of the digest given above.
    EXPECT_EQ(deriveProtocolKey(kDefaultCredential), expected);
}

// Pack folders under a scratch zrres/, built once per test from two packs.
class LanguageTest : public ::testing::Test {
protected:
    // The two packs are built once per suite into a directory that outlives each test; every test
    // copies what it needs into its own zrres_.
    static void SetUpTestSuite() {
        packs_ = new QTemporaryDir;
        // 10274 gives each pack its display name, 10001 the title the tests check, and 10204 and
        // 10000 the text and caption of the empty-selection message.
        test::PackSpec en;
        en.strings = "10000=Product\n10001=English title\n10204=Failed to load string "
                     "table.\n10274=English\n10003=TRUE\n";
        test::buildPack(en, packs_->filePath("en.rcc"));
        test::PackSpec de;
        de.strings = "10000=Produkt\n10001=Deutscher Titel\n10204=Zeichentabelle nicht "
                     "geladen.\n10274=Deutsch\n10003=TRUE\n";
        test::buildPack(de, packs_->filePath("de.rcc"));
    }
    static void TearDownTestSuite() {
        delete packs_;
        packs_ = nullptr;
    }
    // Each test gets a fresh zrres_; if it cannot be created, the test stops here.
    void SetUp() override { ASSERT_TRUE(zrres_.isValid()); }

    // "1033:en" puts the English pack at zrres/1033/WirelessG.rcc; a folder
    // without ':' is created empty; ":junk" writes a file that is no pack.
    void layout(std::initializer_list<const char *> folders) {
        for (const char *f : folders) {
            const QString spec = QString::fromLatin1(f);
            // The part before the first ':' is the folder, and everything after it is the content;
            // a spec without ':' leaves the content empty, so only the folder is made.
            const QString folder = spec.section(u':', 0, 0);
            const QString content = spec.section(u':', 1);
            ASSERT_TRUE(QDir(zrres_.path()).mkpath(folder));
            const QString target = zrres_.filePath(folder + "/WirelessG.rcc");
            if (content == "junk") {
                QFile junk(target);
                ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
                junk.write("junk");
            } else if (!content.isEmpty()) {
                ASSERT_TRUE(QFile::copy(packs_->filePath(content + ".rcc"), target));
            }
        }
    }

    static QTemporaryDir *packs_;
    QTemporaryDir zrres_;
};
// Definition of the static member, null until the suite is set up.
QTemporaryDir *LanguageTest::packs_ = nullptr;

// LangSwitch 0 and 1 try the system language and then LangId, 2 tries only LangId, and 3 tries
// only the system language; expected 0 marks a case that must be fatal.
TEST_F(LanguageTest, LangSwitchChoosesAmongThePacksPresent) {
    struct Case {
        const char *name;
        int langSwitch;
        uint16_t system, preferred;
        uint16_t expected; // 0: fatal
    } const cases[] = {
        {"1 prefers the system language", 1, 1031, 1033, 1031},
        {"0 prefers the system language", 0, 1031, 1033, 1031},
        {"1 falls back to LangId", 1, 2052, 1033, 1033},
        {"1 with neither is fatal", 1, 2052, 1036, 0},
        {"2 uses LangId only", 2, 1031, 1033, 1033},
        {"2 without a LangId pack is fatal despite the system pack", 2, 1031, 2052, 0},
        {"3 uses the system language only", 3, 1031, 1033, 1031},
        {"3 without a system pack is fatal despite LangId", 3, 2052, 1033, 0},
    };
    layout({"1033:en", "1031:de"});
    for (const Case &c : cases) {
        // A fresh pack and LanguagePacks for each case, so no case sees a pack that an earlier
        // case loaded.
        ResourcePack pack(":/none");
        LanguagePacks packs(pack, zrres_.path());
        AppSettings s;
        s.langSwitch = c.langSwitch;
        s.systemLangId = c.system;
        s.langId = c.preferred;
        // fatalText catches the FatalCalled thrown for a fatal error, so a fatal case returns its
        // text instead of ending the run.
        const std::string fatal = fatalText([&] { packs.findLanguagePacks(s); });
        if (c.expected == 0) {
            EXPECT_EQ(fatal, "Fatal error: Cannot find the specified resources!") << c.name;
            continue;
        }
        EXPECT_EQ(fatal, "") << c.name;
        EXPECT_EQ(s.currentLangId, c.expected) << c.name;
        EXPECT_EQ(pack.text(10001), c.expected == 1031 ? "Deutscher Titel" : "English title")
            << c.name;
        // Enumeration lists every valid pack, not only the chosen one; found packs go to the
        // front, so entries[0] is the last folder found.
        ASSERT_EQ(packs.entries().size(), 2u) << c.name;
        EXPECT_EQ(packs.entries()[0].displayName, "English") << "1033 is found last";
        EXPECT_EQ(packs.entries()[1].langId, 1031);
    }
}

TEST_F(LanguageTest, FolderNamesAreReadByTheirFirstFourCharacters) {
    // 1033abc names 1033 (its pack is the one in 1033/), 1031abc has no 1031
    // folder to stand on, "12" is language 12, the rest are no languages.
    layout({"1033:en", "1033abc:de", "1031abc:de", "abcd:en", "0000:en", "12:en", "2052",
            "3082:junk"});
    // A plain file with a numeric name is not a folder and must not become a language.
    QFile(zrres_.filePath("4096")).open(QIODevice::WriteOnly); // a plain file
    ResourcePack pack(":/none");
    LanguagePacks packs(pack, zrres_.path());
    AppSettings s;
    s.systemLangId = 3082;
    s.langId = 1033;
    EXPECT_EQ(fatalText([&] { packs.findLanguagePacks(s); }), "");
    // The system language's folder 3082 holds junk, so the default LangSwitch falls back to LangId
    // 1033.
    EXPECT_EQ(s.currentLangId, 1033) << "the junk pack of the system language does not count";
    // Found in name order 1033, 1033abc, 12; the list runs newest first.
    ASSERT_EQ(packs.entries().size(), 3u);
    // abcd and 0000 are rejected, 2052 holds no pack, and 1031abc has no 1031 folder; all three
    // entries show English because 1033abc reads the pack in 1033/.
    const uint16_t ids[] = {12, 1033, 1033};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(packs.entries()[i].langId, ids[i]) << i;
        EXPECT_EQ(packs.entries()[i].displayName, "English") << i;
    }
    // Name lookup takes the first match in list order; a name no entry has yields 0.
    EXPECT_EQ(packs.langIdForName("English"), 12) << "the first entry of a name wins";
    EXPECT_EQ(packs.langIdForName("Deutsch"), 0);
}

TEST_F(LanguageTest, AnInvalidPackForTheChosenLanguageLeavesTheBuiltInCopy) {
    layout({"1033:en"});
    ResourcePack pack(":/none");
    LanguagePacks packs(pack, zrres_.path());
    AppSettings s;
    s.systemLangId = 1033;
    packs.findLanguagePacks(s);
    ASSERT_TRUE(pack.isPackLoaded());
    // The file turns bad after the enumeration: loading it again falls back.
    QFile::remove(zrres_.filePath("1033/WirelessG.rcc"));
    layout({"1033:junk"});
    // A junk file fails to load and unloads the pack that was loaded, leaving the built-in copy.
    EXPECT_FALSE(packs.loadPack(1033, s.model));
    EXPECT_FALSE(pack.isPackLoaded());
    EXPECT_FALSE(packs.loadPack(1031, s.model)) << "no file: nothing changes";
    // Language id 0 is fatal rather than a plain failure.
    EXPECT_EQ(fatalText([&] { packs.loadPack(0, s.model); }),
              "Fatal error: Cannot find the specified resources!");
}

// The whole start-up in a scratch working directory, as the program runs it.
class ShellTest : public LanguageTest {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        saved_ = QDir::currentPath();
        // Start-up runs from the parent of zrres_, as the program does; TearDown restores the old
        // working directory.
        ASSERT_TRUE(QDir::setCurrent(QFileInfo(zrres_.path()).path()));
    }
    void TearDown() override { QDir::setCurrent(saved_); }
    QString saved_;
};

TEST_F(ShellTest, StartUpChangeLanguageAndShutdown) {
    layout({"1033:en", "1031:de"});
    int keyCalls = 0;
    int closeCalls = 0;
    ProtocolKey handed{};
    RouterHooks hooks;
    // Records how often the key is set and copies its 8 bytes for comparison; returns 1.
    hooks.setEncryptKey = [&](const unsigned char *key, int32_t length) {
        ++keyCalls;
        EXPECT_EQ(length, 8);
        std::copy_n(key, 8, handed.begin());
        return 1;
    };
    hooks.closeRouterSession = [&] { ++closeCalls; };
    LanStatus preset{};
    hooks.presetLanStatus = [&](const LanStatus &lan) { preset = lan; };
    int cleared = 0;
    hooks.clearLanguageRecords = [&] { ++cleared; };
    Shell shell(hooks, zrres_.path(), ":/none");
    EXPECT_EQ(Shell::instance(), &shell);
    // LangSwitch=0 with system language 1031 picks 1031, since a pack for it is laid out.
    shell.initialise(profile::ProfileFile::parse("[Global]\nLangSwitch=0\n"), 1031);
    EXPECT_EQ(shell.currentLangId(), 1031);
    EXPECT_EQ(keyCalls, 1);
    EXPECT_EQ(handed, shell.protocolKey());
    // The preset LAN values are compared in network byte order.
    EXPECT_EQ(shell.presetLanStatus().lanIp, htonl(0xC0A80201u));
    EXPECT_EQ(shell.presetLanStatus().lanMask, htonl(0xFFFFFF00u));
    EXPECT_EQ(preset.lanIp, htonl(0xC0A80201u)) << "handed to the router side";
    // The frame's title is text 10001 of the pack that was loaded.
    EXPECT_EQ(makeStandInFrame(shell)->windowTitle(), "Deutscher Titel");

    std::vector<std::pair<QString, QString>> shown;
    shell.setStopMessageBox(
        [&](const QString &text, const QString &caption) { shown.emplace_back(text, caption); });
    // An empty selection fails and shows the current pack's message, with 10204 as the text and
    // 10000 as the caption; the language stays as it was.
    EXPECT_FALSE(shell.changeLanguage(""));
    ASSERT_EQ(shown.size(), 1u) << "an empty selection is reported";
    EXPECT_EQ(shown[0].first, "Zeichentabelle nicht geladen.");
    EXPECT_EQ(shown[0].second, "Produkt");
    EXPECT_EQ(shell.currentLangId(), 1031);
    // Start-up already cleared the records at least once, so later counts are taken from here.
    const int clearedAtStart = cleared;
    EXPECT_GE(clearedAtStart, 1) << "start-up builds the tables from a clean slate too";
    EXPECT_TRUE(shell.changeLanguage("English"));
    // A successful change clears the language-dependent router records exactly once.
    EXPECT_EQ(cleared, clearedAtStart + 1) << "the language-dependent router records go";
    EXPECT_EQ(shell.currentLangId(), 1033);
    EXPECT_EQ(shell.pack().text(10001), "English title");
    // An unknown name fails without a message and without clearing any records.
    EXPECT_FALSE(shell.changeLanguage("Klingon"));
    EXPECT_EQ(shell.currentLangId(), 1033);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(cleared, clearedAtStart + 1);

    // Shutdown closes the router session once, empties the language list and unloads the pack.
    shell.shutdown();
    EXPECT_EQ(closeCalls, 1);
    EXPECT_TRUE(shell.languages().entries().empty());
    EXPECT_FALSE(shell.pack().isPackLoaded());
}

TEST_F(ShellTest, BadSettingsAreFatalBeforeAnyPackIsTouched) {
    // No packs are laid out and the hooks are empty, so the error can only come from the settings
    // check, which runs first.
    Shell shell({}, zrres_.path(), ":/none");
    EXPECT_EQ(fatalText([&] {
                  shell.initialise(profile::ProfileFile::parse("[Global]\nCommId=0\n"), 1033);
              }),
              "Error CommId in INI file, please check it!");
}

} // namespace
} // namespace orvane::shell
