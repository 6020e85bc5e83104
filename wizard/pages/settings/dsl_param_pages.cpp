/*
 * Builds the widgets of the DSL address page and the DSL PPP page and keeps them in step with
 * their logic objects, which make every decision. Each constructor creates and names its controls,
 * wires their signals, chains the tab order and then calls initialisePage, which takes texts,
 * fonts, colours and rectangles from the resource pack. On the address page a radio click goes to
 * logic_.choose and then applyView redraws ticks, enabled states and visible fields from
 * logic_.view(). On both pages onPrepare enters the logic with the PVC's connection type, and
 * onNext hands the form to logic_.next: a reported issue stops the move, otherwise the next page
 * is recorded and the wizard moves forward. onBack refills the fields from the logic before moving
 * back.
 */
#include "dsl_param_pages.h"

#include "ip_address_edit.h"
#include "message_box.h"
#include "message_boxes.h"
#include "page_widgets.h"
#include "router_session.h"
#include "settings_pages.h"
#include "shell.h"
#include "stc_ip_logic.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace orvane::pages {
namespace {

using engine::PageContext;
using settings::AddressField;
using settings::DslPppField;
using settings::IpChoice;

// ------------------------------------------------------------ DSL address page

// Radio buttons in screen order: address, gateway, DNS; automatic, manual.
constexpr int kIpRadioTexts[] = {10316, 10317, 10309, 10310, 10311, 10312};
// Rectangle ids handed to placeControl together with the template at the same index; all four
// radio arrays share one order, so index = choice * 2 + manual.
constexpr int kIpRadioRects[] = {10400, 10401, 10404, 10405, 10407, 10408};
const QRect kIpRadioTemplates[] = {{24, 110, 420, 22}, {24, 134, 420, 22}, {24, 216, 420, 22},
                                   {24, 240, 420, 22}, {24, 294, 420, 22}, {24, 318, 420, 22}};
const char *const kIpRadioNames[] = {"automaticAddress", "manualAddress", "automaticGateway",
                                     "manualGateway",    "automaticDns",  "manualDns"};
// Fields: address, mask, gateway, primary and secondary DNS.
constexpr int kIpLabelTexts[] = {10104, 10105, 10106, 10107, 10108};
// Field arrays follow the order of AddressField, of fields_ and of addressFormText, so one index
// names the same field everywhere.
constexpr int kIpFieldRects[] = {10402, 10403, 10406, 10409, 10410};
const QRect kIpFieldTemplates[] = {{178, 160, 152, 24},
                                   {178, 188, 152, 24},
                                   {178, 266, 152, 24},
                                   {178, 344, 152, 24},
                                   {178, 372, 152, 24}};
const char *const kIpFieldNames[] = {"dslIpAddress", "dslSubnetMask", "dslGateway", "dslPrimaryDns",
                                     "dslSecondaryDns"};
// A field's label sits left of it on its row.
constexpr int kLabelIndent = 18;
// Space left between a label's right edge and its field.
constexpr int kLabelGap = 6;

// For example the gateway's manual button: choice 1, manual, gives 1 * 2 + 1 = 3, the
// "manualGateway" entry of the tables above.
size_t radioIndex(IpChoice choice, bool manual) {
    return static_cast<size_t>(choice) * 2 + (manual ? 1 : 0);
}

// ---------------------------------------------------------------- DSL PPP pages

constexpr int kIdUserLabel = 10115;
constexpr int kIdPasswordLabel = 10100;
constexpr int kBoxTexts[] = {10417, 10418, 10419};
constexpr int kIdTimeoutLabel = 10469;
constexpr int kIdTimeoutStart = 10460;
const char *const kBoxNames[] = {"serviceNameBox", "staticIpBox", "dialOnDemandBox"};
// The dialects' rectangles differ, their defaults do not (order of DslPppDialect::rects).
const QRect kPppTemplates[] = {{24, 116, 150, 24},  {178, 114, 152, 26}, {24, 150, 150, 24},
                               {178, 148, 152, 26}, {24, 186, 150, 24},  {178, 184, 152, 26},
                               {24, 220, 150, 24},  {178, 218, 152, 26}, {24, 256, 306, 24},
                               {24, 290, 270, 24},  {296, 288, 34, 26}};
// An edit never takes more than its record field holds with the terminator.
constexpr int kUserRecordLimit = static_cast<int>(sizeof(PvcInfo::pppUser)) - 1;
// Used below to clamp the pack's length limits so an edit never holds more than its record field
// can store.
constexpr int kPasswordRecordLimit = static_cast<int>(sizeof(PvcInfo::pppPassword)) - 1;
constexpr int kServiceRecordLimit = static_cast<int>(sizeof(PvcInfo::pppServiceName)) - 1;

} // namespace

