// A shared library in the plug-in folder that is not a plug-in: it has the
// router exports but cannot describe itself.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::int32_t InitModule();

extern "C" __attribute__((visibility("default"))) std::int32_t InitModule() {
    return 1;
}
