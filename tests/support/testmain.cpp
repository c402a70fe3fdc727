/*
 * Entry point of every test binary: it sets up the environment, builds a widget or core
 * application as the build asks, then hands the arguments to Google Test and runs its tests.
 */
#include "testenv.h"

#include <gtest/gtest.h>

#include <cstring>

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
    // Listing the tests needs no X server; running them does.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    // This is set before prepareEnvironment, which leaves an already set platform alone, so xcb
    // wins over offscreen.
    if (!listing)
        qputenv("QT_QPA_PLATFORM", "xcb");
#endif
    melvane::test::prepareEnvironment();
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
