#include "message_box.h"

#include "shell.h"

#include <QMessageBox>

namespace orvane::engine {
namespace {

MessageBoxFn &installedBox() {
    static MessageBoxFn box;
    return box;
}

// Used until the skinned box is installed: the platform's own, with the same
// texts, buttons and results.
int plainBox(QWidget *parent, int captionId, int textId, int style) {
    shell::Shell *shell = shell::Shell::instance();
    const QString caption = shell ? shell->pack().textOr(captionId, QString()) : QString();
    const QString text = shell ? shell->pack().textOr(textId, QString()) : QString();
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (style & 0xF0) {
    case kIconStop:
        box.setIcon(QMessageBox::Critical);
        break;
    case kIconWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    default:
        box.setIcon(QMessageBox::Information);
        break;
    }
    if ((style & 0x0F) == kStyleOk) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return kResultOk;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::No ? kResultNo : kResultYes;
}

} // namespace

int showMessageBox(QWidget *parent, int captionId, int textId, int style) {
    if (installedBox()) {
        return installedBox()(parent, captionId, textId, style);
    }
    return plainBox(parent, captionId, textId, style);
}

void setMessageBox(MessageBoxFn box) {
    installedBox() = std::move(box);
}

} // namespace orvane::engine
