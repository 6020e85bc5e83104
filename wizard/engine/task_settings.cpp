/*
 * Gathers the settings file's values, the pack's product switches and the adapter page's address
 * mode into the TaskSettings a router task runs with.
 */
#include "task_settings.h"

#include "app_settings.h"
#include "shell.h"

#include <string>

namespace orvane::engine {
namespace {

// The ping target when the settings file names none.
constexpr char kDefaultPingHost[] = "www.wikipedia.org";

} // namespace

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
    settings.reboot = shell.settings().reboot;
    // InetCheck is read from the settings file on each call and is 0 when the file gives no value.
    settings.inetCheck = shell::readSettingInt("Global", "InetCheck", 0);
    // Keys are numbered from 1, so slot 0 reads Domain1. Each key the file lacks falls back to the
    // default ping host.
    for (size_t i = 0; i < settings.domains.size(); ++i) {
        const std::string key = "Domain" + std::to_string(i + 1);
        settings.domains[i] =
            shell::readSettingString("Domains", key.c_str(), QString::fromLatin1(kDefaultPingHost))
                .toStdString();
    }
    return settings;
}

} // namespace orvane::engine
