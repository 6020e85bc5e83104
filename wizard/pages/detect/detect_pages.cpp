/*
 * The three detection pages as Qt widgets: adapter choice, network check and connection type. Each
 * page keeps a widget-free logic object, hands it clicks, Next, Back and task messages, then
 * copies the logic's view into its widgets and sends the view's button state to the frame. Texts,
 * fonts, colours and rectangles come from the resource pack by id, with template rectangles as
 * fallback, and initialisePage runs again after a language change. The network check starts a
 * router task on entry, and that task reports back through handleMessage while a timer drives the
 * logic's tick.
 */
#include "detect_pages.h"

#include "diagnosis.h"
#include "ip_address_edit.h"
#include "message_box.h"
#include "progress_lines.h"
#include "qv_picture.h"
#include "router_session.h"
#include "router_tasks.h"
#include "session_log.h"
#include "shell.h"
#include "task_settings.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

namespace orvane::pages {
namespace {

using engine::PageContext;
using settings::AddressField;

constexpr int kIdProductTitle = 10000;
constexpr int kIdErrorColour = 10021;
constexpr int kIdAutomaticColour = 10022;
constexpr int kIdStaticColour = 10023;
constexpr int kIdPageColour = 10355;
constexpr int kIdStatusFace = 10320;
constexpr int kIdChoiceFace = 10321;
constexpr int kIdLineFace = 10326;
constexpr int kIdAutomaticText = 10316;
constexpr int kIdStaticText = 10317;
constexpr int kIdAddressLabels[] = {10104, 10105, 10106};

// Adapter page rectangles: list, the two radio buttons, three label/field
// pairs, the status line.
constexpr int kIdAdapterListRect = 10384;
constexpr int kIdAutomaticRect = 10385;
constexpr int kIdStaticRect = 10386;
constexpr int kIdLabelRects[] = {10387, 10389, 10391};
constexpr int kIdFieldRects[] = {10388, 10390, 10392};
constexpr int kIdStatusRect = 10393;
const QRect kAdapterListTemplate(24, 112, 306, 28);
const QRect kAutomaticTemplate(24, 152, 420, 24);
const QRect kStaticTemplate(24, 180, 420, 24);
const QRect kLabelTemplates[] = {{24, 216, 142, 24}, {24, 250, 142, 24}, {24, 284, 142, 24}};
const QRect kFieldTemplates[] = {{170, 214, 160, 26}, {170, 248, 160, 26}, {170, 282, 160, 26}};
const QRect kStatusTemplate(24, 322, 420, 40);

// Network check: the two lines and the animation.
constexpr int kIdLineRects[] = {10077, 10079};
constexpr int kIdAnimationRect = 10080;
const QRect kLineTemplates[] = {{110, 160, 380, 24}, {110, 210, 380, 24}};
const QRect kAnimationTemplate(110, 262, 48, 48);

// Connection type: Dynamic IP, Static IP, PPPoE.
constexpr int kIdChoiceTexts[] = {10352, 10351, 10411};
constexpr int kIdChoiceRects[] = {10073, 10074, 10070};
const QRect kChoiceTemplates[] = {{24, 150, 280, 28}, {24, 190, 280, 28}, {24, 230, 280, 28}};

// Both Window and Button roles are set and the background is auto-filled, so the control paints
// its own colour over the page picture.
void setBackground(QWidget *w, const QColor &colour) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

// Mask maps to 1 and Gateway to 2; any other field, the address included, maps to 0.
size_t fieldIndex(AddressField field) {
    switch (field) {
    case AddressField::Mask:
        return 1;
    case AddressField::Gateway:
        return 2;
    default:
        return 0;
    }
}

} // namespace

// The pack's feature flags are copied field by field into the Qt-free switch struct.
detect::DetectSwitches detectSwitches(const shell::Shell &shell) {
    detect::DetectSwitches switches;
    switches.adapterCheck = shell.features().adapterCheck;
    switches.cableGuide = shell.features().cableGuide;
    switches.macClone = shell.features().macClone;
    switches.wireless = shell.features().wireless;
    return switches;
}

// ---------------------------------------------------------------- adapter page

CNtwAdapter::CNtwAdapter(const PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageNtwAdapter, context, parent),
      logic_(context.router.adapters(),
             detect::NtwAdapterHooks{context.services.takeAdapterTable, context.services.linkAlive,
                                     [&adapters = context.router.adapters()](int32_t automatic) {
                                         // The lambda holds a reference to the router's adapter
                                         // state, so the logic's choice is written straight into
                                         // it.
                                         adapters.automaticAddress = automatic;
                                     }}),
      list_(new QComboBox(this)), automatic_(new QRadioButton(this)),
      static_(new QRadioButton(this)), status_(new QLabel(this)) {
    list_->setObjectName(QStringLiteral("adapterList"));
    automatic_->setObjectName(QStringLiteral("automaticAddress"));
    static_->setObjectName(QStringLiteral("staticAddress"));
    status_->setObjectName(QStringLiteral("adapterStatus"));
    status_->setWordWrap(true);
    const char *fieldNames[] = {"ipAddress", "subnetMask", "defaultGateway"};
    for (size_t i = 0; i < fields_.size(); ++i) {
        labels_[i] = new QLabel(this);
        fields_[i] = new engine::CIpAddressEdit(this);
        fields_[i]->setObjectName(QLatin1String(fieldNames[i]));
        labels_[i]->setBuddy(fields_[i]);
    }
    QWidget::setTabOrder(list_, automatic_);
    QWidget::setTabOrder(automatic_, static_);
    QWidget::setTabOrder(static_, fields_[0]);
    QWidget::setTabOrder(fields_[0], fields_[1]);
    QWidget::setTabOrder(fields_[1], fields_[2]);
    // activated fires only on a user choice, so refilling the list in applyView does not feed back
    // into the logic.
    connect(list_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        logic_.selectAdapter(list_->itemText(index).toStdString());
        // Choosing an adapter refills the address fields from that adapter's view.
        applyView(true);
        sendToFrame(engine::kMsgSetButtons, 0, logic_.view().buttonState);
    });
    connect(automatic_, &QRadioButton::clicked, this, [this] {
        logic_.chooseAutomatic();
        applyView(false);
    });
    connect(static_, &QRadioButton::clicked, this, [this] {
        logic_.chooseStatic();
        applyView(false);
    });
    // Construction ends with the build step, as the base class requires, so all controls exist
    // before texts and places are set.
    initialisePage();
    applyView(false);
}

