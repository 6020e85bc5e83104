// Pictures of the frame on the pages a whole-program run cannot reach yet
// (quick security and finish), in every language of the program folder:
//   frame_screenshots <output folder>   (run in the program folder)
#include "frame_factory.h"
#include "profile_file.h"
#include "qv_msgbox.h"
#include "resource_pack.h"
#include "router_session.h"
#include "shell.h"

#include <QApplication>
#include <QDir>

#include <arpa/inet.h>

extern "C" const unsigned char orvane_builtin_rcc[];

using namespace orvane;

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    shell::registerBuiltinPack(orvane_builtin_rcc);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    // Nothing of the machine is touched: no adapters, no boxes, no browser.
    engine::PageServices services;
    services.messageBox = [](QWidget *, int, int, int) { return engine::CQvMsgBox::kIdOk; };
    services.warningBox = services.questionBox = [](QWidget *, int, QWidget *) { return 1; };
    services.loginBox = [](QWidget *) { return engine::CQvMsgBox::kIdCancel; };
    services.takeAdapterTable = [](detect::AdapterTable &) { return 0; };
    services.linkAlive = [](int32_t) { return 0; };
    services.switchWirelessOff = [](const detect::AdapterTable &) {};
    services.openLink = [](const QString &) {};
    for (uint16_t lang : {uint16_t{1033}, uint16_t{1031}}) {
        shell::Shell shell;
        shell.initialise(profile::ProfileFile::parse(
                             "[Global]\nLangSwitch=2\nLangId=" + std::to_string(lang) + "\n"),
                         lang);
        tasks::RouterContext router{tasks::RouterApi{}};
        router.data().lanStatus.lanIp = inet_addr("192.168.1.1");
        engine::CWizardFrame frame(shell, router, engine::programPages(), services);
        frame.setAttribute(Qt::WA_DontShowOnScreen);
        frame.grab().save(QStringLiteral("%1/welcome_%2.png").arg(out).arg(lang));
        for (int32_t page : {engine::kPageQss, engine::kPageStatusShow}) {
            engine::NavRecord to{engine::kPageLed, engine::kPageLed, page};
            frame.handleMessage(engine::kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
            frame.grab().save(QStringLiteral("%1/page%2_%3.png").arg(out).arg(page).arg(lang));
        }
    }
    return 0;
}
