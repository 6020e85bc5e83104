// The WAN parameter pages (static IP, PPPoE), the wireless name and
// security pages, and the MAC clone page. Each shows what its plain logic
// class decides and reports a refused field through the page services.
#ifndef ORVANE_SETTINGS_SETTINGS_PAGES_H
#define ORVANE_SETTINGS_SETTINGS_PAGES_H

#include "mac_clone_logic.h"
#include "pppoe_logic.h"
#include "ssid_logic.h"
#include "stc_ip_logic.h"
#include "wizard_page.h"
#include "wls_sec_logic.h"

#include <array>

// Forward declarations are enough here because the pages below hold these widgets only through
// pointers, and the full headers are needed only where the pointers are used.
class QLabel;
class QLineEdit;
class QRadioButton;

namespace orvane::engine {
// These engine widgets are declared rather than included for the same reason: the pages keep only
// pointers to them.
class CIpAddressEdit;
class CQvButton;
} // namespace orvane::engine

namespace orvane::pages {

// The switches and settings the settings pages decide by.
settings::SettingsSwitches settingsSwitches(const shell::Shell &shell);

// The static IP page, which holds five address edits in AddressField order, the same order as
// StaticValues. field(which) returns the edit for one AddressField, so the field a refusal names
// as focus can be mapped to a widget.
class CStcIp final : public engine::CWizardPage {
public:
    CStcIp(const engine::PageContext &context, QWidget *parent);

    engine::CIpAddressEdit *field(settings::AddressField which) const;
    const settings::StcIpLogic &logic() const { return logic_; }

protected:
    void initialisePage() override;
    int pictureId() const override { return 463; }
    void onPrepare() override;
    void onNext() override;
    void onBack() override;
    void focusOnShow() override;

private:
    settings::StcIpLogic logic_;
    // Both arrays have five slots, one for each AddressField value, and the empty braces start
    // every pointer as null.
    std::array<QLabel *, 5> labels_{};
    std::array<engine::CIpAddressEdit *, 5> fields_{};
    QLabel *optional_;
    std::array<QLabel *, 2> blanks_{};
};

// The PPPoE page. Its three line edits match the three PppoeField values (user name, password,
// confirmation) that CheckPppoeForm names as the field to focus.
class CPppoe final : public engine::CWizardPage {
public:
    CPppoe(const engine::PageContext &context, QWidget *parent);

    QLineEdit *field(settings::PppoeField which) const;
    const settings::PppoeLogic &logic() const { return logic_; }

protected:
    void initialisePage() override;
    int pictureId() const override { return 462; }
    void onPrepare() override;
    void onNext() override;
    void onBack() override;
    void focusOnShow() override;

private:
    settings::PppoeLogic logic_;
    std::array<QLabel *, 3> labels_{};
    std::array<QLineEdit *, 3> fields_{};
};

class CSsid final : public engine::CWizardPage {
public:
    CSsid(const engine::PageContext &context, QWidget *parent);

    QLineEdit *ssidField() const { return ssid_; }
    const settings::SsidLogic &logic() const { return logic_; }

protected:
    void initialisePage() override;
    int pictureId() const override { return 483; }
    void onPrepare() override;
    void onNext() override;
    void onBack() override;
    void focusOnShow() override;

private:
    settings::SsidLogic logic_;
    QLineEdit *ssid_;
};

class CWlsSec final : public engine::CWizardPage {
public:
    CWlsSec(const engine::PageContext &context, QWidget *parent);

    // The security value indexes choices_ directly, so only 0, 1 and 2 are valid arguments,
    // because the cast does not check the range.
    QRadioButton *choice(int32_t security) const { return choices_[static_cast<size_t>(security)]; }
    QLineEdit *keyField() const { return key_; }
    const settings::WlsSecLogic &logic() const { return logic_; }

protected:
    void initialisePage() override;
    // On the other pages the picture is a fixed number, but here it is whatever the logic's
    // current view names.
    int pictureId() const override { return logic_.view().picture; }
    void onPrepare() override;
    void onNext() override;
    void onBack() override;
    void focusOnShow() override;

private:
    void applyView();

    settings::WlsSecLogic logic_;
    std::array<QRadioButton *, 3> choices_{};
    QLineEdit *key_;
};

// The MAC clone page holds two line edits and two engine buttons, and accessors expose each of
// them alongside the logic the page displays.
class CMacClone final : public engine::CWizardPage {
public:
    CMacClone(const engine::PageContext &context, QWidget *parent);

    QLineEdit *macField() const { return mac_; }
    QLineEdit *pcMacField() const { return pcMac_; }
    engine::CQvButton *cloneButton() const { return clone_; }
    engine::CQvButton *factoryButton() const { return factory_; }
    const settings::MacCloneLogic &logic() const { return logic_; }

protected:
    void initialisePage() override;
    int pictureId() const override { return 460; }
    void onPrepare() override;
    void onNext() override;
    void onBack() override;
    void focusOnShow() override;

private:
    void copyInto(const char *mac, size_t size);

    settings::MacCloneLogic logic_;
    QLabel *macLabel_;
    QLineEdit *mac_;
    QLabel *pcLabel_;
    QLineEdit *pcMac_;
    engine::CQvButton *clone_;
    engine::CQvButton *factory_;
};

} // namespace orvane::pages

#endif
