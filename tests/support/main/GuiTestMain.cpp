// Entry of the GUI test programs: a QApplication (offscreen in the test runs) and the built
// resource library.
#include "support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // GUI tests draw off screen, also when the build lists them without the test environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing_support::LoadBuiltResources();
    return RUN_ALL_TESTS();
}