engine::CIpAddressEdit *CNtwAdapter::field(AddressField which) const {
    return fields_[fieldIndex(which)];
}

void CNtwAdapter::initialisePage() {
    CWizardPage::initialisePage();
    const shell::ResourcePack &pack = shell().pack();
    automatic_->setText(pack.text(kIdAutomaticText));
    static_->setText(pack.text(kIdStaticText));
    automatic_->setFont(pack.font(kIdChoiceFace));
    static_->setFont(pack.font(kIdChoiceFace));
    setBackground(automatic_, pack.colour(kIdAutomaticColour));
    setBackground(static_, pack.colour(kIdStaticColour));
    placeControl(list_, kIdAdapterListRect, kAdapterListTemplate);
    placeControl(automatic_, kIdAutomaticRect, kAutomaticTemplate);
    placeControl(static_, kIdStaticRect, kStaticTemplate);
    for (size_t i = 0; i < fields_.size(); ++i) {
        labels_[i]->setText(pack.text(kIdAddressLabels[i]));
        // The accessible name is the label text with any colons removed.
        fields_[i]->setAccessibleName(pack.text(kIdAddressLabels[i]).remove(QLatin1Char(':')));
        placeControl(labels_[i], kIdLabelRects[i], kLabelTemplates[i]);
        placeControl(fields_[i], kIdFieldRects[i], kFieldTemplates[i]);
    }
    list_->setAccessibleName(pack.text(10113).remove(QLatin1Char(':')));
    status_->setFont(pack.font(kIdStatusFace));
    QPalette palette = status_->palette();
    // The status line uses the error colour because it carries the logic's status message.
    palette.setColor(QPalette::WindowText, pack.colour(kIdErrorColour));
    status_->setPalette(palette);
    placeControl(status_, kIdStatusRect, kStatusTemplate);
    applyView(false);
}

