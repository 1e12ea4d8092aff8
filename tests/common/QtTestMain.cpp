// Entry point of the window tests: one QApplication for the whole run, on the
// offscreen platform unless the caller chose another.
#include "platform/qt/QtApplication.h"

#include <QApplication>
#include <gtest/gtest.h>

// Qt keeps allocations until exit; leak reports from window tests are noise.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    talvoro::CQtApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
