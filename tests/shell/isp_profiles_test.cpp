// The ISP profile table and the DSL connection types built beside it.
#include "isp_profiles.h"
#include "pack_builder.h"
#include "product_features.h"
#include "profile_file.h"
#include "resource_pack.h"
#include "shell.h"
#include "shell_test_support.h"

#include <QDir>
#include <QTemporaryDir>

namespace orvane::shell {
namespace {

using test::fatalText;

// Parses the ini text and reads one ISP section from it. The section defaults to "ISP", so a file
// holding only [ISP_TC] finds no table, as MalformedContent shows.
IspParseResult parse(const char *ini, const char *section = "ISP") {
    return parseIspSection(profile::ProfileFile::parse(ini), QString::fromLatin1(section));
}

// Renders each entry as "countryIndex/ispName", e.g. "1/A", so a whole list compares as one
// QStringList with its order and repeats visible.
QStringList names(const std::vector<IspDesc> &entries) {
    QStringList out;
    for (const IspDesc &d : entries) {
        out << QStringLiteral("%1/%2").arg(d.countryIndex).arg(d.ispName);
    }
    return out;
}

TEST(IspProfiles, EntriesInFileOrder) {
    // The header and keys are in lower case while the lookup asks for "ISP", so section and key
    // names match in any case. Each entry reads name:connType:vpi:vci:encap. In "Provider B: 1:
    // 0:38:1" the blanks before the numbers are skipped, but the blank inside the name is kept.
    const IspParseResult r = parse("[isp]\n"
                                   "total=2\n"
                                   "Country1=Land\n"
                                   "Num1=2\n"
                                   "ISP1=ProviderA:0:8:35:0,Provider B: 1: 0:38:1\n"
                                   "Country2=Land\n"
                                   "Num2=1\n"
                                   "ISP2=Other:0:0:35:0\n");
    ASSERT_TRUE(r.contentOk);
    ASSERT_EQ(r.entries.size(), 3u);
    // Index 1 is the second entry of the ISP1 line, so every entry read from one ISPn line carries
    // that line's country index.
    const IspDesc &b = r.entries[1];
    EXPECT_EQ(b.countryIndex, 1);
    EXPECT_EQ(b.country, "Land");
    EXPECT_EQ(b.ispName, "Provider B") << "blanks belong to the name, numbers skip them";
    EXPECT_EQ(b.connTypeIndex, 1);
    EXPECT_EQ(b.vpi, 0);
    EXPECT_EQ(b.vci, 38);
    EXPECT_EQ(b.encapIndex, 1);
    const IspDesc &other = r.entries[2];
    EXPECT_EQ(other.countryIndex, 2);
    EXPECT_EQ(other.country, "Land") << "a repeated country name stays a separate country";
    EXPECT_EQ(other.ispName, "Other");
    EXPECT_EQ(other.vci, 35);
}

// Num decides the count, not the line. With Num1=3 and two entries, the third copies B; with
// Num1=1, only A is read. A missing or negative Num, or Total=0, still leaves contentOk true.
TEST(IspProfiles, NumAgainstTheEntriesOfALine) {
    struct Case {
        const char *name;
        const char *ini;
        QStringList expected;
    } const cases[] = {
        {"a short line repeats its last entry",
         "[ISP]\nTotal=1\nCountry1=L\nNum1=3\nISP1=A:0:1:2:0,B:0:1:2:0",
         {"1/A", "1/B", "1/B"}},
        {"a long line gives only Num entries",
         "[ISP]\nTotal=1\nCountry1=L\nNum1=1\nISP1=A:0:1:2:0,B:0:1:2:0",
         {"1/A"}},
        {"a missing Num gives no entries",
         "[ISP]\nTotal=2\nCountry1=L\nISP1=A:0:1:2:0\nCountry2=M\nNum2=1\nISP2=C",
         {"2/C"}},
        {"a negative Num gives no entries", "[ISP]\nTotal=1\nCountry1=L\nNum1=-4\nISP1=A", {}},
        {"Total 0 is an empty table", "[ISP]\nTotal=0", {}},
        {"a trailing comma leaves an empty entry",
         "[ISP]\nTotal=1\nCountry1=L\nNum1=3\nISP1=A:0:1:2:0,",
         {"1/A", "1/", "1/"}},
    };
    for (const Case &c : cases) {
        const IspParseResult r = parse(c.ini);
        EXPECT_TRUE(r.contentOk) << c.name;
        EXPECT_EQ(names(r.entries), c.expected) << c.name;
    }
    // A Num of two billion must not size a vector; the list is clipped to kIspMaxEntriesPerCountry
    // entries.
    const IspParseResult wild = parse("[ISP]\nTotal=1\nCountry1=L\nNum1=2000000000\nISP1=A");
    EXPECT_EQ(wild.entries.size(), size_t(kIspMaxEntriesPerCountry))
        << "a wild count is bounded, not allocated";
}

TEST(IspProfiles, ShortAndLongFields) {
    // Missing fields read as 0: "Only" has no numbers, so vci is 0, and "Two:5" sets only
    // connTypeIndex. "Six:1:2:3:4:9" has a fifth ':', so its encap text "4:9" reads as 4.
    const IspParseResult r = parse("[ISP]\nTotal=1\nCountry1=L\nNum1=3\n"
                                   "ISP1=Only,Two:5,Six:1:2:3:4:9");
    ASSERT_EQ(r.entries.size(), 3u);
    EXPECT_EQ(r.entries[0].ispName, "Only");
    EXPECT_EQ(r.entries[0].vci, 0);
    EXPECT_EQ(r.entries[1].connTypeIndex, 5);
    EXPECT_EQ(r.entries[1].encapIndex, 0);
    EXPECT_EQ(r.entries[2].encapIndex, 4) << "text after the fourth ':' converts as far as it can";

    // A value beyond 1023 characters is cut and the cut entry parsed as cut.
    QByteArray longLine = "[ISP]\nTotal=1\nCountry1=L\nNum1=2\nISP1=" + QByteArray(1015, 'x') +
                          ":0:1:23456,Next:0:0:0:0";
    // Worked cut: 1015 'x' plus ":0:1:" is 1020 characters, and "234" brings the value to 1023, so
    // "56,Next:0:0:0:0" is dropped. The entry gets connType 0, vpi 1 and vci 234. With no comma
    // left, Num1=2 repeats it as the second entry.
    const IspParseResult cut = parse(longLine.constData());
    ASSERT_EQ(cut.entries.size(), 2u);
    EXPECT_EQ(cut.entries[0].vci, 234) << "1023 characters end after \"234\"";
    EXPECT_EQ(cut.entries[1].ispName, cut.entries[0].ispName) << "no ',' survived the cut";
}

// Each of these clears contentOk: no Total, a negative or empty Total, no [ISP] section, Total=2
// with ISP2 absent, and an empty Country1. In contrast, a missing Num above was accepted.
TEST(IspProfiles, MalformedContent) {
    const char *bad[] = {
        "[ISP]\nCountry1=L\n",
        "[ISP]\nTotal=-1\n",
        "[ISP]\nTotal=\n",
        "[ISP_TC]\nTotal=1\nCountry1=L\nNum1=1\nISP1=A",
        "[ISP]\nTotal=2\nCountry1=L\nNum1=1\nISP1=A\nCountry2=M\n",
        "[ISP]\nTotal=1\nCountry1=\nNum1=1\nISP1=A",
    };
    for (const char *ini : bad) {
        EXPECT_FALSE(parse(ini).contentOk) << ini;
    }
}

// Start-up of a DSL product from a scratch folder with a pack and Profile.ini.
class DslTest : public ::testing::Test {
protected:
    // Shell is built with the relative path "./zrres", so the working directory moves into the
    // scratch folder. TearDown must restore the saved one before the folder is deleted with the
    // fixture.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        saved_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
    void TearDown() override { QDir::setCurrent(saved_); }

