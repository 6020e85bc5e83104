/*
 * Builds the widget side of five settings pages: static IP, PPPoE, wireless name, wireless
 * security and MAC clone. Each constructor creates its controls and then calls initialisePage.
 * initialisePage takes texts, fonts, tooltips and rectangles from the shell's resource pack, using
 * the rectangles here as templates. onPrepare passes router data to the page's logic object and
 * refills the fields only when enter returns something. onNext gives the field texts to the
 * logic's next; a refusal raises a warning box, and success stores the next page in navRecord
 * before moving forward.
 */
#include "settings_pages.h"

#include "app_settings.h"
#include "ip_address_edit.h"
#include "message_boxes.h"
#include "page_widgets.h"
#include "qv_button.h"
#include "router_session.h"
#include "shell.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace orvane::pages {
namespace {

using engine::PageContext;
using settings::AddressField;
using settings::PppoeField;

// Static IP: address, mask, gateway, primary and secondary DNS.
constexpr int kStcLabelTexts[] = {10104, 10105, 10106, 10107, 10108};
constexpr int kStcTips[] = {10161, 10162, 10163, 10164, 10165};
constexpr int kStcLabelRects[] = {10084, 10085, 10078, 10086, 10087};
constexpr int kStcFieldRects[] = {10090, 10091, 10092, 10093, 10053};
// The rows are 34 pixels apart; each field sits 2 pixels above its label's top and is 2 pixels
// taller, so both are centred on the same line.
const QRect kStcLabelTemplates[] = {{24, 132, 142, 24},
                                    {24, 166, 142, 24},
                                    {24, 200, 142, 24},
                                    {24, 234, 142, 24},
                                    {24, 268, 142, 24}};
const QRect kStcFieldTemplates[] = {{170, 130, 160, 26},
                                    {170, 164, 160, 26},
                                    {170, 198, 160, 26},
                                    {170, 232, 160, 26},
                                    {170, 266, 160, 26}};
constexpr int kIdOptionalText = 10120;
constexpr int kIdOptionalRect = 10088;
constexpr int kIdBlankText = 10298;
// The template sits just right of the secondary DNS field, which ends at x 330, and on that
// field's row.
const QRect kOptionalTemplate(334, 268, 110, 24);
const char *const kStcNames[] = {"ipAddress", "subnetMask", "defaultGateway", "primaryDns",
                                 "secondaryDns"};

// PPPoE: user name, password, confirmation.
constexpr int kPppLabelTexts[] = {10115, 10100, 10116};
constexpr int kPppTips[] = {10295, 10160, 10181};
constexpr int kPppLabelRects[] = {10081, 10082, 10062};
constexpr int kPppFieldRects[] = {10063, 10064, 10065};
// Each label sits directly above its field, and each label-and-field pair takes 60 pixels of
// height.
const QRect kPppLabelTemplates[] = {{24, 122, 306, 20}, {24, 182, 306, 20}, {24, 242, 306, 20}};
const QRect kPppFieldTemplates[] = {{24, 144, 240, 26}, {24, 204, 240, 26}, {24, 264, 240, 26}};
const char *const kPppNames[] = {"pppUserName", "pppPassword", "pppConfirmation"};

// Wireless name.
constexpr int kIdSsidName = 10109;
constexpr int kIdSsidRect = 10055;
const QRect kSsidTemplate(24, 160, 280, 28);
// The record holds the name with its terminator.
constexpr int kSsidRecordLimit = static_cast<int>(sizeof(WlsBasicInfo::ssid)) - 1;

// Wireless security: none, WEP, WPA2-PSK, and the key field.
constexpr int kSecTexts[] = {10238, 10240, 10242};
constexpr int kSecRects[] = {10031, 10032, 10033};
const QRect kSecTemplates[] = {{24, 130, 306, 24}, {24, 162, 306, 24}, {24, 194, 306, 24}};
const char *const kSecNames[] = {"noSecurity", "wepSecurity", "wpa2Security"};
// Without WEP the other two move to these places, relative to "No Security".
constexpr int kIdNoneWithoutWep = 10056;
constexpr int kIdWpaWithoutWep = 10058;
constexpr int kIdKeyRect = 10060;
constexpr int kIdKeyTip = 10168;
const QRect kKeyTemplate(24, 240, 280, 28);

// MAC clone.
constexpr int kIdMacLabel = 10103;
constexpr int kIdPcMacLabel = 10102;
constexpr int kIdMacTip = 10166;
constexpr int kIdCloneText = 10123;
constexpr int kIdFactoryText = 10124;
constexpr int kIdPcLabelRect = 10047;
constexpr int kIdMacLabelRect = 10048;
constexpr int kIdPcMacRect = 10049;
constexpr int kIdMacRect = 10050;
constexpr int kIdCloneRect = 10051;
constexpr int kIdFactoryRect = 10052;
const QRect kPcLabelTemplate(24, 252, 306, 20);
const QRect kMacLabelTemplate(24, 130, 306, 20);
const QRect kPcMacTemplate(24, 274, 200, 26);
const QRect kMacTemplate(24, 152, 200, 26);
const QRect kCloneTemplate(24, 194, 112, 36);
const QRect kFactoryTemplate(148, 194, 112, 36);
// Four image ids per button, loaded in this order and passed to setImages in the same order.
constexpr int kCloneImages[] = {240, 242, 241, 243};
constexpr int kFactoryImages[] = {244, 246, 245, 247};

// Casts the enum straight to an array index, so every per-field array above must list its entries
// in the enum's order; reordering either side pairs labels, tips and rectangles with the wrong
// field.
size_t addressIndex(AddressField field) {
    return static_cast<size_t>(field);
}

size_t pppIndex(PppoeField field) {
    return static_cast<size_t>(field);
}

} // namespace

