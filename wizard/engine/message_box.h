// The skinned box's style bits and results under the names the frame and the
// pages use. Boxes are shown through the page services (page_services.h).
#ifndef ORVANE_ENGINE_MESSAGE_BOX_H
#define ORVANE_ENGINE_MESSAGE_BOX_H

#include "qv_msgbox.h"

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

} // namespace orvane::engine

#endif
