// SPDX-License-Identifier: GPL-3.0-or-later
// The platform tests need the application object for fonts, widgets and timers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char arg0[] = "test_platform";
    char* args[] = {arg0, nullptr};
    if (!plat::InitPlatform(1, args)) return 2;
    return RUN_ALL_TESTS();
}
