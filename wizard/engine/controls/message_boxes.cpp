/*
 * Shows CQvMsgBox messages under the shared caption, then hands the focus back to the field
 * through focusField.
 */
#include "message_boxes.h"

#include "qv_msgbox.h"

#include <QLineEdit>
#include <QWidget>

namespace orvane::engine {

void focusField(QWidget *field) {
    if (field == nullptr) {
        return;
    }
    auto *edit = qobject_cast<QLineEdit *>(field);
    // Checks the focus proxy, so a CIpAddressEdit reaches its first octet here.
    if (edit == nullptr && field->focusProxy() != nullptr) {
        edit = qobject_cast<QLineEdit *>(field->focusProxy());
    }
    // Lists and combo boxes are focused whole, not through an edit inside them.
    if (edit == nullptr && !field->inherits("QAbstractItemView") && !field->inherits("QComboBox")) {
        // A field made of several edits (the address field's four octets):
        // the first one in the focus chain.
        for (QWidget *w = field->nextInFocusChain(); w != nullptr && w != field;
             w = w->nextInFocusChain()) {
            // The chain walk stops at the first widget outside the field.
            if (!field->isAncestorOf(w)) {
                break;
            }
            if (auto *part = qobject_cast<QLineEdit *>(w)) {
                edit = part;
                break;
            }
        }
    }
    if (edit != nullptr) {
        edit->selectAll();
        edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    field->setFocus(Qt::OtherFocusReason);
}

int WarningBox(QWidget *parent, int textId, QWidget *field) {
    const int result = CQvMsgBox::message(parent, kBoxCaptionId, textId,
                                          CQvMsgBox::kStyleIconWarning | CQvMsgBox::kStyleOk);
    focusField(field);
    return result;
}

int QuestionBox(QWidget *parent, int textId, QWidget *field) {
    const int result = CQvMsgBox::message(
        parent, kBoxCaptionId, textId, CQvMsgBox::kStyleIconInformation | CQvMsgBox::kStyleYesNo);
    // Yes leaves the focus where it is; any other result, cancel included, returns to the field.
    if (result != CQvMsgBox::kIdYes) {
        focusField(field);
    }
    return result;
}

} // namespace orvane::engine
