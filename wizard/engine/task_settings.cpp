#include "task_settings.h"

#include "shell.h"

namespace orvane::engine {

tasks::TaskSettings taskSettings(const shell::Shell &shell, const tasks::AdapterState &adapters) {
    tasks::TaskSettings settings;
    settings.enableNtw = shell.settings().enableNtw;
    settings.commId = shell.settings().commId;
    settings.adapterCheck = shell.features().adapterCheck;
    settings.macClone = shell.features().macClone;
    settings.wireless = shell.features().wireless;
    settings.dslStyleA = shell.features().dslStyleA;
    settings.automaticAddress = adapters.automaticAddress;
    settings.defaultKey = shell.protocolKey();
    return settings;
}

} // namespace orvane::engine
