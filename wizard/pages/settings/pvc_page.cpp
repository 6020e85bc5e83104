/*
 * Shows the DSL circuit page with Qt widgets while a PvcLogic decides every list, selection and
 * text. The constructor makes the six labels and controls, connects each combo box to its choose
 * method and each number field to editVpi or editVci, and then calls initialisePage.
 * initialisePage sets texts, fonts, places and digit validators from the resource pack and
 * rebuilds the lists. Each user change goes to the logic first, and applyView then copies the
 * whole view back with applying_ set. Next writes into the router data's working circuit block and
 * picks the next page; Back may retake the adapters.
 */
#include "pvc_page.h"

#include "detect_logic.h"
#include "message_boxes.h"
#include "page_widgets.h"
#include "router_session.h"
#include "shell.h"
#include "system_language.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QStyle>

#include <algorithm>

namespace orvane::pages {
namespace {

using settings::PvcField;

// Country, ISP, connection type, VPI, VCI, encapsulation: in screen order.
constexpr int kLabelTexts[] = {10377, 10378, 10354, 10467, 10468, 10381};
// These are resource ids passed to placeControl together with the template rect at the same
// position.
constexpr int kLabelRects[] = {10371, 10372, 10373, 10374, 10375, 10376};
constexpr int kControlRects[] = {10356, 10357, 10358, 10359, 10360, 10361};
// The rows step 36 pixels down; each control sits 2 pixels above its label and is 2 pixels taller.
const QRect kLabelTemplates[] = {{24, 118, 154, 24}, {24, 154, 154, 24}, {24, 190, 154, 24},
                                 {24, 226, 154, 24}, {24, 262, 154, 24}, {24, 298, 154, 24}};
const QRect kControlTemplates[] = {{182, 116, 148, 26}, {182, 152, 148, 26}, {182, 188, 148, 26},
                                   {182, 224, 148, 26}, {182, 260, 148, 26}, {182, 296, 148, 26}};

// The list is not editable, so only its listed entries can be chosen.
QComboBox *makeList(QWidget *parent, const char *name) {
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setEditable(false);
    return list;
}

QLineEdit *makeNumberField(QWidget *parent, const char *name) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    return field;
}

// Digits only, at most `limit` of them as typed. A text put in by the page
// (a profile's value) is shown whole, so Next can report it.
QRegularExpression digits(int limit) {
    // For example, a limit of 4 gives [0-9]{0,4}; a limit of 0 or less is raised to 1, so at least
    // one digit can be typed.
    return QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(std::max(limit, 1)));
}

// The list's entries; true when they changed.
bool refill(QComboBox *list, const std::vector<std::u16string> &entries) {
    QStringList items;
    for (const std::u16string &entry : entries) {
        items.append(qtext(entry));
    }
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) {
        shown.append(list->itemText(i));
    }
    // Unchanged entries are left alone, so the current items and the open list's width stay, and
    // no clear() runs.
    if (items == shown) {
        return false;
    }
    list->clear();
    list->addItems(items);
    // The open list is as wide as its widest entry, one average character,
    // a scroll bar and the frame on both sides.
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (const QString &item : items) {
        widest = std::max(widest, metrics.horizontalAdvance(item));
    }
    const QStyle *style = list->style();
    list->view()->setMinimumWidth(
        widest + metrics.averageCharWidth() +
        style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) +
        2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, list));
    return true;
}

} // namespace

CPvc::CPvc(const engine::PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPagePvc, context, parent),
      logic_([this](std::u16string_view a, std::u16string_view b) {
          // The user's locale, without regard to case; made per comparison so
          // a change of the locale counts at the next rebuild. A user without
          // one (the C locale) gets the order of the wizard's language, so
          // that a German list does not put the umlauts last.
          QLocale locale;
          if (locale.language() == QLocale::C) {
              const QString name = shell::localeNameForLangId(shell().currentLangId());
              if (!name.isEmpty()) {
                  locale = QLocale(name);
              }
          }
          QCollator collator(locale);
          collator.setCaseSensitivity(Qt::CaseInsensitive);
          return collator.compare(qtext(a), qtext(b)) < 0;
      }),
      countries_(makeList(this, "country")), isps_(makeList(this, "isp")),
      connTypes_(makeList(this, "connectionType")), vpi_(makeNumberField(this, "vpi")),
      vci_(makeNumberField(this, "vci")), encapsulations_(makeList(this, "encapsulation")),
      vpiDigits_(new QRegularExpressionValidator(this)),
      vciDigits_(new QRegularExpressionValidator(this)) {
    // The order matches kLabelTexts, so label i is the buddy of control i.
    QWidget *controls[] = {countries_, isps_, connTypes_, vpi_, vci_, encapsulations_};
    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = new QLabel(this);
        labels_[i]->setBuddy(controls[i]);
    }
    // This makes one connection per combo box: the index goes to the given choose method, then the
    // whole view is shown again, which can change the lists below it.
    const auto chosen = [this](QComboBox *list, void (settings::PvcLogic::*choose)(int)) {
        connect(list, &QComboBox::currentIndexChanged, this, [this, choose](int index) {
            // Index changes that applyView itself causes are ignored; otherwise showing a country
            // would run chooseCountry again and reset the ISP selection.
            if (!applying_) {
                (logic_.*choose)(index);
                applyView();
            }
        });
    };
    chosen(countries_, &settings::PvcLogic::chooseCountry);
    chosen(isps_, &settings::PvcLogic::chooseIsp);
    chosen(connTypes_, &settings::PvcLogic::chooseConnType);
    chosen(encapsulations_, &settings::PvcLogic::chooseEncapsulation);
    // Every edit reaches the logic at once; applyView sets a field only when its text differs.
    connect(vpi_, &QLineEdit::textChanged, this,
            [this](const QString &text) { logic_.editVpi(u16(text)); });
    connect(vci_, &QLineEdit::textChanged, this,
            [this](const QString &text) { logic_.editVci(u16(text)); });
    vpi_->setValidator(vpiDigits_);
    vci_->setValidator(vciDigits_);
    chainTabs({countries_, isps_, connTypes_, vpi_, vci_, encapsulations_});
    initialisePage();
}

