#include "frame_factory.h"

#include "qv_msgbox.h"
#include "router_session.h"
#include "shell.h"

#ifdef ORVANE_HAVE_GUIDE_PAGES
#include "guide_pages.h"
#endif

namespace orvane::engine {
namespace {

// The stop box is gone by the time the clean-up is done; nobody to tell.
class NullNotifier final : public tasks::Notifier {
public:
    void send(int, intptr_t, intptr_t) override {}
    void post(int, intptr_t, intptr_t) override {}
};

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
    // A stop box ends the process at once: the adapters go back on and the
    // session is closed before that.
    CQvMsgBox::setStopCleanup([&router] {
        tasks::restoreWirelessAdapters(router);
        router.startWorker([&router] {
            NullNotifier none;
            tasks::CleanupTask(router, none);
        });
        router.joinWorkers();
    });
    return std::make_unique<CWizardFrame>(shell, router, programPages());
}

void closeRouterSession() {
    tasks::RouterContext::process().closeRouterSession();
}

} // namespace orvane::engine
