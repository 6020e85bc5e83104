// The frame's questions go through one entry to the skinned box, so tests can
// answer them without a modal loop.
#ifndef ORVANE_ENGINE_MESSAGE_BOX_H
#define ORVANE_ENGINE_MESSAGE_BOX_H

#include "qv_msgbox.h"

#include <functional>

class QWidget;

namespace orvane::engine {

// The box's own style bits and results, under the names the frame uses.
inline constexpr int kStyleOk = CQvMsgBox::kStyleOk;
inline constexpr int kStyleYesNo = CQvMsgBox::kStyleYesNo;
inline constexpr int kIconStop = CQvMsgBox::kStyleIconStop;
inline constexpr int kIconWarning = CQvMsgBox::kStyleIconWarning;
inline constexpr int kIconInformation = CQvMsgBox::kStyleIconInformation;
inline constexpr int kResultOk = CQvMsgBox::kIdOk;
inline constexpr int kResultCancel = CQvMsgBox::kIdCancel;
inline constexpr int kResultYes = CQvMsgBox::kIdYes;
inline constexpr int kResultNo = CQvMsgBox::kIdNo;

// Shows the message (caption and text are string ids of the current pack)
// and returns the button the user chose.
using MessageBoxFn = std::function<int(QWidget *parent, int captionId, int textId, int style)>;

int showMessageBox(QWidget *parent, int captionId, int textId, int style);
// Replaces the box (an empty function restores the default).
void setMessageBox(MessageBoxFn box);

} // namespace orvane::engine

#endif
