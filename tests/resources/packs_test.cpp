// The shipped language packs: every string the program reads is there, in the form
// its reader expects, in every pack; the layout fits its page and its texts; the
// ISP profiles and the settings file load as the program reads them.
#include "pack_ids.h"
#include "shipped_packs.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRect>
#include <QRegularExpression>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using packs::kColourIds;
using packs::kFaceIds;
using packs::kOwnIds;
using packs::kPointSizeIds;
using packs::kReadIds;
using packs::ShippedPack;
using packs::Table;

// Where a rectangle lives decides what it must fit into.
enum class Area { Page, Frame, MessageBox, OffsetFromNoSecurity };

// Sorts a rectangle id by the area it must fit. Ids 10042 to 10044 go to the frame, five ids go to
// the message box, and 10056 to 10058 are offsets from the no-security rectangle. Every other id,
// for example 10060, is a page control.
Area areaOf(int id) {
    if (id >= 10042 && id <= 10044) {
        return Area::Frame;
    }
    if (id == 10045 || id == 10046 || id == 10296 || (id >= 10066 && id <= 10069)) {
        return Area::MessageBox;
    }
    if (id >= 10056 && id <= 10058) {
        return Area::OffsetFromNoSecurity;
    }
    return Area::Page;
}

// The controls of each page; none may cover another.
const std::vector<std::pair<const char *, std::vector<int>>> kPageRects = {
    {"welcome", {10072, 10075}},
    {"adapter", {10384, 10385, 10386, 10387, 10388, 10389, 10390, 10391, 10392, 10393}},
    {"network check", {10077, 10079, 10080}},
    {"connection type", {10073, 10074, 10070}},
    {"static IP", {10084, 10090, 10085, 10091, 10078, 10092, 10086, 10093, 10087, 10053, 10088}},
    {"PPPoE", {10081, 10063, 10082, 10064, 10062, 10065}},
    {"MAC clone", {10047, 10048, 10049, 10050, 10051, 10052}},
    {"wireless name", {10055}},
    {"wireless security", {10031, 10032, 10033, 10060}},
    {"summary", {10314, 10083, 10034, 10035, 10036, 10037, 10038, 10039, 10040}},
    {"configure router", {10089, 10333, 10076}},
    {"finish", {10041}},
    {"DSL circuit",
     {10371, 10372, 10373, 10374, 10375, 10376, 10356, 10357, 10358, 10359, 10360, 10361}},
    {"DSL IP", {10400, 10401, 10402, 10403, 10404, 10405, 10406, 10407, 10408, 10409, 10410}},
    {"DSL PPP 10244",
     {10362, 10363, 10364, 10365, 10366, 10367, 10368, 10369, 10370, 10412, 10413}},
    {"DSL PPP 101", {10420, 10421, 10425, 10426, 10427, 10428, 10429, 10430, 10431, 10432, 10433}},
    {"frame buttons", {10042, 10043, 10044}},
    {"message box", {10045, 10296, 10046}},
    {"login box", {10045, 10296, 10066, 10067, 10068, 10069}},
};

// Starts with the three offset ids, which belong to no page list, then appends every page's ids in
// order. Ids listed on two pages, such as 10045 and 10296 in both the message and login boxes,
// appear twice and are checked twice.
std::vector<int> rectIds() {
    std::vector<int> ids = {10056, 10057, 10058};
    for (const auto &page : kPageRects) {
        ids.insert(ids.end(), page.second.begin(), page.second.end());
    }
    return ids;
}

// Accepts only four comma-separated decimal numbers with no blanks, each from 1 to 10000. Any
// other text gives nullopt, so "0,5,10,10" fails and so does a value too large for toInt, which
// then returns 0.
std::optional<QRect> parseRect(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^(\\d+),(\\d+),(\\d+),(\\d+)$"));
    const auto m = form.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    int v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = m.captured(i + 1).toInt();
        if (v[i] < 1 || v[i] > 10000) {
            return std::nullopt;
        }
    }
    // The four values are taken as x, y, width and height, so "65,250,165,16" spans x 65 to 229.
    return QRect(v[0], v[1], v[2], v[3]);
}

