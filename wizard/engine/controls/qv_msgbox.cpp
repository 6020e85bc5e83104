/*
 * Shows the skinned message box and the router login prompt, or answers them from a test script
 * held in a process-wide Hooks record. The static entry points message(), messageText() and
 * loginPrompt() first take a queued scripted answer if there is one, recording what would have
 * been shown; otherwise they build a CQvMsgBox and run it modally. The box's buttons and Escape
 * all end in finish(), which stores the result that the entry points read back. A login turns its
 * two fields into an 8-byte key handed to the key sink, and a stop box with only OK ends the
 * process once it closes.
 */
#include "qv_msgbox.h"

#include "fatal.h"
#include "md5.h"
#include "qv_button.h"
#include "qv_static.h"
#include "shell.h"
#include "vkcp2.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>

namespace orvane::engine {
namespace {

// Images of the box (type "QVPNG").
constexpr int kBackgroundImage = 305;
constexpr int kIconStopImage = 388;
constexpr int kIconWarningImage = 231;
constexpr int kIconInformationImage = 387;
// Each button lists its disabled, normal, mouse-over and pressed images in that order, the order
// CQvButton::setImages takes them in.
constexpr int kOkImages[4] = {356, 416, 415, 423};
constexpr int kYesImages[4] = {391, 393, 392, 394};
constexpr int kNoImages[4] = {312, 314, 313, 355};
constexpr int kHandCursor = 160;

// Strings.
constexpr int kProductTitle = 10000;
// The ...Rect ids are read as rectangles through packRect, each with a fallback position that
// layOut supplies; kButtonGap is read as an integer.
constexpr int kButtonGap = 10332;
constexpr int kIconRect = 10045;
constexpr int kCaptionRect = 10296;
constexpr int kTextRect = 10046;
constexpr int kUserLabelRect = 10066;
constexpr int kUserEditRect = 10067;
constexpr int kPasswordLabelRect = 10068;
constexpr int kPasswordEditRect = 10069;
constexpr int kLoginCaption = 10298;
constexpr int kLoginText = 10318;
constexpr int kUserLabel = 10272;
constexpr int kPasswordLabel = 10100;

// Appended with the image id to the fatal-caption string to form the text fatalImageError shows;
// kImageErrorText is used only when the pack lacks that string.
constexpr char kImageErrorFormat[] = " -- ID:%d";
constexpr char kImageErrorText[] = "Failed to load images!";
// Room in each of the two narrow buffers of a login, terminator excluded.
constexpr int kLoginFieldBytes = 255;
// Buttons sit 1.33 button heights above the bottom edge.
constexpr double kButtonLift = 1.33;
// Used only when a pack lacks the box's images.
constexpr QSize kFallbackBox(420, 220);
constexpr QSize kFallbackButton(80, 28);
constexpr int kExitCode = 1;

// State shared by all the static functions: replaceable clean-up, key and exit actions, plus the
// test script and its record of boxes. An empty function means the default: no clean-up, SetKey,
// std::exit.
struct Hooks {
    std::function<void()> stopCleanup;
    std::function<int(const unsigned char *, int)> keySink;
    std::function<void(int)> exitHandler;
    std::deque<CQvMsgBox::Answer> script;
    std::vector<CQvMsgBox::Shown> shown;
};

// Built on first use, so hooks can be set before any box exists, and they stay set for the whole
// process.
Hooks &hooks() {
    static Hooks h;
    return h;
}

// The key goes to the installed sink when there is one, else to SetKey; whatever either returns is
// dropped.
void handKey(const std::array<unsigned char, 8> &key) {
    if (hooks().keySink) {
        hooks().keySink(key.data(), static_cast<int>(key.size()));
    } else {
        SetKey(key.data(), static_cast<int>(key.size()));
    }
}

// A UTF-8 text cut to what a buffer of kLoginFieldBytes + 1 holds, never in
// the middle of a character.
QByteArray narrowField(const QString &text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= kLoginFieldBytes) {
        return bytes;
    }
    // bytes[cut] is the first byte that would be dropped; while it is a continuation byte
    // (10xxxxxx) the cut moves back, so its whole character is dropped. Example: 254 ASCII bytes
    // then a three-byte character fill indices 0 to 256; bytes[255] is a continuation, cut moves
    // to 254, a lead byte, and 254 bytes remain.
    qsizetype cut = kLoginFieldBytes;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    bytes.truncate(cut);
    return bytes;
}

// These three helpers read the current pack when a Shell exists and otherwise return the fallback,
// or a null image, so a box can be built without one.
QString packText(int id, const char *fallback) {
    shell::Shell *app = shell::Shell::instance();
    return app != nullptr ? app->pack().textOr(id, QString::fromUtf8(fallback))
                          : QString::fromUtf8(fallback);
}

QRect packRect(int id, const QRect &fallback) {
    shell::Shell *app = shell::Shell::instance();
    return app != nullptr ? app->pack().rect(id, fallback) : fallback;
}

// A missing image yields a null QImage rather than an error; layOut and paintEvent test for null
// and use fallback sizes or the window colour.
QImage packImage(int id) {
    shell::Shell *app = shell::Shell::instance();
    return app != nullptr
               ? app->images().tryImage(app->pack(), app->currentLangId(), id, shell::kTypePng)
               : QImage();
}

// Only the icon bits decide; the caller checks the button bits separately.
bool isStopBox(int style) {
    return (style & CQvMsgBox::kStyleIconMask) == CQvMsgBox::kStyleIconStop;
}

// After a stop box: the router session is closed and the adapters restored
// before the process goes, so the router is not left inside a configuration.
int endAfterStop(const QString &text, int result) {
    // The text reaches standard error, flushed, before the clean-up and the exit run.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    if (hooks().stopCleanup) {
        hooks().stopCleanup();
    }
    // With an exit handler installed the process is not ended here and the box's result goes back
    // to the caller; without one, std::exit never returns.
    if (hooks().exitHandler) {
        hooks().exitHandler(kExitCode);
        return result;
    }
    std::exit(kExitCode);
}

} // namespace

