// GoogleTest with a QApplication; the platform is offscreen unless the
// environment names another (the whole-program runs use Xvfb).
#include "resource_pack.h"

#include <QApplication>

#include <gtest/gtest.h>

extern "C" const unsigned char orvane_builtin_rcc[];

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    orvane::shell::registerBuiltinPack(orvane_builtin_rcc);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
