/*
 * Builds the PageServices the running program uses. Each seam is bound to a real effect: the
 * skinned message boxes, the system's adapter list, the link check, the wireless switch, the
 * desktop's browser and the user's folder. Pages reach these only through the services they are
 * handed, so a test can replace one seam and leave the rest real.
 */
#include "page_services.h"

#include "message_boxes.h"
#include "orvane/net/adapter_list.h"
#include "qv_msgbox.h"
#include "shell.h"
#include "wireless_switch.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#ifdef ORVANE_HAVE_ZRAI
#include "zrai_host.h"
#endif

namespace orvane::engine {

PageServices PageServices::system() {
    PageServices services;
    services.messageBox = &CQvMsgBox::message;
    // The caption id is looked up in the pack only while a shell instance exists; without one the
    // box is shown with an empty caption.
    services.textBox = [](QWidget *parent, int captionId, const QString &text, int style) {
        shell::Shell *app = shell::Shell::instance();
        const QString caption = app != nullptr ? app->pack().text(captionId) : QString();
        return CQvMsgBox::messageText(parent, caption, text, style);
    };
    services.warningBox = &WarningBox;
    services.questionBox = &QuestionBox;
    services.loginBox = &CQvMsgBox::loginPrompt;
    services.takeAdapterTable = [](detect::AdapterTable &table) {
        // A fresh adapter source is made on each call and released when the lambda returns, so no
        // adapter state carries over between calls.
        std::unique_ptr<net::AdapterSource> source = net::makeSystemAdapterSource();
        return detect::takeAdapterTable(table, *source);
    };
#ifdef ORVANE_HAVE_ZRAI
    services.linkAlive = [](int32_t index) {
        return static_cast<int>(CheckNetworkAliveByIndex(index));
    };
#else
    // Without ZRAI support every index reports no link.
    services.linkAlive = [](int32_t) { return 0; };
#endif
    services.switchWirelessOff = [](const detect::AdapterTable &table) {
        detect::switchWirelessAdapters(table, false);
    };
    services.openLink = [](const QString &address) {
        QDesktopServices::openUrl(QUrl(address)); // a failure is not reported
    };
    services.desktopFolder = [] {
        // The desktop folder is never created: without one the home folder
        // stands in.
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) {
            return desktop;
        }
        return QDir::homePath();
    };
    return services;
}

} // namespace orvane::engine
