#include "testenv.h"

#include <gtest/gtest.h>

#ifdef MELVANE_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
#ifdef MELVANE_TEST_X11
    qputenv("QT_QPA_PLATFORM", "xcb");
#endif
    melvane::test::prepareEnvironment();
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
