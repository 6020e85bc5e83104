// Every picture the wizard loads by id is in every shipped pack and decodes; the
// frame's layout, computed from the picture sizes, comes out whole.
#include "shipped_packs.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QSize>

#include <string>

namespace {

using packs::ShippedPack;

std::vector<int> pngIds() {
    std::vector<int> ids = {231, 303, 305, 306, 323, 355, 356, 372, 373,   422,  423,
                            460, 461, 462, 463, 464, 466, 467, 470, 10242, 10244};
    const std::pair<int, int> runs[] = {{236, 250}, {311, 314},    {368, 370}, {375, 388},
                                        {390, 399}, {415, 420},    {452, 458}, {473, 476},
                                        {478, 483}, {10250, 10256}};
    for (const auto &[first, last] : runs) {
        for (int id = first; id <= last; ++id) {
            ids.push_back(id);
        }
    }
    return ids;
}

// Pictures drawn over the whole page area, stretched to it.
const std::vector<int> kPagePictures = {
    395, 396, 397,   398,   399,   452,   453,   454,   455,   456,   457,  458,
    460, 461, 462,   463,   464,   466,   467,   470,   473,   474,   475,  476,
    482, 483, 10242, 10244, 10250, 10251, 10252, 10253, 10254, 10255, 10256};

// The four states of each skinned button: disabled, normal, mouse-over, pressed.
const std::vector<std::vector<int>> kButtons = {
    {417, 419, 418, 420}, {383, 385, 384, 386}, {379, 381, 380, 382}, {248, 250, 249, 311},
    {368, 370, 369, 390}, {356, 416, 415, 423}, {391, 393, 392, 394}, {312, 314, 313, 355},
    {240, 242, 241, 243}, {244, 246, 245, 247}};

class PackImagesTest : public ::testing::TestWithParam<ShippedPack> {
protected:
    void SetUp() override {
        root_ = packs::mapPack(GetParam());
        ASSERT_FALSE(root_.isEmpty()) << GetParam().file.toStdString() << " is not a pack";
    }
    QString path(const char *folder, int id, const char *suffix) const {
        return root_ + QStringLiteral("/%1/%2.%3")
                           .arg(QLatin1String(folder))
                           .arg(id)
                           .arg(QLatin1String(suffix));
    }
    QSize pngSize(int id) const { return QImageReader(path("QVPNG", id, "png")).size(); }

    QString root_;
};

TEST_P(PackImagesTest, EveryPictureDecodes) {
    std::vector<int> broken;
    for (int id : pngIds()) {
        QImageReader reader(path("QVPNG", id, "png"));
        if (reader.read().isNull()) {
            broken.push_back(id);
        }
    }
    ASSERT_TRUE(broken.empty()) << broken.size() << " pictures missing or broken, the first "
                                << broken.front();

    const QImage icon(path("ICON", 10331, "png"));
    ASSERT_FALSE(icon.isNull()) << "application icon";
    EXPECT_EQ(icon.width(), icon.height());
}

// Dense screens take <id>@2x; one that is missing, broken or not exactly twice the
// size would show a blurry, cut-off or misplaced picture on them only.
TEST_P(PackImagesTest, EveryPictureHasATwiceAsDenseCopy) {
    std::vector<std::string> wrong;
    for (int id : pngIds()) {
        const QString dense = root_ + QStringLiteral("/QVPNG/%1@2x.png").arg(id);
        QImageReader reader(dense);
        const QImage image = reader.read();
        if (image.isNull() || image.size() != pngSize(id) * 2) {
            wrong.push_back(std::to_string(id) + (image.isNull() ? " missing" : " wrong size"));
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " dense copies wrong, the first "
                               << wrong.front();
}

TEST_P(PackImagesTest, ProgressAnimationHasSeveralFrames) {
    QImageReader reader(path("QVGIF", 10334, "gif"));
    ASSERT_EQ(reader.format(), QByteArray("gif"));
    int frames = 0;
    while (!reader.read().isNull()) {
        ++frames;
    }
    EXPECT_GE(frames, 2);
    EXPECT_NE(reader.loopCount(), 0) << "the animation must loop";
}

TEST_P(PackImagesTest, FrameLayoutFromPictureSizesIsWhole) {
    const QSize header = pngSize(323);
    const QSize step = pngSize(236);
    const QSize bar = pngSize(373);
    const QSize page = pngSize(372);
    ASSERT_TRUE(header.isValid() && step.isValid() && bar.isValid() && page.isValid());
    // The window is as wide as the header; the step column and the page area
    // must fill it exactly or the frame shows an unpainted strip.
    EXPECT_EQ(bar.width(), header.width());
    EXPECT_EQ(step.width() + page.width(), header.width());
    EXPECT_EQ(step.height(), page.height());
    for (int id = 237; id <= 239; ++id) {
        EXPECT_EQ(pngSize(id), step) << "step picture " << id;
    }
    for (int id : kPagePictures) {
        EXPECT_EQ(pngSize(id), page) << "page picture " << id;
    }
    for (const auto &states : kButtons) {
        for (int id : states) {
            EXPECT_EQ(pngSize(id), pngSize(states[0])) << "button state " << id;
        }
    }
    const QSize box = pngSize(305);
    EXPECT_TRUE(box.width() <= header.width() && box.height() <= step.height())
        << "message box larger than the window";
}

// A control smaller than its picture cuts the picture off.
TEST_P(PackImagesTest, ButtonRectanglesHoldTheirPictures) {
    const packs::Table table = packs::readTable(root_ + QStringLiteral("/strings.txt"));
    const std::pair<int, int> cases[] = {{10042, 370}, {10043, 250}, {10043, 419}, {10044, 385},
                                         {10044, 381}, {10051, 242}, {10052, 246}, {10045, 387}};
    for (const auto &[rect, picture] : cases) {
        const auto entry = table.entries.find(rect);
        ASSERT_NE(entry, table.entries.end()) << rect;
        const QStringList v = entry->second.split(QLatin1Char(','));
        ASSERT_EQ(v.size(), 4) << rect;
        const QSize size = pngSize(picture);
        EXPECT_TRUE(v[2].toInt() >= size.width() && v[3].toInt() >= size.height())
            << "rectangle " << rect << " is smaller than picture " << picture;
    }
}

INSTANTIATE_TEST_SUITE_P(Packs, PackImagesTest, ::testing::ValuesIn(packs::shippedPacks()),
                         [](const auto &param_info) { return param_info.param.name; });

} // namespace
