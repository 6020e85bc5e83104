// The summary page: the chosen connection type and wireless settings, and the
// tick box that saves all chosen settings in a text file on the desktop when
// the user goes on.
#ifndef ORVANE_APPLY_SUMMARY_PAGE_H
#define ORVANE_APPLY_SUMMARY_PAGE_H

#include "summary_logic.h"
#include "wifi_qr_view.h"
#include "wizard_page.h"

#include <array>

class QCheckBox;
class QLabel;

namespace orvane::pages {

// The product switches as the summary reads them.
apply::SummarySwitches summarySwitches(const shell::Shell &shell);

class CCfgConfirm final : public engine::CWizardPage {
public:
    // The rows of the page, top to bottom.
    enum Row { kConnectionRow, kSsidRow, kSecurityTypeRow, kSecurityKeyRow, kRowCount };

    CCfgConfirm(const engine::PageContext &context, QWidget *parent);

    QLabel *label(Row row) const { return labels_[row]; }
    QLabel *value(Row row) const { return values_[row]; }
    QCheckBox *saveBox() const { return saveBox_; }
    bool saveFlag() const { return saveFlag_; }
    const WifiQrView &wifiQr() const { return wifiQr_; }

protected:
    void initialisePage() override;
    int pictureId() const override { return 457; }
    void onPrepare() override;
    void onNext() override;
    void focusOnShow() override;

private:
    void refresh();
    void exportSettings();

    std::array<QLabel *, kRowCount> labels_{};
    std::array<QLabel *, kRowCount> values_{};
    QCheckBox *saveBox_;
    WifiQrView wifiQr_;
    // Ticked when the page is made; follows every click on the box.
    bool saveFlag_ = true;
};

} // namespace orvane::pages

#endif
