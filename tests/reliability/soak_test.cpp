// SPDX-License-Identifier: GPL-3.0-or-later
// The soak cycles of the benchmark, fewer of them: repaints of the graph window
// and its dialogs opened and closed. Under scripts/sanitize, LeakSanitizer fails
// the run for anything they leave unreachable; the resident-set growth of the full
// cycles is the benchmark's (soak/cycles).
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/controllers.h"
#include "app/graph_window.h"
#include "bench/soak_cycles.h"
#include "platform/app.h"
#include "platform/window.h"
#include "state/app_state.h"

namespace {

TEST(Soak, RepaintsAndDialogCyclesLeaveTheWindowAsItWas) {
    ASSERT_TRUE(OpenSoakWindow());
    SoakRepaints(200);
    SoakDialogs(10);
    // Every dialog closed: the graph window is in front and takes the input again.
    EXPECT_EQ(plat::GetActiveWindow(), GraphWindow);
    EXPECT_TRUE(plat::IsWindowEnabled(GraphWindow));
    for (const RowSamples& row : Graph().rows) EXPECT_GT(row.count, 0);
    CloseSoakWindow();
    EXPECT_EQ(GraphWindow, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char arg0[] = "reliability_soak_test";
    char* args[] = {arg0, nullptr};
    if (!plat::InitPlatform(1, args)) return 2;
    return RUN_ALL_TESTS();
}
