#include "wizard_frame.h"

#include "fatal.h"
#include "message_box.h"
#include "page_sequence.h"
#include "qv_msgbox.h"
#include "router_session.h"
#include "session_log.h"
#include "shell.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include <algorithm>

namespace orvane::engine {
namespace {

constexpr int kIdProductTitle = 10000;
constexpr int kIdFrameTitle = 10001;
constexpr int kIdQuitQuestion = 10215;
constexpr int kIdButtonGap = 10332;
constexpr int kIdRectBack = 10042;
constexpr int kIdRectNext = 10043;
constexpr int kIdRectFinish = 10044;
constexpr int kShowDelayMs = 300;
constexpr int kButtonCursor = 160;
constexpr int kCloseDelayMs = 10;
// Pictures the message box and its icons need; loading them with the frame
// makes a broken pack fail at start-up instead of in the middle of a run.
constexpr int kBoxImages[] = {kImageMessageBox, 387, 231, 388};

struct Reentry {
    explicit Reentry(bool &flag) : flag_(flag) { flag_ = true; }
    ~Reentry() { flag_ = false; }
    Reentry(const Reentry &) = delete;
    Reentry &operator=(const Reentry &) = delete;
    bool &flag_;
};

} // namespace

CWizardFrame::CWizardFrame(shell::Shell &shell, tasks::RouterContext &router,
                           PageFactories factories, PageServices services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), shell_(shell), router_(router),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("wizardFrame"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowIcon(shell_.pack().icon());
    // Until the timer fires the window stays hidden, so it never flashes at
    // its first, uncentred place.
    showTimer_.start(kShowDelayMs, this);
    setProperty("VEXRA-UTILITY", 1);

    auto makeButton = [this](int id, const char *name) {
        auto *b = new CQvButton(this);
        b->setObjectName(QLatin1String(name));
        b->setMode(CQvButton::kModeImage);
        b->setCursorId(kButtonCursor);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setProperty("controlId", id);
        b->hide();
        return b;
    };
    back_ = makeButton(kIdBack, "backButton");
    next_ = makeButton(kIdNext, "nextButton");
    start_ = makeButton(kIdStart, "startButton");
    finish_ = makeButton(kIdFinish, "finishButton");
    exit_ = makeButton(kIdExit, "exitButton");
    connect(start_, &QAbstractButton::clicked, this, [this] { pressStart(); });
    connect(next_, &QAbstractButton::clicked, this, [this] { pressNext(); });
    connect(back_, &QAbstractButton::clicked, this, [this] { pressBack(); });
    connect(finish_, &QAbstractButton::clicked, this, [this] { pressFinish(); });
    connect(exit_, &QAbstractButton::clicked, this, [this] { pressExit(); });

    restoreAdapters_ = [&router] { tasks::restoreWirelessAdapters(router); };

    loadTextsAndImages();
    registerPages(factories);
    showFirstPage();
}

CWizardFrame::~CWizardFrame() {
    // A worker still running may be blocked in a notification to a page; once
    // the wizard is closing that notification returns undelivered, so the
    // pages can go without waiting for it.
    router_.beginClosing();
    for (RegistryEntry &e : registry_) {
        delete e.page;
    }
    registry_.clear();
}

CWizardPage *CWizardFrame::page(int32_t id) const {
    for (const RegistryEntry &e : registry_) {
        if (e.id == id) {
            return e.page;
        }
    }
    return nullptr;
}

CQvButton *CWizardFrame::button(int controlId) const {
    for (CQvButton *b : {start_, back_, next_, finish_, exit_}) {
        if (b->property("controlId").toInt() == controlId) {
            return b;
        }
    }
    return nullptr;
}

void CWizardFrame::loadTextsAndImages() {
    builtLangId_ = shell_.currentLangId();
    setWindowTitle(shell_.pack().text(kIdFrameTitle));
    auto load = [this](int id) {
        QImage image =
            shell_.images().tryImage(shell_.pack(), shell_.currentLangId(), id, shell::kTypePng);
        if (image.isNull()) {
            CQvMsgBox::fatalImageError(kPageBackgroundImage);
        }
        return image;
    };
    header_ = load(kImageHeader);
    for (int step = 4; step >= 1; --step) {
        stepImages_[step - 1] = load(stepImageId(step));
    }
    bar_ = load(kImageButtonBar);
    pageBackground_ = load(kPageBackgroundImage);
    for (int id : kBoxImages) {
        load(id);
    }
    const QIcon icon = shell_.pack().icon();
    if (!icon.isNull()) {
        setWindowIcon(icon);
    }
    computeLayout();
    loadButtonImages();
    dropBackgroundCache();
}

void CWizardFrame::computeLayout() {
    // Logical sizes: on a dense screen the pictures have twice the pixels.
    const QSize header = shell::logicalSize(header_);
    const QSize step = shell::logicalSize(stepImages_[0]);
    const QSize bar = shell::logicalSize(bar_);
    headerRect_ = QRect(QPoint(0, 0), header);
    stepRect_ = QRect(QPoint(0, header.height()), step);
    barRect_ = QRect(QPoint(0, header.height() + step.height()), bar);
    setFixedSize(header.width(), header.height() + step.height() + bar.height());
    pageArea_ =
        QRect(QPoint(stepRect_.right() + 1, header.height()), shell::logicalSize(pageBackground_));
    messageBoxSize_ = shell::logicalSize(shell_.images().image(
        shell_.pack(), shell_.currentLangId(), kImageMessageBox, shell::kTypePng));

    const QSize buttonImage =
        shell::logicalSize(shell_.image(kImageButtonSize)); // the Back button's normal picture
    const int bw = buttonImage.width() + 2;
    const int bh = buttonImage.height() + 2;
    const int gap = shell_.pack().integer(kIdButtonGap);
    const int x0 = bar.width() - 3 * bw - 5 * gap;
    const int y = header.height() + step.height() + bar.height() / 2 - bh / 2;
    const QRect backRect(x0, y, bw, bh);
    const QRect nextRect(backRect.x() + bw + gap, y, bw, bh);
    const QRect finishRect(nextRect.x() + bw + gap, y, bw, bh);

    auto place = [](CQvButton *b, const QRect &r) { b->moveToRect(r); };
    place(back_, shell_.pack().rect(kIdRectBack, backRect));
    const QRect next = shell_.pack().rect(kIdRectNext, nextRect);
    place(next_, next);
    place(start_, next);
    const QRect finish = shell_.pack().rect(kIdRectFinish, finishRect);
    place(finish_, finish);
    place(exit_, finish);
    for (const RegistryEntry &e : registry_) {
        e.page->setGeometry(pageArea_);
    }
}

void CWizardFrame::loadButtonImages() {
    struct ButtonImages {
        CQvButton *button;
        int ids[4]; // disabled, normal, mouse-over, pressed
    };
    const ButtonImages table[] = {
        {start_, {417, 419, 418, 420}}, {finish_, {383, 385, 384, 386}},
        {exit_, {379, 381, 380, 382}},  {next_, {248, 250, 249, 311}},
        {back_, {368, 370, 369, 390}},
    };
    for (const ButtonImages &row : table) {
        QImage images[4];
        for (int i = 0; i < 4; ++i) {
            images[i] = shell_.images().tryImage(shell_.pack(), shell_.currentLangId(), row.ids[i],
                                                 shell::kTypePng);
        }
        row.button->setImages(images[0], images[1], images[2], images[3]);
    }
}

void CWizardFrame::registerPages(const PageFactories &factories) {
    const PageContext context{shell_, router_, *this, services_};
    int number = 0;
    for (const PageRow &row : kPageTable) {
        const auto factory = factories.find(row.id);
        if (factory == factories.end() || !factory->second) {
            continue;
        }
        CWizardPage *p = factory->second(context, this);
        p->hide();
        p->setEnabled(false);
        p->setGeometry(pageArea_);
        registry_.push_back({row.id, number++, p});
        p->handleMessage(kMsgLink, 1, kLastPage);
    }
    setLinks();
}

void CWizardFrame::setLinks() {
    for (const auto &[pageId, next] : defaultLinks(shell_.features())) {
        if (CWizardPage *p = page(pageId)) {
            p->handleMessage(kMsgLink, 1, next);
        }
    }
}

void CWizardFrame::showFirstPage() {
    CWizardPage *first = prepareTarget(kFirstPage);
    if (CWizardPage *current = page(currentPage_); current && current != first) {
        current->hide();
        current->setEnabled(false);
    }
    currentPage_ = kFirstPage;
    first->setEnabled(true);
    first->show();
}

CWizardPage *CWizardFrame::prepareTarget(int32_t target) {
    CWizardPage *p = page(target);
    if (p == nullptr) {
        shell::fatalError(QStringLiteral("Page %1 is invalid!").arg(target));
    }
    tasks::logPageEntered(target);
    const ButtonLayout shown = visibleButtons(target);
    const std::pair<CQvButton *, bool> buttons[] = {
        {start_, shown.start},   {back_, shown.back}, {next_, shown.next},
        {finish_, shown.finish}, {exit_, shown.exit},
    };
    for (const auto &[b, visible] : buttons) {
        b->setVisible(visible);
        b->setEnabled(visible);
    }
    navigationEnabled_ = true;
    const int step = stepOf(target);
    if (step != step_) {
        step_ = step;
        dropBackgroundCache();
    }
    update(stepRect_);
    update(barRect_);
    return p;
}

void CWizardFrame::goForward(const NavRecord &record) {
    const NavRecord r = record; // the page may change its record while it is entered
    CWizardPage *target = prepareTarget(r.next);
    target->handleMessage(kMsgPrepare, 0, 0);
    if (CWizardPage *current = page(currentPage_)) {
        current->hide();
        current->setEnabled(false);
    }
    enteredFrom_ = r.own;
    currentPage_ = r.next;
    target->setEnabled(true);
    target->show();
    target->handleMessage(kMsgLink, 0, r.own);
}

void CWizardFrame::goBack(const NavRecord &record) {
    const NavRecord r = record;
    CWizardPage *target = prepareTarget(r.previous);
    // The task pages start their work when prepared; going back to one runs
    // it again.
    if (r.previous == kPageNtwCheck || r.previous == kPageCfgSubmit ||
        r.previous == kPageNtwAdapter) {
        target->handleMessage(kMsgPrepare, 0, 0);
    }
    if (CWizardPage *current = page(currentPage_)) {
        current->hide();
        current->setEnabled(false);
    }
    enteredFrom_ = 0;
    currentPage_ = r.previous;
    target->setEnabled(true);
    target->show();
    update(pageArea_);
}

void CWizardFrame::setButtonState(int state) {
    const ButtonStates s = buttonStates(state);
    back_->setEnabled(s.back);
    next_->setEnabled(s.next);
    exit_->setEnabled(s.exit);
    navigationEnabled_ = s.navigationEnabled;
    if (s.navigationEnabled && next_->isVisible()) {
        next_->setFocus(Qt::OtherFocusReason);
    }
}

intptr_t CWizardFrame::handleMessage(int message, intptr_t wParam, intptr_t lParam) {
    (void)wParam;
    switch (message) {
    case kMsgNext:
        if (lParam != 0) {
            goForward(*reinterpret_cast<const NavRecord *>(lParam));
        }
        return 0;
    case kMsgBack:
        if (lParam != 0) {
            goBack(*reinterpret_cast<const NavRecord *>(lParam));
        }
        return 0;
    case kMsgSetButtons:
        setButtonState(static_cast<int>(lParam));
        return 0;
    case kMsgLanguageChanged:
        languageChanged();
        return 0;
    case kMsgCleanupDone:
        cleanupDone();
        return 0;
    default:
        return 0;
    }
}

void CWizardFrame::languageChanged() {
    dropBackgroundCache();
    if (shell_.currentLangId() != builtLangId_) {
        loadTextsAndImages();
        centre();
        setLinks();
        update();
    }
    if (CWizardPage *welcome = page(kFirstPage)) {
        welcome->languageCheck();
    }
}

void CWizardFrame::pressStart() {
    if (inStart_) {
        return;
    }
    Reentry guard(inStart_);
    if (CWizardPage *p = page(currentPage_)) {
        p->handleMessage(kMsgNext, 0, 0);
    }
}

void CWizardFrame::pressNext() {
    if (inNext_) {
        return;
    }
    Reentry guard(inNext_);
    if (CWizardPage *p = page(currentPage_)) {
        p->handleMessage(kMsgNext, 0, 0);
    }
}

void CWizardFrame::pressBack() {
    if (inBack_) {
        return;
    }
    Reentry guard(inBack_);
    if (CWizardPage *p = page(currentPage_)) {
        p->handleMessage(kMsgBack, 0, 0);
    }
}

void CWizardFrame::pressFinish() {
    if (inFinish_) {
        return;
    }
    Reentry guard(inFinish_);
    endWizard();
}

void CWizardFrame::pressExit() {
    if (inExit_) {
        return;
    }
    Reentry guard(inExit_);
    if (services_.messageBox(this, kIdProductTitle, kIdQuitQuestion,
                             kStyleYesNo | kIconInformation) == kResultNo) {
        return;
    }
    endWizard();
}

void CWizardFrame::endWizard() {
    if (ending_) {
        return;
    }
    ending_ = true;
    // From here on a task's notification returns undelivered and the task
    // stops at its next step: nothing may wait for a page that is going.
    router_.beginClosing();
    // Out of sight but still running: hiding a dialog the normal way would
    // end its modal loop before the clean-up has closed the session.
    QWidget::setVisible(false);
    // The clean-up's close message must still arrive, so its notifier is not
    // bound to the closing state.
    auto notifier = std::make_shared<WidgetNotifier>(this);
    // The adapters go back on first, on the worker, so a slow device tool
    // does not freeze the user-interface thread.
    router_.startWorker([&router = router_, notifier, restore = restoreAdapters_] {
        if (restore) {
            restore();
        }
        tasks::CleanupTask(router, *notifier);
        tasks::restoreHostNetwork(router);
    });
}

void CWizardFrame::cleanupDone() {
    QThread::msleep(kCloseDelayMs);
    // No join here: the clean-up has done its work once its message arrived,
    // and a task still running may be blocked in a notification that only
    // this thread can release. Closing makes such a notification a no-op.
    for (RegistryEntry &e : registry_) {
        delete e.page;
    }
    registry_.clear();
    currentPage_ = 0;
    shell_.shutdown();
    router_.closeRouterSession();
    closeAllowed_ = true;
    // The window was hidden without ending the modal loop; it has to count as
    // shown again (never on screen) for the dialog's end to end that loop.
    if (!isVisible()) {
        setAttribute(Qt::WA_DontShowOnScreen);
        showAllowed_ = true;
        QDialog::setVisible(true);
    }
    done(QDialog::Accepted);
}

void CWizardFrame::setVisible(bool visible) {
    // Not before the first centring, and never again once the wizard ends:
    // a second program copy asking to be raised must not bring it back.
    if (visible && (!showAllowed_ || (ending_ && !closeAllowed_))) {
        return;
    }
    QDialog::setVisible(visible);
}

void CWizardFrame::timerEvent(QTimerEvent *event) {
    if (event->timerId() != showTimer_.timerId()) {
        QDialog::timerEvent(event);
        return;
    }
    showTimer_.stop();
    showAllowed_ = true;
    centre();
    if (!ending_) {
        show();
        tasks::logEvent("frame shown");
    }
}

void CWizardFrame::centre() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    move(area.x() + std::max(0, (area.width() - width()) / 2),
         area.y() + std::max(0, (area.height() - height()) / 2));
}

