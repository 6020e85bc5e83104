// The program's own pack reader over the shipped packs and the copy embedded in
// the program: what the pages will actually get.
#include "pack_ids.h"
#include "resource_pack.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>

extern "C" const unsigned char orvane_builtin_rcc[];

namespace {

using orvane::shell::ResourcePack;

struct PackCase {
    const char *name;
    const char *file; // empty: the embedded copy
    bool wirelessG;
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
    const bool g = GetParam().wirelessG;
    const bool expected[8] = {g, true, true, g, g, false, false, false};
    for (int i = 0; i < 8; ++i) {
        // The defaults are the opposite, so a missing entry cannot pass.
        EXPECT_EQ(pack_.boolean(10002 + i, !expected[i]), expected[i]) << 10002 + i;
    }
    EXPECT_FALSE(pack_.resourceData("QVPNG", 372).isEmpty());
    EXPECT_FALSE(pack_.resourceData("QVGIF", 10334).isEmpty());
    EXPECT_FALSE(pack_.resourceData("ICON", 10331).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Packs, ShellReadsPackTest,
                         ::testing::Values(PackCase{"en", "zrres/1033/WirelessG.rcc", true},
                                           PackCase{"de", "zrres/1031/WirelessG.rcc", true},
                                           PackCase{"embedded", "", false}),
                         [](const auto &param_info) { return param_info.param.name; });

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    orvane::shell::registerBuiltinPack(orvane_builtin_rcc);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
