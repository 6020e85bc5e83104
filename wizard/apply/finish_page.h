// The finish page with the link to the router's management page.
#ifndef ORVANE_APPLY_FINISH_PAGE_H
#define ORVANE_APPLY_FINISH_PAGE_H

#include "wizard_page.h"

#include <QLabel>

#include <functional>

#include "finish_logic.h"
#include "wifi_qr_view.h"

namespace orvane::pages {

// A label that opens its target address when clicked or activated by key.
class LinkLabel final : public QLabel {
public:
    using Opener = std::function<void(const QString &)>;
    LinkLabel(Opener opener, QWidget *parent);
    void setTarget(const QString &address) { target_ = address; }
    const QString &target() const { return target_; }
    void open();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Opener opener_;
    QString target_;
};

class CStatusShow final : public engine::CWizardPage {
public:
    CStatusShow(const engine::PageContext &context, QWidget *parent);
    LinkLabel *link() const { return link_; }
    const WifiQrView &wifiQr() const { return wifiQr_; }

protected:
    void initialisePage() override;
    int pictureId() const override { return 464; }
    void onPrepare() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    LinkLabel *link_;
    WifiQrView wifiQr_;
};

} // namespace orvane::pages

#endif