// enableNtw is true only when the setting is exactly 1; 0, 2 or any other value reads as false.
settings::SettingsSwitches settingsSwitches(const shell::Shell &shell) {
    settings::SettingsSwitches switches;
    switches.wireless = shell.features().wireless;
    switches.dslStyleB = shell.features().dslStyleB;
    switches.enableNtw = shell.settings().enableNtw == 1;
    return switches;
}

// ------------------------------------------------------------ static IP page

CStcIp::CStcIp(const PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageStcIp, context, parent), optional_(new QLabel(this)) {
    for (size_t i = 0; i < fields_.size(); ++i) {
        labels_[i] = new QLabel(this);
        fields_[i] = new engine::CIpAddressEdit(this);
        fields_[i]->setObjectName(QLatin1String(kStcNames[i]));
        labels_[i]->setBuddy(fields_[i]);
    }
    optional_->setObjectName(QStringLiteral("secondaryDnsOptional"));
    for (QLabel *&blank : blanks_) {
        blank = new QLabel(this);
        blank->setAccessibleName(QString());
    }
    chainTabs({fields_[0], fields_[1], fields_[2], fields_[3], fields_[4]});
    // Called only after every control exists, because it sets their texts and places them.
    initialisePage();
}

engine::CIpAddressEdit *CStcIp::field(AddressField which) const {
    return fields_[addressIndex(which)];
}

void CStcIp::initialisePage() {
    // The base page is set up first, then this page's own controls.
    CWizardPage::initialisePage();
    const shell::ResourcePack &pack = shell().pack();
    const QFont labelFont = pack.font(kIdLabelFace);
    for (size_t i = 0; i < fields_.size(); ++i) {
        labels_[i]->setText(pack.text(kStcLabelTexts[i]));
        labels_[i]->setFont(labelFont);
        fields_[i]->setAccessibleName(accessibleLabel(pack, kStcLabelTexts[i]));
        fields_[i]->setToolTip(tipText(pack, kStcTips[i]));
        placeControl(labels_[i], kStcLabelRects[i], kStcLabelTemplates[i]);
        placeControl(fields_[i], kStcFieldRects[i], kStcFieldTemplates[i]);
    }
    optional_->setText(pack.text(kIdOptionalText));
    optional_->setFont(labelFont);
    placeControl(optional_, kIdOptionalRect, kOptionalTemplate);
    // The blank labels sit in the same column at the gateway and primary
    // DNS rows, as far below those labels as "(Optional)" is below its field.
    const int dy = optional_->geometry().top() - fields_[4]->geometry().top();
    const size_t rows[] = {addressIndex(AddressField::Gateway),
                           addressIndex(AddressField::PrimaryDns)};
    // rows holds two entries, so blanks_ must not be longer than that.
    for (size_t i = 0; i < blanks_.size(); ++i) {
        QRect r = optional_->geometry();
        r.moveTop(labels_[rows[i]]->geometry().top() + dy);
        blanks_[i]->setText(pack.text(kIdBlankText));
        blanks_[i]->setGeometry(r);
    }
}

