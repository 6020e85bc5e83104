/*
 * Builds the welcome page and the single-picture pages. The welcome page fills its language box
 * from the shell's language list and places the label and list by the pack's rectangles or the
 * templates. A user choice asks the shell to change language and, if that succeeds, tells the
 * frame. Next records the chosen language name, hands the adapter work to welcomeNextAdapters with
 * the router's worker and the service hooks, then moves forward.
 */
#include "guide_pages.h"

#include "router_session.h"
#include "shell.h"

#include <QComboBox>
#include <QKeyEvent>

namespace orvane::pages {
namespace {

using engine::PageContext;

// Pack ids: the Text ids go to pack().text(), the Rect ids to placeControl().
constexpr int kIdLanguageLabelText = 10233;
constexpr int kIdLanguageLabelRect = 10072;
constexpr int kIdLanguageListRect = 10075;
constexpr int kIdProductLabelText = 10113;
// Template positions, used where the pack gives no rectangle.
const QRect kLanguageLabelTemplate(24, 276, 220, 20);
const QRect kLanguageListTemplate(24, 300, 220, 28);

} // namespace

CPicturePage::CPicturePage(int32_t pageId, int picture, const PageContext &context, QWidget *parent)
    : CWizardPage(pageId, context, parent), picture_(picture) {
    // initialisePage() is called from the constructor, so the version run is the one visible at
    // this class level.
    initialisePage();
}

CWelcome::CWelcome(const PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageWelcome, context, parent), languageList_(new QComboBox(this)),
      languageLabel_(new QLabel(this)), productList_(new QComboBox(this)),
      productLabel_(new QLabel(this)), picture_(new QLabel(this)) {
    languageList_->setObjectName(QStringLiteral("languageList"));
    languageLabel_->setObjectName(QStringLiteral("languageLabel"));
    productList_->setObjectName(QStringLiteral("productList"));
    productLabel_->setObjectName(QStringLiteral("productLabel"));
    picture_->setObjectName(QStringLiteral("welcomePicture"));
    // The other widgets start hidden; only the language list's visibility is decided, in
    // fillLanguageList().
    languageLabel_->hide();
    productList_->hide();
    productLabel_->hide();
    picture_->hide();
    fillLanguageList();
    connect(languageList_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { languageChosen(index); });
    initialisePage();
}

void CWelcome::fillLanguageList() {
    // Signals stay blocked while the list is rebuilt and reselected, so the fill emits nothing to
    // the connected handlers.
    const QSignalBlocker block(languageList_);
    languageList_->clear();
    for (const shell::LanguageEntry &entry : shell().languages().entries()) {
        languageList_->addItem(entry.displayName);
    }
    languageName_ = shell().languages().nameForLangId(shell().currentLangId());
    // findText() gives -1 when the current language's name is not listed, which leaves no item
    // selected.
    languageList_->setCurrentIndex(languageList_->findText(languageName_));
    // A langSwitch of 1 or 2 hides the list.
    languageList_->setVisible(welcomeShowsLanguageList(shell().settings().langSwitch));
}

void CWelcome::initialisePage() {
    CWizardPage::initialisePage();
    languageLabel_->setText(shell().pack().text(kIdLanguageLabelText));
    productLabel_->setText(shell().pack().text(kIdProductLabelText));
    placeControl(languageLabel_, kIdLanguageLabelRect, kLanguageLabelTemplate);
    placeControl(languageList_, kIdLanguageListRect, kLanguageListTemplate);
    // The selection is reset to the shell's current language without emitting signals.
    const QSignalBlocker block(languageList_);
    languageList_->setCurrentIndex(
        languageList_->findText(shell().languages().nameForLangId(shell().currentLangId())));
}

int CWelcome::pictureId() const {
    return welcomePicture(shell().settings().langSwitch);
}

void CWelcome::languageChosen(int index) {
    const QString name = languageList_->itemText(index);
    // A refused change sends nothing to the frame.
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

void CWelcome::onNext() {
    languageName_ = languageList_->currentText();
    WelcomeAdapterWork work;
    work.takeTable = services().takeAdapterTable;
    work.startWorker = [this](std::function<void()> job) { router().startWorker(std::move(job)); };
    work.switchOff = services().switchWirelessOff;
    // firstVisit_ is passed by reference and is cleared by the first Next, so later visits only
    // reread the current table.
    welcomeNextAdapters(router().adapters(), firstVisit_, work);
    moveForward();
}

void CWelcome::focusOnShow() {
    // The list is visible only when langSwitch allows it; otherwise the page itself takes focus.
    if (languageList_->isVisible()) {
        languageList_->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

void CWelcome::keyPressEvent(QKeyEvent *event) {
    // Backspace and PageDown go to the frame and are not passed to the base handler.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_PageDown) {
        frame().frameKey(event->key());
        event->accept();
        return;
    }
    CWizardPage::keyPressEvent(event);
}

} // namespace orvane::pages