// The constructor only creates and wires widgets; texts and geometry come from initialisePage,
// which it calls last.
CPvcIp::CPvcIp(const PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPagePvcIp, context, parent) {
    for (size_t i = 0; i < radios_.size(); ++i) {
        radios_[i] = new QRadioButton(this);
        radios_[i]->setObjectName(QLatin1String(kIpRadioNames[i]));
        // The logic decides which buttons are ticked; the three pairs are
        // independent of each other.
        radios_[i]->setAutoExclusive(false);
        // Inverts radioIndex: i = 5 gives choice 2 (DNS) and manual.
        const auto choice = static_cast<IpChoice>(i / 2);
        const bool manual = i % 2 == 1;
        // With auto exclusion off, a click does not untick the other button of its pair; applyView
        // sets both buttons from the logic's answer.
        connect(radios_[i], &QRadioButton::clicked, this, [this, choice, manual] {
            logic_.choose(choice, manual);
            applyView();
        });
    }
    for (size_t i = 0; i < fields_.size(); ++i) {
        labels_[i] = new QLabel(this);
        fields_[i] = new engine::CIpAddressEdit(this);
        fields_[i]->setObjectName(QLatin1String(kIpFieldNames[i]));
        // The buddy lets the label's mnemonic move focus to its field.
        labels_[i]->setBuddy(fields_[i]);
    }
    // Each pair is followed by the fields it reveals, so Tab walks the screen from top to bottom.
    chainTabs({radios_[0], radios_[1], fields_[0], fields_[1], radios_[2], radios_[3], fields_[2],
               radios_[4], radios_[5], fields_[3], fields_[4]});
    initialisePage();
}

QRadioButton *CPvcIp::radio(IpChoice choice, bool manual) const {
    return radios_[radioIndex(choice, manual)];
}

engine::CIpAddressEdit *CPvcIp::field(AddressField which) const {
    return fields_[static_cast<size_t>(which)];
}

void CPvcIp::initialisePage() {
    CWizardPage::initialisePage();
    const shell::ResourcePack &pack = shell().pack();
    const QFont labelFont = pack.font(kIdLabelFace);
    for (size_t i = 0; i < radios_.size(); ++i) {
        radios_[i]->setText(pack.text(kIpRadioTexts[i]));
        radios_[i]->setFont(labelFont);
        setRadioBackground(radios_[i], pack.colour(kIdRadioColour));
        placeControl(radios_[i], kIpRadioRects[i], kIpRadioTemplates[i]);
    }
    // Width in pixels of the longest label text in the label font.
    int widest = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        labels_[i]->setText(pack.text(kIpLabelTexts[i]));
        labels_[i]->setFont(labelFont);
        fields_[i]->setAccessibleName(accessibleLabel(pack, kIpLabelTexts[i]));
        placeControl(fields_[i], kIpFieldRects[i], kIpFieldTemplates[i]);
        widest = std::max(widest, QFontMetrics(labelFont).horizontalAdvance(labels_[i]->text()));
    }
    // The labels share one column, indented under the radio buttons' text
    // unless the widest label needs the room.
    const int radioLeft = radios_[1]->geometry().left();
    const int fieldLeft = fields_[0]->geometry().left();
    // Worked with the template rectangles (radio left 24, field left 178): a widest label of 100
    // gives 178 - 6 - 100 = 72, clamped to 42; one of 140 gives 32; one of 160 gives 12, clamped
    // to 24.
    const int labelLeft =
        std::clamp(fieldLeft - kLabelGap - widest, radioLeft, radioLeft + kLabelIndent);
    for (size_t i = 0; i < fields_.size(); ++i) {
        const QRect f = fields_[i]->geometry();
        // The width reaches up to the gap before the field and is floored at zero, so a field left
        // of the column gives an empty label rather than a negative width.
        labels_[i]->setGeometry(labelLeft, f.top(), std::max(f.left() - kLabelGap - labelLeft, 0),
                                f.height());
    }
    // Every picture of the connection types now, so a broken pack fails here.
    for (int id : {settings::PvcIpLogic::kPictureIpoa, settings::PvcIpLogic::kPictureOther,
                   settings::PvcIpLogic::kPictureStaticIp}) {
        shell().image(id);
    }
    // Brings ticks and visibility in line with the logic's current view.
    applyView();
}