void CStcIp::onPrepare() {
    languageCheck();
    // The fields are rewritten only when enter reports true; otherwise they keep whatever they
    // already hold.
    if (logic_.enter(router().data().basicRead)) {
        for (size_t i = 0; i < fields_.size(); ++i) {
            // values() is indexed in the same order as fields_, and a zero address shows as an
            // empty field.
            fields_[i]->setText(QString::fromStdString(settings::dottedText(logic_.values()[i])));
        }
    }
}

void CStcIp::onNext() {
    const settings::AddressFormText texts = addressFormText(fields_);
    tasks::RouterData &rd = router().data();
    const settings::SettingsSwitches switches = settingsSwitches(shell());
    // rd.basicWork is handed to the logic together with the LAN status and switches; on a refusal
    // the page stays put and the warning points at the field named by issue->focus.
    if (const auto issue = logic_.next(texts, rd.lanStatus, switches, rd.basicWork)) {
        services().warningBox(this, issue->message, field(issue->focus));
        return;
    }
    // The next page is stored before moving, so a product without wireless goes straight to the
    // submit page.
    navRecord().next = settings::pageAfterWan(switches);
    moveForward();
}

void CStcIp::onBack() {
    logic_.back();
    moveBack();
}

void CStcIp::focusOnShow() {
    engine::focusField(fields_[0]);
}

// ---------------------------------------------------------------- PPPoE page

CPppoe::CPppoe(const PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPagePppoe, context, parent) {
    for (size_t i = 0; i < fields_.size(); ++i) {
        labels_[i] = new QLabel(this);
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(QLatin1String(kPppNames[i]));
        labels_[i]->setBuddy(fields_[i]);
    }
    // Both the password and its confirmation are masked.
    fields_[1]->setEchoMode(QLineEdit::Password);
    fields_[2]->setEchoMode(QLineEdit::Password);
    chainTabs({fields_[0], fields_[1], fields_[2]});
    initialisePage();
}

QLineEdit *CPppoe::field(PppoeField which) const {
    return fields_[pppIndex(which)];
}

void CPppoe::initialisePage() {
    CWizardPage::initialisePage();
    const shell::ResourcePack &pack = shell().pack();
    const QFont labelFont = pack.font(kIdLabelFace);
    for (size_t i = 0; i < fields_.size(); ++i) {
        labels_[i]->setText(pack.text(kPppLabelTexts[i]));
        labels_[i]->setFont(labelFont);
        fields_[i]->setAccessibleName(accessibleLabel(pack, kPppLabelTexts[i]));
        fields_[i]->setToolTip(tipText(pack, kPppTips[i]));
        placeControl(labels_[i], kPppLabelRects[i], kPppLabelTemplates[i]);
        placeControl(fields_[i], kPppFieldRects[i], kPppFieldTemplates[i]);
    }
    const settings::FieldLimits limits = fieldLimits(pack);
    // The floor of 1 keeps a usable limit even when the pack gives 0 or a negative value.
    fields_[0]->setMaxLength(std::max(limits.pppUserLongest, 1));
    fields_[1]->setMaxLength(std::max(limits.pppPasswordLongest, 1));
    fields_[2]->setMaxLength(std::max(limits.pppPasswordLongest, 1));
}

void CPppoe::onPrepare() {
    languageCheck();
    const tasks::RouterData &rd = router().data();
    // enter returns no texts when the fields should stay as they are.
    if (const auto texts = logic_.enter(rd.basicRead, rd.basicWork)) {
        fields_[0]->setText(qtext(texts->userName));
        fields_[1]->setText(qtext(texts->password));
        fields_[2]->setText(qtext(texts->confirmation));
    }
}

