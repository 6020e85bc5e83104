/*
 * Checks the INI reader against one hand-written file: lookup rules for sections and keys,
 * integers read the way the platform reads them, strings cut to a buffer size, and defaults when
 * the file is missing. Each test parses the same kFile, so its lines carry the edge cases for all
 * of them.
 */
#include "profile_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace orvane::profile {
namespace {

// Holds CRLF endings, a duplicate key in another case, a line without '=', and a second header "
// global " that trims to a name the first section already matches.
constexpr char kFile[] = "; settings written by hand\n"
                         "[Global]\r\n"
                         "  LangSwitch = 2  \r\n"
                         "langswitch=3\n"
                         "Model=\"Wireless G\"\n"
                         "Quoted='x\n"
                         "Empty=\n"
                         "NoEquals\n"
                         "Neg=-12abc\n"
                         "Plus=+7\n"
                         "Junk=abc\n"
                         "Wrap=4294967295\n"
                         "Spaced=   42\n"
                         "Utf8=Größe\n"
                         "[ global ]\n"
                         "Other=1\n"
                         "[Domains]\n"
                         "Domain1=example.org\n";

TEST(ProfileFile, LookupRules) {
    const ProfileFile f = ProfileFile::parse(kFile);
    struct Case {
        const char *name, *section, *key, *expected;
    } const cases[] = {
        {"keys and sections ignore case, first key wins", "GLOBAL", "LANGSWITCH", "2"},
        {"blanks around the value go", "Global", "LangSwitch", "2"},
        {"matching quotes are removed", "Global", "Model", "Wireless G"},
        {"a lone quote stays", "Global", "Quoted", "'x"},
        {"an empty value exists", "Global", "Empty", ""},
        {"UTF-8 passes through", "Global", "Utf8", "Größe"},
        {"blanks inside the header are trimmed", "Domains", "domain1", "example.org"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(f.value(c.section, c.key).value_or("<missing>"), c.expected) << c.name;
    }
    EXPECT_FALSE(f.value("Global", "NoEquals")) << "lines without '=' are no keys";
    // Other sits under "[ global ]". sectionNames lists that section separately, but lookup never
    // reaches it because it stops at the first section named like "Global".
    EXPECT_FALSE(f.value("Global", "Other")) << "only the first section of a name is searched";
    EXPECT_FALSE(f.value("Nowhere", "Model"));
    EXPECT_EQ(f.sectionNames(), (std::vector<std::string>{"Global", "global", "Domains"}));
    EXPECT_EQ(f.keyNames("domains"), (std::vector<std::string>{"Domain1"}));
}

// Digits are read from the front and the rest ignored: "-12abc" gives -12, "abc" gives 0, and
// 4294967295 wraps to -1. An empty value gives the default 99 like a missing key.
TEST(ProfileFile, IntegersReadLikeThePlatform) {
    const ProfileFile f = ProfileFile::parse(kFile);
    struct Case {
        const char *key;
        int32_t expected;
    } const cases[] = {
        {"LangSwitch", 2}, {"Neg", -12},   {"Plus", 7},   {"Junk", 0},
        {"Wrap", -1},      {"Spaced", 42}, {"Empty", 99}, {"Missing", 99},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(f.readInt("Global", c.key, 99), c.expected) << c.key;
    }
    EXPECT_EQ(parseInt(" -"), 0);
    // 2147483648 is one past INT32_MAX and wraps to INT32_MIN.
    EXPECT_EQ(parseInt("2147483648"), INT32_MIN);
}

// The size counts a terminating byte, so 5 keeps four bytes, "Wire", and 0 keeps none. A default
// loses its trailing blanks.
TEST(ProfileFile, StringsAreCutToTheBuffer) {
    const ProfileFile f = ProfileFile::parse(kFile);
    EXPECT_EQ(f.readString("Global", "Model", "x", 512), "Wireless G");
    EXPECT_EQ(f.readString("Global", "Model", "x", 5), "Wire");
    EXPECT_EQ(f.readString("Global", "Model", "x", 0), "");
    EXPECT_EQ(f.readString("Global", "Missing", "dflt  ", 512), "dflt");
    // "Größe": the cut never splits the two-byte ö.
    EXPECT_EQ(f.readString("Global", "Utf8", "", 4), "Gr");
    EXPECT_EQ(f.readString("Global", "Utf8", "", 5), "Grö");
}

TEST(ProfileFile, MissingFileGivesDefaults) {
    const std::string path = std::filesystem::temp_directory_path() / "orvane-no-such-file.ini";
    // The file is removed first, so load must fail and both readers fall back to their defaults.
    std::remove(path.c_str());
    EXPECT_FALSE(ProfileFile::load(path));
    EXPECT_EQ(readProfileInt(path, "Global", "CommId", 3), 3);
    EXPECT_EQ(readProfileString(path, "Global", "Model", "WirelessG", 512), "WirelessG");

    const std::string real = std::filesystem::temp_directory_path() / "orvane-profile-test.ini";
    // The file begins with a UTF-8 byte order mark, and the lookup below uses lower-case names.
    std::ofstream(real) << "\xEF\xBB\xBF[Global]\nCommId=5\n";
    EXPECT_EQ(readProfileInt(real, "global", "commid", 3), 5) << "a BOM does not hide the section";
    std::remove(real.c_str());
}

} // namespace
} // namespace orvane::profile
