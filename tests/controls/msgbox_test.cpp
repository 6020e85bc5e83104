// The skinned message box: icons, buttons and layout per style, results of a
// real modal run, the scripted answers, the stop box ending the process, the
// fatal boxes, the router login, and the two boxes of the settings pages.
#include "message_boxes.h"
#include "qv_button.h"
#include "qv_msgbox.h"
#include "skin_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace orvane::engine {
namespace {

using M = CQvMsgBox;
using test::kStopTextId;
using test::kWarningTextId;
using Key = std::array<unsigned char, 8>;

// Reads two hex digits per byte with std::stoi in base 16 and always reads exactly 16 characters,
// so the argument must hold at least that many. For example, "0aff" at the start gives key[0] =
// 0x0A and key[1] = 0xFF.
Key hexKey(const char *hex) {
    Key key{};
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<unsigned char>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
    }
    return key;
}

// The scripted answers, shown-box record, key sink, stop cleanup and exit handler are all set
// through static calls on the message box class, so every test begins and ends by resetting them;
// otherwise one test's leftovers would change the next one's results.
class MsgBoxTest : public test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        M::clearShownBoxes();
        M::setScriptedAnswers({});
        // Every key the box hands out is collected here in call order. The sink captures this, so
        // TearDown must clear it before the fixture goes away.
        M::setKeySink([this](const unsigned char *key, int length) {
            EXPECT_EQ(length, 8);
            Key k{};
            std::copy_n(key, 8, k.begin());
            keys_.push_back(k);
            return 1;
        });
    }
    // The hooks are cleared before the base TearDown destroys the shell, so nothing installed by a
    // test outlives it.
    void TearDown() override {
        M::setKeySink({});
        M::setStopCleanup({});
        M::setExitHandler({});
        M::setScriptedAnswers({});
        SkinFixture::TearDown();
    }
    // Runs action on the box once it is on screen, then lets it finish.
    static void whenShown(std::function<void(M *)> action) {
        QTimer::singleShot(0, [action] {
            auto *box = qobject_cast<M *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            action(box);
        });
    }
    // std::map::at throws std::out_of_range for an id that the skin does not define.
    static QRgb colour(int id) { return test::skinColours().at(id); }

    std::vector<Key> keys_;
};

