// The shipped Profile.ini files and default.ini, read from the program folder by
// the rules the wizard loads them with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The unsigned char cast keeps tolower defined for bytes above 127.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Strips blanks, tabs and carriage returns, so CR-LF lines read with getline lose their CR; a line
// of only blanks gives an empty string.
std::string trim(const std::string &s) {
    const auto b = s.find_first_not_of(" \t\r");
    const auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A profile file: sections and keys without regard to case, the first of a name wins.
class Ini {
public:
    // loaded_ only says whether the file opened; a missing file leaves no values. Keys are stored
    // as lower-case "section\nkey", and a newline cannot occur in a line read by getline, so names
    // cannot collide: "Total = 3" under "[ISP]" is stored as "isp\ntotal" with value "3".
    explicit Ini(const std::string &path) {
        std::ifstream in(path);
        loaded_ = static_cast<bool>(in);
        std::string line;
        std::string section;
        while (std::getline(in, line)) {
            line = trim(line);
            if (line.empty() || line[0] == ';' || line[0] == '#') {
                continue;
            }
            // "[]" sets an empty section, so the keys after it are dropped like keys before any
            // header.
            if (line[0] == '[' && line.back() == ']') {
                section = lower(trim(line.substr(1, line.size() - 2)));
                continue;
            }
            const auto eq = line.find('=');
            // Lines without '=' are ignored; emplace does not overwrite, which keeps the first
            // value of a repeated key.
            if (eq != std::string::npos && !section.empty()) {
                values_.emplace(section + "\n" + lower(trim(line.substr(0, eq))),
                                trim(line.substr(eq + 1)));
            }
        }
    }
    bool loaded() const { return loaded_; }
    std::optional<std::string> get(const std::string &section, const std::string &key) const {
        const auto it = values_.find(lower(section) + "\n" + lower(key));
        return it == values_.end() ? std::nullopt : std::optional(it->second);
    }
    // A missing or empty value gives the fallback; otherwise atoi reads the leading digits, so
    // "12abc" gives 12 and "abc" gives 0.
    int getInt(const std::string &section, const std::string &key, int fallback) const {
        const auto v = get(section, key);
        return v && !v->empty() ? std::atoi(v->c_str()) : fallback;
    }

private:
    bool loaded_ = false;
    std::map<std::string, std::string> values_;
};

struct Isp {
    int country;
    std::string countryName;
    std::string name;
    int connType, vpi, vci, encapsulation;
    // Counting the colons catches an entry with a field too many or too few, which the split below
    // would hide.
    int separators; // ':' in the entry; a well-formed one has four
};

struct Loaded {
    std::vector<Isp> isps;
    std::vector<std::string> errors;
};

// The loader's walk: "Num" k entries taken from the front of "ISP" k, the last
// one repeated when the line runs out.
Loaded loadIspProfiles(const Ini &ini, const std::string &section) {
    Loaded out;
    // A fallback of -1 marks a missing Total, so a file holding Total=-1 looks the same. Total=0
    // reports no error and loads nothing.
    const int total = ini.getInt(section, "Total", -1);
    if (total == -1) {
        out.errors.push_back("Total missing");
        return out;
    }
    for (int k = 1; k <= total; ++k) {
        const std::string n = std::to_string(k);
        const int count = ini.getInt(section, "Num" + n, -1);
        const std::string country = ini.get(section, "Country" + n).value_or("");
        std::string rest = ini.get(section, "ISP" + n).value_or("");
        if (country.empty() || rest.empty()) {
            out.errors.push_back("country " + n + " has no name or no ISP line");
            continue;
        }
        // The loader repeats the last entry when the line is short and drops the
        // surplus when it is long; neither belongs in a shipped file.
        const int entries = static_cast<int>(std::count(rest.begin(), rest.end(), ',')) + 1;
        // The mismatch is recorded but the walk still takes count entries; a missing Num gives -1
        // and takes none.
        if (count < 1 || count != entries) {
            out.errors.push_back("Num" + n + " does not count the entries of ISP" + n);
        }
        // Once no comma is left, rest is not shortened, so the last entry repeats: one entry with
        // Num2 loads it twice.
        for (int i = 0; i < count; ++i) {
            const auto comma = rest.find(',');
            const std::string entry = rest.substr(0, comma);
            std::vector<std::string> f;
            size_t from = 0;
            // Splits on the first four colons into name, connection type, VPI and VCI. After a
            // missing colon the remaining fields are empty and atoi makes them 0. The fifth field
            // takes everything after the fourth colon, extra colons included, and atoi reads only
            // its leading digits.
            for (int s = 0; s < 4; ++s) {
                const auto colon = entry.find(':', from);
                f.push_back(entry.substr(from, colon == std::string::npos ? colon : colon - from));
                from = colon == std::string::npos ? entry.size() : colon + 1;
            }
            f.push_back(entry.substr(std::min(from, entry.size())));
            out.isps.push_back({k, country, f[0], std::atoi(f[1].c_str()), std::atoi(f[2].c_str()),
                                std::atoi(f[3].c_str()), std::atoi(f[4].c_str()),
                                static_cast<int>(std::count(entry.begin(), entry.end(), ':'))});
            if (comma != std::string::npos) {
                rest.erase(0, comma + 1);
            }
        }
    }
    return out;
}

struct Style {
    const char *section;
    // Encapsulations offered per connection type, in the order of the DSL
    // connection type list (its selectable entries).
    std::vector<int> encapsulations;
};

// The two sections differ only in types 2 and 3, where the second offers four encapsulations
// instead of two.
const Style kStyleA{"ISP", {2, 2, 2, 2, 2}};
const Style kStyleB{"ISP_TC", {2, 2, 4, 4, 2}};

// Relative to the working directory, which must be the program folder.
std::string profilePath(const std::string &lang) {
    return "zrres/" + lang + "/Profile.ini";
}

class ProfileTest : public ::testing::TestWithParam<std::pair<std::string, Style>> {};

// Loader errors are added as non-fatal failures, so every one is listed before the entries are
// checked.
TEST_P(ProfileTest, EveryEntryIsOneTheCircuitPageAccepts) {
    const auto &[lang, style] = GetParam();
    const Ini ini(profilePath(lang));
    ASSERT_TRUE(ini.loaded()) << profilePath(lang);
    const Loaded loaded = loadIspProfiles(ini, style.section);
    for (const auto &e : loaded.errors) {
        ADD_FAILURE() << style.section << ": " << e;
    }
    ASSERT_GE(loaded.isps.size(), 10u);
    std::set<std::pair<int, std::string>> names;
    for (const Isp &isp : loaded.isps) {
        const std::string what = isp.countryName + "/" + isp.name;
        EXPECT_EQ(isp.separators, 4) << what;
        EXPECT_EQ(isp.name, trim(isp.name)) << what << " has blanks at an end";
        EXPECT_TRUE(names.emplace(isp.country, isp.name).second) << what << " twice";
        // The connection type indexes the style's encapsulation list, so it is asserted in range
        // before that list is read.
        ASSERT_GE(isp.connType, 0) << what;
        ASSERT_LT(isp.connType, static_cast<int>(style.encapsulations.size())) << what;
        EXPECT_GE(isp.encapsulation, 0) << what;
        EXPECT_LT(isp.encapsulation, style.encapsulations[isp.connType]) << what;
        EXPECT_TRUE(isp.vpi >= 0 && isp.vpi <= 255) << what << " VPI " << isp.vpi;
        EXPECT_TRUE(isp.vci >= 32 && isp.vci <= 65535) << what << " VCI " << isp.vci;
    }
}

// Produces names such as lang1033_ISP_TC from the language id and the section.
INSTANTIATE_TEST_SUITE_P(Profiles, ProfileTest,
                         ::testing::Values(std::pair{std::string("1033"), kStyleA},
                                           std::pair{std::string("1033"), kStyleB},
                                           std::pair{std::string("1031"), kStyleA},
                                           std::pair{std::string("1031"), kStyleB}),
                         [](const auto &param_info) {
                             return "lang" + param_info.param.first + "_" +
                                    param_info.param.second.section;
                         });

// A translation renames countries, never changes a circuit.
TEST(Profiles, LanguagesAgreeOnEveryCircuit) {
    // Entries are matched by position, so both languages must list the same circuits in the same
    // order; only the names may differ. The last English entry of each section must be the
    // catch-all named Other.
    for (const Style &style : {kStyleA, kStyleB}) {
        const Loaded en = loadIspProfiles(Ini(profilePath("1033")), style.section);
        const Loaded de = loadIspProfiles(Ini(profilePath("1031")), style.section);
        ASSERT_EQ(en.isps.size(), de.isps.size()) << style.section;
        for (size_t i = 0; i < en.isps.size(); ++i) {
            const Isp &a = en.isps[i];
            const Isp &b = de.isps[i];
            EXPECT_TRUE(a.country == b.country && a.connType == b.connType && a.vpi == b.vpi &&
                        a.vci == b.vci && a.encapsulation == b.encapsulation)
                << style.section << " entry " << i << ": " << a.name << " / " << b.name;
        }
        const Isp &other = en.isps.back();
        EXPECT_EQ(other.countryName, "Other") << style.section;
        EXPECT_EQ(other.name, "Other") << style.section;
    }
}

// Values are compared as the raw text after the '=', so "01" would fail for "1"; a missing key
// shows as <missing>.
TEST(DefaultIni, EveryKeyAtTheDefaultTheProgramAssumes) {
    const Ini ini("default.ini");
    ASSERT_TRUE(ini.loaded());
    const std::vector<std::pair<std::string, std::string>> global = {
        {"LangSwitch", "1"}, {"LangId", "1033"},  {"Model", "WirelessG"},
        {"CommId", "3"},     {"SecType", "0"},    {"Reboot", "1"},
        {"EnableNtw", "1"},  {"AllowShift", "1"}, {"InetCheck", "0"}};
    for (const auto &[key, value] : global) {
        EXPECT_EQ(ini.get("Global", key).value_or("<missing>"), value) << key;
    }
    const auto first = ini.get("Domains", "Domain1");
    ASSERT_TRUE(first && first->find('.') != std::string::npos);
    // The optionals are compared, so a missing Domain2 or Domain3 fails as well as a different
    // domain.
    EXPECT_EQ(ini.get("Domains", "Domain2"), first);
    EXPECT_EQ(ini.get("Domains", "Domain3"), first);
}

} // namespace
