// Any bytes as a profile file: parsing and every kind of lookup must stay
// within bounds and agree with each other.
#include "profile_file.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace orvane::profile;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const ProfileFile file = ProfileFile::parse(text);
    for (const std::string &section : file.sectionNames()) {
        for (const std::string &key : file.keyNames(section)) {
            const std::optional<std::string> value = file.value(section, key);
            if (!value) {
                std::abort(); // a listed key must be found
            }
            const std::string cut = file.readString(section, key, "", 7);
            if (cut.size() > 6 || value->compare(0, cut.size(), cut) != 0) {
                std::abort();
            }
            (void)file.readInt(section, key, -1);
        }
    }
    (void)parseInt(text);
    (void)cutUtf8(text, size / 2);
    return 0;
}