void CPvcIp::applyView() {
    const settings::PvcIpView &view = logic_.view();
    const settings::RadioPair *pairs[] = {&view.address, &view.gateway, &view.dns};
    for (size_t p = 0; p < 3; ++p) {
        const settings::RadioPair &pair = *pairs[p];
        // While the view is not ticked, both buttons of every pair stay unticked.
        radios_[p * 2]->setChecked(view.ticked && !pair.manual);
        radios_[p * 2 + 1]->setChecked(view.ticked && pair.manual);
        radios_[p * 2]->setEnabled(pair.automaticUsable);
        radios_[p * 2 + 1]->setEnabled(pair.manualUsable);
    }
    // Address and mask follow the address pair, the gateway field its own pair, and both DNS
    // fields the DNS pair; the order matches fields_.
    const bool shown[] = {view.address.manual, view.address.manual, view.gateway.manual,
                          view.dns.manual, view.dns.manual};
    for (size_t i = 0; i < fields_.size(); ++i) {
        labels_[i]->setVisible(shown[i]);
        fields_[i]->setVisible(shown[i]);
    }
    // The page picture comes from logic_.view().picture, which the last choice may have changed,
    // so the page repaints.
    update();
}

void CPvcIp::onPrepare() {
    languageCheck();
    // The logic starts from the PVC's DSL connection type and the shell's DSL style switch.
    logic_.enter(router().data().basicWork.pvc.dslConnType, shell().features().dslStyleB);
    applyView();
}

void CPvcIp::onNext() {
    const settings::AddressFormText texts = addressFormText(fields_);
    tasks::RouterData &rd = router().data();
    const settings::SettingsSwitches switches = settingsSwitches(shell());
    // A refused field shows its warning with that field focused, and the page stays where it is.
    if (const auto issue = logic_.next(texts, rd.lanStatus, switches, rd.basicWork.pvc)) {
        services().warningBox(this, issue->message, field(issue->focus));
        return;
    }
    // The page after this one depends only on the settings switches.
    navRecord().next = settings::pageAfterWan(switches);
    moveForward();
}

void CPvcIp::onBack() {
    logic_.back();
    for (size_t i = 0; i < fields_.size(); ++i) {
        // values() is indexed in field order, so each field gets back its own dotted address.
        fields_[i]->setText(QString::fromStdString(settings::dottedText(logic_.values()[i])));
    }
    applyView();
    moveBack();
}

void CPvcIp::focusOnShow() {
    // The first field is visible only while the address is manual; otherwise focus goes to
    // whichever address button the logic has ticked.
    if (fields_[0]->isVisibleTo(this)) {
        engine::focusField(fields_[0]);
    } else {
        radio(IpChoice::Address, logic_.view().address.manual)->setFocus(Qt::OtherFocusReason);
    }
}

// ---------------------------------------------------------------- DSL PPP pages

