// Any bytes as a Profile.ini: both sections parse without faults, and every
// entry carries the country it was listed under.
#include "isp_profiles.h"
#include "profile_file.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace orvane;
    const auto file =
        profile::ProfileFile::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    for (const char *section : {shell::kIspSectionStyleA, shell::kIspSectionStyleB}) {
        const shell::IspParseResult r = shell::parseIspSection(file, QString::fromLatin1(section));
        for (const shell::IspDesc &d : r.entries) {
            if (d.countryIndex < 1 || d.country.isEmpty() ||
                d.country.size() > shell::kIspValueMaxChars) {
                std::abort();
            }
        }
    }
    return 0;
}
