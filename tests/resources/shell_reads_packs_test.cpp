// The program's own pack reader over the shipped packs and the copy embedded in
// the program: what the pages will actually get.
#include "isp_profiles.h"
#include "pack_ids.h"
#include "product_features.h"
#include "profile_file.h"
#include "resource_pack.h"
#include "shipped_packs.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>

#include <set>

extern "C" const unsigned char orvane_builtin_rcc[];

namespace {

using orvane::shell::ResourcePack;

struct PackCase {
    const char *name;
    const char *file; // empty: the embedded copy
    packs::Switches switches;
};

class ShellReadsPackTest : public ::testing::TestWithParam<PackCase> {
protected:
    void SetUp() override {
        if (*GetParam().file) {
            ASSERT_TRUE(pack_.loadFile(QString::fromLatin1(GetParam().file)));
        }
    }
    ResourcePack pack_;
};

TEST_P(ShellReadsPackTest, EveryIdReadsWithoutFallingBack) {
    for (const std::vector<int> *ids : {&packs::kReadIds, &packs::kOwnIds}) {
        for (int id : *ids) {
            EXPECT_TRUE(pack_.find(id).has_value()) << id;
        }
    }
    // A rectangle the reader rejects would leave its control at the template
    // position; the sentinel shows whether the default came back.
    const QRect sentinel(7, 7, 7, 7);
    for (int id : {10031, 10041, 10042, 10043, 10044, 10045, 10046, 10077, 10296, 10333, 10356,
                   10384, 10393, 10400, 10410, 10413, 10420, 10433}) {
        EXPECT_NE(pack_.rect(id, sentinel), sentinel) << id;
    }
    EXPECT_EQ(pack_.colour(10020), QColor(0, 86, 126));
    EXPECT_EQ(pack_.colour(10029), QColor(0, 0, 255));
    EXPECT_EQ(pack_.integer(10464), 65535);
    EXPECT_EQ(pack_.fontSize(10322), 10 * 96 / 72);
    EXPECT_EQ(QFontInfo(pack_.font(10321)).family(), QStringLiteral("DejaVu Sans"));
}

TEST_P(ShellReadsPackTest, SwitchesAndPicturesComeFromThePack) {
    const packs::Switches &expected = GetParam().switches;
    for (int i = 0; i < 8; ++i) {
        // The defaults are the opposite, so a missing entry cannot pass.
        EXPECT_EQ(pack_.boolean(10002 + i, !expected[i]), expected[i]) << 10002 + i;
    }
    EXPECT_FALSE(pack_.resourceData("QVPNG", 372).isEmpty());
    EXPECT_FALSE(pack_.resourceData("QVGIF", 10334).isEmpty());
    EXPECT_FALSE(pack_.resourceData("ICON", 10331).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Packs, ShellReadsPackTest,
    ::testing::Values(PackCase{"en", "zrres/1033/WirelessG.rcc", packs::kWirelessG},
                      PackCase{"de", "zrres/1031/WirelessG.rcc", packs::kWirelessG},
                      PackCase{"embedded", "", packs::kBuiltin},
                      PackCase{"DslRouterA_en", "zrres/1033/DslRouterA.rcc", packs::kDslRouterA},
                      PackCase{"DslRouterA_de", "zrres/1031/DslRouterA.rcc", packs::kDslRouterA},
                      PackCase{"DslRouterB_en", "zrres/1033/DslRouterB.rcc", packs::kDslRouterB},
                      PackCase{"DslRouterB_de", "zrres/1031/DslRouterB.rcc", packs::kDslRouterB}),
    [](const auto &param_info) { return param_info.param.name; });

// The ISP presets of the shipped Profile.ini, read by the program's own parser,
// against the connection type table the program builds from the DSL product's
// pack: a preset that names no selectable type, or an encapsulation beyond its
// type's list, leaves the circuit page with no selection and a Next that fails.
struct PresetCase {
    const char *name;
    const char *pack;
    const char *profile;
};

void PrintTo(const PresetCase &c, std::ostream *os) {
    *os << c.name;
}

class IspPresetTest : public ::testing::TestWithParam<PresetCase> {};

TEST_P(IspPresetTest, EveryPresetNamesASelectableTypeAndEncapsulation) {
    ResourcePack pack;
    ASSERT_TRUE(pack.loadFile(QString::fromLatin1(GetParam().pack)));
    const orvane::shell::ProductFeatures features = orvane::shell::readProductFeatures(pack);
    ASSERT_FALSE(features.ethernetWan);
    const orvane::shell::DslConnTypeTable table =
        orvane::shell::buildDslConnTypeTable(pack, features);
    int selectable = 0;
    while (table[selectable].selectable) {
        ++selectable;
    }
    ASSERT_EQ(selectable, 5);

    const auto file = orvane::profile::ProfileFile::load(GetParam().profile);
    ASSERT_TRUE(file.has_value()) << GetParam().profile;
    const QString section = QLatin1String(features.dslStyleA ? orvane::shell::kIspSectionStyleA
                                                             : orvane::shell::kIspSectionStyleB);
    const orvane::shell::IspParseResult parsed = orvane::shell::parseIspSection(*file, section);
    ASSERT_TRUE(parsed.contentOk) << section.toStdString();
    ASSERT_FALSE(parsed.entries.empty());

    std::set<int> typesUsed;
    for (const orvane::shell::IspDesc &isp : parsed.entries) {
        const std::string what = section.toStdString() + " " + isp.country.toStdString() + "/" +
                                 isp.ispName.toStdString();
        ASSERT_TRUE(isp.connTypeIndex >= 0 && isp.connTypeIndex < selectable)
            << what << ": type " << isp.connTypeIndex;
        const orvane::shell::DslConnType &type = table[static_cast<size_t>(isp.connTypeIndex)];
        EXPECT_TRUE(isp.encapIndex >= 0 && isp.encapIndex < type.encapsulations.size())
            << what << ": encapsulation " << isp.encapIndex << " of " << type.encapsulations.size()
            << " for " << type.name.toStdString();
        EXPECT_TRUE(isp.vpi >= 0 && isp.vpi <= 255) << what << ": VPI " << isp.vpi;
        EXPECT_TRUE(isp.vci >= 32 && isp.vci <= 65535) << what << ": VCI " << isp.vci;
        typesUsed.insert(isp.connTypeIndex);
    }
    // Every type has a preset, so a user (and the road tests) can reach each
    // parameter page from a preset alone.
    EXPECT_EQ(typesUsed.size(), static_cast<size_t>(selectable));
    // The page starts on "Other" when nothing else fits the user's line.
    const orvane::shell::IspDesc &last = parsed.entries.back();
    EXPECT_EQ(last.country, last.ispName);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, IspPresetTest,
    ::testing::Values(
        PresetCase{"DslRouterA_en", "zrres/1033/DslRouterA.rcc", "zrres/1033/Profile.ini"},
        PresetCase{"DslRouterA_de", "zrres/1031/DslRouterA.rcc", "zrres/1031/Profile.ini"},
        PresetCase{"DslRouterB_en", "zrres/1033/DslRouterB.rcc", "zrres/1033/Profile.ini"},
        PresetCase{"DslRouterB_de", "zrres/1031/DslRouterB.rcc", "zrres/1031/Profile.ini"}),
    [](const auto &param_info) { return param_info.param.name; });

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    orvane::shell::registerBuiltinPack(orvane_builtin_rcc);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
