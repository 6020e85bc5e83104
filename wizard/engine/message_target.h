// Frame and pages talk through numbered messages; a MessageTarget handles
// them. The notifier below carries task notifications onto the
// user-interface thread, the way a window message would arrive.
#ifndef ORVANE_ENGINE_MESSAGE_TARGET_H
#define ORVANE_ENGINE_MESSAGE_TARGET_H

#include "notifications.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace orvane::engine {

class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual intptr_t handleMessage(int message, intptr_t wParam, intptr_t lParam) = 0;
};

// Delivers task notifications to a window that is also a MessageTarget. A
// window that is gone by then receives nothing; sending to it returns at once.
class WidgetNotifier final : public tasks::Notifier {
public:
    explicit WidgetNotifier(QWidget *window);
    void send(int message, intptr_t wParam, intptr_t lParam) override;
    void post(int message, intptr_t wParam, intptr_t lParam) override;

private:
    QPointer<QWidget> window_;
};

} // namespace orvane::engine

#endif
