// The two boxes of the settings pages: a failed rule (warning, OK) and a
// blank-credential question (Yes/No). Both put the focus back on the field.
#ifndef ORVANE_ENGINE_CONTROLS_MESSAGE_BOXES_H
#define ORVANE_ENGINE_CONTROLS_MESSAGE_BOXES_H

class QWidget;

namespace orvane::engine {

// Caption of both boxes.
inline constexpr int kBoxCaptionId = 10000;

// Warning icon, OK; then focusField(field). Returns the box result.
int WarningBox(QWidget *parent, int textId, QWidget *field);
// Information icon, Yes and No; on No, focusField(field). Returns 6 or 7
// (2 when the box was cancelled; the field is focused then too).
int QuestionBox(QWidget *parent, int textId, QWidget *field);

// An edit field gets its text selected and the focus; a composite field
// such as the IP address field focuses (and selects) its first edit; a
// list or any other widget just gets the focus. Null does nothing.
void focusField(QWidget *field);

} // namespace orvane::engine

#endif
