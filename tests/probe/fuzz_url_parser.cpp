// Any text must parse into a host that fits its field and a path that starts
// with "/", or into one of the URL errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zrai::probe::ParsedUrl url = zrai::probe::parseUrl(reinterpret_cast<const char *>(data), size);
    if (url.error == zrai::probe::kUrlOk &&
        (url.host.empty() || url.host.size() >= zrai::probe::kHostTextSize ||
         url.requestPath.empty() || url.requestPath[0] != '/')) {
        std::abort();
    }
    return 0;
}
