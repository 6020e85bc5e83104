// The submit page's task: writes the working copies to the router, saves,
// reboots and waits for the router to come back as the same router, then
// verifies its WAN link (and, when asked, the Internet) and ends the
// configuration. It reports to the page only by notifications, in this order:
//
//   stage 1: (kNotifySubmitReboot, 1, 0) after a reboot request;
//            (kNotifySubmitConfigured, 1, 0), (kNotifySubmitStage, 1, 1)
//   stage 2: (kNotifySubmitVerify, 1, 0) once the link (and the Internet) is up;
//            (kNotifySubmitFinish, 1, 2), (kNotifySubmitStage, 1, 2)
//
// A failure of stage 1 ends with (kNotifySubmitConfigure, 0, 1) or the
// failing operation's message, then (kNotifySubmitStage, 0, 1); one of
// stage 2 closes the session and ends with (kNotifySubmitVerify, 0, 0) or
// (kNotifySubmitFinish, 0, 0), then (kNotifySubmitStage, 0, 2). The router
// login box is asked for as in every router operation (RunWithLogin).
#ifndef ORVANE_TASKS_SUBMIT_TASK_H
#define ORVANE_TASKS_SUBMIT_TASK_H

#include <chrono>
#include <memory>

#include "router_tasks.h"

namespace orvane::tasks {

// Real run with enableNtw 1, else the demonstration, which touches no
// network. The notifier is kept by the heartbeat it starts.
void SubmitTask(RouterContext &context, const TaskSettings &settings,
                std::shared_ptr<Notifier> notifier);
// SubmitTask on a worker of the context.
void startSubmitTask(RouterContext &context, const TaskSettings &settings,
                     std::shared_ptr<Notifier> notifier);

// The submit's pauses, also the benchmark's reference.
inline constexpr std::chrono::milliseconds kSubmitSaveWait{2000};
inline constexpr std::chrono::milliseconds kSubmitRebootWait{30000};
inline constexpr std::chrono::milliseconds kSubmitNewAddressWait{10000};
inline constexpr int kSubmitIdentifyTries = 20;
inline constexpr std::chrono::milliseconds kSubmitIdentifyPause{3000};
inline constexpr int kSubmitLinkReadings = 35;
inline constexpr std::chrono::milliseconds kSubmitLinkPause{1000};

} // namespace orvane::tasks

#endif
