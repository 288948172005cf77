// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing tests measure text, which needs the platform's application object.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char arg0[] = "graph_draw_test";
    char* args[] = {arg0, nullptr};
    if (!plat::InitPlatform(1, args)) return 2;
    return RUN_ALL_TESTS();
}