// Each setter replaces its hook outright; passing an empty function restores the default
// behaviour.
void CQvMsgBox::setStopCleanup(std::function<void()> cleanup) {
    hooks().stopCleanup = std::move(cleanup);
}

void CQvMsgBox::setKeySink(std::function<int(const unsigned char *, int)> sink) {
    hooks().keySink = std::move(sink);
}

void CQvMsgBox::setExitHandler(std::function<void(int)> handler) {
    hooks().exitHandler = std::move(handler);
}

// Replaces any answers still queued; each later box or login prompt consumes one from the front.
void CQvMsgBox::setScriptedAnswers(std::vector<Answer> answers) {
    hooks().script.assign(answers.begin(), answers.end());
}

int CQvMsgBox::scriptedAnswersLeft() {
    return static_cast<int>(hooks().script.size());
}

const std::vector<CQvMsgBox::Shown> &CQvMsgBox::shownBoxes() {
    return hooks().shown;
}

void CQvMsgBox::clearShownBoxes() {
    hooks().shown.clear();
}

// User name bytes then password bytes, each cut by narrowField, are hashed joined with nothing
// between them, and the first 8 digest bytes form the key.
std::array<unsigned char, 8> CQvMsgBox::loginKey(const QString &user, const QString &password) {
    const QByteArray joined = narrowField(user) + narrowField(password);
    unsigned char digest[ORV_MD5_DIGEST_SIZE];
    OrvMd5(joined.constData(), static_cast<size_t>(joined.size()), digest, sizeof digest);
    std::array<unsigned char, 8> key{};
    std::copy_n(digest, key.size(), key.begin());
    return key;
}

