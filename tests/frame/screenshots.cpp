// Pictures of the frame on the pages a whole-program run cannot reach yet
// (the settings pages, quick security and finish), in every language of the
// program folder:
//   frame_screenshots <output folder>   (run in the program folder)
#include "dsl_param_pages.h"
#include "frame_factory.h"
#include "ip_address_edit.h"
#include "profile_file.h"
#include "pvc_page.h"
#include "qv_msgbox.h"
#include "resource_pack.h"
#include "router_session.h"
#include "settings_pages.h"
#include "shell.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <arpa/inet.h>

#include <cstdio>
#include <functional>

extern "C" const unsigned char orvane_builtin_rcc[];

using namespace orvane;

namespace {

// What a router in PPPoE mode with WPA2 might report, so the settings pages
// show filled fields.
void fillRouterData(tasks::RouterContext &router) {
    tasks::RouterData &data = router.data();
    data.lanStatus.lanIp = inet_addr("192.168.1.1");
    data.lanStatus.lanMask = inet_addr("255.255.255.0");
    data.basicRead.connType = 2;
    data.basicRead.staticIp = inet_addr("203.0.113.24");
    data.basicRead.staticMask = inet_addr("255.255.255.0");
    data.basicRead.staticGateway = inet_addr("203.0.113.1");
    data.basicRead.staticDns1 = inet_addr("198.51.100.53");
    std::snprintf(data.basicRead.pppUser, sizeof data.basicRead.pppUser, "%s", "user@isp.example");
    std::snprintf(data.basicRead.pppPassword, sizeof data.basicRead.pppPassword, "%s", "secret");
    data.basicWork = data.basicRead;
    data.wlsRead.secType = 2;
    data.wlsRead.wlanMode = 1;
    data.wlsRead.ssidBroadcast = 1;
    std::snprintf(data.wlsRead.ssid, sizeof data.wlsRead.ssid, "%s", "HomeNetwork");
    std::snprintf(data.wlsRead.pskSecret, sizeof data.wlsRead.pskSecret, "%s", "my wifi key");
    data.wlsWork = data.wlsRead;
    std::snprintf(data.wanMac, sizeof data.wanMac, "%s", "00-0A-EB-00-00-01");
    std::snprintf(router.adapters().selected[1].macText,
                  sizeof router.adapters().selected[1].macText, "%s", "00-11-22-AA-BB-CC");
}

// Where the summary page's boxes are drawn and its file goes.
struct SummaryBoxes {
    QString folder; // the desktop folder the page is given
    QString name;   // the picture of the next box
    int answer = engine::CQvMsgBox::kIdOk;
};

// The summary page for a few settings, then Next with the file written, a
// file of someone else's in the way, and no desktop folder: each box drawn
// as the page shows it (the texts name the file, so their width matters).
void drawSummary(engine::CWizardFrame &frame, tasks::RouterContext &router, SummaryBoxes &boxes,
                 const std::function<void(QWidget &, const QString &)> &save) {
    struct Shot {
        const char *name;
        int32_t connType;
        int32_t secType;
        const char *ssid;
        const char *key;
        int32_t broadcast = 1;
    };
    const Shot shots[] = {
        {"dynamic_open", 0, 0, "Guest", ""},
        {"static_wep_long", 1, 1,
         "Caf\xC3\xA9 Stra\xC3\x9F"
         "e 12, 2nd floor left",
         "abcdefghijklm"},
        {"long_key", 2, 2, "ABCDEFGHIJKLMNOPQRSTUVW", "correct horse battery staple, twice"},
        // A hidden network whose texts need escaping: a QR code near the
        // largest that the SSID and key can make.
        {"hidden_escaped", 2, 2, "\\Caf\xC3\xA9;\"Bar\",1:2:3;4;5;6;7,8,9,0",
         "k;e,y:\"\\ with every ; , \" : and \\ escaped: sixty-three chars!!!", 0},
        {"pppoe_wpa2", 2, 2, "HomeNetwork", "my wifi key"},
    };
    const auto enter = [&] {
        engine::NavRecord to{engine::kPageWlsSec, engine::kPageWlsSec, engine::kPageCfgConfirm};
        frame.handleMessage(engine::kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
        // Next leads to a page these pictures have: the finish page.
        frame.page(engine::kPageCfgConfirm)->handleMessage(engine::kMsgLink, 1, engine::kLastPage);
    };
    for (const Shot &shot : shots) {
        tasks::RouterData &data = router.data();
        data.basicWork.connType = shot.connType;
        data.wlsWork.secType = shot.secType;
        std::snprintf(data.wlsWork.ssid, sizeof data.wlsWork.ssid, "%s", shot.ssid);
        std::snprintf(data.wlsWork.wepKey, sizeof data.wlsWork.wepKey, "%s", shot.key);
        std::snprintf(data.wlsWork.pskSecret, sizeof data.wlsWork.pskSecret, "%s", shot.key);
        data.wlsWork.ssidBroadcast = shot.broadcast;
        enter();
        save(frame, QStringLiteral("page197_%1").arg(QLatin1String(shot.name)));
    }
    const QString desktop = boxes.folder;
    boxes.name = QStringLiteral("saved");
    frame.pressNext();
    boxes.name = QStringLiteral("replace");
    boxes.answer = engine::CQvMsgBox::kIdNo;
    for (const QString &file : QDir(desktop).entryList(QDir::Files)) {
        QFile::setPermissions(QDir(desktop).filePath(file), QFileDevice::ReadOwner |
                                                                QFileDevice::WriteOwner |
                                                                QFileDevice::ReadOther);
    }
    enter();
    frame.pressNext();
    boxes.name = QStringLiteral("failed");
    boxes.answer = engine::CQvMsgBox::kIdOk;
    boxes.folder = desktop + QStringLiteral("-gone");
    enter();
    frame.pressNext();
    boxes.folder = desktop;
}

// The DSL circuit page of both DSL products, as entered (first country and
// ISP), then with the country list and the longest encapsulation list open:
// the open lists take the width of their widest entry.
void drawCircuitPage(const engine::PageServices &services, const QString &out, uint16_t lang) {
    for (const char *model : {"DslRouterA", "DslRouterB"}) {
        if (!QFile::exists(QStringLiteral("zrres/%1/%2.rcc").arg(lang).arg(QLatin1String(model)))) {
            std::fprintf(stderr, "no %s pack for %u\n", model, lang);
            continue;
        }
        shell::Shell shell;
        shell.initialise(
            profile::ProfileFile::parse("[Global]\nLangSwitch=2\nLangId=" + std::to_string(lang) +
                                        "\nModel=" + model + "\n"),
            lang);
        tasks::RouterContext router{tasks::RouterApi{}};
        fillRouterData(router);
        engine::CWizardFrame frame(shell, router, engine::programPages(), services);
        frame.setAttribute(Qt::WA_DontShowOnScreen);
        engine::NavRecord to{engine::kPageNtwCheck, engine::kPageNtwCheck, engine::kPagePvc};
        frame.handleMessage(engine::kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
        const QString name = QStringLiteral("%1/page%2_%3_%4").arg(out).arg(engine::kPagePvc);
        frame.grab().save(name.arg(QLatin1String(model)).arg(lang) + QStringLiteral(".png"));
        auto *page = static_cast<pages::CPvc *>(frame.page(engine::kPagePvc));
        const auto open = [&](QComboBox *list, const QString &what) {
            list->showPopup();
            list->view()->window()->grab().save(
                name.arg(QLatin1String(model) + QLatin1Char('_') + what).arg(lang) +
                QStringLiteral(".png"));
            list->hidePopup();
        };
        open(page->countryList(), QStringLiteral("countries"));
        int widest = 0;
        int most = 0;
        for (int i = 0; i < page->connTypeList()->count(); ++i) {
            page->connTypeList()->setCurrentIndex(i);
            if (page->encapsulationList()->count() > most) {
                most = page->encapsulationList()->count();
                widest = i;
            }
        }
        page->connTypeList()->setCurrentIndex(widest);
        frame.grab().save(name.arg(QLatin1String(model) + QStringLiteral("_type")).arg(lang) +
                          QStringLiteral(".png"));
        open(page->encapsulationList(), QStringLiteral("encapsulations"));
    }
}

// The DSL address and PPP pages of both DSL products for each connection
// type that leads there: the address page as entered and with its
// automatic choices clicked, the PPP page with every box ticked.
void drawDslParamPages(const engine::PageServices &services, const QString &out, uint16_t lang) {
    struct Shot {
        const char *model;
        int32_t page;
        int32_t dslConnType;
    };
    const Shot shots[] = {
        {"DslRouterA", engine::kPagePvcIp, 2},  {"DslRouterA", engine::kPagePvcIp, 5},
        {"DslRouterA", engine::kPagePvcPpp, 0}, {"DslRouterA", engine::kPagePvcPpp, 1},
        {"DslRouterB", engine::kPagePvcIp, 8},  {"DslRouterB", engine::kPageTcPpp, 6},
        {"DslRouterB", engine::kPageTcPpp, 7},
    };
    for (const Shot &shot : shots) {
        if (!QFile::exists(
                QStringLiteral("zrres/%1/%2.rcc").arg(lang).arg(QLatin1String(shot.model)))) {
            std::fprintf(stderr, "no %s pack for %u\n", shot.model, lang);
            continue;
        }
        shell::Shell shell;
        shell.initialise(
            profile::ProfileFile::parse("[Global]\nLangSwitch=2\nLangId=" + std::to_string(lang) +
                                        "\nModel=" + shot.model + "\n"),
            lang);
        tasks::RouterContext router{tasks::RouterApi{}};
        fillRouterData(router);
        router.data().basicWork.pvc.dslConnType = shot.dslConnType;
        engine::CWizardFrame frame(shell, router, engine::programPages(), services);
        frame.setAttribute(Qt::WA_DontShowOnScreen);
        engine::NavRecord to{engine::kPagePvc, engine::kPagePvc, shot.page};
        frame.handleMessage(engine::kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
        const auto save = [&](const QString &what) {
            frame.grab().save(QStringLiteral("%1/page%2_%3_type%4%5_%6.png")
                                  .arg(out)
                                  .arg(shot.page)
                                  .arg(QLatin1String(shot.model))
                                  .arg(shot.dslConnType)
                                  .arg(what)
                                  .arg(lang));
        };
        save(QString());
        if (shot.page == engine::kPagePvcIp) {
            auto *page = static_cast<pages::CPvcIp *>(frame.page(shot.page));
            page->field(settings::AddressField::Address)->setText(QStringLiteral("203.0.113.24"));
            page->field(settings::AddressField::Mask)->setText(QStringLiteral("255.255.255.0"));
            page->field(settings::AddressField::Gateway)->setText(QStringLiteral("203.0.113.1"));
            page->field(settings::AddressField::PrimaryDns)
                ->setText(QStringLiteral("198.51.100.53"));
            save(QStringLiteral("_filled"));
            if (page->radio(settings::IpChoice::Address, false)->isEnabled()) {
                page->radio(settings::IpChoice::Address, false)->click();
                page->radio(settings::IpChoice::Dns, false)->click();
                save(QStringLiteral("_automatic"));
            }
        } else {
            auto *page = static_cast<pages::CDslPpp *>(frame.page(shot.page));
            page->userName()->setText(QStringLiteral("user@isp.example"));
            page->password()->setText(QStringLiteral("secret"));
            page->serviceName()->setText(QStringLiteral("isp-service"));
            page->staticAddress()->setText(QStringLiteral("203.0.113.24"));
            for (QCheckBox *box :
                 {page->serviceNameBox(), page->staticIpBox(), page->dialOnDemandBox()}) {
                box->click();
            }
            save(QStringLiteral("_ticked"));
        }
    }
}

} // namespace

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
    // The summary's file goes to a folder of its own with a long path.
    QTemporaryDir home;
    SummaryBoxes summaryBoxes;
    summaryBoxes.folder = home.path() + QStringLiteral("/maximilian.mustermann/Schreibtisch");
    QDir().mkpath(summaryBoxes.folder);
    services.desktopFolder = [&summaryBoxes] { return summaryBoxes.folder; };
    uint16_t boxLang = 0;
    services.textBox = [&](QWidget *parent, int captionId, const QString &text, int style) {
        engine::CQvMsgBox box(parent, shell::Shell::instance()->pack().text(captionId), text, style,
                              false);
        box.setAttribute(Qt::WA_DontShowOnScreen);
        box.show();
        box.grab().save(
            QStringLiteral("%1/page197_box_%2_%3.png").arg(out, summaryBoxes.name).arg(boxLang));
        return summaryBoxes.answer;
    };
    for (uint16_t lang : {uint16_t{1033}, uint16_t{1031}}) {
        boxLang = lang;
        shell::Shell shell;
        shell.initialise(profile::ProfileFile::parse(
                             "[Global]\nLangSwitch=2\nLangId=" + std::to_string(lang) + "\n"),
                         lang);
        tasks::RouterContext router{tasks::RouterApi{}};
        fillRouterData(router);
        engine::CWizardFrame frame(shell, router, engine::programPages(), services);
        frame.setAttribute(Qt::WA_DontShowOnScreen);
        frame.grab().save(QStringLiteral("%1/welcome_%2.png").arg(out).arg(lang));
        const auto save = [&](const QString &name) {
            frame.grab().save(QStringLiteral("%1/%2_%3.png").arg(out, name).arg(lang));
        };
        for (int32_t page :
             {engine::kPageStcIp, engine::kPagePppoe, engine::kPageMacClone, engine::kPageSsid,
              engine::kPageWlsSec, engine::kPageQss, engine::kPageStatusShow}) {
            engine::NavRecord to{engine::kPageCntType, engine::kPageCntType, page};
            frame.handleMessage(engine::kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
            save(QStringLiteral("page%1").arg(page));
            if (page == engine::kPageWlsSec) {
                auto *security = static_cast<pages::CWlsSec *>(frame.page(page));
                for (int32_t choice : {0, 1}) {
                    security->choice(choice)->click();
                    save(QStringLiteral("page%1_choice%2").arg(page).arg(choice));
                }
            }
        }
        drawSummary(frame, router, summaryBoxes, [&](QWidget &w, const QString &name) {
            w.grab().save(QStringLiteral("%1/%2_%3.png").arg(out, name).arg(lang));
        });
        // The finish page's QR code for a WEP network with a long name.
        {
            WlsBasicInfo &wls = router.data().wlsWork;
            const WlsBasicInfo written = wls;
            wls.secType = 1;
            std::snprintf(wls.ssid, sizeof wls.ssid, "%s",
                          "Stra\xC3\x9F"
                          "e 12, 2nd floor left, flat B");
            std::snprintf(wls.wepKey, sizeof wls.wepKey, "%s", "abcdefghijklm");
            engine::NavRecord toLast{engine::kPageQss, engine::kPageQss, engine::kPageStatusShow};
            frame.handleMessage(engine::kMsgNext, 0, reinterpret_cast<intptr_t>(&toLast));
            save(QStringLiteral("page%1_wep_long").arg(engine::kPageStatusShow));
            // A long name without blanks wraps inside the narrow caption.
            std::snprintf(wls.ssid, sizeof wls.ssid, "%s", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
            frame.handleMessage(engine::kMsgNext, 0, reinterpret_cast<intptr_t>(&toLast));
            save(QStringLiteral("page%1_wep_unbroken").arg(engine::kPageStatusShow));
            wls = written;
        }
        // A router that cannot use WEP: two choices in the places made for them.
        router.data().wlsRead.wlanMode = 3;
        engine::NavRecord to{engine::kPageSsid, engine::kPageSsid, engine::kPageWlsSec};
        frame.handleMessage(engine::kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
        frame.pressBack(); // the next entry loads the router's copy again
        frame.handleMessage(engine::kMsgNext, 0, reinterpret_cast<intptr_t>(&to));
        save(QStringLiteral("page%1_nowep").arg(engine::kPageWlsSec));
    }
    // The DSL products' pages, after the wireless product's shell is gone.
    for (uint16_t lang : {uint16_t{1033}, uint16_t{1031}}) {
        drawCircuitPage(services, out, lang);
        drawDslParamPages(services, out, lang);
    }
    return 0;
}
