// SPDX-License-Identifier: GPL-3.0-or-later
// Trace stepping without a window: five samples a key, and a pan at either edge,
// for curves as wide as the picture and for shorter ones.
#include "control/trace_controller.h"

#include <gtest/gtest.h>

#include "control/live_row.h"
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
        // A row checked as typed owns its compiled tree.
        for (FunctionSlot& s : doc.Slots) ReleaseSlotData(s), s = FunctionSlot{};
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

namespace {

// Two curves across the picture: a flat one in row 2 at pixel row 100, and a
// steep one in row 5 that climbs 40 pixels a column from column 50; an implicit
// row in between that trace cannot follow.
class TraceByClick : public TraceStepping {
protected:
    void SetUp() override {
        TraceStepping::SetUp();
        Samples(kWidth);
        for (CurveSample& s : graph.rows[2].samples) s.screenY = 100;
        FunctionSlot& steep = doc.Slots[5];
        steep.type = Cartesian;
        steep.selected = 1;
        RowSamples& row = graph.rows[5];
        row.samples.clear();
        for (int i = 0; i < 4; ++i)
            row.samples.push_back(CurveSample{50 + i, 240 - 40 * i, 5.0 + i, double(i), 0, 0});
        row.count = 4;
        doc.Slots[4].type = Implicit;
        doc.Slots[4].selected = 1;
        graph.rows[4].samples.assign(kWidth, CurveSample{120, 150, 0, 0, 0, 0});
        graph.rows[4].count = kWidth;
        graph.traceSlot = 0;
        graph.mode = Normal;
    }
};

TEST_F(TraceByClick, AClickTracesTheCurveNearestToItWithinReach) {
    struct Case {
        const char* name;
        int x, y;
        bool traces;
        int slot, index;
    } cases[] = {
        {"on the flat curve", 30, 100, true, 2, 29},
        {"a few pixels off it", 30, 106, true, 2, 29},
        {"between two columns of the steep one", 51, 180, true, 5, 1},
        {"nearer the steep one's upper sample", 52, 130, true, 5, 3},
        {"too far from both", 150, 40, false, 0, 0},
        {"on the implicit row only", 120, 150, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graph.mode = Normal;
        graph.traceSlot = 0;
        graph.pointer = PointerRec{};
        trace.exactPointer = true;
        EXPECT_EQ(trace.TraceNearest(c.x, c.y, 8), c.traces);
        if (!c.traces) {
            EXPECT_EQ(graph.mode, Normal);  // nothing changed
            EXPECT_TRUE(trace.exactPointer);
            continue;
        }
        EXPECT_EQ(graph.mode, Trace);
        EXPECT_EQ(graph.traceSlot, c.slot);
        EXPECT_EQ(graph.pointer.index, c.index);
        EXPECT_EQ(graph.pointer.x, graph.rows[c.slot].samples[c.index].x);
        EXPECT_EQ(graph.tracedX, graph.pointer.x);
        EXPECT_FALSE(trace.exactPointer);
    }
}

TEST_F(TraceByClick, GoToXPutsThePointerOnTheCurveItselfAndPansToShowIt) {
    FunctionSlot& s = doc.Slots[2];
    s.text = L"x^2";
    ASSERT_TRUE(control::CheckRowAsTyped(s, L"x^2").accepted());
    graph.mode = Trace;
    graph.traceSlot = 2;
    EXPECT_FALSE(trace.GoToX(3, kWidth, 268));  // inside the view
    EXPECT_TRUE(trace.exactPointer);
    EXPECT_EQ(trace.exactPoint.y, 9);
    EXPECT_EQ(graph.pointer.index, 3);  // the nearest sample, for the keys after it
    trace.PlaceExactPointer();
    EXPECT_EQ(graph.pointer.x, 3);
    EXPECT_EQ(graph.pointer.y, 9);
    EXPECT_TRUE(trace.GoToX(25, kWidth, 268));  // outside: the view moves, same width
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Xmin, 15);
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Xmax, 35);
    EXPECT_TRUE(graph.keepTrace);
    EXPECT_EQ(trace.CoordinatesText(), L"25\t625");
    // The read-out of the exact point, as the handheld draws it.
    EXPECT_NE(trace.ReadoutText(kWidth).find(L"y=625"), std::wstring::npos)
        << std::string(trace.ReadoutText(kWidth).begin(), trace.ReadoutText(kWidth).end());
    double x = 0;
    std::wstring why;
    EXPECT_TRUE(control::ReadGoToX(L"2*pi", x, why));
    EXPECT_DOUBLE_EQ(x, 2 * 3.14159265358979323846);
    EXPECT_FALSE(control::ReadGoToX(L"1/0", x, why));
    EXPECT_FALSE(control::ReadGoToX(L"sin(", x, why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
