// The analysis of the slot that trace mode points at.
#include "app/traced.h"

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "samples.h"
#include "state/app_state.h"
#include "state/graph_view.h"

namespace {

TEST(AnalysisTraced, ReadsTheTracedSlot) {
    FunctionSlot& slot = AppState.Slots[4];
    slot.samples = RawSamples({-1, 0, 1}, {1, -1, 1});
    slot.sampleCount = 3;
    TraceSlot = 4;
    ClientHeight = 268;
    AppState.ViewWindow.Xmin = -1;
    AppState.ViewWindow.Xmax = 1;
    ASSERT_TRUE(AnalyzeTracedFunction());
    EXPECT_EQ(AnalysisResult.rootCount, 2);
    EXPECT_EQ(AnalysisResult.minimumCount, 1);
    EXPECT_EQ(AnalysisResult.low, -1);

    slot.sampleCount = 50;  // more than stored: only the stored ones count
    ASSERT_TRUE(AnalyzeTracedFunction());
    EXPECT_EQ(AnalysisResult.rootCount, 2);

    ReleaseAnalysis();
    EXPECT_EQ(AnalysisResult.rootCount, 0);
    EXPECT_EQ(AnalysisResult.roots.capacity(), 0u);
    EXPECT_EQ(AnalysisResult.minima.capacity(), 0u);

    TraceSlot = 9;
    EXPECT_FALSE(AnalyzeTracedFunction());
    TraceSlot = 0;
    slot = FunctionSlot{};
}

}  // namespace