CDslPpp::CDslPpp(const settings::DslPppDialect &dialect, const PageContext &context,
                 QWidget *parent)
    : CWizardPage(dialect.pageId, context, parent),
      logic_(dialect, u16(context.shell.pack().text(kIdTimeoutStart))),
      userLabel_(new QLabel(this)), user_(new QLineEdit(this)), passwordLabel_(new QLabel(this)),
      password_(new QLineEdit(this)), service_(new QLineEdit(this)),
      static_(new engine::CIpAddressEdit(this)), timeoutLabel_(new QLabel(this)),
      timeout_(new QLineEdit(this)) {
    user_->setObjectName(QStringLiteral("dslPppUserName"));
    password_->setObjectName(QStringLiteral("dslPppPassword"));
    service_->setObjectName(QStringLiteral("dslPppServiceName"));
    static_->setObjectName(QStringLiteral("dslPppStaticAddress"));
    timeout_->setObjectName(QStringLiteral("dslPppIdleTimeout"));
    password_->setEchoMode(QLineEdit::Password);
    // Digits only; the empty text is allowed, so a blank timeout still reaches the logic's checks.
    timeout_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), timeout_));
    // The edit starts with the idle timeout of the logic's last attempt, the same record Back
    // restores from.
    timeout_->setText(qtext(logic_.lastAttempt().idleTimeout));
    userLabel_->setBuddy(user_);
    passwordLabel_->setBuddy(password_);
    timeoutLabel_->setBuddy(timeout_);
    for (size_t i = 0; i < boxes_.size(); ++i) {
        boxes_[i] = new QCheckBox(this);
        boxes_[i]->setObjectName(QLatin1String(kBoxNames[i]));
        // Each box carries the dialect's control id as a property.
        boxes_[i]->setProperty("controlId", dialect.tickBoxIds[i]);
        // toggled also fires when setChecked changes the state in code, so the fields follow every
        // change of a box.
        connect(boxes_[i], &QCheckBox::toggled, this, [this] { showTickedFields(); });
    }
    chainTabs({user_, password_, boxes_[0], service_, boxes_[1], static_, boxes_[2], timeout_});
    initialisePage();
    // New boxes start unticked without emitting toggled, so this call hides the optional fields at
    // first.
    showTickedFields();
}

void CDslPpp::initialisePage() {
    CWizardPage::initialisePage();
    const shell::ResourcePack &pack = shell().pack();
    const QFont labelFont = pack.font(kIdLabelFace);
    // The dialect supplies eleven rectangle ids; controls and kPppTemplates list their widgets in
    // the same order, so one index pairs all three.
    const std::array<int, 11> &rects = logic_.dialect().rects;
    QWidget *const controls[] = {userLabel_, user_,         passwordLabel_, password_,
                                 boxes_[0],  service_,      boxes_[1],      static_,
                                 boxes_[2],  timeoutLabel_, timeout_};
    for (size_t i = 0; i < rects.size(); ++i) {
        placeControl(controls[i], rects[i], kPppTemplates[i]);
    }
    const std::pair<QLabel *, int> labels[] = {{userLabel_, kIdUserLabel},
                                               {passwordLabel_, kIdPasswordLabel},
                                               {timeoutLabel_, kIdTimeoutLabel}};
    for (const auto &[label, id] : labels) {
        label->setText(pack.text(id));
        label->setFont(labelFont);
    }
    for (size_t i = 0; i < boxes_.size(); ++i) {
        boxes_[i]->setText(pack.text(kBoxTexts[i]));
        boxes_[i]->setFont(labelFont);
        setRadioBackground(boxes_[i], pack.colour(kIdRadioColour));
    }
    user_->setAccessibleName(accessibleLabel(pack, kIdUserLabel));
    password_->setAccessibleName(accessibleLabel(pack, kIdPasswordLabel));
    // The service name and static address edits are named after the boxes that reveal them.
    service_->setAccessibleName(accessibleLabel(pack, kBoxTexts[0]));
    static_->setAccessibleName(accessibleLabel(pack, kBoxTexts[1]));
    timeout_->setAccessibleName(accessibleLabel(pack, kIdTimeoutLabel));
    const settings::FieldLimits limits = fieldLimits(pack);
    // A pack limit is kept between 1 and the record's capacity less the terminator; a pack limit
    // of 128 against a field that takes 63 characters becomes 63, and a limit of 0 becomes 1.
    user_->setMaxLength(std::clamp(limits.pppUserLongest, 1, kUserRecordLimit));
    password_->setMaxLength(std::clamp(limits.pppPasswordLongest, 1, kPasswordRecordLimit));
    service_->setMaxLength(std::clamp(limits.serviceNameInputLimit, 1, kServiceRecordLimit));
    // The timeout has no record bound here, only the floor of one character.
    timeout_->setMaxLength(std::max(limits.idleInputLimit, 1));
    for (const settings::DslPppDialect::Picture &p : logic_.dialect().pictures) {
        // Pictures with a negative type are skipped.
        if (p.type >= 0) {
            shell().image(p.id);
        }
    }
}

