// What the router tasks tell the pages, and the one interface they tell it
// through. Tasks never see a widget: the wizard hands them a notifier that
// delivers to a page window, tests hand them a recorder.
#ifndef ORVANE_TASKS_NOTIFICATIONS_H
#define ORVANE_TASKS_NOTIFICATIONS_H

#include <cstdint>

namespace orvane::tasks {

// Notification numbers; the pages switch on them, so they keep these values.
inline constexpr int kNotifyRouterNotFound = 9289;
inline constexpr int kNotifyReadLanFailed = 9290;
inline constexpr int kNotifyReadWanFailed = 9291;
inline constexpr int kNotifyReadMacFailed = 9292;
inline constexpr int kNotifyReadBasicFailed = 9298;
inline constexpr int kNotifyReadWirelessFailed = 9299;
inline constexpr int kNotifyHostAddress = 9300;
inline constexpr int kNotifyCheckStep = 9301;
inline constexpr int kNotifySubmitStage = 9307;
inline constexpr int kNotifyHeartbeat = 9309;
inline constexpr int kNotifyCleanupDone = 9310;
inline constexpr int kNotifyWanNoLink = 9311;
inline constexpr int kNotifyLoginNeeded = 9312;
// The submit's step outcomes (wParam 1 success, 0 failure): the reboot; stage
// 1 done; the verification of the WAN link and the Internet; the writes and
// anything else of stage 1; the end of the configuration and the sessions
// that stage 2 opens.
inline constexpr int kNotifySubmitReboot = 9320;
inline constexpr int kNotifySubmitConfigured = 9322;
inline constexpr int kNotifySubmitVerify = 9323;
inline constexpr int kNotifyLoginRefused = 9324;
inline constexpr int kNotifySubmitConfigure = 9325;
inline constexpr int kNotifySubmitFinish = 9326;

// The end of a successful network check asks the frame to enable every
// button with the focus on Next. The task cannot reach the frame, so it sends
// this to the page (wParam 0, lParam kButtonStateAllEnabled), and the page
// passes it on as the frame's button-state message, which has this number.
inline constexpr int kNotifyAskButtonState = 5162;

// The restore after a failed submit is done (a notification of our own,
// outside the numbers above): wParam 1 restored, 0 not; lParam the reason.
inline constexpr int kNotifyRestoreDone = 9340;
enum RestoreOutcome : int {
    kRestoreDone = 0,
    kRestoreNoRouter = 1,      // no session could be opened to the router
    kRestoreAnotherRouter = 2, // the router that answers is not the one read
    kRestoreWriteFailed = 3,   // a write or the save failed
};
inline constexpr int kButtonStateAllEnabled = 11;

class Notifier {
public:
    virtual ~Notifier() = default;
    // Delivers and returns once the receiver has handled it (a task waits for
    // the page, including any box the page shows).
    virtual void send(int message, intptr_t wParam, intptr_t lParam) = 0;
    // Queues and returns at once.
    virtual void post(int message, intptr_t wParam, intptr_t lParam) = 0;
};

} // namespace orvane::tasks

#endif
