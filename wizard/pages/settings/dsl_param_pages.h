// The DSL address page and the DSL PPP page (one widget in two dialects,
// one per DSL style). Each shows what its plain logic class decides and
// reports a refused field or a blank credential through the page services.
#ifndef ORVANE_SETTINGS_DSL_PARAM_PAGES_H
#define ORVANE_SETTINGS_DSL_PARAM_PAGES_H

#include "pvc_ip_logic.h"
#include "pvc_ppp_logic.h"
#include "wizard_page.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace orvane::engine {
class CIpAddressEdit;
}

namespace orvane::pages {

class CPvcIp final : public engine::CWizardPage {
public:
    CPvcIp(const engine::PageContext &context, QWidget *parent);

    QRadioButton *radio(settings::IpChoice choice, bool manual) const;
    engine::CIpAddressEdit *field(settings::AddressField which) const;
    const settings::PvcIpLogic &logic() const { return logic_; }

protected:
    void initialisePage() override;
    int pictureId() const override { return logic_.view().picture; }
    void onPrepare() override;
    void onNext() override;
    void onBack() override;
    void focusOnShow() override;

private:
    void applyView();

    settings::PvcIpLogic logic_;
    // Automatic and manual of the address, the gateway and DNS.
    std::array<QRadioButton *, 6> radios_{};
    std::array<QLabel *, 5> labels_{};
    std::array<engine::CIpAddressEdit *, 5> fields_{};
};

class CDslPpp : public engine::CWizardPage {
public:
    CDslPpp(const settings::DslPppDialect &dialect, const engine::PageContext &context,
            QWidget *parent);

    QLineEdit *userName() const { return user_; }
    QLineEdit *password() const { return password_; }
    QLineEdit *serviceName() const { return service_; }
    engine::CIpAddressEdit *staticAddress() const { return static_; }
    QLineEdit *idleTimeout() const { return timeout_; }
    QLabel *idleTimeoutLabel() const { return timeoutLabel_; }
    QCheckBox *serviceNameBox() const { return boxes_[0]; }
    QCheckBox *staticIpBox() const { return boxes_[1]; }
    QCheckBox *dialOnDemandBox() const { return boxes_[2]; }
    const settings::PvcPppLogic &logic() const { return logic_; }

protected:
    void initialisePage() override;
    int pictureId() const override { return logic_.picture(); }
    void onPrepare() override;
    void onNext() override;
    void onBack() override;
    void focusOnShow() override;

private:
    // Each box shows its field (the timeout with its label) while ticked.
    void showTickedFields();
    QWidget *control(settings::DslPppField field) const;

    settings::PvcPppLogic logic_;
    QLabel *userLabel_;
    QLineEdit *user_;
    QLabel *passwordLabel_;
    QLineEdit *password_;
    // Service name, static IP, dial on demand.
    std::array<QCheckBox *, 3> boxes_{};
    QLineEdit *service_;
    engine::CIpAddressEdit *static_;
    QLabel *timeoutLabel_;
    QLineEdit *timeout_;
};

// The style A page (reached for PPPoE and PPPoA of the first DSL style).
class CPvcPpp final : public CDslPpp {
public:
    CPvcPpp(const engine::PageContext &context, QWidget *parent)
        : CDslPpp(settings::kPvcPppDialect, context, parent) {}
};

// The style B page.
class CTcPpp final : public CDslPpp {
public:
    CTcPpp(const engine::PageContext &context, QWidget *parent)
        : CDslPpp(settings::kTcPppDialect, context, parent) {}
};

} // namespace orvane::pages

#endif
