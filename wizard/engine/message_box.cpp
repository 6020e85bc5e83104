/*
 * Routes showMessageBox through a replaceable function, falling back to CQvMsgBox::message when
 * none is installed.
 */
#include "message_box.h"

#include "qv_msgbox.h"

namespace orvane::engine {
namespace {

MessageBoxFn &installedBox() {
    static MessageBoxFn box;
    return box;
}

} // namespace

int showMessageBox(QWidget *parent, int captionId, int textId, int style) {
    if (installedBox()) {
        return installedBox()(parent, captionId, textId, style);
    }
    return CQvMsgBox::message(parent, captionId, textId, style);
}

// Installing an empty function restores the skinned box.
void setMessageBox(MessageBoxFn box) {
    installedBox() = std::move(box);
}

} // namespace orvane::engine