    // The switch lines passed in come first. The two message texts are the ones FatalConditions
    // compares with. Every id in ids maps to "t" plus its number, so a table row shows which
    // string it was read from. A null profile writes no Profile.ini.
    void writePack(const QByteArray &switches, const char *profile) {
        test::PackSpec spec;
        spec.strings = switches +
                       "10274=English\n"
                       "10346=Cannot open the specified file, please check your file system.\n"
                       "10347=The content in the INI file is not correct, please check it!\n";
        const int ids[] = {10291, 10292, 10313, 10315, 10326, 10327, 10330, 10331,
                           10334, 10344, 10345, 10351, 10352, 10353, 10411, 10442,
                           10443, 10444, 10445, 10446, 10447, 10448, 10449};
        for (int id : ids) {
            spec.strings += QByteArray::number(id) + "=t" + QByteArray::number(id) + "\n";
        }
        test::buildPack(spec, dir_.filePath("zrres/1033/WirelessG.rcc"));
        if (profile != nullptr) {
            QFile f(dir_.filePath("zrres/1033/Profile.ini"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(profile);
        }
    }
    // Starts with an empty ProfileFile and language 1033, matching the 1033 folder the pack was
    // written to. fatalText gives "" when start-up raises no fatal error, else the message.
    std::string startUp(Shell &shell) {
        return fatalText([&] { shell.initialise(profile::ProfileFile(), 1033); });
    }

    QTemporaryDir dir_;
    QString saved_;
};

// Both sections hold different entries, so each style test can show that only its own section is
// loaded and the other list stays empty.
constexpr char kProfile[] = "[ISP]\nTotal=1\nCountry1=L\nNum1=1\nISP1=A:0:8:35:0\n"
                            "[ISP_TC]\nTotal=1\nCountry1=M\nNum1=2\nISP1=B:1:0:38:1,C:2:1:32:0\n";

// With 10008 set, [ISP] fills list 0 and the table takes codes 0,1,2,5,3,10 in that order, with
// only the first five rows selectable. Row 5 keeps the ids 10291 and 10292 but a fixed name rather
// than "t10291", and a row 6 exists that is not selectable.
TEST_F(DslTest, StyleAFillsListZeroAndItsTable) {
    writePack("10003=FALSE\n10008=TRUE\n", kProfile);
    Shell shell({}, "./zrres", ":/none");
    ASSERT_EQ(startUp(shell), "");
    EXPECT_EQ(names(shell.ispProfiles(0)), QStringList{"1/A"});
    EXPECT_TRUE(shell.ispProfiles(1).empty());
    const DslConnTypeTable &t = shell.dslConnTypes();
    const int codes[] = {0, 1, 2, 5, 3, 10};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(t[i].typeCode, codes[i]) << i;
        EXPECT_EQ(t[i].selectable, i < 5) << i;
    }
    EXPECT_EQ(t[1].name, "t10313");
    EXPECT_EQ(t[1].encapsulations, (QStringList{"t10331", "t10334"}));
    EXPECT_EQ(t[5].name, "STRING_CNT_TYPE_UNKOWN");
    EXPECT_EQ(t[5].nameId, 10291);
    EXPECT_EQ(t[5].secondId, 10292);
    EXPECT_FALSE(t[6].selectable);
}

// With 10009 set instead, [ISP_TC] fills list 1 and the codes become 6,7,9,8,10,10. Row 4 has
// nameId 10327 but takes its name from 10353, and row 2 offers four encapsulations.
TEST_F(DslTest, StyleBFillsListOneAndItsTable) {
    writePack("10003=FALSE\n10009=TRUE\n", kProfile);
    Shell shell({}, "./zrres", ":/none");
    ASSERT_EQ(startUp(shell), "");
    EXPECT_EQ(names(shell.ispProfiles(1)), (QStringList{"1/B", "1/C"}));
    EXPECT_TRUE(shell.ispProfiles(0).empty());
    const DslConnTypeTable &t = shell.dslConnTypes();
    const int codes[] = {6, 7, 9, 8, 10, 10};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(t[i].typeCode, codes[i]) << i;
    }
    EXPECT_EQ(t[4].nameId, 10327);
    EXPECT_EQ(t[4].name, "t10353") << "Bridge is shown under its own text";
    EXPECT_EQ(t[2].encapsulations.size(), 4);
}

TEST_F(DslTest, FatalConditions) {
    struct Case {
        const char *name;
        QByteArray switches;
        const char *profile;
        std::string expected;
    } const cases[] = {
        {"both styles", "10003=FALSE\n10008=TRUE\n10009=TRUE\n", kProfile,
         "Error occurs when loading pages"},
        {"neither style", "10003=FALSE\n", kProfile, "Error occurs when loading pages"},
        {"no Profile.ini", "10003=FALSE\n10008=TRUE\n", nullptr,
         "Cannot open the specified file, please check your file system."},
        {"ISP2 missing", "10003=FALSE\n10008=TRUE\n",
         "[ISP]\nTotal=2\nCountry1=L\nNum1=1\nISP1=A\nCountry2=M\nNum2=1\n",
         "The content in the INI file is not correct, please check it!"},
        {"Ethernet WAN ignores the styles", "10003=TRUE\n10008=TRUE\n10009=TRUE\n", nullptr, ""},
    };
    for (const Case &c : cases) {
        // Removing the whole zrres folder first keeps the Profile.ini of an earlier case from
        // satisfying the no-Profile.ini case.
        QDir(dir_.filePath("zrres")).removeRecursively();
        writePack(c.switches, c.profile);
        Shell shell({}, "./zrres", ":/none");
        EXPECT_EQ(startUp(shell), c.expected) << c.name;
    }
}

} // namespace
} // namespace orvane::shell