void CPppoe::onNext() {
    const settings::PppoeTexts texts{u16(fields_[0]->text()), u16(fields_[1]->text()),
                                     u16(fields_[2]->text())};
    if (const auto issue =
            logic_.next(texts, fieldLimits(shell().pack()), router().data().basicWork)) {
        services().warningBox(this, issue->message, field(issue->focus));
        return;
    }
    navRecord().next = settings::pageAfterWan(settingsSwitches(shell()));
    moveForward();
}

void CPppoe::onBack() {
    logic_.back();
    moveBack();
}

void CPppoe::focusOnShow() {
    engine::focusField(fields_[0]);
}

// -------------------------------------------------------- wireless name page

CSsid::CSsid(const PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageSsid, context, parent), ssid_(new QLineEdit(this)) {
    ssid_->setObjectName(QStringLiteral("ssid"));
    initialisePage();
}

void CSsid::initialisePage() {
    CWizardPage::initialisePage();
    const shell::ResourcePack &pack = shell().pack();
    // The explanation is part of the page picture; the field is named after it.
    ssid_->setAccessibleName(accessibleLabel(pack, kIdSsidName));
    // Clamped between 1 and the record limit; for example a pack limit of 0 becomes 1, and one
    // above the record's size becomes kSsidRecordLimit.
    ssid_->setMaxLength(std::clamp(fieldLimits(pack).ssidInputLimit, 1, kSsidRecordLimit));
    placeControl(ssid_, kIdSsidRect, kSsidTemplate);
}

void CSsid::onPrepare() {
    languageCheck();
    // Only a returned text replaces the field's content.
    if (const auto text = logic_.enter(router().data().wlsWork)) {
        ssid_->setText(qtext(*text));
    }
}

void CSsid::onNext() {
    if (const settings::Verdict v =
            logic_.next(u16(ssid_->text()), settingsSwitches(shell()), router().data().wlsWork)) {
        services().warningBox(this, *v, ssid_);
        return;
    }
    // The wireless name page always leads to the security page.
    navRecord().next = engine::kPageWlsSec;
    moveForward();
}

void CSsid::onBack() {
    logic_.back();
    moveBack();
}

void CSsid::focusOnShow() {
    engine::focusField(ssid_);
}

// ---------------------------------------------------- wireless security page

CWlsSec::CWlsSec(const PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageWlsSec, context, parent),
      logic_([](int length) { return settings::MakeRandomKey(length, 0); }),
      key_(new QLineEdit(this)) {
    for (size_t i = 0; i < choices_.size(); ++i) {
        choices_[i] = new QRadioButton(this);
        choices_[i]->setObjectName(QLatin1String(kSecNames[i]));
        connect(choices_[i], &QRadioButton::clicked, this, [this, i] {
            // The choice already made keeps the key as typed.
            if (logic_.view().choice != static_cast<int32_t>(i)) {
                logic_.choose(static_cast<int32_t>(i));
                // After a new choice, the view is redrawn so the buttons, the key field and its
                // text match the logic.
                applyView();
            }
        });
    }
    key_->setObjectName(QStringLiteral("securityKey"));
    chainTabs({choices_[0], choices_[1], choices_[2], key_});
    initialisePage();
    applyView();
}

void CWlsSec::initialisePage() {
    CWizardPage::initialisePage();
    const shell::ResourcePack &pack = shell().pack();
    for (size_t i = 0; i < choices_.size(); ++i) {
        choices_[i]->setText(pack.text(kSecTexts[i]));
        choices_[i]->setFont(pack.font(kIdLabelFace));
        setRadioBackground(choices_[i], pack.colour(kIdRadioColour));
    }
    key_->setToolTip(tipText(pack, kIdKeyTip));
    key_->setAccessibleName(pack.text(kIdKeyTip));
    placeControl(key_, kIdKeyRect, kKeyTemplate);
    // Every picture of the three choices now, so a broken pack fails here.
    for (int id : {settings::kPictureNoSecurity, settings::kPictureWep, settings::kPictureWpa2}) {
        shell().image(id);
    }
    applyView();
}