void CNtwAdapter::applyView(bool withAddresses) {
    const detect::NtwAdapterView &view = logic_.view();
    {
        // Signals stay blocked while the list is cleared and refilled, so the rebuild reports no
        // index changes.
        const QSignalBlocker block(list_);
        list_->clear();
        int widest = 0;
        const QFontMetrics metrics(list_->font());
        for (const std::string &item : view.items) {
            const QString text = QString::fromStdString(item);
            list_->addItem(text);
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
        // The popup is kept at least as wide as the widest item plus 20 pixels; a 250-pixel name
        // gives a 270-pixel popup.
        list_->view()->setMinimumWidth(widest + 20);
        list_->setCurrentIndex(view.selectedItem);
    }
    // A status text id of 0 means no message.
    status_->setText(view.statusText != 0 ? shell().pack().text(view.statusText) : QString());
    automatic_->setVisible(view.controlsVisible);
    static_->setVisible(view.controlsVisible);
    automatic_->setEnabled(view.radiosEnabled);
    static_->setEnabled(view.radiosEnabled);
    automatic_->setChecked(!view.staticChoice);
    static_->setChecked(view.staticChoice);
    const std::string *texts[] = {&view.address, &view.mask, &view.gateway};
    for (size_t i = 0; i < fields_.size(); ++i) {
        labels_[i]->setVisible(view.controlsVisible);
        fields_[i]->setVisible(view.controlsVisible);
        fields_[i]->setEnabled(view.fieldsEnabled);
        // Without withAddresses the fields keep what the user typed; only entering the page or
        // picking an adapter overwrites them.
        if (withAddresses) {
            fields_[i]->setText(QString::fromStdString(*texts[i]));
        }
    }
    update();
}

void CNtwAdapter::onPrepare() {
    languageCheck();
    // The logic is entered after the language check, so applyView shows the rebuilt texts with the
    // fresh state.
    logic_.enter();
    applyView(true);
    sendToFrame(engine::kMsgSetButtons, 0, logic_.view().buttonState);
    // An earlier network check may have left a session open; its close
    // message comes back to this page, which does not use it.
    tasks::startCleanupTask(router(), std::make_shared<engine::WidgetNotifier>(this));
}

void CNtwAdapter::onNext() {
    // All three fields are handed over as typed; the logic decides whether to ignore Next, warn,
    // or move on.
    const detect::AdapterNextResult result =
        logic_.next(fields_[0]->text().toStdString(), fields_[1]->text().toStdString(),
                    fields_[2]->text().toStdString());
    switch (result.action) {
    case detect::AdapterNextAction::Ignore:
        return;
    case detect::AdapterNextAction::Warn:
        // The warning box is given the field named by result.focus, mapped through fieldIndex.
        services().warningBox(this, result.message, field(result.focus));
        return;
    case detect::AdapterNextAction::MoveOn:
        moveForward();
        return;
    }
}

void CNtwAdapter::focusOnShow() {
    // The adapter list gets the focus rather than the page itself.
    list_->setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------- network check page

CNtwCheck::CNtwCheck(const PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageNtwCheck, context, parent),
      logic_(context.router.adapters(), context.services.takeAdapterTable),
      animation_(new engine::CQvPicture(this)) {
    const char *names[] = {"adapterLine", "statusLine"};
    for (size_t i = 0; i < lines_.size(); ++i) {
        lines_[i] = new QLabel(this);
        lines_[i]->setObjectName(QLatin1String(names[i]));
        // A screen reader hears each line change as it happens.
        lines_[i]->setFocusPolicy(Qt::NoFocus);
    }
    animation_->setObjectName(QStringLiteral("checkAnimation"));
    animation_->hide();
    // The tick interval goes through the services' scaling.
    timer_.setInterval(context.services.scaled(detect::kCheckTickMs));
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    initialisePage();
}

void CNtwCheck::initialisePage() {
    CWizardPage::initialisePage();
    const shell::ResourcePack &pack = shell().pack();
    for (size_t i = 0; i < lines_.size(); ++i) {
        QFont font = pack.font(kIdLineFace);
        lines_[i]->setFont(font);
        placeControl(lines_[i], kIdLineRects[i], kLineTemplates[i]);
    }
    placeControl(animation_, kIdAnimationRect, kAnimationTemplate);
    // Every picture the page can show is loaded now, so a broken pack fails
    // here and not in the middle of a check.
    for (int id : {detect::kPicChecking, detect::kPicCompleted, detect::kPicFailed,
                   detect::kPicNoWiredAdapter, detect::kMarkPending, detect::kMarkPassed,
                   detect::kMarkFailed, detect::kIconAdapter, detect::kIconAdapterPassed,
                   detect::kIconStatusRunning, detect::kIconStatus}) {
        shell().image(id);
    }
    applyView();
}

void CNtwCheck::applyView() {
    const detect::NtwCheckView &view = logic_.view();
    const int texts[] = {view.line1Text, view.line2Text};
    for (size_t i = 0; i < lines_.size(); ++i) {
        lines_[i]->setText(shell().pack().text(texts[i]));
        lines_[i]->setAccessibleName(lines_[i]->text());
        lines_[i]->setVisible(view.linesVisible);
    }
    if (view.animationShown && !animation_->isVisible()) {
        // The animation is loaded only when it changes from hidden to shown, so repeated view
        // updates do not restart it; if loading fails, it stays hidden.
        if (animation_->load(detect::kCheckAnimationGif, shell::kTypeGif)) {
            animation_->show();
        }
    } else if (!view.animationShown) {
        animation_->hide();
    }
    // A shown animation can still be stopped when the view says it is not running.
    if (!view.animationRunning) {
        animation_->stop();
    }
    // The timer starts only when it is inactive, so each view update does not reset its interval.
    if (view.timerRunning && !timer_.isActive()) {
        timer_.start();
    } else if (!view.timerRunning) {
        timer_.stop();
    }
    update();
}

void CNtwCheck::onPrepare() {
    languageCheck();
    // enter reports whether a new check should begin; the task starts only after the view and
    // buttons are updated.
    const bool start = logic_.enter();
    applyView();
    sendToFrame(engine::kMsgSetButtons, 0, logic_.view().buttonState);
    if (start) {
        // The notifier is given the router's closing test alongside the page.
        auto notifier = std::make_shared<engine::WidgetNotifier>(
            this, [&router = router()] { return router.closing(); });
        tasks::startNetworkCheckTask(router(), engine::taskSettings(shell(), router().adapters()),
                                     std::move(notifier));
    }
}

intptr_t CNtwCheck::handleMessage(int message, intptr_t wParam, intptr_t lParam) {
    switch (message) {
    case tasks::kNotifyAskButtonState:
        // The task's requested button state in lParam is passed to the frame unchanged.
        sendToFrame(engine::kMsgSetButtons, 0, lParam);
        return 0;
    case tasks::kNotifyHostAddress:
    case tasks::kNotifyCheckStep:
    case tasks::kNotifyRouterNotFound:
    case tasks::kNotifyReadLanFailed:
    case tasks::kNotifyReadWanFailed:
    case tasks::kNotifyReadMacFailed:
    case tasks::kNotifyReadBasicFailed:
    case tasks::kNotifyReadWirelessFailed:
    case tasks::kNotifyWanNoLink:
    case tasks::kNotifyLoginNeeded:
    case tasks::kNotifyLoginRefused: {
        // Every check notification goes through the logic first, then the view and buttons are
        // updated before any box appears.
        const detect::NtwCheckReaction reaction = logic_.onTaskMessage(message, wParam, lParam);
        applyView();
        sendToFrame(engine::kMsgSetButtons, 0, logic_.view().buttonState);
        // A failure box the task diagnosed says which step failed, under
        // the headline and advice.
        const int line = tasks::isCheckFailure(message, wParam, lParam)
                             ? tasks::diagnosisLineId(router().data().diagnosis)
                             : 0;
        // The combined box needs a Box reaction, a diagnosis line and a textBox service; otherwise
        // react shows the plain headline-and-advice box.
        if (reaction.kind == detect::NtwCheckReaction::Kind::Box && line != 0 &&
            services().textBox) {
            const int icon = reaction.box.icon == detect::BoxIcon::Stop ? engine::kIconStop
                                                                        : engine::kIconWarning;
            const shell::ResourcePack &pack = shell().pack();
            services().textBox(this, reaction.box.headline,
                               pack.text(reaction.box.advice) + QLatin1Char('\n') + pack.text(line),
                               engine::kStyleOk | icon);
        } else {
            react(reaction);
        }
        return 0;
    }
    default:
        // Link, Next, Back and prepare still reach the base handling, which calls this page's
        // overrides.
        return CWizardPage::handleMessage(message, wParam, lParam);
    }
}

void CNtwCheck::react(const detect::NtwCheckReaction &reaction) {
    using Kind = detect::NtwCheckReaction::Kind;
    // A login reaction opens the login box; reactions other than login and box show nothing.
    if (reaction.kind == Kind::Login) {
        services().loginBox(this);
        return;
    }
    if (reaction.kind == Kind::Box) {
        const int icon =
            reaction.box.icon == detect::BoxIcon::Stop ? engine::kIconStop : engine::kIconWarning;
        showBox(reaction.box.headline, reaction.box.advice, engine::kStyleOk | icon);
    }
}

void CNtwCheck::tick() {
    // Each timer tick advances the logic, refreshes the view and buttons, then acts on whatever
    // the tick returned.
    const detect::NtwCheckReaction reaction = logic_.tick();
    applyView();
    sendToFrame(engine::kMsgSetButtons, 0, logic_.view().buttonState);
    react(reaction);
}

void CNtwCheck::onNext() {
    // When the logic refuses Next, the page stays and nothing changes.
    if (!logic_.next()) {
        return;
    }
    applyView();
    sendToFrame(engine::kMsgSetButtons, 0, logic_.view().buttonState);
    moveForward();
}

void CNtwCheck::onBack() {
    // The logic may choose the previous page from the cableGuide switch; without a value, the
    // record keeps the previous page set by the link message.
    if (const std::optional<int32_t> previous = logic_.back(shell().features().cableGuide)) {
        navRecord().previous = *previous;
    }
    applyView();
    moveBack();
    sendToFrame(engine::kMsgSetButtons, 0, logic_.view().buttonState);
}

void CNtwCheck::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // Enter follows the logic's own test here, not the frame's navigation flag used by the
        // base page.
        if (logic_.enterActsAsNext()) {
            handleMessage(engine::kMsgNext, 0, 0);
        }
        return;
    }
    CWizardPage::keyPressEvent(event);
}