// Question, information and any unlisted icon value all show the information image.
int CQvMsgBox::iconImageId(int style) {
    switch (style & kStyleIconMask) {
    case kStyleIconStop:
        return kIconStopImage;
    case kStyleIconWarning:
        return kIconWarningImage;
    default:
        return kIconInformationImage;
    }
}

// Both texts come from the current pack and are empty without a Shell. The fatal caption id also
// hands text and caption to shell::fatalError ahead of the normal box path.
int CQvMsgBox::message(QWidget *parent, int captionId, int textId, int style) {
    shell::Shell *app = shell::Shell::instance();
    const QString caption = app != nullptr ? app->pack().text(captionId) : QString();
    const QString text = app != nullptr ? app->pack().text(textId) : QString();
    if (captionId == kFatalCaptionId) {
        shell::fatalError(text, caption);
    }
    return messageText(parent, caption, text, style);
}

int CQvMsgBox::messageText(QWidget *parent, const QString &caption, const QString &text,
                           int style) {
    int result = kIdCancel;
    // A queued answer is taken instead of showing anything, and the box is recorded as a non-login
    // box with its style so tests can check what was asked.
    if (!hooks().script.empty()) {
        result = hooks().script.front().result;
        hooks().script.pop_front();
        hooks().shown.push_back({caption, text, style, false});
    } else {
        CQvMsgBox box(parent, caption, text, style, false);
        box.exec();
        result = box.result();
    }
    // A stop box has only OK; closing it any other way (Escape) must not
    // leave the wizard running past the fatal error it reported.
    if (isStopBox(style) && !hasYesNo(style) && (result == kIdOk || result == kIdCancel)) {
        // Example: kStyleIconStop (0x10) with kStyleOk has icon bits 0x10 and button bits 0, so OK
        // (1) or Escape (2) ends here; kStyleIconStop | kStyleYesNo returns normally.
        return endAfterStop(text, result);
    }
    return result;
}

// The fatal-caption string serves as the message text with the image id appended, and the product
// title becomes the caption.
void CQvMsgBox::fatalImageError(int imageId) {
    const QString text =
        packText(kFatalCaptionId, kImageErrorText) + QString::asprintf(kImageErrorFormat, imageId);
    shell::fatalError(text, packText(kProductTitle, "Error"));
}

int CQvMsgBox::loginPrompt(QWidget *parent) {
    const QString caption = packText(kLoginCaption, " ");
    const QString text = packText(kLoginText, "Please login the router to setup");
    if (!hooks().script.empty()) {
        const Answer answer = hooks().script.front();
        hooks().script.pop_front();
        hooks().shown.push_back({caption, text, kStyleOk, true});
        // Any scripted result other than Cancel counts as OK, matching how the live box's result
        // is mapped below.
        if (answer.result == kIdCancel) {
            return kIdCancel;
        }
        // As in the box, a blank field never becomes a key.
        if (!answer.user.isEmpty() && !answer.password.isEmpty()) {
            handKey(loginKey(answer.user, answer.password));
        }
        return kIdOk;
    }
    CQvMsgBox box(parent, caption, text, kStyleOk, true);
    box.exec();
    // A login box has style OK, and its OK refuses empty fields, so only OK with both fields
    // filled or Cancel can end it.
    return box.result() == kIdCancel ? kIdCancel : kIdOk;
}

