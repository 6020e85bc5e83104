// Fatal start-up errors: the text goes to standard error and into a message
// box with the stop icon, then the process ends with exit code 1.
#ifndef ORVANE_SHELL_FATAL_H
#define ORVANE_SHELL_FATAL_H

#include <QString>

#include <functional>

namespace orvane::shell {

inline constexpr int kFatalExitCode = 1;

[[noreturn]] void fatalError(const QString &text, const QString &caption = QStringLiteral("Error"));

// A message box with the stop icon that does not end the process; on
// standard error too, and only there where nobody could press OK.
void showStopMessage(const QString &text, const QString &caption);

// Tests replace what happens on a fatal error (typically: throw, so the test
// can look at the text). A handler that returns still ends the process.
using FatalHandler = std::function<void(const QString &text, const QString &caption)>;
void setFatalHandler(FatalHandler handler);

} // namespace orvane::shell

#endif