void CWizardFrame::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!registry_.empty() && !event->spontaneous()) {
        showFirstPage();
    }
}

void CWizardFrame::dropBackgroundCache() {
    backgroundValid_ = false;
    update();
}

void CWizardFrame::paintEvent(QPaintEvent *) {
    if (!backgroundValid_) {
        const qreal ratio = devicePixelRatioF();
        background_ = QPixmap(size() * ratio);
        background_.setDevicePixelRatio(ratio);
        QPainter painter(&background_);
        painter.drawImage(headerRect_, header_);
        painter.drawImage(stepRect_, stepImages_[step_ - 1]);
        painter.drawImage(barRect_, bar_);
        painter.drawImage(pageArea_, pageBackground_);
        backgroundValid_ = true;
    }
    QPainter(this).drawPixmap(0, 0, background_);
}

void CWizardFrame::frameKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        switch (frameKeyAction(FrameKey::Enter, currentPage_, navigationEnabled_)) {
        case FrameKeyAction::Start:
            pressStart();
            break;
        case FrameKeyAction::Finish:
            pressFinish();
            break;
        case FrameKeyAction::Next:
            pressNext();
            break;
        default:
            break;
        }
        break;
    case Qt::Key_Escape:
        if (frameKeyAction(FrameKey::Escape, currentPage_, navigationEnabled_) ==
            FrameKeyAction::Exit) {
            pressExit();
        }
        break;
    default:
        break;
    }
}