class ShippedPackTest : public ::testing::TestWithParam<ShippedPack> {
protected:
    // A fatal failure here skips the test body, so the table is only read from a pack that mapped.
    void SetUp() override {
        root_ = packs::mapPack(GetParam());
        ASSERT_FALSE(root_.isEmpty()) << GetParam().file.toStdString() << " is not a pack";
        table_ = packs::readTable(root_ + QStringLiteral("/strings.txt"));
    }
    // An id that is not in the table gives a null string. Checks then fail on its content, and
    // parseRect rejects it, instead of the lookup throwing.
    QString text(int id) const {
        const auto it = table_.entries.find(id);
        return it == table_.entries.end() ? QString() : it->second;
    }

    QString root_;
    Table table_;
};

TEST_P(ShippedPackTest, HoldsEveryIdTheWizardReads) {
    // The streamed message is only built when the check fails, so front() is only called on a
    // non-empty list; the same holds for missing.front() below.
    EXPECT_TRUE(table_.problems.empty()) << table_.problems.front();
    std::vector<int> missing;
    // Walks both id lists; an id that is in both and missing is reported twice.
    for (const std::vector<int> *ids : {&kReadIds, &kOwnIds}) {
        for (int id : *ids) {
            if (!table_.entries.count(id)) {
                missing.push_back(id);
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << "first missing id " << missing.front() << " of "
                                 << missing.size();
}

TEST_P(ShippedPackTest, EntriesHaveTheFormTheirReaderExpects) {
    // The pattern allows one to three digits per channel, so "256,0,0" matches and is then caught
    // by the bound of 255. ASSERT stops at the first colour that is not in r,g,b form.
    static const QRegularExpression colour(QStringLiteral("^(\\d{1,3}),(\\d{1,3}),(\\d{1,3})$"));
    for (int id : kColourIds) {
        const auto m = colour.match(text(id));
        ASSERT_TRUE(m.hasMatch()) << id << " is not r,g,b: " << text(id).toStdString();
        for (int i = 1; i <= 3; ++i) {
            EXPECT_LE(m.captured(i).toInt(), 255) << id;
        }
    }
    for (int id : kFaceIds) {
        EXPECT_EQ(text(id), QStringLiteral("DejaVu Sans")) << id;
    }
    for (int id : kPointSizeIds) {
        bool ok = false;
        // toInt sets ok to false on an empty or non-numeric text, so a missing entry fails even
        // though points is 0.
        const int points = text(id).toInt(&ok);
        EXPECT_TRUE(ok && points >= 9 && points <= 100) << id << " size " << points;
    }
    // The eight switch ids, 10002 to 10009, must be exactly upper-case TRUE or FALSE.
    for (int id = 10002; id <= 10009; ++id) {
        EXPECT_TRUE(text(id) == QLatin1String("TRUE") || text(id) == QLatin1String("FALSE"))
            << id << ": " << text(id).toStdString();
    }
    for (int id : {10332, 10460, 10461, 10462, 10463, 10464, 10465, 10466, 10470, 10471, 10472,
                   10473, 10474, 10475, 10476}) {
        // Needs at least one digit, so an empty entry fails; the static is built once although it
        // sits inside the loop.
        static const QRegularExpression digits(QStringLiteral("^\\d+$"));
        EXPECT_TRUE(digits.match(text(id)).hasMatch()) << id << ": " << text(id).toStdString();
    }
    for (const auto &[id, value] : table_.entries) {
        // A file saved in the wrong encoding shows up as replacement characters or
        // as UTF-8 read twice.
        EXPECT_FALSE(value.contains(QChar::ReplacementCharacter) ||
                     value.contains(QStringLiteral("\u00C3")))
            << id << " is mangled: " << value.toStdString();
    }
}

// The no-security rectangle is parsed first because the three offset rectangles are given relative
// to its top-left corner; without it nothing below can be placed.
TEST_P(ShippedPackTest, RectanglesAreReadableAndFitTheirArea) {
    const std::optional<QRect> noSecurity = parseRect(text(10031));
    ASSERT_TRUE(noSecurity);
    for (int id : rectIds()) {
        const std::optional<QRect> r = parseRect(text(id));
        ASSERT_TRUE(r) << id << " would fall back to the template: " << text(id).toStdString();
        // Page controls default to the 600 by 424 page area; the switch below swaps in the frame
        // strip at y 496 to 560 or the 420 by 220 box. Offset rectangles stay in the page area but
        // are moved first: 10,5 from a no-security corner at 100,120 lands at 110,125.
        QRect area(0, 0, 600, 424);
        QRect placed = *r;
        switch (areaOf(id)) {
        case Area::Frame:
            area = QRect(0, 496, 800, 64);
            break;
        case Area::MessageBox:
            area = QRect(0, 0, 420, 220);
            break;
        case Area::OffsetFromNoSecurity:
            placed.translate(noSecurity->topLeft());
            break;
        case Area::Page:
            break;
        }
        // contains() counts the edges as inside, so a rectangle reaching exactly x 600 or y 424
        // still fits.
        EXPECT_TRUE(area.contains(placed)) << id << " leaves its area: " << text(id).toStdString();
        // Only plain page controls get the heading check; the translated offset rectangles are
        // held only to the page bounds.
        if (areaOf(id) == Area::Page) {
            // The page picture carries the page's title and explanation above y 102.
            EXPECT_GE(placed.top(), 104) << id << " covers the page's heading";
        }
    }
}

// Compares each pair once. A page with a single control has no pair, so its rectangle is never
// parsed here. Two rectangles that only meet at an edge, such as 0,0,10,10 and 10,0,10,10, do not
// intersect and pass.
TEST_P(ShippedPackTest, ControlsOfAPageDoNotCoverEachOther) {
    for (const auto &[page, ids] : kPageRects) {
        for (size_t i = 0; i < ids.size(); ++i) {
            for (size_t j = i + 1; j < ids.size(); ++j) {
                const auto a = parseRect(text(ids[i]));
                const auto b = parseRect(text(ids[j]));
                ASSERT_TRUE(a && b) << page;
                EXPECT_FALSE(a->intersects(*b)) << page << ": " << ids[i] << " covers " << ids[j];
            }
        }
    }
}

// One control and the texts that can appear in it, all measured in the same font.
struct FitCase {
    int rect;
    std::vector<int> texts;
    int face;      // face-name id of the font table
    int indicator; // room the radio or check mark takes before the text
};

// Maps a face-name id to the id of its point size; 10119 and 10326 share 10323. Any other face,
// including 10263 used by the circuit lists, reads 10306.
int pointSizeId(int face) {
    switch (face) {
    case 10119:
    case 10326:
        return 10323;
    case 10321:
        return 10322;
    case 10320:
        return 10304;
    case 10267:
        return 10302;
    default:
        return 10306;
    }
}

// Both allowances are added in front of the text's measured width, for example a 100 px label in a
// radio rectangle needs at least 124 px.
TEST_P(ShippedPackTest, TextsFitTheirControls) {
    const int radio = 24;
    const int dropDown = 28; // the list's arrow and frame
    const std::vector<FitCase> cases = {
        {10385, {10316}, 10321, radio},
        {10386, {10317}, 10321, radio},
        {10387, {10104}, 10321, 0},
        {10389, {10105}, 10321, 0},
        {10391, {10106}, 10321, 0},
        {10393, {10319}, 10320, 0},
        {10077, {10265, 10336, 10337, 10338}, 10326, 0},
        {10079, {10339, 10340, 10341, 10335}, 10326, 0},
        {10089, {10251, 10257, 10259}, 10326, 0},
        {10333, {10253, 10255, 10261, 10282}, 10326, 0},
        {10073, {10352}, 10321, radio},
        {10074, {10351}, 10321, radio},
        {10070, {10411}, 10321, radio},
        {10084, {10104}, 10321, 0},
        {10085, {10105}, 10321, 0},
        {10078, {10106}, 10321, 0},
        {10086, {10107}, 10321, 0},
        {10087, {10108}, 10321, 0},
        {10088, {10120}, 10321, 0},
        {10081, {10115}, 10321, 0},
        {10082, {10100}, 10321, 0},
        {10062, {10116}, 10321, 0},
        {10047, {10102}, 10321, 0},
        {10048, {10103}, 10321, 0},
        {10031, {10238}, 10321, radio},
        {10032, {10240}, 10321, radio},
        {10033, {10242}, 10321, radio},
        {10314, {10101, 10354}, 10267, 0},
        {10083, {10109}, 10267, 0},
        {10034, {10110}, 10267, 0},
        {10035, {10111}, 10267, 0},
        {10036, {10268, 10269, 10270, 10313, 10315, 10326, 10327, 10351, 10352, 10353}, 10321, 0},
        {10038, {10238, 10240, 10242}, 10321, 0},
        {10040, {10244}, 10267, radio},
        {10371, {10377}, 10321, 0},
        {10372, {10378}, 10321, 0},
        {10373, {10354}, 10321, 0},
        {10374, {10467}, 10321, 0},
        {10375, {10468}, 10321, 0},
        {10376, {10381}, 10321, 0},
        // The lists of the circuit page show their chosen entry in the page's plain font.
        {10358, {10411, 10313, 10315, 10326, 10327, 10351, 10352, 10353}, 10263, dropDown},
        {10361,
         {10330, 10331, 10334, 10344, 10345, 10442, 10443, 10444, 10445, 10446, 10447, 10448,
          10449},
         10263,
         dropDown},
        {10400, {10316}, 10321, radio},
        {10401, {10317}, 10321, radio},
        {10404, {10309}, 10321, radio},
        {10405, {10310}, 10321, radio},
        {10407, {10311}, 10321, radio},
        {10408, {10312}, 10321, radio},
        {10362, {10115}, 10321, 0},
        {10364, {10100}, 10321, 0},
        {10366, {10417}, 10321, radio},
        {10368, {10418}, 10321, radio},
        {10370, {10419}, 10321, radio},
        {10412, {10469}, 10321, 0},
        {10420, {10115}, 10321, 0},
        {10425, {10100}, 10321, 0},
        {10427, {10417}, 10321, radio},
        {10429, {10418}, 10321, radio},
        {10431, {10419}, 10321, radio},
        {10432, {10469}, 10321, 0},
        {10066, {10272}, 10321, 0},
        {10068, {10100}, 10321, 0},
    };
    for (const FitCase &c : cases) {
        const auto r = parseRect(text(c.rect));
        ASSERT_TRUE(r) << c.rect;
        QFont font(text(c.face));
        // Converts points to pixels at 96 per inch with integer division: 12 pt gives 16 px, 11 pt
        // gives 14 px.
        font.setPixelSize(text(pointSizeId(c.face)).toInt() * 96 / 72);
        // Only the two faces 10321 and 10326 are measured bold; a bold face is wider and needs
        // more room.
        font.setBold(c.face == 10321 || c.face == 10326);
        const QFontMetrics metrics(font);
        for (int id : c.texts) {
            const int width = c.indicator + metrics.horizontalAdvance(text(id));
            EXPECT_LE(width, r->width())
                << "text " << id << " \"" << text(id).toStdString() << "\" is " << width
                << " px wide in rectangle " << c.rect << " of " << r->width();
            // The font's line height must fit the rectangle's height; it is the same for every
            // text of the case, so it is checked once per text.
            EXPECT_LE(metrics.height(), r->height()) << c.rect;
        }
    }
}

// The switches decide the page sequence: each product's pack shows the pages of
// that model, the program's own copy only what any model has.
TEST_P(ShippedPackTest, ProductSwitchesMatchThePack) {
    // Switch i of the pack description is compared with id 10002 + i, so the order of the switches
    // array follows the ids.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(text(10002 + i), QLatin1String(GetParam().switches[i] ? "TRUE" : "FALSE"))
            << "switch " << 10002 + i;
    }
}

// A DSL router has no WAN cable to plug in: the guidance and the diagnosis speak of
// the DSL line, in the pack's own language.
TEST_P(ShippedPackTest, DslPacksSpeakOfTheDslLine) {
    for (int id : {10154, 10155, 10159, 10239}) {
        // The pack's DSL flag must agree with the presence of "DSL" in each text, so a non-DSL
        // pack must not mention it at all.
        EXPECT_EQ(text(id).contains(QLatin1String("DSL")), GetParam().dsl())
            << id << ": " << text(id).toStdString();
        if (GetParam().dsl()) {
            EXPECT_FALSE(text(id).contains(QLatin1String("WAN"))) << id;
        }
    }
    // English packs expect "Diagnosis:", every other language "Diagnose:".
    const QString diagnosis = text(10239);
    EXPECT_TRUE(
        diagnosis.startsWith(QLatin1String(GetParam().english ? "Diagnosis:" : "Diagnose:")))
        << diagnosis.toStdString();
}

// Blanks at the ends, runs of blanks, quotes and line breaks are where a text
// gets damaged on its way through the escapes and the build.
TEST_P(ShippedPackTest, EnglishTextsKeepEveryCharacter) {
    if (!GetParam().english) {
        // GTEST_SKIP leaves the test body at once, so the cases below only run for English packs.
        GTEST_SKIP() << "English only";
    }
    // Compared exactly, including blanks at both ends, doubled blanks, escaped quotes and CR-LF
    // breaks; 10288 is 33 blanks, and 10041 is the finish page's rectangle text.
    const std::vector<std::pair<int, QString>> cases = {
        {10120, QStringLiteral(" (Optional)")},
        {10265, QStringLiteral("Check  network adapter")},
        {10339, QStringLiteral("Check network status ")},
        {10288, QString(33, QLatin1Char(' '))},
        {10193, QStringLiteral("The key is in wrong length. Please enter a key of 13 characters "
                               "in length! ")},
        {10208, QStringLiteral("Bad Subnet Mask for IP, please input another one. \r\nFor "
                               "example: \"255.255.255.0\"")},
        {10290, QStringLiteral("Your settings have been saved to your desktop as \"Router "
                               "Settings.txt\"")},
        {10305, QStringLiteral("1. Please check the WAN connection \r\n    type and "
                               "parameters.\r\n2. Please check your network connectivity\r\n "
                               "   and retry.")},
        {10166, QStringLiteral("You can copy MAC address from your computer to the router\r\n "
                               "or changed it manually")},
        {10417, QStringLiteral("Service Name: ")},
        {10469, QStringLiteral("Inactivity Timeout(minutes)[1-546]: ")},
        {10101, QStringLiteral("WAN Connection Type:")},
        {10246, QStringLiteral("Router Settings")},
        {10289, QStringLiteral("http://192.168.2.1")},
        {10041, QStringLiteral("65,250,165,16")},
    };
    for (const auto &[id, expected] : cases) {
        EXPECT_EQ(text(id), expected) << id;
    }
}

TEST_P(ShippedPackTest, LimitsOfTheInputPages) {
    const std::vector<std::pair<int, int>> limits = {
        {10460, 15}, {10461, 0},   {10462, 255}, {10463, 32}, {10464, 65535},
        {10465, 1},  {10466, 546}, {10470, 64},  {10471, 27}, {10472, 32},
        {10473, 3},  {10474, 5},   {10475, 3},   {10476, 31}};
    // Compared as text, so "015" fails for 15 even though it has the same number.
    for (const auto &[id, value] : limits) {
        EXPECT_EQ(text(id), QString::number(value)) << id;
    }
}

// Each pack's name becomes the test name, so it must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Packs, ShippedPackTest, ::testing::ValuesIn(packs::shippedPacks()),
                         [](const auto &param_info) { return param_info.param.name; });

// Each table is checked against the other, so an id in either table alone is reported.
TEST(ShippedTables, EnglishAndGermanHoldTheSameIds) {
    const Table en = packs::readTable(QStringLiteral(ORVANE_TEST_STRINGS_DIR "/1033.txt"));
    const Table de = packs::readTable(QStringLiteral(ORVANE_TEST_STRINGS_DIR "/1031.txt"));
    ASSERT_FALSE(en.entries.empty());
    std::vector<int> onlyOne;
    for (const auto *a : {&en, &de}) {
        const auto *b = a == &en ? &de : &en;
        for (const auto &entry : a->entries) {
            if (!b->entries.count(entry.first)) {
                onlyOne.push_back(entry.first);
            }
        }
    }
    EXPECT_TRUE(onlyOne.empty()) << "id " << onlyOne.front() << " is in one table only";
    // at() throws when the id is absent, and gtest reports the exception as a failure of this
    // test.
    EXPECT_EQ(en.entries.at(10274), QStringLiteral("English"));
    EXPECT_EQ(de.entries.at(10274), QStringLiteral("Deutsch"));
}

} // namespace

// The application object comes first so text metrics have fonts; it may take its own options from
// argv before gtest reads the rest.
int main(int argc, char **argv) {
    // Text measurements need the fonts of a GUI application.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
