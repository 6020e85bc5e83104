// The one window of the wizard: a borderless frame drawn from the pack's
// images that owns every page, shows one at a time, moves between them when
// a page asks, sets the navigation buttons and closes the wizard.
#ifndef ORVANE_ENGINE_WIZARD_FRAME_H
#define ORVANE_ENGINE_WIZARD_FRAME_H

#include "message_target.h"
#include "messages.h"
#include "qv_button.h"
#include "wizard_page.h"

#include <QBasicTimer>
#include <QDialog>
#include <QImage>
#include <QPixmap>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orvane::shell {
class Shell;
}

namespace orvane::engine {

using PageFactory = std::function<CWizardPage *(const PageContext &context, QWidget *parent)>;
// Page id → factory; pages without one are not registered (moving to them is fatal).
using PageFactories = std::map<int32_t, PageFactory>;

// Frame picture ids.
inline constexpr int kImageHeader = 323;
inline constexpr int kImageButtonBar = 373;
inline constexpr int kImageMessageBox = 305;
inline constexpr int kImageButtonSize = 370; // the Back button's normal picture sizes every button

class CWizardFrame final : public QDialog, public FrameLink, public MessageTarget {
public:
    CWizardFrame(shell::Shell &shell, tasks::RouterContext &router, PageFactories factories,
                 PageServices services = PageServices::system(), QWidget *parent = nullptr);
    ~CWizardFrame() override;

    // Frame-side messages: 5157, 5158, 5162, 5163, 9310.
    intptr_t handleMessage(int message, intptr_t wParam, intptr_t lParam) override;

    // FrameLink
    intptr_t frameMessage(int message, intptr_t wParam, intptr_t lParam) override {
        return handleMessage(message, wParam, lParam);
    }
    void dragFromPage(const QPoint &globalPos) override;
    void pressOnPage(const QPoint &globalPos) override;
    QRect pageArea() const override { return pageArea_; }
    bool navigationEnabled() const override { return navigationEnabled_; }
    void frameKey(int key) override;

    int32_t currentPage() const { return currentPage_; }
    int32_t enteredFrom() const { return enteredFrom_; }
    int currentStep() const { return step_; }
    CWizardPage *page(int32_t id) const;
    bool isRegistered(int32_t id) const { return page(id) != nullptr; }
    CQvButton *button(int controlId) const;
    // The size the message box takes (its background picture).
    QSize messageBoxSize() const { return messageBoxSize_; }

    // Button actions (also what the keys do).
    void pressStart();
    void pressNext();
    void pressBack();
    void pressFinish();
    void pressExit();

    // What ending the wizard switches back on; the default restores the
    // wireless adapters the welcome page switched off.
    void setAdapterRestore(std::function<void()> restore) { restoreAdapters_ = std::move(restore); }

    // Ends the wizard like Finish (the dialog itself never just closes).
    void reject() override;
    // True once Exit, Finish or a reject began to end the wizard.
    bool ending() const { return ending_; }
    const PageServices &services() const { return services_; }

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    struct RegistryEntry {
        int32_t id;
        int number;
        CWizardPage *page;
    };

    void loadTextsAndImages();
    void computeLayout();
    void loadButtonImages();
    void registerPages(const PageFactories &factories);
    void setLinks();
    void showFirstPage();
    CWizardPage *prepareTarget(int32_t target);
    void goForward(const NavRecord &record);
    void goBack(const NavRecord &record);
    void setButtonState(int state);
    void languageChanged();
    void endWizard();
    void cleanupDone();
    void centre();
    bool inDragArea(const QPoint &pos) const;
    void dropBackgroundCache();

    shell::Shell &shell_;
    tasks::RouterContext &router_;
    PageServices services_;
    std::vector<RegistryEntry> registry_;
    int32_t currentPage_ = 0;
    int32_t enteredFrom_ = 0;
    int step_ = 1;
    bool navigationEnabled_ = true;
    bool inStart_ = false, inNext_ = false, inBack_ = false, inFinish_ = false, inExit_ = false;
    bool ending_ = false;
    bool closeAllowed_ = false;
    bool showAllowed_ = false;
    QBasicTimer showTimer_;
    uint16_t builtLangId_ = 0;

    QImage header_, bar_, pageBackground_;
    QImage stepImages_[4];
    QPixmap background_;
    bool backgroundValid_ = false;
    QRect headerRect_, stepRect_, barRect_, pageArea_;
    QSize messageBoxSize_;

    CQvButton *start_, *back_, *next_, *finish_, *exit_;
    QPoint dragOffset_;
    std::function<void()> restoreAdapters_;
};

} // namespace orvane::engine

#endif