// In these rows the high bits pick the icon and a low nibble of 4 adds Yes and No in place of OK.
// For example, 0x24 is the information icon with Yes and No, and 0x20 falls back to the
// information icon.
TEST_F(MsgBoxTest, IconButtonsAndLayoutByStyle) {
    const struct {
        const char *name;
        int style;
        int icon;
        bool yesNo;
    } rows[] = {
        {"warning, OK", 0x30, 231, false},
        {"information, Yes and No", 0x24, 387, true},
        {"stop, OK", 0x10, 388, false},
        {"information, OK", 0x40, 387, false},
        {"question icon shows information", 0x20, 387, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        M box(nullptr, QStringLiteral("Caption"), QStringLiteral("Text"), row.style, false);
        EXPECT_EQ(M::iconImageId(row.style), row.icon);
        EXPECT_EQ(box.size(), test::kBoxSize);
        EXPECT_EQ(box.okButton()->isVisibleTo(&box), !row.yesNo);
        EXPECT_EQ(box.yesButton()->isVisibleTo(&box), row.yesNo);
        EXPECT_EQ(box.noButton()->isVisibleTo(&box), row.yesNo);
        const QImage shot = box.grab().toImage();
        EXPECT_EQ(shot.pixel(44, 52), colour(row.icon)); // centre of 10045 (20,28,48,48)
        // Pixel (2,2) lies outside the icon, caption and buttons, so it shows the plain background
        // image 305.
        EXPECT_EQ(shot.pixel(2, 2), colour(305));
    }
    // Buttons 80x28, box 420x220, gap 16: y = 220 - 1.33 * 28.
    M box(nullptr, QString(), QString(), 0x24, false);
    // The centre of the 420-wide box is 210, so OK sits at 210 - 40 = 170. Yes sits at 210 - 8 -
    // 80 = 122 and No at 210 + 8 = 218, splitting the 16 gap. For y, 220 - 37.24 truncates to 182.
    // Each expected rect is one pixel wider and taller than the 80x28 button image.
    EXPECT_EQ(box.okButton()->geometry(), QRect(170, 182, 81, 29));
    EXPECT_EQ(box.yesButton()->geometry(), QRect(122, 182, 81, 29));
    EXPECT_EQ(box.noButton()->geometry(), QRect(218, 182, 81, 29));
    // Both label rects come straight from skin strings 10046 and 10296.
    EXPECT_EQ(box.textLabel()->geometry(), QRect(84, 52, 316, 100));
    EXPECT_EQ(box.findChild<QLabel *>(QStringLiteral("caption"))->geometry(),
              QRect(84, 22, 316, 24));
}

// Each message call takes the next scripted answer without a modal run. The resolved caption and
// text are still recorded, so tests can check what would have been shown.
TEST_F(MsgBoxTest, ScriptedAnswersReturnAtOnceAndAreRecorded) {
    M::setScriptedAnswers({M::kIdYes, M::kIdNo});
    EXPECT_EQ(M::message(nullptr, 10000, 10215, 0x24), M::kIdYes);
    EXPECT_EQ(M::message(nullptr, 10000, kWarningTextId, 0x30), M::kIdNo);
    EXPECT_EQ(M::scriptedAnswersLeft(), 0);
    ASSERT_EQ(M::shownBoxes().size(), 2u);
    EXPECT_EQ(M::shownBoxes()[0].caption, "Orvane Router Setup");
    EXPECT_EQ(M::shownBoxes()[0].text, "Are you sure you want to quit ?");
    EXPECT_EQ(M::shownBoxes()[0].style, 0x24);
    EXPECT_EQ(M::shownBoxes()[1].text, "The address is not valid.");
    EXPECT_EQ(M::shownBoxes()[1].style, 0x30);
}

// Escape answers Cancel even though the box only offers Yes and No. The pointer is moved onto OK
// before the click, as a real user's pointer would be.
TEST_F(MsgBoxTest, ModalRunResults) {
    whenShown([](M *box) { box->yesButton()->click(); });
    EXPECT_EQ(M::message(nullptr, 10000, 10215, 0x24), M::kIdYes);
    whenShown([](M *box) { box->noButton()->click(); });
    EXPECT_EQ(M::message(nullptr, 10000, 10215, 0x24), M::kIdNo);
    whenShown([](M *box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(M::message(nullptr, 10000, 10215, 0x24), M::kIdCancel);
    whenShown([](M *box) {
        QTest::mouseMove(box->okButton(), QPoint(20, 10));
        QTest::mouseClick(box->okButton(), Qt::LeftButton, {}, QPoint(20, 10));
    });
    EXPECT_EQ(M::message(nullptr, 10000, kWarningTextId, 0x30), M::kIdOk);
}

// The window must be exposed first, or the mouse events would not reach a mapped window. A press
// at (10,10) and a release at (40,30) must move the box by exactly that offset.
TEST_F(MsgBoxTest, DraggingTheBoxMovesIt) {
    M box(nullptr, QString(), QString(), 0x30, false);
    box.move(100, 100);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QPoint before = box.pos();
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&box, QPoint(40, 30));
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(box.pos() - before, QPoint(30, 20));
}

// The exit handler stands in for ending the process, so the test can see the order: cleanup first,
// then exit with code 1.
TEST_F(MsgBoxTest, StopBoxCleansUpThenEndsWithCodeOne) {
    std::vector<std::string> events;
    M::setStopCleanup([&] { events.push_back("cleanup"); });
    M::setExitHandler([&](int code) { events.push_back("exit " + std::to_string(code)); });
    M::setScriptedAnswers({M::kIdOk});
    EXPECT_EQ(M::message(nullptr, 10000, kStopTextId, 0x10), M::kIdOk);
    EXPECT_EQ(events, (std::vector<std::string>{"cleanup", "exit 1"}));

    // Escape on the only-OK stop box is no way around the fatal error.
    events.clear();
    M::setScriptedAnswers({M::kIdCancel});
    M::message(nullptr, 10000, kStopTextId, 0x10);
    EXPECT_EQ(events, (std::vector<std::string>{"cleanup", "exit 1"}));

    // Other icons never end anything.
    events.clear();
    M::setScriptedAnswers({M::kIdOk, M::kIdOk});
    M::message(nullptr, 10000, kWarningTextId, 0x30);
    M::message(nullptr, 10000, kWarningTextId, 0x40);
    EXPECT_TRUE(events.empty());
}

using MsgBoxDeathTest = MsgBoxTest;

// EXPECT_EXIT runs the block in a child process with no exit handler installed, so the real exit
// path is taken. If message returned instead, "still running" and _Exit(0) would fail the code-1
// check.
TEST_F(MsgBoxDeathTest, RealStopBoxEndsTheProcess) {
    EXPECT_EXIT(
        {
            M::setStopCleanup([] { std::fputs("cleanup ran\n", stderr); });
            whenShown([](M *box) { box->okButton()->click(); });
            M::message(nullptr, 10000, kStopTextId, 0x10);
            std::fputs("still running\n", stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "cleanup ran");
}

// Both calls must write their text to stderr and end with code 1. The fatal caption id makes even
// a warning-styled box fatal.
TEST_F(MsgBoxDeathTest, FatalBoxes) {
    EXPECT_EXIT(M::fatalImageError(305), ::testing::ExitedWithCode(1),
                "Failed to load images! -- ID:305");
    EXPECT_EXIT(M::message(nullptr, M::kFatalCaptionId, kWarningTextId, 0x30),
                ::testing::ExitedWithCode(1), "The address is not valid.");
}

// The sink gets one key per accepted login and none on Escape, so three prompts leave two keys.
// Return in the password field accepts like OK.
TEST_F(MsgBoxTest, LoginKeyFromTheTypedFields) {
    // MD5 test vectors of RFC 1321, cut between user name and password.
    whenShown([](M *box) {
        EXPECT_TRUE(box->isLogin());
        EXPECT_EQ(box->passwordEdit()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(box->findChild<QLabel *>(QStringLiteral("userNameLabel"))->text(), "User Name:");
        EXPECT_EQ(box->textLabel()->text(), "Please login the router to setup");
        QTest::keyClicks(box->userEdit(), QStringLiteral("a"));
        box->okButton()->click(); // password still empty: nothing happens
        EXPECT_TRUE(box->isVisible());
        QTest::keyClicks(box->passwordEdit(), QStringLiteral("bc"));
        box->okButton()->click();
    });
    EXPECT_EQ(M::loginPrompt(nullptr), M::kIdOk);
    whenShown([](M *box) {
        box->userEdit()->setText(QStringLiteral("message "));
        box->passwordEdit()->setText(QStringLiteral("digest"));
        QTest::keyClick(box->passwordEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(M::loginPrompt(nullptr), M::kIdOk);
    whenShown([](M *box) {
        box->userEdit()->setText(QStringLiteral("admin"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(M::loginPrompt(nullptr), M::kIdCancel);
    ASSERT_EQ(keys_.size(), 2u);
    EXPECT_EQ(keys_[0], hexKey("900150983cd24fb0"));
    EXPECT_EQ(keys_[1], hexKey("f96b697d7cb7938d"));
}

// The key is checked directly here, with no box. In the second row each U+00E4 takes two UTF-8
// bytes, so 400 bytes must be cut to 127 characters, which is 254 bytes, instead of ending halfway
// through a character at byte 255.
TEST_F(MsgBoxTest, LoginKeyFieldsFitTheirBuffers) {
    const struct {
        const char *name;
        QString user;
        QString password;
        const char *key;
    } rows[] = {
        {"each field cut to 255 bytes", QString(300, QLatin1Char('a')), QStringLiteral("b"),
         "efd257c6a654049f"},
        {"a cut never splits a character", QString(200, QChar(0xE4)), QStringLiteral("pw"),
         "92d033dc605e208a"},
        {"UTF-8 text", QStringLiteral("Z\u00f6e"), QStringLiteral("p\u00e4sswort"),
         "9eb1bc2cf60c55c7"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(M::loginKey(row.user, row.password), hexKey(row.key)) << row.name;
    }
}

// A scripted Answer carries user name and password, which must give the same key as typing "a" and
// "bc" into the real box. The scripted Cancel must give no key, and both prompts are still
// recorded as login boxes.
TEST_F(MsgBoxTest, ScriptedLogin) {
    M::setScriptedAnswers({M::Answer(M::kIdOk, "a", "bc"), M::kIdCancel});
    EXPECT_EQ(M::loginPrompt(nullptr), M::kIdOk);
    EXPECT_EQ(M::loginPrompt(nullptr), M::kIdCancel);
    ASSERT_EQ(keys_.size(), 1u);
    EXPECT_EQ(keys_[0], hexKey("900150983cd24fb0"));
    ASSERT_EQ(M::shownBoxes().size(), 2u);
    EXPECT_TRUE(M::shownBoxes()[0].login);
    EXPECT_EQ(M::shownBoxes()[0].text, "Please login the router to setup");
}

// A page with an edit, a four-part address field and a list.
class PageBoxesTest : public MsgBoxTest {
protected:
    // The edit holds text that is not a valid address, the four octet edits are named octet0 to
    // octet3, and a last edit takes the focus so a test can see it move. The page is exposed
    // before setFocus so that the focus really lands.
    void SetUp() override {
        MsgBoxTest::SetUp();
        auto *layout = new QVBoxLayout(&page_);
        edit_ = new QLineEdit(QStringLiteral("10.0.0.300"), &page_);
        address_ = new QWidget(&page_);
        auto *octets = new QHBoxLayout(address_);
        for (int i = 0; i < 4; ++i) {
            auto *octet = new QLineEdit(QString::number(i + 1), address_);
            octet->setObjectName(QStringLiteral("octet%1").arg(i));
            octets->addWidget(octet);
        }
        list_ = new QListWidget(&page_);
        auto *other = new QLineEdit(&page_);
        for (QWidget *w : {static_cast<QWidget *>(edit_), address_, static_cast<QWidget *>(list_),
                           static_cast<QWidget *>(other)}) {
            layout->addWidget(w);
        }
        page_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page_));
        other->setFocus();
    }
    // The page owns every child widget. The raw pointers below only point into it and become
    // invalid when the fixture is destroyed.
    QWidget page_;
    QLineEdit *edit_ = nullptr;
    QWidget *address_ = nullptr;
    QListWidget *list_ = nullptr;
};

// The focus target depends on the widget kind: a line edit is focused with all its text selected,
// a composite field passes focus to its first octet, and a list takes focus itself.
TEST_F(PageBoxesTest, WarningFocusesTheField) {
    M::setScriptedAnswers({M::kIdOk, M::kIdOk, M::kIdOk});
    EXPECT_EQ(WarningBox(&page_, kWarningTextId, edit_), M::kIdOk);
    EXPECT_EQ(page_.focusWidget(), edit_);
    EXPECT_EQ(edit_->selectedText(), "10.0.0.300");
    WarningBox(&page_, kWarningTextId, address_);
    EXPECT_EQ(page_.focusWidget()->objectName(), "octet0");
    WarningBox(&page_, kWarningTextId, list_);
    EXPECT_EQ(page_.focusWidget(), list_);
    ASSERT_EQ(M::shownBoxes().size(), 3u);
    EXPECT_EQ(M::shownBoxes()[0].caption, "Orvane Router Setup");
    EXPECT_EQ(M::shownBoxes()[0].style, M::kStyleIconWarning | M::kStyleOk);
}

// Only a No answer sends focus to the field; after Yes the focus stays where it was.
TEST_F(PageBoxesTest, QuestionFocusesOnlyOnNo) {
    M::setScriptedAnswers({M::kIdYes, M::kIdNo});
    EXPECT_EQ(QuestionBox(&page_, kWarningTextId, edit_), M::kIdYes);
    EXPECT_NE(page_.focusWidget(), edit_);
    EXPECT_EQ(QuestionBox(&page_, kWarningTextId, edit_), M::kIdNo);
    EXPECT_EQ(page_.focusWidget(), edit_);
    EXPECT_EQ(M::shownBoxes()[0].style, M::kStyleIconInformation | M::kStyleYesNo);
}

} // namespace
} // namespace orvane::engine
