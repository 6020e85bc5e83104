/*
 * Puts SubmitLogic on screen. On entry the page starts the submit task, then routes the task's
 * notifications, its own timer ticks and the Next, Back and Enter keys into the logic. After each
 * change, applyView() mirrors the view onto the labels, the animation and the timer, the button
 * state goes to the frame, and react() carries out the box, login or page move the logic returned.
 * When a failed submit had already written to the router, a restore button starts a second task.
 * That task's notifications are handled apart while restoring_ is set, and the failed submit's
 * view stays as it was.
 */
#include "submit_page.h"

#include "diagnosis.h"
#include "message_box.h"
#include "progress_lines.h"
#include "qv_picture.h"
#include "restore_task.h"
#include "router_session.h"
#include "session_log.h"
#include "shell.h"
#include "submit_task.h"
#include "task_settings.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace orvane::pages {
namespace {

constexpr int kIdLineFace = 10326;
// Index i of kIdLineRects and kLineTemplates places lines_[i]: the configure line first, the
// verify line second.
constexpr int kIdLineRects[] = {10089, 10333};
constexpr int kIdAnimationRect = 10076;
const QRect kLineTemplates[] = {{110, 160, 380, 24}, {110, 210, 380, 24}};
const QRect kAnimationTemplate(110, 262, 48, 48);
// The restore offer: its button text and place, and the two outcomes.
constexpr int kIdRestoreText = 10394;
constexpr int kIdRestoredText = 10395;
constexpr int kIdNotRestoredText = 10396;
constexpr int kIdRestoreRect = 10397;
constexpr int kIdProductTitle = 10000;
const QRect kRestoreTemplate(110, 250, 260, 30);

// Maps the logic's icon to the frame's icon flag. Warning, and any value not listed, falls through
// to kIconWarning.
int boxIcon(apply::SubmitBoxIcon icon) {
    switch (icon) {
    case apply::SubmitBoxIcon::Information:
        return engine::kIconInformation;
    case apply::SubmitBoxIcon::Stop:
        return engine::kIconStop;
    case apply::SubmitBoxIcon::Warning:
        break;
    }
    return engine::kIconWarning;
}

} // namespace

CCfgSubmit::CCfgSubmit(const engine::PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageCfgSubmit, context, parent),
      animation_(new engine::CQvPicture(this)), restore_(new QPushButton(this)) {
    // names needs as many entries as lines_, since the loop indexes both by the same i.
    const char *names[] = {"configureLine", "verifyLine"};
    for (size_t i = 0; i < lines_.size(); ++i) {
        lines_[i] = new QLabel(this);
        lines_[i]->setObjectName(QLatin1String(names[i]));
        lines_[i]->setFocusPolicy(Qt::NoFocus);
    }
    animation_->setObjectName(QStringLiteral("submitAnimation"));
    animation_->hide();
    // The interval goes through services.scaled(), but the logic adds kSubmitTickMs on every tick
    // whatever the interval, so its time limit counts ticks.
    timer_.setInterval(context.services.scaled(apply::kSubmitTickMs));
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    restore_->setObjectName(QStringLiteral("restoreButton"));
    restore_->hide();
    connect(restore_, &QPushButton::clicked, this, [this] { startRestore(); });
    // Runs last, once every control it places exists.
    initialisePage();
}

void CCfgSubmit::initialisePage() {
    CWizardPage::initialisePage();
    const shell::ResourcePack &pack = shell().pack();
    for (size_t i = 0; i < lines_.size(); ++i) {
        lines_[i]->setFont(pack.font(kIdLineFace));
        placeControl(lines_[i], kIdLineRects[i], kLineTemplates[i]);
    }
    placeControl(animation_, kIdAnimationRect, kAnimationTemplate);
    restore_->setText(pack.text(kIdRestoreText));
    restore_->setAccessibleName(restore_->text());
    placeControl(restore_, kIdRestoreRect, kRestoreTemplate);
    // Every picture the page can show is loaded now, so a broken pack fails
    // here and not in the middle of the submit.
    for (int id : {apply::kPicSubmitting, apply::kPicSubmitted, apply::kPicSubmitFailed,
                   apply::kIconConfigure, apply::kIconConfigureDone, apply::kIconVerifyRunning,
                   apply::kIconVerify, apply::kMarkStagePending, apply::kMarkStagePassed,
                   apply::kMarkStageFailed}) {
        shell().image(id);
    }
    applyView();
}

