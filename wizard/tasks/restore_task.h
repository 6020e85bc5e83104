// After a submit that failed once it had begun writing, the router holds
// neither what it held nor what was chosen. The restore writes what the
// network check read back, in the submit's order and through the same
// operations (the MAC clone when one was written, basic settings, wireless
// settings, save, and the reboot when the settings file asks for one), to the
// same router only, and reports one kNotifyRestoreDone.
#ifndef ORVANE_TASKS_RESTORE_TASK_H
#define ORVANE_TASKS_RESTORE_TASK_H

#include <memory>

#include "router_tasks.h"

namespace orvane::tasks {

void RestoreTask(RouterContext &context, const TaskSettings &settings,
                 std::shared_ptr<Notifier> notifier);
void startRestoreTask(RouterContext &context, const TaskSettings &settings,
                      std::shared_ptr<Notifier> notifier);

} // namespace orvane::tasks

#endif