void CWlsSec::applyView() {
    const settings::WlsSecView &view = logic_.view();
    const shell::ResourcePack &pack = shell().pack();
    for (size_t i = 0; i < choices_.size(); ++i) {
        // All three buttons go back to their standard rectangles first, so a view that offers WEP
        // again undoes an earlier shift.
        placeControl(choices_[i], kSecRects[i], kSecTemplates[i]);
    }
    if (!view.wepOffered) {
        // The original No Security position is captured before that button moves, so both offsets
        // are measured from the same point.
        const QRect none = choices_[0]->geometry();
        choices_[0]->setGeometry(
            pack.rectOffset(kIdNoneWithoutWep, none.x(), none.y(), choices_[0]->geometry()));
        // The WPA2 button takes the place the hidden WEP button leaves behind.
        choices_[2]->setGeometry(
            pack.rectOffset(kIdWpaWithoutWep, none.x(), none.y(), choices_[2]->geometry()));
    }
    choices_[1]->setVisible(view.wepOffered);
    // choice is used directly as an index, so it must lie in 0..2.
    choices_[static_cast<size_t>(view.choice)]->setChecked(true);
    key_->setVisible(view.keyVisible);
    // The key's limit and text are pushed only while the key is shown; a hidden field keeps its
    // old text.
    if (view.keyVisible) {
        key_->setMaxLength(view.keyLimit);
        key_->setText(qtext(view.key));
    }
    update();
}

void CWlsSec::onPrepare() {
    languageCheck();
    const tasks::RouterData &rd = router().data();
    // enter takes both the read and the working wireless records before the view is applied.
    logic_.enter(rd.wlsRead, rd.wlsWork);
    applyView();
}

void CWlsSec::onNext() {
    // Read at this moment, so an edited settings file counts from the next try.
    const int allowShift = shell::readSettingInt("Global", "AllowShift", 1);
    if (const settings::Verdict v = logic_.next(u16(key_->text()), settingsSwitches(shell()),
                                                allowShift, router().data().wlsWork)) {
        // A refused key leaves the focus where it is.
        services().warningBox(this, *v, nullptr);
        return;
    }
    // The security page always leads to the confirm page.
    navRecord().next = engine::kPageCfgConfirm;
    moveForward();
}

void CWlsSec::onBack() {
    logic_.back();
    moveBack();
}

void CWlsSec::focusOnShow() {
    // isVisibleTo asks about visibility relative to this page, so the check holds even before the
    // page itself is shown.
    if (key_->isVisibleTo(this)) {
        engine::focusField(key_);
    } else {
        // With no key field, focus goes to the radio button of the current choice.
        choices_[static_cast<size_t>(logic_.view().choice)]->setFocus(Qt::OtherFocusReason);
    }
}

// ------------------------------------------------------------ MAC clone page

CMacClone::CMacClone(const PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageMacClone, context, parent), macLabel_(new QLabel(this)),
      mac_(new QLineEdit(this)), pcLabel_(new QLabel(this)), pcMac_(new QLineEdit(this)),
      clone_(new engine::CQvButton(this)), factory_(new engine::CQvButton(this)) {
    mac_->setObjectName(QStringLiteral("wanMac"));
    pcMac_->setObjectName(QStringLiteral("pcMac"));
    clone_->setObjectName(QStringLiteral("cloneMacButton"));
    factory_->setObjectName(QStringLiteral("factoryMacButton"));
    mac_->setMaxLength(settings::kMacTextLength);
    pcMac_->setMaxLength(settings::kMacTextLength);
    // The PC's address is shown for reference only and cannot be edited.
    pcMac_->setReadOnly(true);
    macLabel_->setBuddy(mac_);
    pcLabel_->setBuddy(pcMac_);
    for (engine::CQvButton *b : {clone_, factory_}) {
        b->setMode(engine::CQvButton::kModeImage);
        b->setFocusPolicy(Qt::StrongFocus);
    }
    // Kept hidden, as the page has always had them: the PC's address and the
    // factory button are filled and wired but not offered.
    pcLabel_->hide();
    pcMac_->hide();
    factory_->hide();
    connect(clone_, &engine::CQvButton::clicked, this, [this] {
        // The clone button copies the MAC text of the adapter record at index 1 of selected.
        const AdapterRecord &pc = router().adapters().selected[1];
        // Passing the array's size keeps the logic within that field.
        copyInto(pc.macText, sizeof pc.macText);
    });
    connect(factory_, &engine::CQvButton::clicked, this, [this] {
        const tasks::RouterData &rd = router().data();
        copyInto(rd.factoryMac, sizeof rd.factoryMac);
    });
    chainTabs({mac_, clone_, factory_});
    initialisePage();
}