// Brings the widgets in line with the view without restarting what already runs. The animation is
// loaded only when it goes from hidden to shown, and the timer is started only when it is
// inactive.
void CCfgSubmit::applyView() {
    const apply::SubmitView &view = logic_.view();
    const int texts[] = {view.line1Text, view.line2Text};
    for (size_t i = 0; i < lines_.size(); ++i) {
        lines_[i]->setText(shell().pack().text(texts[i]));
        // A screen reader hears each line change as it happens.
        lines_[i]->setAccessibleName(lines_[i]->text());
    }
    if (view.animationShown && animation_->isHidden()) {
        // A failed load leaves the animation hidden, and the submit goes on without it.
        if (animation_->load(apply::kSubmitAnimationGif, shell::kTypeGif)) {
            animation_->show();
        }
    } else if (!view.animationShown) {
        animation_->hide();
    }
    if (!view.animationRunning) {
        animation_->stop();
    }
    if (view.timerRunning && !timer_.isActive()) {
        timer_.start();
    } else if (!view.timerRunning) {
        timer_.stop();
    }
    // paintEvent() draws the status picture, marks and icons from the view, so they appear only on
    // this repaint.
    update();
}

void CCfgSubmit::onPrepare() {
    languageCheck();
    logic_.enter();
    restore_->hide();
    restoring_ = false;
    timer_.stop(); // restarted: a new submit counts its ten minutes afresh
    applyView();
    // The buttons set by enter() stay all off until the task reports an end state.
    sendToFrame(engine::kMsgSetButtons, 0, logic_.view().buttonState);
    // The notifier is shared with the task and receives a check that calls the router's closing().
    // The lambda holds the router by reference.
    auto notifier = std::make_shared<engine::WidgetNotifier>(
        this, [&router = router()] { return router.closing(); });
    tasks::startSubmitTask(router(), engine::taskSettings(shell(), router().adapters()),
                           std::move(notifier));
}

intptr_t CCfgSubmit::handleMessage(int message, intptr_t wParam, intptr_t lParam) {
    // While a restore runs, every notification comes here first. A late submit notification then
    // falls through to the base class and leaves the logic unchanged.
    if (restoring_) {
        // The restore's own notifications; the failed submit's state stays.
        switch (message) {
        case tasks::kNotifyLoginNeeded:
            services().loginBox(this);
            return 0;
        case tasks::kNotifyLoginRefused:
            showBox(10147, 10301, engine::kStyleOk | engine::kIconWarning);
            return 0;
        case tasks::kNotifyRestoreDone:
            restoreDone(wParam);
            return 0;
        default:
            return CWizardPage::handleMessage(message, wParam, lParam);
        }
    }
    switch (message) {
    case tasks::kNotifySubmitStage:
    case tasks::kNotifyLoginNeeded:
    case tasks::kNotifyLoginRefused:
    case tasks::kNotifySubmitReboot:
    case tasks::kNotifySubmitConfigured:
    case tasks::kNotifySubmitVerify:
    case tasks::kNotifySubmitConfigure:
    case tasks::kNotifySubmitFinish: {
        const apply::SubmitReaction reaction = logic_.onTaskMessage(message, wParam, lParam);
        applyView();
        sendToFrame(engine::kMsgSetButtons, 0, logic_.view().buttonState);
        // A failed verification's box says which step failed, under the
        // headline and advice.
        const int line = tasks::isVerifyFailure(message, wParam, lParam)
                             ? tasks::diagnosisLineId(router().data().diagnosis)
                             : 0;
        // The combined box is used only when the failure has a diagnosis line and the services
        // provide textBox. Otherwise react() shows the plain headline and advice.
        if (reaction.kind == apply::SubmitReaction::Kind::Box && line != 0 && services().textBox) {
            const shell::ResourcePack &pack = shell().pack();
            services().textBox(this, reaction.box.headline,
                               pack.text(reaction.box.advice) + QLatin1Char('\n') + pack.text(line),
                               engine::kStyleOk | boxIcon(reaction.box.icon));
        } else {
            react(reaction);
        }
        // Called after every submit notification, so the restore button appears as soon as the
        // status turns Failed and stays hidden in every other status.
        showRestoreOffer();
        return 0;
    }
    default:
        return CWizardPage::handleMessage(message, wParam, lParam);
    }
}

