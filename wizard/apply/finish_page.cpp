#include "finish_page.h"

#include "router_session.h"
#include "shell.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace orvane::pages {
namespace {

constexpr int kIdLinkText = 10288;
constexpr int kIdLinkTarget = 10289;
constexpr int kIdLinkRect = 10041;
constexpr int kIdLinkColour = 10029;
constexpr int kIdBoldFace = 10321;
constexpr int kIdPageColour = 10355;
const QRect kLinkTemplate(65, 250, 165, 16);
// Under the link, clear of the page picture's drawing; the code's quiet zone
// reaches left of the link's edge.
constexpr int kIdWifiQrRect = 10422;
constexpr int kIdWifiQrCaptionRect = 10423;
const QRect kWifiQrTemplate(53, 282, 124, 124);
const QRect kWifiQrCaptionTemplate(187, 290, 149, 108);

} // namespace

LinkLabel::LinkLabel(Opener opener, QWidget *parent) : QLabel(parent), opener_(std::move(opener)) {
    setCursor(Qt::PointingHandCursor);
    // A link the mouse can open must be reachable by keyboard too.
    setFocusPolicy(Qt::StrongFocus);
}

void LinkLabel::open() {
    const QString address = target_.isEmpty() ? text() : target_;
    if (opener_) {
        opener_(address);
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        open();
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space) {
        open();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

CStatusShow::CStatusShow(const engine::PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageStatusShow, context, parent),
      link_(new LinkLabel(context.services.openLink, this)), wifiQr_(this) {
    link_->setObjectName(QStringLiteral("managementLink"));
    initialisePage();
}

void CStatusShow::initialisePage() {
    CWizardPage::initialisePage();
    link_->setTarget(shell().pack().text(kIdLinkTarget));
    link_->setText(shell().pack().text(kIdLinkText));
    link_->setAccessibleName(shell().pack().text(kIdLinkTarget));
    QFont font = shell().pack().font(kIdBoldFace);
    font.setBold(true);
    font.setUnderline(true);
    link_->setFont(font);
    QPalette palette = link_->palette();
    palette.setColor(QPalette::WindowText, shell().pack().colour(kIdLinkColour));
    palette.setColor(QPalette::Window, shell().pack().colour(kIdPageColour));
    link_->setPalette(palette);
    placeControl(link_, kIdLinkRect, kLinkTemplate);
    wifiQr_.layout(shell().pack(), kIdWifiQrRect, kWifiQrTemplate, kIdWifiQrCaptionRect,
                   kWifiQrCaptionTemplate);
}

void CStatusShow::onPrepare() {
    languageCheck();
    const QString address = QString::fromStdString(managementAddress(router().data().lanStatus));
    link_->setTarget(address);
    link_->setAccessibleName(address);
    // The page picture shows the factory address under the invisible link.
    // A router that reported another one gets it written over the picture,
    // so the page does not show one address and open another.
    const bool pictureShowsIt = address == shell().pack().text(kIdLinkTarget);
    link_->setText(pictureShowsIt ? shell().pack().text(kIdLinkText) : address);
    link_->setAutoFillBackground(!pictureShowsIt);
    // The network as the submit wrote it.
    wifiQr_.show(shell().pack(), router().data().wlsWork, shell().features().wireless);
}

void CStatusShow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // only the Finish button ends the wizard
        return;
    }
    CWizardPage::keyPressEvent(event);
}

} // namespace orvane::pages
