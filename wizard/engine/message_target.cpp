#include "message_target.h"

#include <QMetaObject>
#include <QThread>

namespace orvane::engine {

WidgetNotifier::WidgetNotifier(QWidget *window) : window_(window) {}

void WidgetNotifier::send(int message, intptr_t wParam, intptr_t lParam) {
    QWidget *window = window_.data();
    if (window == nullptr) {
        return;
    }
    auto deliver = [guard = window_, message, wParam, lParam] {
        if (auto *target = dynamic_cast<MessageTarget *>(guard.data())) {
            target->handleMessage(message, wParam, lParam);
        }
    };
    if (QThread::currentThread() == window->thread()) {
        deliver();
    } else {
        QMetaObject::invokeMethod(window, deliver, Qt::BlockingQueuedConnection);
    }
}

void WidgetNotifier::post(int message, intptr_t wParam, intptr_t lParam) {
    QWidget *window = window_.data();
    if (window == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        window,
        [guard = window_, message, wParam, lParam] {
            if (auto *target = dynamic_cast<MessageTarget *>(guard.data())) {
                target->handleMessage(message, wParam, lParam);
            }
        },
        Qt::QueuedConnection);
}

} // namespace orvane::engine