void CCfgSubmit::react(const apply::SubmitReaction &reaction) {
    using Kind = apply::SubmitReaction::Kind;
    switch (reaction.kind) {
    case Kind::Login:
        services().loginBox(this);
        return;
    case Kind::Box:
        showBox(reaction.box.headline, reaction.box.advice,
                engine::kStyleOk | boxIcon(reaction.box.icon));
        return;
    case Kind::MoveOn:
        moveOn();
        return;
    case Kind::None:
        return;
    }
}

// Offered only on a failed submit that had written to the router, and only while no restore runs.
void CCfgSubmit::showRestoreOffer() {
    const bool offer =
        logic_.status() == apply::kSubmitFailed && router().data().submitWrote && !restoring_;
    restore_->setVisible(offer);
    restore_->setEnabled(offer);
}

void CCfgSubmit::startRestore() {
    // Checked again at the click, so a second click while restoring, or a click after the status
    // changed, does nothing.
    if (restoring_ || logic_.status() != apply::kSubmitFailed) {
        return;
    }
    restoring_ = true;
    restore_->setEnabled(false);
    // All buttons stay off until restoreDone() sends the logic's button state again.
    sendToFrame(engine::kMsgSetButtons, 0, engine::kButtonsAllOff);
    tasks::logEvent("restore asked for");
    auto notifier = std::make_shared<engine::WidgetNotifier>(
        this, [&router = router()] { return router.closing(); });
    tasks::startRestoreTask(router(), engine::taskSettings(shell(), router().adapters()),
                            std::move(notifier));
}

// restored == 1 means the settings were restored. Any other value gets the not-restored text and a
// warning icon.
void CCfgSubmit::restoreDone(intptr_t restored) {
    restoring_ = false;
    showRestoreOffer(); // offered again only when nothing was restored
    sendToFrame(engine::kMsgSetButtons, 0, logic_.view().buttonState);
    showBox(kIdProductTitle, restored == 1 ? kIdRestoredText : kIdNotRestoredText,
            engine::kStyleOk | (restored == 1 ? engine::kIconInformation : engine::kIconWarning));
}

void CCfgSubmit::moveOn() {
    // The wireless adapters go back on now, on a worker, so a slow device
    // tool does not hold up the next page.
    router().startWorker([&router = router()] { tasks::restoreWirelessAdapters(router); });
    moveForward();
}

// The view is applied before react(), so a time-out box opens over a page that already shows the
// failed stage and the stopped timer.
void CCfgSubmit::tick() {
    const apply::SubmitReaction reaction = logic_.tick();
    applyView();
    sendToFrame(engine::kMsgSetButtons, 0, logic_.view().buttonState);
    react(reaction);
}

void CCfgSubmit::onNext() {
    react(logic_.next());
}

// Back is refused only while the task runs; idle, completed and failed all allow it.
void CCfgSubmit::onBack() {
    if (logic_.back()) {
        moveBack();
    }
}

// Enter is always accepted, so it never reaches the base page. On a completed submit it goes
// through handleMessage(kMsgNext) as if Next had been pressed.
void CCfgSubmit::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (logic_.enterActsAsNext()) {
            handleMessage(engine::kMsgNext, 0, 0);
        }
        return;
    }
    CWizardPage::keyPressEvent(event);
}

// The animation widget is stopped and hidden directly, because applyView() does not run here. The
// timer is left running.
void CCfgSubmit::hideEvent(QHideEvent *event) {
    logic_.hidden();
    animation_->stop();
    animation_->hide();
    CWizardPage::hideEvent(event);
}

// The whole page is one pixmap from paintProgressPage(), built from the view's status picture and
// the two marks and icons in line order.
void CCfgSubmit::paintEvent(QPaintEvent *) {
    const apply::SubmitView &view = logic_.view();
    QPainter(this).drawPixmap(
        0, 0,
        engine::paintProgressPage(
            shell(), size(), lines_,
            {view.statusPicture, {view.mark1, view.mark2}, {view.icon1, view.icon2}}));
}

} // namespace orvane::pages
