// The submit page: starts the submit task on entry and shows its two stages,
// "configure router" and "verify router settings", with their marks, the
// animation while it runs, and the boxes of its failures.
#ifndef ORVANE_APPLY_SUBMIT_PAGE_H
#define ORVANE_APPLY_SUBMIT_PAGE_H

#include "submit_logic.h"
#include "wizard_page.h"

#include <QTimer>

#include <array>

class QLabel;
class QPushButton;

namespace orvane::engine {
class CQvPicture;
}

namespace orvane::pages {

class CCfgSubmit final : public engine::CWizardPage {
public:
    CCfgSubmit(const engine::PageContext &context, QWidget *parent);

    intptr_t handleMessage(int message, intptr_t wParam, intptr_t lParam) override;

    const apply::SubmitLogic &logic() const { return logic_; }
    QLabel *line(int index) const { return lines_[static_cast<size_t>(index)]; }
    engine::CQvPicture *animation() const { return animation_; }
    bool timerActive() const { return timer_.isActive(); }
    // Offered on a failed page once the submit had begun writing: writes
    // what the router held before back to it.
    QPushButton *restoreButton() const { return restore_; }
    // One tick of the 200 ms timer, as the timer gives it.
    void tick();

protected:
    void initialisePage() override;
    int pictureId() const override { return logic_.view().statusPicture; }
    void onPrepare() override;
    void onNext() override;
    void onBack() override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyView();
    void react(const apply::SubmitReaction &reaction);
    void moveOn();
    void showRestoreOffer();
    void startRestore();
    void restoreDone(intptr_t restored);

    apply::SubmitLogic logic_;
    std::array<QLabel *, 2> lines_{};
    engine::CQvPicture *animation_;
    QTimer timer_;
    QPushButton *restore_;
    bool restoring_ = false;
};

} // namespace orvane::pages

#endif
