#include "frame_factory.h"

#include "router_session.h"
#include "shell.h"

#ifdef ORVANE_HAVE_GUIDE_PAGES
#include "guide_pages.h"
#endif

namespace orvane::engine {
namespace {

template <typename Page>
PageFactory make() {
    return [](const PageContext &context, QWidget *parent) -> CWizardPage * {
        return new Page(context, parent);
    };
}

} // namespace

PageFactories programPages() {
    PageFactories pages;
#ifdef ORVANE_HAVE_GUIDE_PAGES
    pages[kPageWelcome] = make<pages::CWelcome>();
    pages[kPageLanCnt] = make<pages::CLanCnt>();
    pages[kPageWanCnt] = make<pages::CWanCnt>();
    pages[kPagePowerOn] = make<pages::CPowerOn>();
    pages[kPageLed] = make<pages::CLed>();
    pages[kPageQss] = make<pages::CQss>();
    pages[kPageStatusShow] = make<pages::CStatusShow>();
#endif
    return pages;
}

std::unique_ptr<QDialog> createWizardFrame(shell::Shell &shell) {
    tasks::RouterContext &router = tasks::RouterContext::process();
    router.data().lanStatus = shell.presetLanStatus();
    return std::make_unique<CWizardFrame>(shell, router, programPages());
}

void closeRouterSession() {
    tasks::RouterContext::process().closeRouterSession();
}

} // namespace orvane::engine
