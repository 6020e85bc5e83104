/*
 * Builds the summary page: four label and value rows, a tick box for saving the settings file, and
 * a QR code with its caption, each placed by a resource id with a built-in rectangle. refresh
 * fills the rows from summaryScreen over the router's working records, on construction through
 * initialisePage and again on each entry. On Next a ticked box makes exportSettings build the file
 * from the same records, write it to the folder the services give, ask before a file the wizard
 * did not write is replaced, and report the outcome in a box; the wizard moves on whatever
 * happened.
 */
#include "summary_page.h"

#include "message_box.h"
#include "router_session.h"
#include "session_log.h"
#include "settings_file.h"
#include "shell.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <cerrno>

namespace orvane::pages {
namespace {

constexpr int kIdCaption = 10000;
constexpr int kIdSaveBoxText = 10244;
constexpr int kIdSavedText = 10290;
constexpr int kIdFailedText = 10277;
// Texts of our own: the path line under a box, the text for a file saved in
// the home folder, and the question before a foreign file is replaced.
constexpr int kIdPathLine = 10284;
constexpr int kIdSavedHomeText = 10285;
constexpr int kIdReplaceQuestion = 10286;

constexpr int kIdLabelFace = 10267;
constexpr int kIdValueFace = 10321;
constexpr int kIdBoxColour = 10024;

constexpr int kIdLabelRects[] = {10314, 10083, 10034, 10035};
constexpr int kIdValueRects[] = {10036, 10037, 10038, 10039};
constexpr int kIdSaveBoxRect = 10040;
// Row i uses the template at the same index with the id at that index in kIdLabelRects or
// kIdValueRects; the rows sit 30 pixels apart.
const QRect kLabelTemplates[] = {
    {24, 130, 200, 22}, {24, 160, 200, 22}, {24, 190, 200, 22}, {24, 220, 200, 22}};
const QRect kValueTemplates[] = {
    {230, 130, 340, 22}, {230, 160, 340, 22}, {230, 190, 340, 22}, {230, 220, 340, 22}};
const QRect kSaveBoxTemplate(24, 270, 540, 24);
// Below the tick box, the drawing of the page picture to their right. The
// code's quiet zone reaches left of the labels' edge.
constexpr int kIdWifiQrRect = 10453;
constexpr int kIdWifiQrCaptionRect = 10454;
const QRect kWifiQrTemplate(12, 296, 124, 124);
const QRect kWifiQrCaptionTemplate(144, 308, 190, 100);

// A path can be wider than the box: let it break after each folder.
QString breakablePath(const QString &path) {
    return QDir::toNativeSeparators(path).replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
}

// Removes every colon and the outer white space, so "SSID:" becomes "SSID", for use as the value's
// accessible name.
QString accessibleLabel(QString text) {
    return text.remove(QLatin1Char(':')).trimmed();
}

} // namespace

// Copies the shell's four feature flags into the form the summary functions take.
apply::SummarySwitches summarySwitches(const shell::Shell &shell) {
    apply::SummarySwitches switches;
    switches.ethernetWan = shell.features().ethernetWan;
    switches.wireless = shell.features().wireless;
    switches.dslStyleA = shell.features().dslStyleA;
    switches.dslStyleB = shell.features().dslStyleB;
    return switches;
}

CCfgConfirm::CCfgConfirm(const engine::PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageCfgConfirm, context, parent), saveBox_(new QCheckBox(this)),
      wifiQr_(this) {
    // Same order as the pairs of SummaryScreen, so index i matches labelIds and values in refresh.
    const char *labelNames[] = {"connectionTypeLabel", "ssidLabel", "securityTypeLabel",
                                "securityKeyLabel"};
    const char *valueNames[] = {"connectionType", "ssid", "securityType", "securityKey"};
    for (size_t i = 0; i < kRowCount; ++i) {
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QLatin1String(labelNames[i]));
        values_[i] = new QLabel(this);
        values_[i]->setObjectName(QLatin1String(valueNames[i]));
        for (QLabel *text : {labels_[i], values_[i]}) {
            // An SSID is the router's text: never taken for markup.
            text->setTextFormat(Qt::PlainText);
        }
        // The buddy ties each label to its value for keyboard and accessibility tools.
        labels_[i]->setBuddy(values_[i]);
        // A keyboard user can reach each value and copy it.
        values_[i]->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
        values_[i]->setFocusPolicy(Qt::StrongFocus);
    }
    saveBox_->setObjectName(QStringLiteral("saveToDesktop"));
    // clicked is not emitted by setChecked, so only the user's clicks change saveFlag_.
    saveBox_->setChecked(true);
    // Focus runs through the values in row order, then to the box; labels take none.
    for (size_t i = 1; i < kRowCount; ++i) {
        QWidget::setTabOrder(values_[i - 1], values_[i]);
    }
    QWidget::setTabOrder(values_[kRowCount - 1], saveBox_);
    connect(saveBox_, &QCheckBox::clicked, this, [this](bool ticked) { saveFlag_ = ticked; });
    // Lays out and fills the page at construction, so it is complete before its first show.
    initialisePage();
}

