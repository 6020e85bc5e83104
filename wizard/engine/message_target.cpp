#include "message_target.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace orvane::engine {

WidgetNotifier::WidgetNotifier(QWidget *window, std::function<bool()> closing)
    : window_(window), closing_(std::move(closing)) {}

// The call is queued on the application object, not on the window: the
// worker never touches the window, which the user-interface thread may be
// deleting at that moment; only that thread looks through the guard.
void WidgetNotifier::send(int message, intptr_t wParam, intptr_t lParam) {
    QCoreApplication *app = QCoreApplication::instance();
    // The guard's liveness is an atomic flag, safe to read here; a window
    // gone already gets nothing, and nobody waits for it.
    if (app == nullptr || isClosing() || window_.isNull()) {
        return;
    }
    auto deliver = [this, guard = window_, message, wParam, lParam] {
        if (isClosing()) {
            return;
        }
        if (auto *target = dynamic_cast<MessageTarget *>(guard.data())) {
            target->handleMessage(message, wParam, lParam);
        }
    };
    if (QThread::currentThread() == app->thread()) {
        deliver();
    } else {
        QMetaObject::invokeMethod(app, deliver, Qt::BlockingQueuedConnection);
    }
}

void WidgetNotifier::post(int message, intptr_t wParam, intptr_t lParam) {
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr || isClosing() || window_.isNull()) {
        return;
    }
    // A posted message may arrive after the notifier is gone: it carries its
    // own copies.
    QMetaObject::invokeMethod(
        app,
        [guard = window_, closing = closing_, message, wParam, lParam] {
            if (closing && closing()) {
                return;
            }
            if (auto *target = dynamic_cast<MessageTarget *>(guard.data())) {
                target->handleMessage(message, wParam, lParam);
            }
        },
        Qt::QueuedConnection);
}

} // namespace orvane::engine
