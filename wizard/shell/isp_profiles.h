// The ISP profile table of a DSL product: countries and, for each, the ISPs
// with their circuit settings, from zrres/<langid>/Profile.ini.
#ifndef ORVANE_SHELL_ISP_PROFILES_H
#define ORVANE_SHELL_ISP_PROFILES_H

#include <QString>

#include <cstdint>
#include <vector>

namespace orvane::profile {
class ProfileFile;
}

namespace orvane::shell {

class ResourcePack;

struct IspDesc {
    int32_t countryIndex = 0; // k of "Country<k>", from 1
    QString country;
    QString ispName;
    int32_t connTypeIndex = 0; // index into the DSL connection types, from 0
    int32_t vpi = 0;
    int32_t vci = 0;
    int32_t encapIndex = 0; // index into that type's encapsulations, from 0
};

inline constexpr char kIspSectionStyleA[] = "ISP";
inline constexpr char kIspSectionStyleB[] = "ISP_TC";
// Values longer than this (in UTF-16 units) are cut before parsing.
inline constexpr int kIspValueMaxChars = 1023;
// "Num<k>" beyond the entries of a line repeats the last one; this bounds the
// repetition so a wild number cannot exhaust memory.
inline constexpr int32_t kIspMaxEntriesPerCountry = 1024;

struct IspParseResult {
    bool contentOk = false; // false: "Total", a "Country<k>" or an "ISP<k>" is missing or empty
    std::vector<IspDesc> entries;
};

// Parses one section ("ISP" or "ISP_TC") in file order.
IspParseResult parseIspSection(const profile::ProfileFile &file, const QString &section);

// ./zrres/<langId>/Profile.ini, or ./default.ini while no language is chosen.
QString ispProfilePath(uint16_t langId);

// Replaces list with the entries of section in the profile file of langId.
// A missing file is fatal with string 10346, malformed content with 10347.
void loadIspProfiles(const ResourcePack &pack, uint16_t langId, const QString &section,
                     std::vector<IspDesc> &list);

} // namespace orvane::shell

#endif
