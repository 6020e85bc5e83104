/*
 * Runs the quick-security page: on entry only Next is offered, and leaving by Next turns every
 * frame button back on before moving forward.
 */
#include "qss_page.h"

namespace orvane::pages {

CQss::CQss(const engine::PageContext &context, QWidget *parent)
    : CWizardPage(engine::kPageQss, context, parent) {
    initialisePage();
}

void CQss::onPrepare() {
    languageCheck();
    sendToFrame(engine::kMsgSetButtons, 0, engine::kButtonsNextOnly);
}

void CQss::onNext() {
    sendToFrame(engine::kMsgSetButtons, 0, engine::kButtonsAllOn);
    moveForward();
}

} // namespace orvane::pages