void CPvc::initialisePage() {
    CWizardPage::initialisePage();
    const shell::ResourcePack &pack = shell().pack();
    const QFont labelFont = pack.font(kIdLabelFace);
    QWidget *controls[] = {countries_, isps_, connTypes_, vpi_, vci_, encapsulations_};
    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i]->setText(pack.text(kLabelTexts[i]));
        labels_[i]->setFont(labelFont);
        controls[i]->setAccessibleName(accessibleLabel(pack, kLabelTexts[i]));
        placeControl(labels_[i], kLabelRects[i], kLabelTemplates[i]);
        placeControl(controls[i], kControlRects[i], kControlTemplates[i]);
    }
    // The validators follow the pack's limits on typed digits, which are separate from the value
    // ranges that Next checks.
    const settings::FieldLimits limits = fieldLimits(pack);
    vpiDigits_->setRegularExpression(digits(limits.vpiInputLimit));
    vciDigits_->setRegularExpression(digits(limits.vciInputLimit));
    // Any earlier choice on the page is discarded here.
    rebuild();
}

void CPvc::rebuild() {
    const shell::ProductFeatures &features = shell().features();
    // A product of neither DSL style keeps whatever lists the page already shows.
    if (!features.dslStyleA && !features.dslStyleB) {
        return;
    }
    std::vector<settings::PvcConnType> table;
    for (const shell::DslConnType &type : shell().dslConnTypes()) {
        settings::PvcConnType entry{type.selectable, type.typeCode, u16(type.name), {}};
        for (const QString &name : type.encapsulations) {
            entry.encapsulations.push_back(u16(name));
        }
        table.push_back(std::move(entry));
    }
    std::vector<settings::PvcIsp> isps;
    // This uses profile set 0 for style A, and 1 otherwise, which here means style B.
    for (const shell::IspDesc &d : shell().ispProfiles(features.dslStyleA ? 0 : 1)) {
        isps.push_back({d.countryIndex, u16(d.country), u16(d.ispName), d.connTypeIndex, d.vpi,
                        d.vci, d.encapIndex});
    }
    logic_.build(std::move(table), std::move(isps), fieldLimits(shell().pack()));
    applyView();
}

void CPvc::applyView() {
    const settings::PvcView &view = logic_.view();
    applying_ = true;
    const std::pair<QComboBox *, const std::vector<std::u16string> *> lists[] = {
        {countries_, &view.countries},
        {isps_, &view.isps},
        {connTypes_, &view.connTypes},
        {encapsulations_, &view.encapsulations}};
    const int selections[] = {view.country, view.isp, view.connType, view.encapsulation};
    for (size_t i = 0; i < std::size(lists); ++i) {
        // An index of -1 clears the shown selection when the logic has none.
        refill(lists[i].first, *lists[i].second);
        lists[i].first->setCurrentIndex(selections[i]);
    }
    // Setting only a differing text leaves the field's cursor and edit history alone.
    if (vpi_->text() != qtext(view.vpiText)) {
        vpi_->setText(qtext(view.vpiText));
    }
    if (vci_->text() != qtext(view.vciText)) {
        vci_->setText(qtext(view.vciText));
    }
    applying_ = false;
}

void CPvc::onPrepare() {
    languageCheck();
}

// Encapsulation and any other field focus the encapsulation list.
QWidget *CPvc::control(PvcField field) const {
    switch (field) {
    case PvcField::Vpi:
        return vpi_;
    case PvcField::Vci:
        return vci_;
    case PvcField::Encapsulation:
        break;
    }
    return encapsulations_;
}

void CPvc::onNext() {
    tasks::RouterData &rd = router().data();
    // A refused form keeps the page, and the warning box gets the control to focus; only a passing
    // form reaches the working block.
    if (const auto issue = logic_.next(fieldLimits(shell().pack()), rd.basicWork.pvc)) {
        services().warningBox(this, issue->message, control(issue->focus));
        return;
    }
    const shell::ProductFeatures &features = shell().features();
    // The switches are given in PvcSwitches order: adapterCheck, macClone, wireless.
    navRecord().next = settings::pageAfterPvc(
        logic_.typeCode(), {features.adapterCheck, features.macClone, features.wireless});
    moveForward();
}

void CPvc::onBack() {
    const shell::ProductFeatures &features = shell().features();
    // back calls the lambda only with AdapterCheck on.
    navRecord().previous = settings::PvcLogic::back(
        {features.adapterCheck, features.macClone, features.wireless},
        [this] { detect::retakeAdaptersInUse(router().adapters(), services().takeAdapterTable); });
    moveBack();
}

void CPvc::focusOnShow() {
    countries_->setFocus(Qt::OtherFocusReason);
}

} // namespace orvane::pages
