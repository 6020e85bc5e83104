// A small skin for the control tests: the strings and images the message box
// and buttons read, each image a solid colour so a test can tell them apart,
// served to a Shell from a scratch folder.
#ifndef ORVANE_TESTS_CONTROLS_SKIN_FIXTURE_H
#define ORVANE_TESTS_CONTROLS_SKIN_FIXTURE_H

#include "shell.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace orvane::test {

// Colours of the images by id.
inline const std::map<int, QRgb> &skinColours() {
    static const std::map<int, QRgb> colours = {
        {305, 0xFFF0F4F8}, // box background
        {388, 0xFFC82333}, // stop icon
        {231, 0xFFFFC107}, // warning icon
        {387, 0xFF0D6EFD}, // information icon
        // OK: disabled, normal, over, pressed
        {356, 0xFF808080},
        {416, 0xFF00567E},
        {415, 0xFF3388AA},
        {423, 0xFF003050},
        // Yes
        {391, 0xFF818181},
        {393, 0xFF10668E},
        {392, 0xFF4398BA},
        {394, 0xFF104060},
        // No
        {312, 0xFF828282},
        {314, 0xFF20769E},
        {313, 0xFF53A8CA},
        {355, 0xFF205070},
    };
    return colours;
}

inline constexpr QSize kBoxSize(420, 220);
inline constexpr QSize kButtonSize(80, 28);
inline constexpr QSize kIconSize(48, 48);
inline constexpr int kWarningTextId = 10400;
inline constexpr int kStopTextId = 10401;

class SkinFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QFile strings(dir_.filePath("strings.txt"));
        ASSERT_TRUE(strings.open(QIODevice::WriteOnly));
        strings.write("10000=Orvane Router Setup\n"
                      "10203=Failed to load images!\n"
                      "10215=Are you sure you want to quit ?\n"
                      "10298=\\x20\n"
                      "10318=Please login the router to setup\n"
                      "10272=User Name:\n"
                      "10100=Password:\n"
                      "10332=16\n"
                      "10045=20,28,48,48\n"
                      "10296=84,22,316,24\n"
                      "10046=84,52,316,100\n"
                      "10066=84,88,120,24\n"
                      "10067=206,86,196,26\n"
                      "10068=84,122,120,24\n"
                      "10069=206,120,196,26\n"
                      "10400=The address is not valid.\n"
                      "10401=The router cannot be reached.\n");
        strings.close();
        QDir().mkpath(dir_.filePath("QVPNG"));
        for (const auto &[id, colour] : skinColours()) {
            const QSize size = id == 305                               ? kBoxSize
                               : (id == 388 || id == 231 || id == 387) ? kIconSize
                                                                       : kButtonSize;
            QImage image(size, QImage::Format_ARGB32);
            image.fill(colour);
            ASSERT_TRUE(image.save(dir_.filePath(QStringLiteral("QVPNG/%1.png").arg(id))));
        }
        shell_ = std::make_unique<shell::Shell>(shell::RouterHooks{}, dir_.filePath("zrres"),
                                                dir_.path());
    }
    void TearDown() override { shell_.reset(); }

    QTemporaryDir dir_;
    std::unique_ptr<shell::Shell> shell_;
};

} // namespace orvane::test

#endif