// All three buttons are created whatever the style; hasYesNo only sets their visibility, which
// keyPressEvent tests.
CQvMsgBox::CQvMsgBox(QWidget *parent, const QString &caption, const QString &text, int style,
                     bool login)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), caption_(caption), text_(text),
      style_(style), login_(login) {
    setObjectName(QStringLiteral("CQvMsgBox"));
    setModal(true);
    setWindowTitle(caption);
    background_ = packImage(kBackgroundImage);
    icon_ = packImage(iconImageId(style));

    captionLabel_ = new CQvStatic(caption, this);
    captionLabel_->setObjectName(QStringLiteral("caption"));
    // captionLabel_ is held as a QLabel, so the cast is needed to reach setBold.
    static_cast<CQvStatic *>(captionLabel_)->setBold(true);
    auto *textLabel = new CQvStatic(text, this);
    textLabel->setObjectName(QStringLiteral("text"));
    textLabel->setWordWrap(true);
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    textLabel_ = textLabel;

    auto makeButton = [this](const char *name, const int(&ids)[4]) {
        auto *button = new CQvButton(this);
        button->setObjectName(QLatin1String(name));
        button->setImages(ids[0], ids[1], ids[2], ids[3]);
        button->setMode(CQvButton::kModeImage);
        button->setCursorId(kHandCursor);
        return button;
    };
    ok_ = makeButton("ok", kOkImages);
    yes_ = makeButton("yes", kYesImages);
    no_ = makeButton("no", kNoImages);
    connect(ok_, &QAbstractButton::clicked, this, &CQvMsgBox::pressOk);
    connect(yes_, &QAbstractButton::clicked, this, &CQvMsgBox::pressYes);
    connect(no_, &QAbstractButton::clicked, this, &CQvMsgBox::pressNo);
    const bool yesNo = hasYesNo(style);
    ok_->setVisible(!yesNo);
    yes_->setVisible(yesNo);
    no_->setVisible(yesNo);

    // The login widgets exist only for a login box; otherwise their pointers stay null, and layOut
    // touches them only when login_ is set.
    if (login) {
        userLabel_ = new CQvStatic(packText(kUserLabel, "User Name:"), this);
        userLabel_->setObjectName(QStringLiteral("userNameLabel"));
        passwordLabel_ = new CQvStatic(packText(kPasswordLabel, "Password:"), this);
        passwordLabel_->setObjectName(QStringLiteral("passwordLabel"));
        user_ = new QLineEdit(this);
        user_->setObjectName(QStringLiteral("userName"));
        password_ = new QLineEdit(this);
        password_->setObjectName(QStringLiteral("password"));
        password_->setEchoMode(QLineEdit::Password);
    }
    // Must run after the login widgets are created, since it positions them.
    layOut();
    // A login focuses the user field; otherwise the visible default button takes focus, so Enter
    // clicks it through keyPressEvent.
    if (login) {
        user_->setFocus();
    } else {
        (yesNo ? yes_ : ok_)->setFocus();
    }
}

CQvMsgBox::~CQvMsgBox() = default;

