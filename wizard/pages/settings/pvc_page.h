// The DSL circuit page: country, ISP, connection type, VPI, VCI and
// encapsulation. It shows what its plain logic class decides, passes the
// user's locale for the order of the country and ISP lists, and reports a
// refused field through the page services.
#ifndef ORVANE_SETTINGS_PVC_PAGE_H
#define ORVANE_SETTINGS_PVC_PAGE_H

#include "pvc_logic.h"
#include "wizard_page.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QRegularExpressionValidator;

namespace orvane::pages {

class CPvc final : public engine::CWizardPage {
public:
    // The page picture.
    static constexpr int kPicture = 10244;

    CPvc(const engine::PageContext &context, QWidget *parent);

    QComboBox *countryList() const { return countries_; }
    QComboBox *ispList() const { return isps_; }
    QComboBox *connTypeList() const { return connTypes_; }
    QComboBox *encapsulationList() const { return encapsulations_; }
    QLineEdit *vpiField() const { return vpi_; }
    QLineEdit *vciField() const { return vci_; }
    const settings::PvcLogic &logic() const { return logic_; }

protected:
    void initialisePage() override;
    int pictureId() const override { return kPicture; }
    void onPrepare() override;
    void onNext() override;
    void onBack() override;
    void focusOnShow() override;

private:
    // Builds the lists from the product's tables (DSL products only).
    void rebuild();
    // Puts the logic's lists, selections and field texts on the controls.
    void applyView();
    QWidget *control(settings::PvcField field) const;

    settings::PvcLogic logic_;
    std::array<QLabel *, 6> labels_{};
    QComboBox *countries_;
    QComboBox *isps_;
    QComboBox *connTypes_;
    QLineEdit *vpi_;
    QLineEdit *vci_;
    QComboBox *encapsulations_;
    QRegularExpressionValidator *vpiDigits_;
    QRegularExpressionValidator *vciDigits_;
    // Set while applyView changes the controls, so their signals are not
    // taken for the user's choices.
    bool applying_ = false;
};

} // namespace orvane::pages

#endif
