// Frame and pages talk through numbered messages; a MessageTarget handles
// them. The notifier below carries task notifications onto the
// user-interface thread, the way a window message would arrive.
#ifndef ORVANE_ENGINE_MESSAGE_TARGET_H
#define ORVANE_ENGINE_MESSAGE_TARGET_H

#include "notifications.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace orvane::engine {

class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual intptr_t handleMessage(int message, intptr_t wParam, intptr_t lParam) = 0;
};

// Delivers task notifications to a window that is also a MessageTarget. A
// window that is gone by then receives nothing; sending to it returns at once.
// Once `closing` answers true (the wizard is ending), every notification,
// including one already waiting in the queue, returns undelivered, so a
// task blocked in one is released as soon as the user-interface thread runs
// its event loop, and no page that is about to go is touched.
class WidgetNotifier final : public tasks::Notifier {
public:
    explicit WidgetNotifier(QWidget *window, std::function<bool()> closing = {});
    void send(int message, intptr_t wParam, intptr_t lParam) override;
    void post(int message, intptr_t wParam, intptr_t lParam) override;

private:
    bool isClosing() const { return closing_ && closing_(); }

    QPointer<QWidget> window_;
    std::function<bool()> closing_;
};

} // namespace orvane::engine

#endif
