#include "frame_factory.h"

#include "qv_msgbox.h"
#include "router_session.h"
#include "shell.h"

#include <thread>

#ifdef ORVANE_HAVE_DETECT_PAGES
#include "detect_pages.h"
#include "guide_pages.h"
#endif
#ifdef ORVANE_HAVE_SETTINGS_PAGES
#include "dsl_param_pages.h"
#include "pvc_page.h"
#include "qss_page.h"
#include "settings_pages.h"
#endif
#ifdef ORVANE_HAVE_APPLY_PAGES
#include "finish_page.h"
#include "submit_page.h"
#include "summary_page.h"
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
#ifdef ORVANE_HAVE_DETECT_PAGES
    pages[kPageWelcome] = make<pages::CWelcome>();
    pages[kPageLanCnt] = make<pages::CLanCnt>();
    pages[kPageWanCnt] = make<pages::CWanCnt>();
    pages[kPagePowerOn] = make<pages::CPowerOn>();
    pages[kPageLed] = make<pages::CLed>();
    pages[kPageNtwAdapter] = make<pages::CNtwAdapter>();
    pages[kPageNtwCheck] = make<pages::CNtwCheck>();
    pages[kPageCntType] = make<pages::CCntType>();
#endif
#ifdef ORVANE_HAVE_SETTINGS_PAGES
    pages[kPagePppoe] = make<pages::CPppoe>();
    pages[kPageMacClone] = make<pages::CMacClone>();
    pages[kPageStcIp] = make<pages::CStcIp>();
    pages[kPagePvc] = make<pages::CPvc>();
    pages[kPagePvcIp] = make<pages::CPvcIp>();
    pages[kPagePvcPpp] = make<pages::CPvcPpp>();
    pages[kPageTcPpp] = make<pages::CTcPpp>();
    pages[kPageSsid] = make<pages::CSsid>();
    pages[kPageWlsSec] = make<pages::CWlsSec>();
    pages[kPageQss] = make<pages::CQss>();
#endif
#ifdef ORVANE_HAVE_APPLY_PAGES
    pages[kPageCfgConfirm] = make<pages::CCfgConfirm>();
    pages[kPageCfgSubmit] = make<pages::CCfgSubmit>();
    pages[kPageStatusShow] = make<pages::CStatusShow>();
#endif
    return pages;
}

void runStopCleanup(tasks::RouterContext &router) {
    // A task may be blocked in a notification to a page right now; closing
    // releases it and stops it, and only the clean-up itself is waited for.
    router.beginClosing();
    tasks::restoreWirelessAdapters(router);
    std::thread cleanup([&router] {
        NullNotifier none;
        tasks::CleanupTask(router, none);
        tasks::restoreHostNetwork(router);
    });
    cleanup.join();
}

std::unique_ptr<QDialog> createWizardFrame(shell::Shell &shell) {
    tasks::RouterContext &router = tasks::RouterContext::process();
    router.data().lanStatus = shell.presetLanStatus();
    // A stop box ends the process at once: the adapters go back on and the
    // session is closed before that.
    CQvMsgBox::setStopCleanup([&router] { runStopCleanup(router); });
    PageServices services = PageServices::system();
    services.timeDivisor = tasks::timeDivisorFromEnvironment();
    return std::make_unique<CWizardFrame>(shell, router, programPages(), std::move(services));
}

void closeRouterSession() {
    tasks::RouterContext::process().closeRouterSession();
}

} // namespace orvane::engine