void CNtwCheck::hideEvent(QHideEvent *event) {
    // The logic is told the page was hidden, and the animation is stopped and hidden directly as
    // well.
    logic_.hidden();
    animation_->stop();
    animation_->hide();
    CWizardPage::hideEvent(event);
}

void CNtwCheck::paintEvent(QPaintEvent *) {
    const detect::NtwCheckView &view = logic_.view();
    // This replaces the base painting: the progress painter draws the status picture, two marks
    // and two icons around the lines.
    QPainter(this).drawPixmap(
        0, 0,
        engine::paintProgressPage(
            shell(), size(), lines_,
            {view.statusPicture, {view.mark1, view.mark2}, {view.icon1, view.icon2}}));
}

// ----------------------------------------------------- connection type page

CCntType::CCntType(const PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageCntType, context, parent) {
    const char *names[] = {"dynamicIp", "staticIp", "pppoe"};
    for (size_t i = 0; i < choices_.size(); ++i) {
        choices_[i] = new QRadioButton(this);
        choices_[i]->setObjectName(QLatin1String(names[i]));
        connect(choices_[i], &QRadioButton::clicked, this, [this, i] {
            // The button index is the choice code, because the buttons are built in the enum's
            // order: Dynamic IP 0, Static IP 1, PPPoE 2.
            logic_.choose(static_cast<int32_t>(i));
            applySelection();
        });
    }
    QWidget::setTabOrder(choices_[0], choices_[1]);
    QWidget::setTabOrder(choices_[1], choices_[2]);
    initialisePage();
}