void CDslPpp::showTickedFields() {
    service_->setVisible(boxes_[0]->isChecked());
    static_->setVisible(boxes_[1]->isChecked());
    timeoutLabel_->setVisible(boxes_[2]->isChecked());
    timeout_->setVisible(boxes_[2]->isChecked());
}

// Maps a field the logic names to its widget, so a warning or question can focus it; nullptr only
// for a value outside the enum.
QWidget *CDslPpp::control(DslPppField field) const {
    switch (field) {
    case DslPppField::IdleTimeout:
        return timeout_;
    case DslPppField::ServiceName:
        return service_;
    case DslPppField::StaticAddress:
        return static_;
    case DslPppField::UserName:
        return user_;
    case DslPppField::Password:
        return password_;
    }
    return nullptr;
}

void CDslPpp::onPrepare() {
    languageCheck();
    logic_.enter(router().data().basicWork.pvc.dslConnType);
    // pictureId reads logic_.picture(), which the new connection type may change, so the page
    // repaints.
    update();
}

void CDslPpp::onNext() {
    settings::DslPppForm form;
    form.userName = u16(user_->text());
    form.password = u16(password_->text());
    form.serviceName = u16(service_->text());
    form.idleTimeout = u16(timeout_->text());
    // The static address goes as a narrow string, unlike the UTF-16 texts of the other edits.
    form.staticAddress = static_->text().toStdString();
    form.serviceNameTicked = boxes_[0]->isChecked();
    form.staticIpTicked = boxes_[1]->isChecked();
    form.dialOnDemandTicked = boxes_[2]->isChecked();
    tasks::RouterData &rd = router().data();
    const settings::SettingsSwitches switches = settingsSwitches(shell());
    // The logic asks its questions through this callback; only a Yes answer lets it go on.
    const auto ask = [this](int message, DslPppField focus) {
        return services().questionBox(this, message, control(focus)) == engine::kResultYes;
    };
    const auto issue =
        logic_.next(form, fieldLimits(shell().pack()),
                    settings::lanGuard(rd.lanStatus, switches.enableNtw), ask, rd.basicWork.pvc);
    // Any issue stops the move; only a warning still needs its box shown here.
    if (issue) {
        // A question answered No has focused its field already.
        if (issue->kind == settings::IssueKind::Warning) {
            services().warningBox(this, issue->message, control(issue->focus));
        }
        return;
    }
    navRecord().next = settings::pageAfterWan(switches);
    moveForward();
}

void CDslPpp::onBack() {
    const settings::DslPppForm &last = logic_.lastAttempt();
    user_->setText(qtext(last.userName));
    password_->setText(qtext(last.password));
    service_->setText(qtext(last.serviceName));
    timeout_->setText(qtext(last.idleTimeout));
    // Every text and tick returns to the last attempt handed to Next.
    static_->setText(QString::fromStdString(last.staticAddress));
    boxes_[0]->setChecked(last.serviceNameTicked);
    boxes_[1]->setChecked(last.staticIpTicked);
    boxes_[2]->setChecked(last.dialOnDemandTicked);
    // toggled fires only when a state changes, so the explicit call keeps visibility matched to
    // the restored ticks either way.
    showTickedFields();
    moveBack();
}

void CDslPpp::focusOnShow() {
    // The user name always takes focus, as it is the first control in the tab chain.
    engine::focusField(user_);
}

} // namespace orvane::pages
