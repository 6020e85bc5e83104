// The skinned message box and the router login prompt.
//
// Tests answer boxes without showing them: setScriptedAnswers() queues the
// results of the next boxes, which then return at once and are recorded in
// shownBoxes(). A scripted answer acts as the button would: OK on a stop box
// still ends the process (through setExitHandler), a scripted login sets the
// key only when both fields are filled in. Use from the user-interface
// thread only.
#ifndef ORVANE_ENGINE_CONTROLS_QV_MSGBOX_H
#define ORVANE_ENGINE_CONTROLS_QV_MSGBOX_H

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;

namespace orvane::engine {

class CQvButton;

class CQvMsgBox : public QDialog {
    Q_OBJECT
public:
    // Results, as the pages compare them.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdYes = 6;
    static constexpr int kIdNo = 7;

    // Style: buttons in the low 4 bits, icon in bits 4 to 7.
    static constexpr int kStyleOk = 0x00;
    static constexpr int kStyleYesNo = 0x04;
    static constexpr int kStyleButtonMask = 0x0F;
    static constexpr int kStyleIconStop = 0x10;
    static constexpr int kStyleIconQuestion = 0x20;
    static constexpr int kStyleIconWarning = 0x30;
    static constexpr int kStyleIconInformation = 0x40;
    static constexpr int kStyleIconMask = 0xF0;

    // What a box showed (or would have shown, when answered by script).
    struct Shown {
        QString caption;
        QString text;
        int style = 0;
        bool login = false;
    };
    // A scripted answer; for the login prompt, user and password are typed
    // before the result button is pressed.
    struct Answer {
        Answer(int r) : result(r) {} // NOLINT: plain ints read best in tests
        Answer(int r, QString u, QString p)
            : result(r), user(std::move(u)), password(std::move(p)) {}
        int result;
        QString user;
        QString password;
    };

    // message(): caption 10203 goes to the plain fatal box instead.
    static constexpr int kFatalCaptionId = 10203;

    // The box of a page: caption and text string ids, style. Returns 1, 2, 6
    // or 7. A stop box with OK only ends the process once closed, by OK or
    // Escape: the text goes to standard error, the clean-up runs, exit code 1.
    static int message(QWidget *parent, int captionId, int textId, int style);
    // The same box with texts made at run time (a text naming a file).
    static int messageText(QWidget *parent, const QString &caption, const QString &text, int style);
    // "Failed to load images! -- ID:<id>" in a plain box, then exit code 1.
    [[noreturn]] static void fatalImageError(int imageId);
    // Asks for the router's user name and password and sets the protocol key
    // from them. 1, or 2 when cancelled (the key is then left alone).
    static int loginPrompt(QWidget *parent);

    // Installed by the engine: restores the adapters and runs the clean-up
    // task to its end, before a stop box ends the process.
    static void setStopCleanup(std::function<void()> cleanup);
    // Where the protocol key goes; the default is the codec's SetKey.
    static void setKeySink(std::function<int(const unsigned char *key, int length)> sink);
    // How the process ends after a stop box (tests); default std::exit.
    static void setExitHandler(std::function<void(int code)> handler);

    static void setScriptedAnswers(std::vector<Answer> answers);
    static int scriptedAnswersLeft();
    static const std::vector<Shown> &shownBoxes();
    static void clearShownBoxes();

    // Key of a login: MD5 of user name then password (narrow, each cut to
    // 255 bytes), first 8 bytes.
    static std::array<unsigned char, 8> loginKey(const QString &user, const QString &password);

    // The box itself; message() and loginPrompt() build and run it.
    CQvMsgBox(QWidget *parent, const QString &caption, const QString &text, int style, bool login);
    ~CQvMsgBox() override;

    int result() const { return result_; }
    int style() const { return style_; }
    bool isLogin() const { return login_; }
    // Image id of the icon the style chooses.
    static int iconImageId(int style);
    static bool hasYesNo(int style) { return (style & kStyleButtonMask) != 0; }

    CQvButton *okButton() const { return ok_; }
    CQvButton *yesButton() const { return yes_; }
    CQvButton *noButton() const { return no_; }
    QLineEdit *userEdit() const { return user_; }
    QLineEdit *passwordEdit() const { return password_; }
    QLabel *textLabel() const { return textLabel_; }

public slots:
    void pressOk();
    void pressYes();
    void pressNo();
    void reject() override; // Escape: Cancel (2)

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void layOut();
    void finish(int result);

    QString caption_;
    QString text_;
    int style_;
    bool login_;
    int result_ = kIdCancel;
    QImage background_;
    QImage icon_;
    QRect iconRect_;
    QLabel *captionLabel_ = nullptr;
    QLabel *textLabel_ = nullptr;
    QLabel *userLabel_ = nullptr;
    QLabel *passwordLabel_ = nullptr;
    QLineEdit *user_ = nullptr;
    QLineEdit *password_ = nullptr;
    CQvButton *ok_ = nullptr;
    CQvButton *yes_ = nullptr;
    CQvButton *no_ = nullptr;
    bool dragging_ = false;
    QPoint dragOffset_;
};

} // namespace orvane::engine

#endif