void CCntType::initialisePage() {
    CWizardPage::initialisePage();
    const shell::ResourcePack &pack = shell().pack();
    for (size_t i = 0; i < choices_.size(); ++i) {
        choices_[i]->setText(pack.text(kIdChoiceTexts[i]));
        choices_[i]->setFont(pack.font(kIdChoiceFace));
        setBackground(choices_[i], pack.colour(kIdPageColour));
        placeControl(choices_[i], kIdChoiceRects[i], kChoiceTemplates[i]);
    }
    // All three overlays are loaded now, so a missing picture fails at build time and not when a
    // choice is clicked.
    for (int id : {detect::kOverlayDynamicIp, detect::kOverlayStaticIp, detect::kOverlayPppoe}) {
        shell().image(id);
    }
}

void CCntType::applySelection() {
    for (size_t i = 0; i < choices_.size(); ++i) {
        // Exactly the button matching the selection is checked; a selection outside 0 to 2 leaves
        // all three unchecked.
        choices_[i]->setChecked(static_cast<int32_t>(i) == logic_.selection());
    }
    update();
}

void CCntType::onPrepare() {
    // The router's read copy supplies the preselection only while the logic's reload flag is set.
    logic_.enter(router().data().basicRead);
    languageCheck();
    applySelection();
    // Each time the page is shown, the shown selection is written to the session log.
    tasks::logEvent("connection type shown", logic_.selection());
}

void CCntType::onNext() {
    // The choice is written into the working copy, and the page it leads to is stored in the
    // record before the move.
    navRecord().next = logic_.next(router().data().basicWork, detectSwitches(shell()));
    moveForward();
}

void CCntType::onBack() {
    // With the adapter check on, the adapters are taken again before the record is pointed at the
    // LED or welcome page.
    navRecord().previous =
        logic_.back(router().adapters(), detectSwitches(shell()), services().takeAdapterTable);
    moveBack();
}

void CCntType::focusOnShow() {
    const int32_t selection = logic_.selection();
    // The selected radio button takes the focus only when the selection is 0 to 2; otherwise, as
    // with kUnset (8), the page does.
    if (selection >= 0 && selection < static_cast<int32_t>(choices_.size())) {
        choices_[static_cast<size_t>(selection)]->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

} // namespace orvane::pages
