// SPDX-License-Identifier: GPL-3.0-or-later
// Trace mode without a window: curve order at the pointer, read-out texts, the
// pointer after a pan and the strips.
#include "graph/trace_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/trace.h"
#include "expr/compiler.h"
#include "expr/eval.h"
#include "graph/view_state.h"
#include "graph/viewport.h"
#include "model/parse.h"
#include "state/app_state.h"

namespace {
// Drives the trace functions with hand-made samples and compiled formulas, so that no plot has to
// run first. FillSlot lays evenly spaced samples into a row and resets its slot; Compile hands
// over a tree that the test must release. The selection tests share this document and a view state
// made from it, and clear the slots before and after each test. The read-out and line tests use
// slots of their own and pass the document along as an argument.
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The error code whose read-out is "Pow error"; a sample carries it beside its value of 1e30.
constexpr int kPowError = 2;

// A slot whose sample i (in `row`) has x = x0 + i*dx and y = f(x).
template <typename F>
void FillSlot(FunctionSlot& s, RowSamples& row, int type, int n, double x0, double dx, F f,
              bool selected = true) {
    // This clears the slot's trees as well, so a test that needs them attaches them after the
    // call.
    s = FunctionSlot{};
    s.type = type;
    s.selected = selected;
    row.samples.resize(n);
    for (int i = 0; i < n; ++i) {
        CurveSample& c = row.samples[i];
        // Computed from the index and not by repeated addition, so rounding does not build up
        // along the row.
        c.x = x0 + i * dx;
        c.y = f(c.x);
        c.param = 0.1 * i;
        c.screenX = i;
        c.screenY = 100;
    }
    // The count is kept apart from the vector's size and must agree with it; with n = 0 both
    // describe an empty curve.
    row.count = n;
}

struct OrderCase {
    const char* name;
    std::vector<double> values;
    double traced;
    bool ascending;
    int expected;
};

TEST(TraceOrder, NextCurveByValue) {
    // The traced curve is given by its value, and the result is a position in values, or -1 when
    // nothing lies further that way. For {3, 1, 2} traced at 1, the next value up is 2, so the
    // answer is position 2 and not 0. For {1, 2, 3} traced at 7 the value is not found, the search
    // counts from the first position, and the next one up is 1.
    const OrderCase cases[] = {
        {"up from the lower line", {-1, 1}, -1, true, 1},
        {"up from the top does nothing", {-1, 1}, 1, true, -1},
        {"down from the top", {-1, 1}, 1, false, 0},
        {"the next value, not the next slot", {3, 1, 2}, 1, true, 2},
        {"equal values: first slot wins", {2, 1, 2}, 1, true, 0},
        {"undefined values sort as 1e30", {1e30, 0}, 0, true, 0},
        {"an absent value starts at the first position", {1, 2, 3}, 7, true, 1},
        {"a single curve", {4}, 4, true, -1},
        {"NaN sorts above every number", {kNaN, 0, 5}, 0, true, 2},
        {"nothing above NaN", {kNaN, 0, 5}, kNaN, true, -1},
        {"down from NaN", {kNaN, 0, 5}, kNaN, false, 2},
        {"infinities order too", {INFINITY, -INFINITY, 0}, -INFINITY, true, 2},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(NextCurveByValue(c.values, c.traced, c.ascending), c.expected) << c.name;
}

class TraceSlots : public ::testing::Test {
protected:
    // The selection functions receive only g, yet go by the type and selected flag of the
    // document's slots. Slot i and row i therefore have to be filled as a pair.
    GraphViewState g = ViewOf(doc);
    void SetUp() override {
        for (FunctionSlot& s : doc.Slots) s = FunctionSlot{};
        g.pointer = PointerRec{};
    }
    // The document outlives each test, so curves left in its slots would take part in later ones.
    void TearDown() override {
        for (FunctionSlot& s : doc.Slots) s = FunctionSlot{};
    }
};

TEST_F(TraceSlots, UpAndDownFollowTheValuesAtThePointer) {
    FillSlot(doc.Slots[0], g.rows[0], Cartesian, 240, -10, 0.1, [](double x) { return -x; });
    // This curve at 50 and the unselected one at 40 both lie above y = 5 at the pointer. If either
    // counted, the first step up from -5 could not be trusted to end at slot 3, and the second
    // would leave it.
    FillSlot(doc.Slots[1], g.rows[1], Implicit, 240, -10, 0.1, [](double) { return 50.0; });
    FillSlot(
        doc.Slots[2], g.rows[2], Cartesian, 240, -10, 0.1, [](double) { return 40.0; }, false);
    FillSlot(doc.Slots[3], g.rows[3], Cartesian, 240, -10, 0.1, [](double x) { return x; });
    g.pointer.index = 150;  // x = 5: y = x is above y = -x
    g.traceSlot = 0;
    SelectCurveAbove(g);
    EXPECT_EQ(g.traceSlot, 3);
    SelectCurveAbove(g);  // neither the implicit nor the unselected curve counts
    EXPECT_EQ(g.traceSlot, 3);
    SelectCurveBelow(g);
    EXPECT_EQ(g.traceSlot, 0);
    // The traced slot is still 0, whose value is now 5 against -5 for slot 3. The step up
    // therefore finds nothing and keeps the slot, and the step down reaches 3.
    g.pointer.index = 50;  // x = -5: now y = -x is above
    SelectCurveAbove(g);
    EXPECT_EQ(g.traceSlot, 0);
    SelectCurveBelow(g);
    EXPECT_EQ(g.traceSlot, 3);
}

TEST_F(TraceSlots, SelectionClampsTheIndexAndSurvivesEmptyCurves) {
    FillSlot(doc.Slots[0], g.rows[0], Polar, 10, 0, 1, [](double) { return 1.0; });
    FillSlot(doc.Slots[1], g.rows[1], Cartesian, 240, 0, 1, [](double) { return 2.0; });
    // A curve without samples still takes part in the order. It counts as 1e30, so it ranks above
    // the values 1 and 2 of the other curves.
    FillSlot(doc.Slots[2], g.rows[2], Cartesian, 0, 0, 1, [](double) { return 0.0; });
    g.pointer.index = 120;  // beyond the polar curve's samples: its last one counts
    g.traceSlot = 0;
    SelectCurveAbove(g);
    EXPECT_EQ(g.traceSlot, 1);
    SelectCurveAbove(g);
    EXPECT_EQ(g.traceSlot, 2);  // no samples: undefined, 1e30, the top
    SelectCurveBelow(g);
    EXPECT_EQ(g.traceSlot, 1);
    // An empty row has nothing to copy, and the result says so. From the ten polar samples index
    // 120 is cut to 9, and the pointer receives the index actually used, not the one asked for.
    EXPECT_FALSE(CopySampleToPointer(g.rows[2], 5, g.pointer));
    EXPECT_TRUE(CopySampleToPointer(g.rows[0], 120, g.pointer));
    EXPECT_EQ(g.pointer.index, 9);
}

// Checked and compiled as "Draw" does; nullptr for no expression.
CompiledExpr* Compile(const wchar_t* text) {
    if (!text) return nullptr;
    ParsedText parsed = Parse(text, RowKind::Cartesian);
    EXPECT_TRUE(parsed.accepted());
    // Ownership passes to the caller, who frees the tree with ReleaseExpression. A rejected text
    // only records a failure here; the function still returns what the parse holds.
    return parsed.compiled.release();
}

struct ReadoutCase {
    const char* name;
    int type;
    double x0, dx;
    const wchar_t *fx, *fy;  // the row's expressions (parametric: both)
    int index;
    const wchar_t *x, *y, *t, *derivatives;
};

// Samples as the plots make them: x = x0 + i*dx (parametric: T = 0.1 i) and the
// expression's values; the read-outs fit their space and the derivatives are those
// at the sample's own x.
// The read-outs before any paint: no client yet, so the derivatives' differences
// start from the whole view.
constexpr int kNoClient = 0;

TEST(TraceReadoutText, SampleTexts) {
    // The numbers after x= and y= take at most eight characters. So -123.456789 is rounded to
    // -123.457, while 1000 * 527511.91375 = 527511913.75 has nine digits before the point and
    // turns into 5.2751e8. In the first row x is -10 + 120 * 20 / 239 = 0.041841.
    const ReadoutCase cases[] = {
        {"y = x at the middle of the Standart view", Cartesian, -10, 20.0 / 239, L"x", nullptr, 120,
         L"x=0.041841", L"y=0.041841", L"", L"dy/dx=1.000000"},
        {"a sign and three integer digits round, never cut", Cartesian, -123.456789, 1, L"1000*x",
         nullptr, 0, L"x=-123.457", L"y=-123457", L"", L"dy/dx=1000.000000"},
        {"too long for fixed notation", Cartesian, 527511.91375, 1, L"1000*x", nullptr, 0,
         L"x=527511.9", L"y=5.2751e8", L"", L"dy/dx=1000.000000"},
        {"a view 3e-7 wide", Cartesian, 3e-7, 1e-9, L"x^2", nullptr, 0, L"x=3.000e-7",
         L"y=9.00e-14", L"", L"dy/dx=6.00000e-7"},
        {"the derivative at the sample, not over a pixel", Cartesian, -1.97286, 0.08, L"sin(x)*x",
         nullptr, 0, L"x=-1.97286", L"y=1.815535", L"", L"dy/dx=-0.148239"},
        {"x^2 near 0", Cartesian, 0.020877, 0.08, L"x^2", nullptr, 0, L"x=0.020877", L"y=4.358e-4",
         L"", L"dy/dx=0.04175400"},
        {"ln at the first sample", Cartesian, 0.01, 0.08, L"ln(x)", nullptr, 0, L"x=0.010000",
         L"y=-4.60517", L"", L"dy/dx=100.000000"},
        {"parametric: T and three derivatives", Parametric, 0, 1, L"10*x", L"20*x", 2,
         L"x=2.000000", L"y=4.000000", L"T=0.200000",
         L"dy/dx=2.000000\ndx/dT=10.000000\ndy/dT=20.000000"},
        {"parametric at its first sample", Parametric, 0, 1, L"10*x", L"10*x", 0, L"x=0.000000",
         L"y=0.000000", L"T=0.000000", L"dy/dx=1.000000\ndx/dT=10.000000\ndy/dT=10.000000"},
        {"a data curve has no derivative", File, 0, 1, L"x", nullptr, 2, L"x=2.000000",
         L"y=2.000000", L"", L""},
        {"an index past the end reads the last sample", Cartesian, 0, 1, L"x", nullptr, 900,
         L"x=239.0000", L"y=239.0000", L"", L"dy/dx=1.000000"},
        {"abs has no derivative at its corner", Cartesian, 0, 1, L"abs(x)", nullptr, 0,
         L"x=0.000000", L"y=0.000000", L"", L"dy/dx: error"},
    };
    for (const ReadoutCase& c : cases) {
        FunctionSlot s;
        RowSamples row;
        CompiledExpr* fx = Compile(c.fx);
        CompiledExpr* fy = Compile(c.fy);
        const bool parametric = c.type == Parametric;
        // The identity is only a filler for y. What matters here are x and param, from which the
        // loop below works out the real values.
        FillSlot(s, row, c.type, 240, c.x0, c.dx, [&](double x) { return x; });
        for (CurveSample& sample : row.samples) {
            // Taken before x is overwritten, since a parametric row needs the parameter for both
            // coordinates. At index 2 it is 0.2, so 10*x gives x = 2 and 20*x gives y = 4; the
            // formulas call their variable x in either case.
            const double at = parametric ? sample.param : sample.x;
            sample.x = parametric ? EvaluateAt(&at, 1, fx)[0].value : sample.x;
            sample.y = EvaluateAt(&at, 1, parametric ? fy : fx)[0].value;
        }
        // The trees are needed for the derivatives, which are taken at the sample itself. The data
        // curve gets a tree too and must still show no derivative, so the type decides and not the
        // presence of a formula.
        s.tree = fx;
        s.tree2 = fy;
        const TraceReadout r = SampleReadout(doc, s, row, c.index, true, kNoClient);
        EXPECT_EQ(r.x, c.x) << c.name;
        EXPECT_EQ(r.y, c.y) << c.name;
        EXPECT_EQ(r.t, c.t) << c.name;
        EXPECT_EQ(r.derivatives, c.derivatives) << c.name;
        EXPECT_FALSE(r.undefined) << c.name;
        // The slot lets go of the trees before they are freed, so it never holds a dangling
        // pointer.
        s.tree = s.tree2 = nullptr;
        ReleaseExpression(fx);
        ReleaseExpression(fy);
    }
}

TEST(TraceReadoutText, NanIsAValueWithoutDerivative) {
    FunctionSlot s;
    RowSamples row;
    // NaN reads out as a value, "y=nan", unlike 1e30 in the next test, where an error text takes
    // its place.
    FillSlot(s, row, Cartesian, 10, 0, 1, [](double) { return kNaN; });
    const TraceReadout r = SampleReadout(doc, s, row, 3, true, kNoClient);
    EXPECT_EQ(r.x, L"x=3.000000");
    EXPECT_EQ(r.y, L"y=nan");
    EXPECT_EQ(r.derivatives, L"dy/dx: error");
}

TEST(TraceReadoutText, UndefinedPointShowsTheErrorAndItsExplanation) {
    FunctionSlot s;
    RowSamples row;
    // Sample i has x = i - 5. Index 2 is x = -3 and undefined, index 5 is x = 0, the first defined
    // point, and index 4 beside it is undefined.
    FillSlot(s, row, Cartesian, 10, -5, 1, [](double x) { return x < 0 ? 1e30 : std::sqrt(x); });
    for (CurveSample& c : row.samples) c.error = c.y == 1e30 ? kPowError : 0;
    TraceReadout r = SampleReadout(doc, s, row, 2, true, kNoClient);
    EXPECT_TRUE(r.undefined);
    EXPECT_EQ(r.y, L"Pow error");
    EXPECT_EQ(r.explanation, L"Fractional degree is defined only on nonnegative numbers");
    EXPECT_EQ(r.derivatives, L"dy/dx: error");
    // Next to an undefined point the backward difference has no value either.
    r = SampleReadout(doc, s, row, 5, true, kNoClient);
    EXPECT_EQ(r.y, L"y=0.000000");
    EXPECT_EQ(r.derivatives, L"dy/dx: error");
    // With the flag off the derivative text is empty, not an error, so a caller can tell "not
    // asked for" from "does not exist".
    EXPECT_EQ(SampleReadout(doc, s, row, 6, false, kNoClient).derivatives, L"");

    FunctionSlot empty;
    empty.type = Cartesian;
    // With no samples even a request for derivatives gives empty texts and no error line.
    const TraceReadout none = SampleReadout(doc, empty, RowSamples{}, 0, true, kNoClient);
    EXPECT_TRUE(none.x.empty() && none.y.empty() && none.derivatives.empty());
}

struct LineCase {
    const char* name;
    int type;
    const wchar_t *fx, *fy;  // the row's expressions (parametric: both)
    double t;                // x, or the parameter
    const wchar_t *tangent, *normal;
};

// The tangent and the normal at the point itself, against the closed forms of the
// curves: y = f(a) + f'(a)(x - a), the normal of slope -1/f'(a); polar and parametric
// curves by dy/dx = (dy/dT)/(dx/dT).
TEST(TraceLines, EquationsAgainstClosedForms) {
    const double pi = 3.14159265358979323846;
    // The parametric line at T = 1 is at (10, 17) with slope 20/10 = 2, so the tangent meets the y
    // axis at 17 - 20 = -3 and the normal at 17 + 5 = 22. The cardioid at pi/2 has r = 1 and dr/dT
    // = -1, hence the point (0, 1), dx/dT = dy/dT = -1 and slope 1. Where both derivatives are
    // zero, as at the cusp, there is no direction and the text is an error.
    const LineCase cases[] = {
        {"x^2 at 1", Cartesian, L"x^2", nullptr, 1, L"tangent: y = 2.000000*x - 1.000000",
         L"normal: y = -0.500000*x + 1.500000"},
        {"x^3 at 2: 12x - 16, and -x/12 + 8 + 1/6", Cartesian, L"x^3", nullptr, 2,
         L"tangent: y = 12.000000*x - 16.000000", L"normal: y = -0.083333*x + 8.166667"},
        {"sin at 0", Cartesian, L"sin(x)", nullptr, 0, L"tangent: y = 1.000000*x + 0.000000",
         L"normal: y = -1.000000*x + 0.000000"},
        {"a horizontal tangent has a vertical normal", Cartesian, L"x^2-1", nullptr, 0,
         L"tangent: y = 0.000000*x - 1.000000", L"normal: x = 0.000000"},
        {"abs has no derivative at its corner", Cartesian, L"abs(x)", nullptr, 0, L"tangent: error",
         L"normal: error"},
        {"sqrt at 0: the derivative is infinite", Cartesian, L"sqrt(x)", nullptr, 0,
         L"tangent: error", L"normal: error"},
        {"an undefined point", Cartesian, L"ln(x)", nullptr, -1, L"tangent: error",
         L"normal: error"},
        {"the unit circle at T = 0 is vertical", Parametric, L"cos(x)", L"sin(x)", 0,
         L"tangent: x = 1.000000", L"normal: y = 0.000000*x + 0.000000"},
        {"the unit circle at T = pi/4", Parametric, L"cos(x)", L"sin(x)", pi / 4,
         L"tangent: y = -1.000000*x + 1.414214", L"normal: y = 1.000000*x + 0.000000"},
        {"a parametric line: dy/dx = 20/10", Parametric, L"10*x", L"20*x-3", 1,
         L"tangent: y = 2.000000*x - 3.000000", L"normal: y = -0.500000*x + 22.000000"},
        {"a cusp has no direction", Parametric, L"x^2", L"x^3", 0, L"tangent: error",
         L"normal: error"},
        {"polar cardioid 1 + cos T at T = pi/2", Polar, L"1+cos(x)", nullptr, pi / 2,
         L"tangent: y = 1.000000*x + 1.000000", L"normal: y = -1.000000*x + 1.000000"},
        {"polar circle r = 2 at its top", Polar, L"2", nullptr, pi / 2,
         L"tangent: y = 0.000000*x + 2.000000", L"normal: x = 0.000000"},
    };
    for (const LineCase& c : cases) {
        FunctionSlot s;
        s.type = c.type;
        s.tree = Compile(c.fx);
        s.tree2 = Compile(c.fy);
        CurveSample point;
        // The point is worked out from the formula at c.t itself, so no row of samples is needed.
        // Success does not mean that the value is defined: ln at -1 passes here too, and its lines
        // then read as errors.
        ASSERT_TRUE(ExactSample(s, c.t, point)) << c.name;
        EXPECT_EQ(TouchLinesText(doc, s, point, kNoClient, true, false), c.tangent) << c.name;
        EXPECT_EQ(TouchLinesText(doc, s, point, kNoClient, false, true), c.normal) << c.name;
        // The two flags ask for the tangent and the normal. With both set the tangent comes first
        // and a newline parts them; with neither the text is empty.
        EXPECT_EQ(TouchLinesText(doc, s, point, kNoClient, true, true),
                  std::wstring(c.tangent) + L"\n" + c.normal)
            << c.name;
        EXPECT_EQ(TouchLinesText(doc, s, point, kNoClient, false, false), L"") << c.name;
        ReleaseExpression(s.tree);
        ReleaseExpression(s.tree2);
        s.tree = s.tree2 = nullptr;
    }
}

// Data and implicit rows have no line; the read-out lists the lines after the derivatives.
TEST(TraceLines, DataRowsHaveNoneAndTheLinesComeLast) {
    FunctionSlot s;
    RowSamples row;
    FillSlot(s, row, File, 10, 0, 1, [](double x) { return 2 * x; });
    EXPECT_EQ(TouchLinesText(doc, s, row.samples[3], kNoClient, true, true), L"");
    s.type = Implicit;
    EXPECT_EQ(TouchLinesText(doc, s, row.samples[3], kNoClient, true, true), L"");
    TraceReadout r;
    // r.t stays empty and must leave no separator behind, while the newline inside r.lines has to
    // become one.
    r.x = L"x=1.000000", r.y = L"y=1.000000", r.derivatives = L"dy/dx=2.000000";
    r.lines = L"tangent: y = 2.000000*x - 1.000000\nnormal: x = 1.000000";
    EXPECT_EQ(ReadoutLines(r),
              L"x=1.000000 | y=1.000000 | dy/dx=2.000000 | "
              L"tangent: y = 2.000000*x - 1.000000 | normal: x = 1.000000");
}

// The line's part inside the picture: its ends on the edges, every pixel between on it.
TEST(TraceLines, PixelsOfTheLineInsideThePicture) {
    ViewWindow v;
    v.Xmin = -10, v.Xmax = 10, v.Ymin = -10, v.Ymax = 10;
    ComputeViewScale(v, 200, 200);  // 10 pixels a unit, the origin at (100, 100)
    TouchLine line = TouchLineAt(1, 1, CurveDirection{true, 1, 2}, false);  // y = 2x - 1
    // Which end comes first is not part of the contract, so the checks below compare the smaller
    // and the larger coordinate.
    plat::Point from, to;
    ASSERT_TRUE(TouchLinePixels(v, PictureSize{200, 200}, line, from, to));
    // It leaves through the top (y = 10 at x = 5.5) and the bottom (y = -10 at x = -4.5).
    EXPECT_NEAR(std::min(from.x, to.x), 100 - 45, 1);
    EXPECT_NEAR(std::max(from.x, to.x), 100 + 55, 1);
    EXPECT_NEAR(std::min(from.y, to.y), 0, 1);
    EXPECT_NEAR(std::max(from.y, to.y), 200, 1);
    // A direction without an x part makes the line vertical. It is then placed by x alone: 100 + 3
    // * 10 = column 130.
    line = TouchLineAt(3, 0, CurveDirection{true, 0, 1}, false);  // x = 3
    ASSERT_TRUE(line.vertical);
    ASSERT_TRUE(TouchLinePixels(v, PictureSize{200, 200}, line, from, to));
    EXPECT_EQ(from.x, 130);
    EXPECT_EQ(to.x, 130);
    EXPECT_LE(std::min(from.y, to.y), 0);
    EXPECT_GE(std::max(from.y, to.y), 200);
    // Lines that miss the picture, and a point without a direction, draw nothing.
    EXPECT_FALSE(TouchLinePixels(v, PictureSize{200, 200},
                                 TouchLineAt(30, 0, CurveDirection{true, 0, 1}, false), from, to));
    EXPECT_FALSE(TouchLinePixels(v, PictureSize{200, 200},
                                 TouchLineAt(0, 50, CurveDirection{true, 1, 0}, false), from, to));
    EXPECT_FALSE(TouchLinePixels(v, PictureSize{200, 200},
                                 TouchLineAt(0, 0, CurveDirection{}, false), from, to));
    // A slope past what the pixels hold still ends on the picture.
    ASSERT_TRUE(TouchLinePixels(v, PictureSize{200, 200},
                                TouchLineAt(0, 0, CurveDirection{true, 1, 1e300}, false), from,
                                to));
    // The 20 units of height take only 2e-299 units of x at this slope, so both ends fall on the
    // column of x = 0.
    EXPECT_NEAR(from.x, 100, 1);
    EXPECT_NEAR(to.x, 100, 1);
}

TEST(TracePan, RefindKeepsThePointerClearOfTheEnds) {
    FunctionSlot s;
    RowSamples row;
    FillSlot(s, row, Cartesian, 240, 0, 1, [](double x) { return x; });
    // Sample i has x = i. Near an end the pointer is moved inwards, to 6 or to 234, even though 3
    // and 239 lie exactly on samples. Elsewhere x has to lie strictly between two samples: 100.5
    // gives the left one, 100. If no pair encloses it, or x is NaN, or the row is empty, the old
    // index 50 stays.
    EXPECT_EQ(RefindTracedIndex(row, 240, 3, 50), 6);
    EXPECT_EQ(RefindTracedIndex(row, 240, 239, 50), 234);
    EXPECT_EQ(RefindTracedIndex(row, 240, 100.5, 50), 100);
    EXPECT_EQ(RefindTracedIndex(row, 240, 100, 50), 50);  // on a sample: both tests are strict
    EXPECT_EQ(RefindTracedIndex(row, 240, kNaN, 50), 50);
    EXPECT_EQ(RefindTracedIndex(RowSamples{}, 240, 3, 50), 50);
}

TEST(TraceStrips, EdgesAreStrict) {
    // The limits themselves are outside. The bottom strip lies between 268 - 24 - 24 = 220 and 268
    // - 24 = 244, so it holds rows 221 to 243; the right one lies between 240 - 9 - 24 = 207 and
    // 240 - 9 = 231. The drag area ends before column 202 and row 215, five short of the strips'
    // inner limits.
    const StripGeometry g{240, 268, 24, 9, 24};
    EXPECT_FALSE(InBottomStrip(g, 220));
    EXPECT_TRUE(InBottomStrip(g, 221));
    EXPECT_TRUE(InBottomStrip(g, 243));
    EXPECT_FALSE(InBottomStrip(g, 244));
    EXPECT_FALSE(InRightStrip(g, 207));
    EXPECT_TRUE(InRightStrip(g, 208));
    EXPECT_TRUE(InRightStrip(g, 230));
    EXPECT_FALSE(InRightStrip(g, 231));
    EXPECT_TRUE(InDragArea(g, 201, 214));
    EXPECT_FALSE(InDragArea(g, 202, 100));
    EXPECT_FALSE(InDragArea(g, 100, 215));
    // A fifth of the argument, rounded down: 268 / 5 = 53.6 gives 53.
    EXPECT_EQ(SlideThreshold(268), 53);
    EXPECT_EQ(SlideThreshold(320), 64);
}

}  // namespace
