#include "fatal.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace orvane::shell {
namespace {

FatalHandler &handlerSlot() {
    static FatalHandler handler;
    return handler;
}

// Offscreen and minimal platforms have nobody to press OK, and a modal box
// there would keep the process alive for ever. Widgets belong to the
// user-interface thread; from any other the message goes to stderr only.
bool canShowBox() {
    QCoreApplication *app = QCoreApplication::instance();
    if (qobject_cast<QApplication *>(app) == nullptr || QThread::currentThread() != app->thread()) {
        return false;
    }
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

void setFatalHandler(FatalHandler handler) {
    handlerSlot() = std::move(handler);
}

void showStopMessage(const QString &text, const QString &caption) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    if (canShowBox()) {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
        box.exec();
    }
}

void fatalError(const QString &text, const QString &caption) {
    if (handlerSlot()) {
        handlerSlot()(text, caption);
    } else {
        showStopMessage(text, caption);
    }
    std::exit(kFatalExitCode);
}

} // namespace orvane::shell
