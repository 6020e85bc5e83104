// The quick-security page: a picture explaining the router's one-button
// wireless set-up, shown after the settings were written.
#ifndef ORVANE_SETTINGS_QSS_PAGE_H
#define ORVANE_SETTINGS_QSS_PAGE_H

#include "wizard_page.h"

namespace orvane::pages {

class CQss final : public engine::CWizardPage {
public:
    CQss(const engine::PageContext &context, QWidget *parent);

protected:
    int pictureId() const override { return 482; }
    void onPrepare() override;
    void onNext() override;
    void onBack() override {}
};

} // namespace orvane::pages

#endif