void CCfgConfirm::initialisePage() {
    CWizardPage::initialisePage();
    const shell::ResourcePack &pack = shell().pack();
    for (size_t i = 0; i < kRowCount; ++i) {
        labels_[i]->setFont(pack.font(kIdLabelFace));
        values_[i]->setFont(pack.font(kIdValueFace));
        placeControl(labels_[i], kIdLabelRects[i], kLabelTemplates[i]);
        placeControl(values_[i], kIdValueRects[i], kValueTemplates[i]);
    }
    // The padded text is shown, the plain text is the accessible name.
    saveBox_->setText(pack.paddedText(kIdSaveBoxText));
    saveBox_->setAccessibleName(pack.text(kIdSaveBoxText));
    saveBox_->setFont(pack.font(kIdLabelFace));
    QPalette palette = saveBox_->palette();
    palette.setColor(QPalette::Window, pack.colour(kIdBoxColour));
    palette.setColor(QPalette::Button, pack.colour(kIdBoxColour));
    saveBox_->setPalette(palette);
    saveBox_->setAutoFillBackground(true);
    placeControl(saveBox_, kIdSaveBoxRect, kSaveBoxTemplate);
    wifiQr_.layout(pack, kIdWifiQrRect, kWifiQrTemplate, kIdWifiQrCaptionRect,
                   kWifiQrCaptionTemplate);
    refresh();
}

void CCfgConfirm::refresh() {
    const shell::ResourcePack &pack = shell().pack();
    // Id 0 maps to an empty string, so a label the product lacks is cleared rather than left with
    // old text.
    const auto textOf = [&pack](int id) { return id != 0 ? pack.text(id) : QString(); };
    const tasks::RouterData &records = router().data();
    const apply::SummaryScreen screen =
        apply::summaryScreen(records.basicWork, records.wlsWork, summarySwitches(shell()));
    const int labelIds[] = {screen.connectionLabel, screen.ssidLabel, screen.securityTypeLabel,
                            screen.securityKeyLabel};
    const QString values[] = {textOf(screen.connectionName), QString::fromStdU16String(screen.ssid),
                              textOf(screen.securityName), QString::fromStdU16String(screen.key)};
    for (size_t i = 0; i < kRowCount; ++i) {
        labels_[i]->setText(textOf(labelIds[i]));
        values_[i]->setText(values[i]);
        // With an empty label the value's accessible name is empty too.
        values_[i]->setAccessibleName(accessibleLabel(labels_[i]->text()));
    }
    wifiQr_.show(pack, records.wlsWork, summarySwitches(shell()).wireless);
    update();
}

void CCfgConfirm::onPrepare() {
    languageCheck();
    refresh();
}

// The file is written only while the box stays ticked.
void CCfgConfirm::onNext() {
    if (saveFlag_) {
        exportSettings();
    }
    // A file that could not be written never stops the wizard.
    moveForward();
}

void CCfgConfirm::focusOnShow() {
    saveBox_->setFocus(Qt::OtherFocusReason);
}

void CCfgConfirm::exportSettings() {
    const shell::ResourcePack &pack = shell().pack();
    const apply::TextOf textOf = [&pack](int id) {
        return id != 0 ? pack.text(id).toStdU16String() : std::u16string();
    };
    const tasks::RouterData &records = router().data();
    // Built from the full record values, not the shortened screen copies.
    const std::string bytes = apply::exportBytes(apply::exportText(
        apply::exportRows(records.basicWork, records.wlsWork, summarySwitches(shell())), textOf));

    // Without a desktop folder service the folder is empty, the write is skipped and result stays
    // Failed with ENOENT, so the user still sees the failure box.
    const QString folder = services().desktopFolder ? services().desktopFolder() : QString();
    const QString fileName = pack.text(apply::kIdSettingsTitle) + QStringLiteral(".txt");
    const apply::SettingsFileWriter writer(QFile::encodeName(folder).toStdString(),
                                           QFile::encodeName(fileName).toStdString());
    const QString path = QDir(folder).filePath(fileName);
    const QString pathLine = pack.text(kIdPathLine).arg(breakablePath(path));

    // Without a way to show a text of our own, only the Part's plain boxes
    // are left, and a foreign file is kept.
    const auto box = [this](int fallbackId, const QString &text, int style) {
        if (services().textBox) {
            return services().textBox(this, kIdCaption, text, style);
        }
        return fallbackId != 0 ? showBox(kIdCaption, fallbackId, style) : engine::kResultNo;
    };

    apply::ExportResult result{apply::ExportStatus::Failed, ENOENT};
    if (!folder.isEmpty()) {
        result = apply::writeAsking(writer, bytes, [&] {
            tasks::logEvent("settings file: a file not written by the wizard is in the way");
            const QString question = pack.text(kIdReplaceQuestion).arg(breakablePath(path));
            return box(0, question, engine::kStyleYesNo | engine::kIconWarning) ==
                   engine::kResultYes;
        });
    }
    switch (result.status) {
    case apply::ExportStatus::Written: {
        // QDir comparison picks the home text when the folder the services gave is the home
        // folder.
        const bool inHome = QDir(folder) == QDir(QDir::homePath());
        tasks::logEvent(inHome ? tasks::LogName("settings file written to the home folder")
                               : tasks::LogName("settings file written to the desktop folder"));
        const int textId = inHome ? kIdSavedHomeText : kIdSavedText;
        box(textId, pack.text(textId) + QLatin1Char('\n') + pathLine,
            engine::kStyleOk | engine::kIconInformation);
        return;
    }
    // No box follows; only the log records that the existing file was kept.
    case apply::ExportStatus::AskToReplace:
        tasks::logEvent("settings file not written: the user kept the other file");
        return;
    case apply::ExportStatus::Failed:
        // The error code goes to the log; the box shows the failure text above the path it tried.
        tasks::logEvent("settings file not written, error", result.error);
        box(kIdFailedText, pack.text(kIdFailedText) + QLatin1Char('\n') + pathLine,
            engine::kStyleOk | engine::kIconWarning);
        return;
    }
}

} // namespace orvane::pages
