// A short diagnosis on the PC's side after a failed network check or a failed
// verification: it walks the path from the cable to the Internet and names the
// first step that does not work, so the failure box can say more than "check
// your network". Runs on a task's worker thread only: every step may wait for
// seconds.
#ifndef ORVANE_TASKS_DIAGNOSIS_H
#define ORVANE_TASKS_DIAGNOSIS_H

#include <cstdint>

#include "notifications.h"

namespace orvane::tasks {

class RouterContext;
struct TaskSettings;

// The first failing step, in the order the diagnosis walks them. The numbers
// are those of the session log ("diagnosis verdict N").
enum class DiagnosisVerdict : int32_t {
    None = 0,           // nothing found, or no diagnosis ran
    Link = 1,           // the wired adapter has no link (cable)
    Address = 2,        // no lease, or a self-assigned 169.254 address
    RouterSilent = 3,   // the router's LAN address does not answer ping
    RouterProtocol = 4, // the router answers ping but not the protocol
    WanLink = 5,        // the router's WAN port has no physical link
    LogicalLink = 6,    // the router's WAN connection is not up
    Names = 7,          // no configured host name resolves
    HostsPing = 8,      // names resolve, but no host answers ping cleanly
    HttpFetch = 9,      // hosts answer ping, but no web page comes back
};

// How far the diagnosis goes. The network check stops at the WAN port: an
// unconfigured router's WAN connection is not expected to be up yet.
enum class DiagnosisScope { UpToWanPort, Internet };

// Runs the steps in order and stops at the first that fails; logs each step
// and the verdict, and stores the verdict in the router data. Uses the session
// that is open, or opens one for the router steps and closes it again. The
// adapter is the selected one, or the first wired adapter of a fresh table.
DiagnosisVerdict diagnose(RouterContext &context, const TaskSettings &settings,
                          DiagnosisScope scope);

// The page as a task with a diagnosis reaches it: before a message that raises
// a failure box goes through, the diagnosis runs (on the sending thread, the
// worker) so the page finds the verdict in the router data when it shows the
// box. Everything else passes straight through.
class DiagnosingPage final : public Notifier {
public:
    using Trigger = bool (*)(int message, intptr_t wParam, intptr_t lParam);
    // Made as the task starts: clears the verdict of an earlier run, so a box
    // never shows a verdict that belongs to another failure.
    DiagnosingPage(Notifier &page, RouterContext &context, const TaskSettings &settings,
                   DiagnosisScope scope, Trigger trigger);
    void send(int message, intptr_t wParam, intptr_t lParam) override;
    void post(int message, intptr_t wParam, intptr_t lParam) override {
        page_.post(message, wParam, lParam);
    }

private:
    Notifier &page_;
    RouterContext &context_;
    const TaskSettings &settings_;
    DiagnosisScope scope_;
    Trigger trigger_;
};

// The string id of the line a failure box adds for the verdict (both string
// tables hold it); 0 for None.
int diagnosisLineId(DiagnosisVerdict verdict);

// The network check's failure boxes, and the submit's verification failure.
bool isCheckFailure(int message, intptr_t wParam, intptr_t lParam);
bool isVerifyFailure(int message, intptr_t wParam, intptr_t lParam);

} // namespace orvane::tasks

#endif
