// What the router tasks need of the settings file, the pack's product
// switches and the adapter page, taken from the shell when a page starts a task.
#ifndef ORVANE_ENGINE_TASK_SETTINGS_H
#define ORVANE_ENGINE_TASK_SETTINGS_H

#include "router_tasks.h"

namespace orvane::shell {
class Shell;
}

namespace orvane::engine {

tasks::TaskSettings taskSettings(const shell::Shell &shell, const tasks::AdapterState &adapters);

} // namespace orvane::engine

#endif
