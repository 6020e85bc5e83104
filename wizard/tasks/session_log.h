// The session log a user or a help desk reads after a run: one time-stamped
// line per page entered, task step, notification and router operation with
// its result, in $XDG_STATE_HOME/orvane/orvane.log (else
// ~/.local/state/orvane/orvane.log) and on standard error.
//
// It must never hold a password, a login name, a key or a wireless secret.
// So no function here takes text from the run: names are compile-time
// constants (LogName cannot be made from a runtime string), and everything
// else is a number.
#ifndef ORVANE_TASKS_SESSION_LOG_H
#define ORVANE_TASKS_SESSION_LOG_H

#include <cstdint>
#include <filesystem>

namespace orvane::tasks {

// A name written into the log: only a string literal (or another constant)
// makes one, so a typed password cannot reach the log by accident.
class LogName {
public:
    consteval LogName(const char *text) : text_(text) {}
    const char *text() const { return text_; }

private:
    const char *text_;
};

// How many runs' logs are kept: orvane.log and orvane.log.1 to .4.
inline constexpr int kSessionLogsKept = 5;

// The log's file: $XDG_STATE_HOME/orvane/orvane.log when XDG_STATE_HOME is an
// absolute path, else ~/.local/state/orvane/orvane.log; empty without a home.
std::filesystem::path defaultSessionLogPath();

// Starts this run's log in the file (folders made 0700, the file 0600), after
// moving the earlier runs' files one number up and dropping the oldest. False
// when the file cannot be made; lines then go to standard error only.
bool openSessionLog(const std::filesystem::path &file = defaultSessionLogPath());
void closeSessionLog();
// Standard error gets every line too unless switched off (tests).
void setSessionLogToStandardError(bool on);

void logPageEntered(int pageId);
void logTaskStep(LogName task, LogName step);
// A notification sent (and handled) or posted to a page.
void logNotification(int message, intptr_t wParam, intptr_t lParam, bool posted);
// A call of the access library: its result and, after a failure, the
// library's last error (pass a negative value when there is none to report).
void logRouterOperation(LogName operation, int32_t result, int32_t lastError = -1);
// The host layer's note on an address assignment. Its notes are made of the
// layer's own fixed phrases and interface names only (never an address the
// user typed, never a credential); control characters are dropped.
void logHostNote(const char *note);
// Anything else worth a line: a name and up to two numbers.
void logEvent(LogName what);
void logEvent(LogName what, long long value);
void logEvent(LogName what, long long first, long long second);

} // namespace orvane::tasks

#endif
