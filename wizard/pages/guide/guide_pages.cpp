/*
 * Widgets for the welcome, QSS and status pages of the wizard, plus a clickable link label. On
 * Next, the welcome page takes the adapter tables through a WelcomeAdapterWork. That work comes
 * from a maker installed with setAdapterWork, or else is built on the system adapter source and
 * wireless switch. The status page turns the router's LAN address into the management link.
 * LinkLabel opens the link through a replaceable opener or the desktop URL handler. Texts, fonts,
 * colours and rectangles come from the shell's pack by id.
 */
#include "guide_pages.h"

#include "router_session.h"
#include "shell.h"
#include "wireless_switch.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

namespace orvane::pages {
namespace {

using engine::PageContext;

// Pack ids for the page's texts, control rectangles, colours and the bold font.
constexpr int kIdLanguageLabelText = 10233;
constexpr int kIdLanguageLabelRect = 10072;
constexpr int kIdLanguageListRect = 10075;
constexpr int kIdProductLabelText = 10113;
constexpr int kIdLinkText = 10288;
constexpr int kIdLinkTarget = 10289;
constexpr int kIdLinkRect = 10041;
constexpr int kIdLinkColour = 10029;
constexpr int kIdBoldFace = 10321;
constexpr int kIdPageColour = 10355;

// Template positions, used where the pack gives no rectangle.
const QRect kLanguageLabelTemplate(24, 276, 220, 20);
const QRect kLanguageListTemplate(24, 300, 220, 28);
const QRect kLinkTemplate(65, 250, 165, 16);

// A function-local static holds the maker set by setAdapterWork and is shared by every welcome
// page. While it is empty, onNext builds the system work.
std::function<WelcomeAdapterWork(tasks::RouterContext &)> &adapterWorkMaker() {
    static std::function<WelcomeAdapterWork(tasks::RouterContext &)> make;
    return make;
}

// Each takeTable call creates a fresh system adapter source. startWorker captures router by
// reference, so the work must not outlive that router context. switchOff discards the result of
// switchWirelessAdapters.
WelcomeAdapterWork systemAdapterWork(tasks::RouterContext &router) {
    WelcomeAdapterWork work;
    work.takeTable = [](detect::AdapterTable &table) {
        std::unique_ptr<net::AdapterSource> source = net::makeSystemAdapterSource();
        return detect::takeAdapterTable(table, *source);
    };
    work.startWorker = [&router](std::function<void()> job) { router.startWorker(std::move(job)); };
    work.switchOff = [](const detect::AdapterTable &table) {
        detect::switchWirelessAdapters(table, false);
    };
    return work;
}

// A shared slot set through LinkLabel::setOpener; while it is empty, links go to QDesktopServices.
std::function<void(const QString &)> &linkOpener() {
    static std::function<void(const QString &)> opener;
    return opener;
}

} // namespace

CPicturePage::CPicturePage(int32_t pageId, int picture, const PageContext &context, QWidget *parent)
    : CWizardPage(pageId, context, parent), picture_(picture) {
    initialisePage();
}

// The labels, product controls and picture start hidden. The list is filled before the activated
// signal is connected.
CWelcome::CWelcome(const PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageWelcome, context, parent), languageList_(new QComboBox(this)),
      languageLabel_(new QLabel(this)), productList_(new QComboBox(this)),
      productLabel_(new QLabel(this)), picture_(new QLabel(this)) {
    languageList_->setObjectName(QStringLiteral("languageList"));
    languageLabel_->setObjectName(QStringLiteral("languageLabel"));
    productList_->setObjectName(QStringLiteral("productList"));
    productLabel_->setObjectName(QStringLiteral("productLabel"));
    picture_->setObjectName(QStringLiteral("welcomePicture"));
    languageLabel_->hide();
    productList_->hide();
    productLabel_->hide();
    picture_->hide();
    fillLanguageList();
    connect(languageList_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { languageChosen(index); });
    initialisePage();
}

void CWelcome::setAdapterWork(std::function<WelcomeAdapterWork(tasks::RouterContext &)> make) {
    adapterWorkMaker() = std::move(make);
}

void CWelcome::fillLanguageList() {
    // If the current language's name is not in the list, findText gives -1 and the list shows no
    // selection.
    const QSignalBlocker block(languageList_);
    languageList_->clear();
    for (const shell::LanguageEntry &entry : shell().languages().entries()) {
        languageList_->addItem(entry.displayName);
    }
    languageName_ = shell().languages().nameForLangId(shell().currentLangId());
    languageList_->setCurrentIndex(languageList_->findText(languageName_));
    // Visibility follows the same langSwitch rule as the welcome picture.
    languageList_->setVisible(welcomeShowsLanguageList(shell().settings().langSwitch));
}

// Rereads texts and positions from the pack, then reselects the current language with signals
// blocked.
void CWelcome::initialisePage() {
    CWizardPage::initialisePage();
    languageLabel_->setText(shell().pack().text(kIdLanguageLabelText));
    productLabel_->setText(shell().pack().text(kIdProductLabelText));
    placeControl(languageLabel_, kIdLanguageLabelRect, kLanguageLabelTemplate);
    placeControl(languageList_, kIdLanguageListRect, kLanguageListTemplate);
    const QSignalBlocker block(languageList_);
    languageList_->setCurrentIndex(
        languageList_->findText(shell().languages().nameForLangId(shell().currentLangId())));
}

int CWelcome::pictureId() const {
    return welcomePicture(shell().settings().langSwitch);
}

// A failed change leaves the list showing the chosen name, and the frame is told only when the
// shell has switched.
void CWelcome::languageChosen(int index) {
    const QString name = languageList_->itemText(index);
    if (!shell().changeLanguage(name)) {
        return;
    }
    sendToFrame(engine::kMsgLanguageChanged, 0, 0);
}

void CWelcome::onPrepare() {
    // A restart of the wizard: close whatever router session an earlier pass
    // left open. The close message comes back to this page and is not used.
    tasks::startCleanupTask(router(), std::make_shared<engine::WidgetNotifier>(this));
    languageCheck();
}

// The adapter tables are taken before moveForward, using the installed maker if set, else the
// system work for this router.
void CWelcome::onNext() {
    languageName_ = languageList_->currentText();
    const auto &make = adapterWorkMaker();
    const WelcomeAdapterWork work = make ? make(router()) : systemAdapterWork(router());
    welcomeNextAdapters(router().adapters(), firstVisit_, work);
    moveForward();
}

// Focus falls back to the page itself so that keyPressEvent below still receives keys when the
// list is hidden.
void CWelcome::focusOnShow() {
    if (languageList_->isVisible()) {
        languageList_->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

// Backspace and PageDown go straight to the frame and never reach the base page.
void CWelcome::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_PageDown) {
        frame().frameKey(event->key());
        event->accept();
        return;
    }
    CWizardPage::keyPressEvent(event);
}

CQss::CQss(const PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageQss, context, parent) {
    initialisePage();
}

// QSS offers only Next; onNext sends all buttons on before moving forward.
void CQss::onPrepare() {
    languageCheck();
    sendToFrame(engine::kMsgSetButtons, 0, engine::kButtonsNextOnly);
}

void CQss::onNext() {
    sendToFrame(engine::kMsgSetButtons, 0, engine::kButtonsAllOn);
    moveForward();
}

LinkLabel::LinkLabel(QWidget *parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::setOpener(std::function<void(const QString &)> opener) {
    linkOpener() = std::move(opener);
}

// The link opens only when the left button is released inside the label. The target wins over the
// visible text unless the target is empty.
void LinkLabel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        const QString address = target_.isEmpty() ? text() : target_;
        if (linkOpener()) {
            linkOpener()(address);
        } else {
            QDesktopServices::openUrl(QUrl(address)); // a failure is not reported
        }
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

CStatusShow::CStatusShow(const PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageStatusShow, context, parent), link_(new LinkLabel(this)) {
    link_->setObjectName(QStringLiteral("managementLink"));
    initialisePage();
}

// The pack's link target and text are defaults that onPrepare may replace with the router's
// address. The background uses the page colour for when onPrepare turns filling on.
void CStatusShow::initialisePage() {
    CWizardPage::initialisePage();
    link_->setTarget(shell().pack().text(kIdLinkTarget));
    link_->setText(shell().pack().text(kIdLinkText));
    QFont font = shell().pack().font(kIdBoldFace);
    font.setBold(true);
    font.setUnderline(true);
    link_->setFont(font);
    QPalette palette = link_->palette();
    palette.setColor(QPalette::WindowText, shell().pack().colour(kIdLinkColour));
    palette.setColor(QPalette::Window, shell().pack().colour(kIdPageColour));
    link_->setPalette(palette);
    placeControl(link_, kIdLinkRect, kLinkTemplate);
}

void CStatusShow::onPrepare() {
    languageCheck();
    const QString address = QString::fromStdString(managementAddress(router().data().lanStatus));
    link_->setTarget(address);
    // The page picture shows the factory address under the invisible link.
    // A router that reported another one gets it written over the picture,
    // so the page does not show one address and open another.
    const bool pictureShowsIt = address == shell().pack().text(kIdLinkTarget);
    link_->setText(pictureShowsIt ? shell().pack().text(kIdLinkText) : address);
    // The background is filled only when the address is written out, so the text covers the
    // address drawn in the picture.
    link_->setAutoFillBackground(!pictureShowsIt);
}

void CStatusShow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // only the Finish button ends the wizard
        return;
    }
    CWizardPage::keyPressEvent(event);
}

} // namespace orvane::pages
