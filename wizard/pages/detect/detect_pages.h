// The detection pages: the adapter page, the network check page and the
// connection type page. Each shows what its plain logic class decides.
#ifndef ORVANE_DETECT_DETECT_PAGES_H
#define ORVANE_DETECT_DETECT_PAGES_H

#include "cnt_type_logic.h"
#include "ntw_adapter_logic.h"
#include "ntw_check_logic.h"
#include "wizard_page.h"

#include <QTimer>

#include <array>

class QComboBox;
class QLabel;
class QRadioButton;

namespace orvane::engine {
class CIpAddressEdit;
class CQvPicture;
} // namespace orvane::engine

namespace orvane::pages {

// The product switches as the detection logic reads them.
detect::DetectSwitches detectSwitches(const shell::Shell &shell);

// Page widget for NtwAdapterLogic. Its picture is the logic view's overlay, so it switches between
// kAdapterOverlay and kNoAdapterOverlay as enter() finds wired adapters or none. Its accessors
// hand out the list, radio buttons, address fields and status line it shows the view in.
class CNtwAdapter final : public engine::CWizardPage {
public:
    CNtwAdapter(const engine::PageContext &context, QWidget *parent);

    const detect::NtwAdapterLogic &logic() const { return logic_; }
    QComboBox *adapterList() const { return list_; }
    QRadioButton *automaticButton() const { return automatic_; }
    QRadioButton *staticButton() const { return static_; }
    engine::CIpAddressEdit *field(settings::AddressField which) const;
    QLabel *statusLine() const { return status_; }

protected:
    void initialisePage() override;
    int pictureId() const override { return logic_.view().overlay; }
    void onPrepare() override;
    void onNext() override;
    void focusOnShow() override;

private:
    // The view's rule is that the three address texts are applied only after enter() and
    // selectAdapter(), so that typed text survives other calls; withAddresses carries that choice.
    void applyView(bool withAddresses);

    detect::NtwAdapterLogic logic_;
    QComboBox *list_;
    QRadioButton *automatic_;
    QRadioButton *static_;
    // Three slots each, one for each of the address, mask and gateway texts that next() takes.
    std::array<QLabel *, 3> labels_{};
    std::array<engine::CIpAddressEdit *, 3> fields_{};
    QLabel *status_;
};

// Page widget for NtwCheckLogic. It owns a QTimer whose ticks go to tick(). Frame messages arrive
// through handleMessage(), and react() carries out the NtwCheckReaction the logic returns. The
// picture is the view's status picture.
class CNtwCheck final : public engine::CWizardPage {
public:
    CNtwCheck(const engine::PageContext &context, QWidget *parent);

    intptr_t handleMessage(int message, intptr_t wParam, intptr_t lParam) override;

    const detect::NtwCheckLogic &logic() const { return logic_; }
    // No bounds check: index must be 0 or 1 for the two lines.
    QLabel *line(int index) const { return lines_[static_cast<size_t>(index)]; }
    engine::CQvPicture *animation() const { return animation_; }
    bool timerActive() const { return timer_.isActive(); }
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
    void react(const detect::NtwCheckReaction &reaction);

    detect::NtwCheckLogic logic_;
    std::array<QLabel *, 2> lines_{};
    engine::CQvPicture *animation_;
    QTimer timer_;
};

// Page widget for CntTypeLogic, with one radio button per connection type and the logic's overlay
// as its picture.
class CCntType final : public engine::CWizardPage {
public:
    CCntType(const engine::PageContext &context, QWidget *parent);

    const detect::CntTypeLogic &logic() const { return logic_; }
    // The type is used directly as the index, so it must be 0, 1 or 2.
    QRadioButton *choice(int32_t type) const { return choices_[static_cast<size_t>(type)]; }

protected:
    void initialisePage() override;
    int pictureId() const override { return logic_.overlay(); }
    void onPrepare() override;
    void onNext() override;
    void onBack() override;
    void focusOnShow() override;

private:
    void applySelection();

    detect::CntTypeLogic logic_;
    std::array<QRadioButton *, 3> choices_{};
};

} // namespace orvane::pages

#endif
