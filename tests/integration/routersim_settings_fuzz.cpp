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

    routersim::SettingsStore written("192.168.2.1");
    written.ApplyWrite(input, nullptr);
    std::string error;
    const auto reloaded = routersim::SettingsStore::Parse(written.Serialise(), &error);
    if (!reloaded || !(*reloaded == written)) {
        std::abort();
    }

    if (const auto state = routersim::SettingsStore::Parse(input, &error)) {
        const auto again = routersim::SettingsStore::Parse(state->Serialise(), &error);
        if (!again || !(*again == *state)) {
            std::abort();
        }
    }
    return 0;
}