void CQvMsgBox::layOut() {
    // The background image fixes the box size; without it the fallback 420 x 220 is used.
    const QSize box = background_.isNull() ? kFallbackBox : shell::logicalSize(background_);
    const int w = box.width();
    const int h = box.height();
    setFixedSize(box);

    const QImage okImage = ok_->image(CQvButton::kImageNormal);
    const QSize button = okImage.isNull() ? kFallbackButton : shell::logicalSize(okImage);
    const int bw = button.width();
    const int bh = button.height();
    shell::Shell *app = shell::Shell::instance();
    const int gap = app != nullptr ? app->pack().integer(kButtonGap) : 0;
    // OK sits centred; Yes and No sit either side of the centre with the pack's gap between them.
    // Example with 420 x 220, an 80 x 28 button and gap 10: y = 220 - 37.24, truncated to 182; OK
    // at x 170, Yes at 125 to 204, No at 215.
    const int y = static_cast<int>(h - kButtonLift * bh);
    ok_->moveToRect(QRect(w / 2 - bw / 2, y, bw, bh));
    yes_->moveToRect(QRect(w / 2 - bw - gap / 2, y, bw, bh));
    no_->moveToRect(QRect(w / 2 + gap / 2, y, bw, bh));

    // Positions where the pack gives none; the message text runs down to
    // the buttons.
    constexpr int kTextLeft = 84;
    constexpr int kRightMargin = 20;
    // The text column starts at x 84 and stops 20 short of the right edge, and is never narrower
    // than 1.
    const int textWidth = std::max(1, w - kTextLeft - kRightMargin);
    const QSize iconSize = icon_.isNull() ? QSize(48, 48) : shell::logicalSize(icon_);
    iconRect_ = packRect(kIconRect, QRect(QPoint(20, 28), iconSize));
    captionLabel_->setGeometry(packRect(kCaptionRect, QRect(kTextLeft, 22, textWidth, 24)));
    // By default the text runs from y 52 to 4 pixels above the buttons' top, with a height of at
    // least 24.
    QRect textRect = packRect(kTextRect, QRect(kTextLeft, 52, textWidth, std::max(24, y - 56)));
    if (login_) {
        const QRect userLabel = packRect(kUserLabelRect, QRect(kTextLeft, 88, 120, 24));
        const QRect userEdit =
            packRect(kUserEditRect, QRect(kTextLeft + 122, 86, textWidth - 122, 26));
        const QRect passwordLabel = packRect(kPasswordLabelRect, QRect(kTextLeft, 122, 120, 24));
        const QRect passwordEdit =
            packRect(kPasswordEditRect, QRect(kTextLeft + 122, 120, textWidth - 122, 26));
        userLabel_->setGeometry(userLabel);
        user_->setGeometry(userEdit);
        passwordLabel_->setGeometry(passwordLabel);
        password_->setGeometry(passwordEdit);
        // The text must not run under the fields.
        const int limit = std::min(userLabel.top(), userEdit.top());
        if (textRect.top() < limit && textRect.bottom() >= limit) {
            textRect.setBottom(limit - 1);
        }
    }
    textLabel_->setGeometry(textRect);
}

void CQvMsgBox::finish(int result) {
    // result_ is stored before done() ends exec()'s loop, so result() already holds the answer
    // when exec() returns.
    result_ = result;
    done(result);
}

void CQvMsgBox::pressOk() {
    if (login_) {
        // With an empty field OK does nothing and the box stays open; only a complete login sets
        // the key.
        if (user_->text().isEmpty() || password_->text().isEmpty()) {
            return;
        }
        handKey(loginKey(user_->text(), password_->text()));
    }
    finish(kIdOk);
}

void CQvMsgBox::pressYes() {
    finish(kIdYes);
}

void CQvMsgBox::pressNo() {
    finish(kIdNo);
}

void CQvMsgBox::reject() {
    // Escape reaches here through QDialog's key handling.
    finish(kIdCancel);
}

void CQvMsgBox::keyPressEvent(QKeyEvent *event) {
    // Enter clicks the focused visible skinned button; otherwise only a visible OK answers it, so
    // in a login box Enter in a field presses OK, while in a Yes/No box with focus on neither
    // button it does nothing. The key is consumed either way and never reaches QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *focused = qobject_cast<CQvButton *>(focusWidget());
            focused != nullptr && focused->isVisible()) {
            focused->click();
        } else if (ok_->isVisible()) {
            pressOk();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void CQvMsgBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (background_.isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
    } else {
        painter.drawImage(0, 0, background_);
    }
    if (!icon_.isNull()) {
        // The icon is centred in iconRect_, so a pack rectangle larger than the icon still shows
        // it in the middle.
        const QSize iconSize = shell::logicalSize(icon_);
        painter.drawImage(iconRect_.x() + (iconRect_.width() - iconSize.width()) / 2,
                          iconRect_.y() + (iconRect_.height() - iconSize.height()) / 2, icon_);
    }
}

void CQvMsgBox::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        // The box has no frame, so a left press on any part not taken by a child starts a drag;
        // the offset from the frame's corner keeps the grabbed point under the pointer.
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CQvMsgBox::mouseMoveEvent(QMouseEvent *event) {
    // Testing buttons() stops the box following the pointer once the left button is no longer
    // held, even while dragging_ is still set.
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - dragOffset_);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CQvMsgBox::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
    }
    QDialog::mouseReleaseEvent(event);
}

} // namespace orvane::engine