void CMacClone::initialisePage() {
    CWizardPage::initialisePage();
    const shell::ResourcePack &pack = shell().pack();
    const QFont labelFont = pack.font(kIdLabelFace);
    macLabel_->setText(pack.text(kIdMacLabel));
    pcLabel_->setText(pack.text(kIdPcMacLabel));
    macLabel_->setFont(labelFont);
    pcLabel_->setFont(labelFont);
    mac_->setAccessibleName(accessibleLabel(pack, kIdMacLabel));
    pcMac_->setAccessibleName(accessibleLabel(pack, kIdPcMacLabel));
    mac_->setToolTip(tipText(pack, kIdMacTip));
    clone_->setAccessibleName(pack.text(kIdCloneText));
    factory_->setAccessibleName(pack.text(kIdFactoryText));
    // Loads the four images for a button in id order with the current language, and returns them
    // as an array so they can be returned by value.
    const auto images = [this](const int(&ids)[4]) {
        QImage loaded[4];
        for (int i = 0; i < 4; ++i) {
            loaded[i] = shell().images().tryImage(shell().pack(), shell().currentLangId(), ids[i],
                                                  shell::kTypePng);
        }
        return std::to_array(loaded);
    };
    const auto cloneImages = images(kCloneImages);
    clone_->setImages(cloneImages[0], cloneImages[1], cloneImages[2], cloneImages[3]);
    const auto factoryImages = images(kFactoryImages);
    factory_->setImages(factoryImages[0], factoryImages[1], factoryImages[2], factoryImages[3]);
    placeControl(pcLabel_, kIdPcLabelRect, kPcLabelTemplate);
    placeControl(macLabel_, kIdMacLabelRect, kMacLabelTemplate);
    placeControl(pcMac_, kIdPcMacRect, kPcMacTemplate);
    placeControl(mac_, kIdMacRect, kMacTemplate);
    // The image buttons are moved with pack.rect and moveToRect, not placeControl.
    clone_->moveToRect(pack.rect(kIdCloneRect, kCloneTemplate));
    factory_->moveToRect(pack.rect(kIdFactoryRect, kFactoryTemplate));
}

void CMacClone::onPrepare() {
    const tasks::RouterData &rd = router().data();
    const AdapterRecord &pc = router().adapters().selected[1];
    // enter is given each field with its size, and returns the texts only when the two fields
    // should be refilled.
    if (const auto fields =
            logic_.enter(rd.wanMac, sizeof rd.wanMac, pc.macText, sizeof pc.macText)) {
        mac_->setText(qtext(fields->wanMac));
        pcMac_->setText(qtext(fields->pcMac));
    }
    // On this page languageCheck runs after the fields are filled, not before as on the other
    // pages.
    languageCheck();
}

void CMacClone::copyInto(const char *mac, size_t size) {
    tasks::RouterData &rd = router().data();
    // copyButton gets the source text and the cloneMac field as its target; the field shows the
    // text it returns.
    mac_->setText(qtext(logic_.copyButton(mac, size, {rd.cloneMac, sizeof rd.cloneMac})));
}

void CMacClone::onNext() {
    tasks::RouterData &rd = router().data();
    if (const settings::Verdict v =
            logic_.next(u16(mac_->text()), {rd.cloneMac, sizeof rd.cloneMac})) {
        services().warningBox(this, *v, mac_);
        return;
    }
    // Like the other WAN pages, it leads to the wireless name page or to submit.
    navRecord().next = settings::pageAfterWan(settingsSwitches(shell()));
    moveForward();
}

void CMacClone::onBack() {
    logic_.back();
    moveBack();
}

void CMacClone::focusOnShow() {
    engine::focusField(mac_);
}

} // namespace orvane::pages
