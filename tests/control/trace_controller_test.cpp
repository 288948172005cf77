// SPDX-License-Identifier: GPL-3.0-or-later
// Trace stepping without a window: five samples a key, and a pan at either edge,
// for curves as wide as the picture and for shorter ones.
#include "control/trace_controller.h"

#include <gtest/gtest.h>

#include "graph/viewport.h"
#include "state/app_state.h"

namespace {
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

namespace {

constexpr int kWidth = 240;

class TraceStepping : public ::testing::Test {
protected:
    control::GraphController graph{doc};
    control::TraceController trace{graph};

    void SetUp() override {
        for (FunctionSlot& s : doc.Slots) s = FunctionSlot{};
        doc.ViewWindow = ViewWindow{};
        doc.ViewWindow.Xmin = -10, doc.ViewWindow.Xmax = 10;
        doc.ViewWindow.Ymin = -10, doc.ViewWindow.Ymax = 10;
        UpdateViewScale(graph, kWidth, 268);
        graph.traceSlot = 2;
    }
    void TearDown() override {
        for (FunctionSlot& s : doc.Slots) s = FunctionSlot{};
    }
    // The traced row with `count` samples: sample i at x = i, column i + 1.
    void Samples(int count) {
        FunctionSlot& s = doc.Slots[graph.traceSlot];
        s.type = Cartesian;
        s.selected = 1;
        RowSamples& row = graph.rows[graph.traceSlot];
        row.samples.assign(count, CurveSample{});
        for (int i = 0; i < count; ++i) row.samples[i] = CurveSample{i + 1, 10, double(i), 0, 0, 0};
        row.count = count;
    }
};

TEST_F(TraceStepping, KeysStepFiveSamplesAndPanAtEitherEdge) {
    struct Case {
        const char* name;
        int samples;
        int from;
        bool right;
        int to;     // the pointer's index after the key
        bool pans;  // the view moved instead
    } cases[] = {
        {"right onto the last sample", kWidth, kWidth - 6, true, kWidth - 1, false},
        {"right within five of the last pans", kWidth, kWidth - 5, true, kWidth - 5, true},
        {"right on the last sample pans", kWidth, kWidth - 1, true, kWidth - 1, true},
        {"right from the first sample", kWidth, 0, true, 5, false},
        {"left onto the second sample", kWidth, 6, false, 1, false},
        {"left within six of the first pans", kWidth, 5, false, 5, true},
        {"left on the first sample pans", kWidth, 0, false, 0, true},
        // A polar curve has fewer samples than the picture has columns: its own
        // last sample is the edge.
        {"short curve: right onto its last sample", 20, 14, true, 19, false},
        {"short curve: right within five of its last pans", 20, 15, true, 15, true},
        {"short curve: left onto its second sample", 20, 6, false, 1, false},
        {"no samples: right pans", 0, 0, true, 0, true},
    };
    for (const Case& c : cases) {
        Samples(c.samples);
        graph.keepTrace = false;
        graph.pointer = PointerRec{};
        graph.pointer.index = c.from;
        const ViewWindow before = doc.ViewWindow;
        const bool panned = c.right ? trace.StepRight() : trace.StepLeft();
        EXPECT_EQ(panned, c.pans) << c.name;
        EXPECT_EQ(graph.pointer.index, c.to) << c.name;
        // A pan moves the view a step and keeps the pointer for the paint to re-find.
        EXPECT_EQ(graph.keepTrace, c.pans) << c.name;
        const double moved = doc.ViewWindow.Xmin - before.Xmin;
        EXPECT_DOUBLE_EQ(moved, c.pans ? (c.right ? before.StepX : -before.StepX) : 0) << c.name;
        if (!c.pans) {
            EXPECT_EQ(graph.pointer.screenX, c.to + 1) << c.name;
            EXPECT_EQ(graph.pointer.x, c.to) << c.name;
        }
    }
}

// Stepping right visits every fifth sample up to the last one before the view
// pans; stepping back left returns on the same samples to within six of the first.
TEST_F(TraceStepping, TheLastSampleIsReachedBeforeThePan) {
    for (int count : {kWidth, 24, 9}) {
        Samples(count);
        const int start = (count - 1) % 5;
        graph.pointer = PointerRec{};
        graph.pointer.index = start;
        int steps = 0;
        while (!trace.StepRight()) ++steps;
        EXPECT_EQ(graph.pointer.index, count - 1) << count;
        EXPECT_EQ(steps, (count - 1 - start) / 5) << count;
        while (!trace.StepLeft()) {
        }
        EXPECT_LT(graph.pointer.index, 6) << count;
        EXPECT_EQ(graph.pointer.index % 5, start) << count;
    }
}

// After a pan the paint puts the pointer back on the traced x: Cartesian and data
// curves by their x, the others on the same sample.
TEST_F(TraceStepping, APanFindsTheTracedXAgain) {
    Samples(kWidth);  // sample i at x = i
    graph.tracedX = 100.5;
    graph.pointer.index = 3;
    trace.RefindPointer(kWidth);
    EXPECT_EQ(graph.pointer.index, 100);
    EXPECT_EQ(graph.pointer.screenX, 101);
    EXPECT_EQ(graph.tracedX, 100);  // the x of the sample it stands on now
    graph.tracedX = 1e9;            // beyond the curve: kept clear of the last columns
    trace.RefindPointer(kWidth);
    EXPECT_EQ(graph.pointer.index, kWidth - 6);
    doc.Slots[graph.traceSlot].type = Polar;
    graph.tracedX = 7.5;
    graph.pointer.index = 42;
    trace.RefindPointer(kWidth);
    EXPECT_EQ(graph.pointer.index, 42);
    EXPECT_EQ(graph.pointer.x, 42);
    EXPECT_EQ(graph.tracedX, 7.5);
}

TEST_F(TraceStepping, ATapOutsideTheCurveTakesItsNearestEnd) {
    Samples(20);
    trace.PointerToColumn(200);
    EXPECT_EQ(graph.pointer.index, 19);
    EXPECT_EQ(graph.pointer.screenX, 20);
    trace.PointerToColumn(-3);
    EXPECT_EQ(graph.pointer.index, 0);
}

}  // namespace