void CWizardFrame::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_F1:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        frameKey(event->key());
        return;
    default:
        QWidget::keyPressEvent(event); // not QDialog's: it would close on Escape
    }
}

bool CWizardFrame::inDragArea(const QPoint &pos) const {
    return headerRect_.contains(pos) || stepRect_.contains(pos) || barRect_.contains(pos);
}

void CWizardFrame::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        dragOffset_ = event->globalPosition().toPoint() - pos();
    }
    QDialog::mousePressEvent(event);
}

void CWizardFrame::mouseMoveEvent(QMouseEvent *event) {
    if ((event->buttons() & Qt::LeftButton) && inDragArea(event->position().toPoint())) {
        move(event->globalPosition().toPoint() - dragOffset_);
    }
    QDialog::mouseMoveEvent(event);
}

void CWizardFrame::pressOnPage(const QPoint &globalPos) {
    dragOffset_ = globalPos - pos();
}

void CWizardFrame::dragFromPage(const QPoint &globalPos) {
    move(globalPos - dragOffset_);
}

void CWizardFrame::closeEvent(QCloseEvent *event) {
    // The window manager's close (Alt+F4) is not a way out: Exit and Finish
    // close the router session first, and only their end closes the dialog.
    if (closeAllowed_) {
        event->accept();
    } else {
        event->ignore();
    }
}

void CWizardFrame::reject() {
    // Whoever rejects the dialog ends the wizard the way Finish does, so the
    // session is closed and the adapters come back on.
    endWizard();
}

} // namespace orvane::engine
