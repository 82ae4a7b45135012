// Entry of the GUI test programs: a QApplication (offscreen in the test runs) and the built
// resource library.
#include "support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing_support::LoadBuiltResources();
    return RUN_ALL_TESTS();
}
