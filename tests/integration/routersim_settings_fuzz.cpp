// The emulator parses what any peer on the LAN sends it (write lines) and the
// state file it reads at start. Neither may crash it, and whatever a write
// stores must survive a save and a load unchanged.
#include "settings_store.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    // A wireless router and a DSL router, which also holds the dsl_ keys.
    for (const routersim::RouterKind kind :
         {routersim::RouterKind::Wireless, routersim::RouterKind::DslStyleB}) {
        routersim::SettingsStore written("192.168.2.1", kind);
        written.ApplyWrite(input, nullptr);
        std::string error;
        const auto reloaded = routersim::SettingsStore::Parse(written.Serialise(), &error, kind);
        if (!reloaded || !(*reloaded == written)) {
            std::abort();
        }

        if (const auto state = routersim::SettingsStore::Parse(input, &error, kind)) {
            const auto again = routersim::SettingsStore::Parse(state->Serialise(), &error, kind);
            if (!again || !(*again == *state)) {
                std::abort();
            }
        }
    }
    return 0;
}
