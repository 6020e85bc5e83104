// The real program in a scratch folder: fatal settings end it with code 1 and
// the message on standard error; a second copy leaves the first one running.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

namespace orvane::test {
namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Lock file and socket of the single-instance check stay in here, away
        // from any wizard the user runs.
        ASSERT_TRUE(QDir(dir_.path()).mkpath("run"));
        ::chmod(QFile::encodeName(dir_.filePath("run")).constData(), 0700);
    }
    void writeIni(const QByteArray &ini) {
        QFile f(dir_.filePath("default.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    // The packs the build made for the program folder (the working
    // directory of the test): the frame needs their images.
    void copyPacks() {
        const QDir from(QDir::current().filePath("zrres"));
        ASSERT_TRUE(from.exists()) << "run from the program folder";
        for (const QString &lang : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            ASSERT_TRUE(QDir(dir_.path()).mkpath("zrres/" + lang));
            for (const QString &file : QDir(from.filePath(lang)).entryList(QDir::Files)) {
                ASSERT_TRUE(QFile::copy(from.filePath(lang + "/" + file),
                                        dir_.filePath("zrres/" + lang + "/" + file)));
            }
        }
    }
    std::unique_ptr<QProcess> start(int quitAfterMs) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LANG", "en_US.UTF-8");
        env.remove("LC_ALL");
        env.remove("LC_MESSAGES");
        env.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
        env.insert("TMPDIR", dir_.filePath("run"));
        env.insert("ORVANE_TEST_QUIT_AFTER_MS", QString::number(quitAfterMs));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir_.path());
        p->start(QStringLiteral(ORVANE_PROGRAM), {});
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    QTemporaryDir dir_;
};

TEST_F(ProgramTest, BadSettingsEndWithCodeOneAndTheMessage) {
    struct Case {
        const char *ini;
        const char *message;
    } const cases[] = {
        {"[Global]\nLangSwitch=4\n", "Error LangSwitch in INI file, please check it!"},
        {"[Global]\nLangSwitch=-1\n", "Error LangSwitch in INI file, please check it!"},
        {"[Global]\nCommId=0\n", "Error CommId in INI file, please check it!"},
        {"[Global]\nCommId=6\n", "Error CommId in INI file, please check it!"},
        {"[Global]\nCommId=-2\n", "Error CommId in INI file, please check it!"},
        {"[Global]\nSecType=3\n", "Error SecType in INI file, please check it!"},
        {"[Global]\nLangSwitch=7\nCommId=0\nSecType=3\n",
         "Error LangSwitch in INI file, please check it!"},
        {"[Global]\nCommId=9\nSecType=3\n", "Error CommId in INI file, please check it!"},
        // Accepted settings get as far as the packs, of which there are none.
        {"[Global]\nLangSwitch=3\nCommId=5\nSecType=2\n",
         "Fatal error: Cannot find the specified resources!"},
        {"", "Fatal error: Cannot find the specified resources!"},
    };
    for (const Case &c : cases) {
        writeIni(c.ini);
        auto p = start(5000);
        ASSERT_TRUE(p->waitForFinished(30000)) << c.ini;
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << c.ini;
        EXPECT_EQ(p->exitCode(), 1) << c.ini;
        EXPECT_TRUE(p->readAllStandardError().contains(c.message)) << c.ini;
    }
}

// A DSL product whose ISP profile file is broken or gone ends at start-up with
// the file's message, never with a crash or an empty circuit page.
TEST_F(ProgramTest, ABrokenIspProfileEndsADslProductWithItsMessage) {
    struct Case {
        const char *profile; // nullptr: no file at all
        const char *message;
    } const cases[] = {
        {"[ISP]\nTotal=2\nCountry1=L\nNum1=1\nISP1=A:0:8:35:0\nCountry2=M\nNum2=1\n",
         "The content in the INI file is not correct, please check it!"},
        {"[ISP_TC]\nTotal=1\nCountry1=L\nNum1=1\nISP1=A:0:8:35:0\n",
         "The content in the INI file is not correct, please check it!"},
        {nullptr, "Cannot open the specified file, please check your file system."},
    };
    copyPacks();
    writeIni("[Global]\nLangSwitch=2\nLangId=1033\nModel=DslRouterA\nCommId=4\n");
    const QString profile = dir_.filePath("zrres/1033/Profile.ini");
    for (const Case &c : cases) {
        QFile::remove(profile);
        if (c.profile != nullptr) {
            QFile f(profile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.profile);
        }
        auto p = start(5000);
        ASSERT_TRUE(p->waitForFinished(30000)) << c.message;
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << c.message;
        EXPECT_EQ(p->exitCode(), 1) << c.message;
        EXPECT_TRUE(p->readAllStandardError().contains(c.message)) << c.message;
    }
}

TEST_F(ProgramTest, TwoCopiesStartedTogetherLeaveOneRunning) {
    writeIni("");
    copyPacks();
    auto a = start(8000);
    auto b = start(8000);
    // One of them ends at once, the other keeps its window until the hook
    // closes it; both end with 0.
    QElapsedTimer clock;
    clock.start();
    while (a->state() != QProcess::NotRunning && b->state() != QProcess::NotRunning &&
           clock.elapsed() < 7000) {
        a->waitForFinished(50);
        b->waitForFinished(50);
    }
    const bool aEnded = a->state() == QProcess::NotRunning;
    const bool bEnded = b->state() == QProcess::NotRunning;
    ASSERT_NE(aEnded, bEnded) << "exactly one copy ends early";
    QProcess &second = aEnded ? *a : *b;
    QProcess &first = aEnded ? *b : *a;
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    // A third copy while the first one still runs ends too.
    auto c = start(8000);
    ASSERT_TRUE(c->waitForFinished(5000));
    EXPECT_EQ(c->exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
}

} // namespace
} // namespace orvane::test
