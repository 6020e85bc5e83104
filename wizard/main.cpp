// The orvane program: the application shell runs everything; this file only
// wires the shell to the access library and to the wizard frame.
#include "resource_pack.h"
#include "shell.h"

#include <QApplication>

#ifdef ORVANE_HAVE_ZRAI
#include "zrai_api.h"
#endif
#ifdef ORVANE_HAVE_ENGINE
#include "frame_factory.h"
#endif
#ifdef ORVANE_HAVE_TASKS
#include "router_session.h"
#include "session_log.h"

#include <chrono>
#endif

// The executable's own fallback pack (linked in from builtin.rcc).
extern "C" const unsigned char orvane_builtin_rcc[];

int main(int argc, char **argv) {
    QApplication app(argc, argv);

    QApplication::setApplicationName(QStringLiteral("orvane"));
    orvane::shell::registerBuiltinPack(orvane_builtin_rcc);

    orvane::shell::RouterHooks hooks;
#ifdef ORVANE_HAVE_ZRAI
    hooks.setEncryptKey = [](const unsigned char *key, int32_t length) {
        return SetEncryptKey(key, length);
    };
#endif
#ifdef ORVANE_HAVE_TASKS
    hooks.closeRouterSession = [] { orvane::tasks::RouterContext::process().closeRouterSession(); };
    hooks.presetLanStatus = [](const LanStatus &lan) {
        orvane::tasks::RouterContext::process().data().lanStatus = lan;
    };
    // The session log a user or a help desk reads after a run; without a
    // writable state folder its lines still reach standard error.
    hooks.runStarted = [] {
        orvane::tasks::openSessionLog();
        // A run that was killed may have left the PC's network changed (our
        // connection profile active, wireless devices off): undo that first.
        orvane::tasks::RouterContext &router = orvane::tasks::RouterContext::process();
        if (router.api().restoreHostNetwork) {
            orvane::tasks::logRouterOperation("ZrAiRestoreHostNetwork at start",
                                              router.api().restoreHostNetwork());
        }
    };
    // The settings copies carry the DSL type and encapsulation choices, whose
    // meaning follows the language's connection-type table; a language change
    // happens before the router is read again, so nothing read is lost.
    hooks.clearLanguageRecords = [] {
        orvane::tasks::RouterData &data = orvane::tasks::RouterContext::process().data();
        data.basicRead = BasicInfo{};
        data.basicWork = BasicInfo{};
        data.wlsRead = WlsBasicInfo{};
        data.wlsWork = WlsBasicInfo{};
    };
#endif
    orvane::shell::FrameFactory factory;
#ifdef ORVANE_HAVE_ENGINE
    factory = orvane::engine::createWizardFrame;
    hooks.closeRouterSession = orvane::engine::closeRouterSession;
#endif
    const int code = orvane::shell::runWizard(hooks, factory);
#ifdef ORVANE_HAVE_TASKS
    // The window is gone: a task still running stops at its next step and
    // sends nothing more; it is waited for before the libraries it calls go.
    orvane::tasks::RouterContext &router = orvane::tasks::RouterContext::process();
    router.beginClosing();
    router.joinWorkers();
    // Nobody waits for the heartbeat while the wizard runs; at the very end
    // it gets a moment to leave the libraries before they are torn down.
    router.settleHeartbeat(std::chrono::seconds(5));
    orvane::tasks::closeSessionLog();
#endif
    orvane::shell::unregisterBuiltinPack(orvane_builtin_rcc);
    return code;
}
