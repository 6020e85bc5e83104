// The frame's questions go through one entry to the skinned box, so tests can
// answer them without a modal loop.
#ifndef ORVANE_ENGINE_MESSAGE_BOX_H
#define ORVANE_ENGINE_MESSAGE_BOX_H

#include <functional>

class QWidget;

namespace orvane::engine {

// Style bits: buttons in the low four bits (0 OK, else Yes and No), icon in
// bits 4 to 7.
inline constexpr int kStyleOk = 0x00;
inline constexpr int kStyleYesNo = 0x04;
inline constexpr int kIconStop = 0x10;
inline constexpr int kIconWarning = 0x30;
inline constexpr int kIconInformation = 0x40;
// Results.
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;
inline constexpr int kResultYes = 6;
inline constexpr int kResultNo = 7;

// Shows the message (caption and text are string ids of the current pack)
// and returns the button the user chose.
using MessageBoxFn = std::function<int(QWidget *parent, int captionId, int textId, int style)>;

int showMessageBox(QWidget *parent, int captionId, int textId, int style);
// Replaces the box (an empty function restores the default).
void setMessageBox(MessageBoxFn box);

} // namespace orvane::engine

#endif
