/*
 * The base wizard page keeps the page's navigation record, answers the link, Next, Back and
 * prepare messages, and sends Next and Back on to the frame with the record's address. It
 * remembers the language its texts were built in and rebuilds through initialisePage when the
 * shell's current language differs. Painting puts the common background and the page picture into
 * one offscreen pixmap. Left-button presses and drags go to the frame so it can move the window,
 * and Enter counts as Next only while the frame allows navigation.
 */
#include "wizard_page.h"

#include "shell.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace orvane::engine {

CWizardPage::CWizardPage(int32_t pageId, const PageContext &context, QWidget *parent)
    : QWidget(parent), pageId_(pageId), context_(context) {
    // The record names this page from the start, before any link message fills in its neighbours.
    nav_.own = pageId;
    // This starts from the system language in the settings; if the current language differs, the
    // first languageCheck rebuilds the page.
    builtLangId_ = context_.shell.settings().systemLangId;
    setObjectName(QStringLiteral("page%1").arg(pageId));
    // paintEvent covers the whole widget with an opaque pixmap, so Qt does not have to clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

intptr_t CWizardPage::handleMessage(int message, intptr_t wParam, intptr_t lParam) {
    switch (message) {
    // wParam 1 sets the next page and any other value sets the previous one; lParam is the page
    // id. For example, (1, 7) makes page 7 the next page.
    case kMsgLink:
        nav_.own = pageId_;
        if (wParam == 1) {
            nav_.next = static_cast<int32_t>(lParam);
        } else {
            nav_.previous = static_cast<int32_t>(lParam);
        }
        return 0;
    case kMsgNext:
        onNext();
        return 0;
    case kMsgBack:
        onBack();
        return 0;
    case kMsgPrepare:
        onPrepare();
        return 0;
    // Messages the base does not know are ignored and answered with 0.
    default:
        return 0;
    }
}

bool CWizardPage::languageCheck() {
    if (shell().currentLangId() == builtLangId_) {
        return false;
    }
    // The page is resized to the frame's current page area before it rebuilds, so the rebuilt
    // controls fit the frame's layout.
    setGeometry(frame().pageArea());
    initialisePage();
    update();
    return true;
}

void CWizardPage::initialisePage() {
    // The language is recorded before loading, so the next languageCheck compares against what
    // this build used.
    builtLangId_ = shell().currentLangId();
    // Loading both now makes a missing picture fail at once, not at the first paint.
    shell().image(kPageBackgroundImage);
    shell().image(pictureId());
}

void CWizardPage::onNext() {
    moveForward();
}

void CWizardPage::onBack() {
    moveBack();
}

void CWizardPage::onPrepare() {
    languageCheck();
}

void CWizardPage::focusOnShow() {
    setFocus(Qt::OtherFocusReason);
}

void CWizardPage::moveForward() {
    // The frame reads next and previous from this record, so a derived page must set them before
    // calling this.
    sendToFrame(kMsgNext, 0, reinterpret_cast<intptr_t>(&nav_));
}

void CWizardPage::moveBack() {
    sendToFrame(kMsgBack, 0, reinterpret_cast<intptr_t>(&nav_));
}

intptr_t CWizardPage::sendToFrame(int message, intptr_t wParam, intptr_t lParam) {
    return frame().frameMessage(message, wParam, lParam);
}

void CWizardPage::placeControl(QWidget *control, int rectId, const QRect &templateRect) {
    control->setGeometry(shell().pack().rect(rectId, templateRect));
}

void CWizardPage::paintEvent(QPaintEvent *) {
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels so drawing stays sharp on high-DPI screens; both images
    // are stretched to the whole page.
    QPixmap offscreen(size() * ratio);
    offscreen.setDevicePixelRatio(ratio);
    {
        QPainter painter(&offscreen);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), shell().image(kPageBackgroundImage));
        painter.drawImage(rect(), shell().image(pictureId()));
    }
    // The painter on the pixmap closes at the end of the block above, before the pixmap is drawn.
    QPainter(this).drawPixmap(0, 0, offscreen);
}

void CWizardPage::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A page that has switched navigation off (a task is running) must
        // not be moved on by the keyboard either.
        if (frame().navigationEnabled()) {
            // This goes through the virtual handleMessage, so a derived page's onNext and its
            // validation still run.
            handleMessage(kMsgNext, 0, 0);
        }
        event->accept();
        return;
    // Escape is accepted here, so it never reaches the parent dialog.
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CWizardPage::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        // Screen coordinates let the frame move the window no matter where the page sits inside
        // it.
        frame().pressOnPage(event->globalPosition().toPoint());
    }
    QWidget::mousePressEvent(event);
}

void CWizardPage::mouseMoveEvent(QMouseEvent *event) {
    // Move events have no triggering button, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton) {
        frame().dragFromPage(event->globalPosition().toPoint());
    }
    QWidget::mouseMoveEvent(event);
}

void CWizardPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Focus is placed after the base show handling, through the hook a page can override.
    focusOnShow();
}

} // namespace orvane::engine
