// Entry of the core test programs: a QCoreApplication and the built resource library.
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing_support::LoadBuiltResources();
    return RUN_ALL_TESTS();
}
