// GoogleTest main with a QApplication (fonts and images need one) and fatal
// errors raised as exceptions.
#include "shell_test_support.h"

#include <QApplication>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new orvane::test::FatalAsException);
    return RUN_ALL_TESTS();
}
