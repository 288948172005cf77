// SPDX-License-Identifier: GPL-3.0-or-later
// Curve plotting: sampling, undefined samples, breaks, the stored records and the
// pointer reset, checked by the samples and by the pixels that prove them.
#include "graph/plot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "expr/compiled.h"
#include "expr/eval.h"
#include "expr/progress.h"
#include "graph/plot_row.h"

namespace {

class PlotTest : public DrawTest {
protected:
    const ViewWindow& View() { return doc.ViewWindow; }
    int ColumnCount(int col, plat::Color c) const { return Count(c, col, 0, col + 1); }
};

TEST_F(PlotTest, CartesianOneOverXIsBrokenAtThePole) {
    SetSlot(0, Cartesian, L"1/x");
    PlotCartesian(g, View(), 0, picture);
    ASSERT_EQ(g.rows[0].count, 240);
    ASSERT_EQ(g.rows[0].samples.size(), 240u);
    for (const CurveSample& c : g.rows[0].samples) {
        EXPECT_NE(c.x, 0);
        EXPECT_NE(c.y, ERROR_VALUE);
        EXPECT_EQ(c.error, 0);
    }
    // Rows 454 and -186 lie on either side of the pole: no line joins them, and
    // both samples keep their pixels for trace mode.
    EXPECT_EQ(g.rows[0].samples[119].screenY, 454);
    EXPECT_EQ(g.rows[0].samples[120].screenY, -186);
    EXPECT_LE(ColumnCount(119, kRed) + ColumnCount(120, kRed), 4);
    EXPECT_GT(Count(kRed, 0, 0, 119), 100);  // both branches are drawn
    EXPECT_GT(Count(kRed, 121, 0), 100);
    // The stored x is the evaluated abscissa, so the traced point lies on the curve.
    const double x = -10 + 120 * (20.0 / 239);
    EXPECT_EQ(g.rows[0].samples[120].x, x);
    EXPECT_EQ(g.rows[0].samples[120].y, 1 / x);
}

// No column holds a line from the top to the bottom band of the picture where
// the curve has a pole; continuous steep curves are one line.
TEST_F(PlotTest, CartesianPolesAreBrokenAndSteepCurvesJoined) {
    struct Case {
        const char* name;
        const wchar_t* text;
        double xmin, xmax, ymin, ymax;
        bool bridged;  // some column holds a full-height line
    } cases[] = {
        {"1/x Standart", L"1/x", -10, 10, -10, 10, false},
        {"tg Standart", L"tg(x)", -10, 10, -10, 10, false},
        {"tg Trig", L"tg(x)", -9.4245, 9.4245, -1.5, 1.5, false},
        {"tg Init", L"tg(x)", -6.5, 6.5, -3.3, 3.3, false},
        {"tg near pi/2", L"tg(x)", 1.5, 1.65, -100, 100, false},
        {"1/(x-1/3) deep", L"1/(x-0.3333333)", 0.3333, 0.33336, -1e6, 1e6, false},
        {"atg(1000x)", L"5*atg(1000*x)", -10, 10, -10, 10, true},
        {"th(200x)", L"9*th(200*x)", -10, 10, -10, 10, true},
    };
    for (const Case& c : cases) {
        SetUp();
        Resize(240, 268, c.xmin, c.xmax, c.ymin, c.ymax);
        SetSlot(0, Cartesian, c.text);
        PlotCartesian(g, View(), 0, picture);
        // A line between two neighbouring columns is split between them.
        bool bridged = false;
        for (int col = 0; col + 1 < 240; ++col)
            bridged = bridged || (Count(kRed, col, 0, col + 2, 60) > 0 &&
                                  Count(kRed, col, 208, col + 2, 268) > 0);
        EXPECT_EQ(bridged, c.bridged) << c.name;
        EXPECT_GT(Count(kRed), 200) << c.name;
    }
}

// Poles of parametric curves are broken the same way.
TEST_F(PlotTest, ParametricPolesAreBroken) {
    doc.parameterMin = -3.01;
    doc.parameterMax = 3;
    SetSlot(0, Parametric, L"x", L"1/x");  // T = -0.005 and 0.020 around the pole
    PlotParametric(g, View(), 0, picture);
    EXPECT_LE(ColumnCount(120, kRed), 6);
    EXPECT_GT(Count(kRed), 200);
}

TEST_F(PlotTest, CartesianUndefinedSamples) {
    struct Case {
        const char* name;
        const wchar_t* text;
        int firstDefined;  // first sample with a pixel
    } cases[] = {
        {"1/(x+10)", L"1/(x+10)", 1},
        {"x^0.5", L"x^0.5", 120},
    };
    for (const Case& c : cases) {
        SetUp();
        SetSlot(0, Cartesian, c.text);
        PlotCartesian(g, View(), 0, picture);
        const int first = c.firstDefined;
        for (int i = 0; i < first; ++i) {
            EXPECT_EQ(g.rows[0].samples[i].screenX, 0) << c.name << i;
            EXPECT_EQ(g.rows[0].samples[i].screenY, 0) << c.name << i;
            EXPECT_EQ(g.rows[0].samples[i].y, ERROR_VALUE) << c.name << i;
            EXPECT_NE(g.rows[0].samples[i].error, 0) << c.name << i;
        }
        EXPECT_EQ(g.rows[0].samples[first].screenX, first) << c.name;
        EXPECT_EQ(g.rows[0].samples[first].error, 0) << c.name;
        // Nothing is drawn left of the first defined column.
        EXPECT_EQ(Count(kRed, 0, 0, first), 0) << c.name;
        EXPECT_GT(Count(kRed, first, 0), 0) << c.name;
    }
}

TEST_F(PlotTest, EverythingUndefinedDrawsNothing) {
    SetSlot(0, Cartesian, L"ln(-1-x^2)");
    g.pointer.screenX = g.pointer.screenY = 9;
    PlotCartesian(g, View(), 0, picture);
    EXPECT_EQ(g.rows[0].count, 240);
    EXPECT_EQ(Count(kRed), 0);
    EXPECT_EQ(g.pointer.index, 120);
    EXPECT_EQ(g.pointer.screenX, 0);
    EXPECT_EQ(g.pointer.screenY, 0);
    EXPECT_EQ(g.pointer.error, g.rows[0].samples[120].error);
    EXPECT_NE(g.pointer.error, 0);
}

TEST_F(PlotTest, NotANumberHasNoPixel) {
    // A call to an unknown name (unchecked text) evaluates to NaN, which is not an error.
    FunctionSlot& s = doc.Slots[0];
    s.type = Cartesian, s.color = 1, s.selected = 1;
    s.tree = CompileExpression(L"foo(x)");
    s.tree2 = CompileExpression(L"foo(x)");
    PlotCartesian(g, View(), 0, picture);
    ASSERT_EQ(g.rows[0].count, 240);
    for (const CurveSample& c : g.rows[0].samples) {
        EXPECT_TRUE(std::isnan(c.y));
        EXPECT_EQ(c.screenX, 0);
        EXPECT_EQ(c.screenY, 0);
    }
    PlotPolar(g, View(), 0, picture);
    PlotParametric(g, View(), 0, picture);
    PlotImplicit(g, View(), 0, picture);
    EXPECT_EQ(Count(kRed), 0);
}

TEST_F(PlotTest, PointerResetUnlessKeepTrace) {
    SetSlot(0, Cartesian, L"x");
    PlotCartesian(g, View(), 0, picture);
    EXPECT_EQ(g.pointer.index, 120);
    EXPECT_EQ(g.pointer.screenX, g.rows[0].samples[120].screenX);
    EXPECT_EQ(g.pointer.screenY, g.rows[0].samples[120].screenY);

    g.pointer = PointerRec{};
    g.pointer.index = 7;
    g.keepTrace = true;
    PlotCartesian(g, View(), 0, picture);
    PlotImplicit(g, View(), 0, picture);
    EXPECT_EQ(g.pointer.index, 7);
    EXPECT_EQ(g.pointer.screenX, 0);
}

TEST_F(PlotTest, PolarSamplesTwoDegreesApart) {
    struct Case {
        double turns;
        int n;
    } cases[] = {{1, 180}, {4, 720}};
    for (const Case& c : cases) {
        SetUp();
        doc.polarTurns = c.turns;
        SetSlot(0, Polar, L"1");
        PlotPolar(g, View(), 0, picture);
        ASSERT_EQ(g.rows[0].count, c.n);
        ASSERT_EQ(static_cast<int>(g.rows[0].samples.size()), c.n);
        EXPECT_DOUBLE_EQ(g.rows[0].samples[c.n - 1].param, (c.n - 1) * kPolarStep);
        EXPECT_NE(g.rows[0].samples[c.n - 1].screenX, 0);  // the last sample keeps its point
        EXPECT_EQ(g.rows[0].samples[0].screenX, 132);
        EXPECT_EQ(g.rows[0].samples[0].screenY, 134);
        EXPECT_DOUBLE_EQ(g.rows[0].samples[45].y, std::sin(45 * kPolarStep));
        EXPECT_TRUE(Near(120, 120, 1, kRed));  // the top of the circle
        EXPECT_EQ(At(120, 134), kWhite);
    }
}

TEST_F(PlotTest, PolarUndefinedRadius) {
    SetSlot(0, Polar, L"ln(x)");
    PlotPolar(g, View(), 0, picture);
    EXPECT_EQ(g.rows[0].samples[0].x, ERROR_VALUE);
    EXPECT_EQ(g.rows[0].samples[0].y, ERROR_VALUE);
    EXPECT_NE(g.rows[0].samples[0].error, 0);
    EXPECT_EQ(g.rows[0].samples[0].screenX, 0);
    EXPECT_DOUBLE_EQ(g.rows[0].samples[1].param, kPolarStep);
    EXPECT_NE(g.rows[0].samples[1].screenX, 0);
}

TEST_F(PlotTest, ParametricCircleStopsOneStepShort) {
    SetSlot(0, Parametric, L"cos(x)", L"sin(x)");
    PlotParametric(g, View(), 0, picture);
    ASSERT_EQ(g.rows[0].count, 240);
    const double dT = 6.283185307179586 / 240;
    EXPECT_DOUBLE_EQ(g.rows[0].samples[239].param, 239 * dT);
    EXPECT_LT(g.rows[0].samples[239].param, doc.parameterMax);
    EXPECT_EQ(g.rows[0].samples[0].screenX, 132);
    EXPECT_EQ(g.rows[0].samples[0].screenY, 134);
    EXPECT_EQ(g.rows[0].samples[60].screenX, 120);  // T = pi/2
    EXPECT_TRUE(Near(120, 120, 1, kRed));
    EXPECT_EQ(g.rows[0].samples[100].error, 0);
}

TEST_F(PlotTest, ParametricBeyondTheMagnitudeLimitIsUndefined) {
    SetSlot(0, Parametric, L"x", L"3000000000");
    PlotParametric(g, View(), 0, picture);
    for (const CurveSample& c : g.rows[0].samples) {
        EXPECT_EQ(c.screenX, 0);
        EXPECT_EQ(c.error, 0);
        EXPECT_EQ(c.y, 3e9);
    }
    EXPECT_EQ(Count(kRed), 0);
}

TEST_F(PlotTest, ImplicitRing) {
    SetSlot(0, Implicit, L"x^2+y^2-4");
    PlotImplicit(g, View(), 0, picture);
    EXPECT_EQ(g.rows[0].count, 0);
    EXPECT_TRUE(g.rows[0].samples.empty());
    EXPECT_TRUE(Near(143, 133, 1, kRed));  // (2, 0)
    EXPECT_TRUE(Near(96, 133, 1, kRed));   // (-2, 0)
    EXPECT_TRUE(Near(119, 107, 1, kRed));  // (0, 2)
    EXPECT_EQ(At(120, 134), kWhite);
    EXPECT_EQ(At(132, 134), kWhite);
    EXPECT_EQ(Count(kRed, 0, 0, 240, 90), 0);  // nothing far outside the ring
    EXPECT_EQ(g.pointer.index, 120);
    EXPECT_EQ(g.pointer.screenX, 120);
    EXPECT_EQ(g.pointer.screenY, 120);
}

// The scan tells its rows as it goes; the bar drawn a few rows at a time covers
// the top edge of the screen, every column once the scan is done.
TEST_F(PlotTest, ImplicitProgressAndItsBar) {
    struct Bar {
        plat::Surface screen;
        int shown = 0;
        std::vector<double> told;
    } bar{plat::CreateSurface(240, 268), 0, {}};
    const Progress progress{[](void* context, double fraction) {
                                Bar& b = *static_cast<Bar*>(context);
                                if (fraction < 0) return false;  // unknown: keeps the last
                                b.told.push_back(fraction);
                                const int done = static_cast<int>(std::lround(fraction * 268));
                                if (done - b.shown >= 8) {
                                    DrawImplicitProgress(b.screen, {240, 268}, b.shown, done);
                                    b.shown = done;
                                }
                                return false;
                            },
                            &bar};
    SetSlot(0, Implicit, L"x^2+y^2-4");
    plat::Pen pen = plat::CreatePen(plat::PenStyle::Solid, 1, kRed);
    plat::Pen old = plat::SelectPen(bar.screen, pen);
    const int rows = PlotImplicit(g, View(), 0, picture, progress);
    DrawImplicitProgress(bar.screen, {240, 268}, bar.shown, rows);
    plat::SelectPen(bar.screen, old);
    plat::DeletePen(pen);
    EXPECT_EQ(rows, 268);
    ASSERT_FALSE(bar.told.empty());
    EXPECT_TRUE(std::is_sorted(bar.told.begin(), bar.told.end()));
    EXPECT_LE(bar.told.back(), 1);
    for (int col = 0; col < 240; ++col) EXPECT_EQ(plat::GetPixel(bar.screen, col, 2), kRed) << col;
    EXPECT_EQ(plat::GetPixel(bar.screen, 10, 5), kWhite);
    EXPECT_EQ(At(10, 2), kWhite);  // the picture has no bar
    plat::DestroySurface(bar.screen);
}

// A scan told to stop ends and draws nothing, also where it had found the curve.
TEST_F(PlotTest, StoppedImplicitDrawsNothing) {
    for (const bool oneThread : {true, false}) {
        SetUp();
        SetSlot(0, Implicit, L"y-x");
        int polls = 0;
        const Progress stopAtOnce{
            [](void* context, double) { return ++*static_cast<int*>(context) >= 1; }, &polls};
        ScanImplicitOnOneThread(oneThread);
        const int rows = PlotImplicit(g, View(), 0, picture, stopAtOnce);
        ScanImplicitOnOneThread(false);
        EXPECT_GE(polls, 1);
        EXPECT_LT(rows, 268);
        EXPECT_EQ(Count(kRed), 0) << oneThread;
    }
}

// The ring of x^2+y^2-4 is the set of pixels where the scan's values change sign.
TEST_F(PlotTest, ImplicitRingIsTheSignChangePixels) {
    SetSlot(0, Implicit, L"x^2+y^2-4");
    PlotImplicit(g, View(), 0, picture);
    const double dx = 20.0 / 239, dy = 20.0 / 267;
    auto g = [](double x, double y) { return x * x + y * y - 4; };
    for (int j = 0; j < 268; ++j) {
        const double y = 10 - j * dy;
        for (int i = 0; i < 240; ++i) {
            const double x = -10 + i * dx;
            const bool change = g(x - dx / 2, y) * g(x + dx / 2, y) <= 0 ||
                                g(x, y + dy / 2) * g(x, y - dy / 2) <= 0;
            ASSERT_EQ(At(i, j) == kRed, change) << i << " " << j;
        }
    }
}

// A pixel holds the curve where G has a zero in it: not at poles or the edges of
// G's domain, also where G touches 0 or its zero set is smaller than a pixel.
TEST_F(PlotTest, ImplicitZerosNotJumps) {
    struct Case {
        const char* name;
        const wchar_t* text;
        double cx, cy, r;  // a circle the pixels lie on; r < 0: no pixels at all
    } cases[] = {
        {"1/x", L"1/x", 0, 0, -1},
        {"x^0.5-5", L"x^0.5-5", 0, 0, -1},
        {"jumps of int", L"int(x)+0.5", 0, 0, -1},
        {"no zero, small minimum", L"x^2+y^2+0.0001", 0, 0, -1},
        {"squared", L"(x^2+y^2-4)^2", 0, 0, 2},
        {"abs", L"abs(x^2+y^2-4)", 0, 0, 2},
        {"smaller than a pixel", L"(x-0.02)^2+(y-0.03)^2-0.0001", 0.02, 0.03, 0.01},
    };
    const double dx = 20.0 / 239, dy = 20.0 / 267;
    for (const Case& c : cases) {
        SetUp();
        SetSlot(0, Implicit, c.text);
        PlotImplicit(g, View(), 0, picture);
        const int count = Count(kRed);
        if (c.r < 0) {
            EXPECT_EQ(count, 0) << c.name;
            continue;
        }
        EXPECT_GE(count, c.r < 0.1 ? 1 : 100) << c.name;
        // Every pixel lies within a pixel of the circle, and the circle's
        // leftmost, rightmost and top points have one.
        for (int j = 0; j < 268; ++j)
            for (int i = 0; i < 240; ++i) {
                if (At(i, j) != kRed) continue;
                const double d = std::hypot(-10 + i * dx - c.cx, 10 - j * dy - c.cy);
                EXPECT_NEAR(d, c.r, 1.5 * dx) << c.name << " " << i << " " << j;
            }
        if (c.r > 1) {
            EXPECT_TRUE(Near(143, 133, 1, kRed)) << c.name;
            EXPECT_TRUE(Near(96, 133, 1, kRed)) << c.name;
            EXPECT_TRUE(Near(119, 107, 1, kRed)) << c.name;
        }
    }
}

TEST_F(PlotTest, ImplicitWithoutSignChangeIsEmpty) {
    SetSlot(0, Implicit, L"x^2+y^2+1");
    PlotImplicit(g, View(), 0, picture);
    EXPECT_EQ(Count(kRed), 0);
}

TEST_F(PlotTest, ViewsThatCannotBeDrawn) {
    struct Case {
        const char* name;
        int w, h;
        double xmin, xmax, ymin, ymax;
        int samples;
    } cases[] = {
        {"reversed", 240, 268, 10, -10, -10, 10, 0},
        {"empty", 240, 268, -10, 10, 5.5, 5.5, 0},
        {"one pixel", 1, 1, -10, 10, -10, 10, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        Resize(c.w, c.h, c.xmin, c.xmax, c.ymin, c.ymax);
        SetSlot(0, Cartesian, L"x");
        PlotCartesian(g, View(), 0, picture);
        EXPECT_EQ(g.rows[0].count, c.samples) << c.name;
        EXPECT_EQ(static_cast<int>(g.rows[0].samples.size()), c.samples) << c.name;
        if (c.samples == 0) EXPECT_EQ(Count(kRed), 0) << c.name;
        PlotImplicit(g, View(), 0, picture);
        EXPECT_EQ(g.rows[0].count, 0) << c.name;
    }
}

TEST_F(PlotTest, SaturatedLinesAreDrawnToTheEdge) {
    plat::Pen pen = plat::CreatePen(plat::PenStyle::Solid, 1, kRed);
    plat::Pen old = plat::SelectPen(picture, pen);
    const plat::Point vertical[] = {{10, INT_MIN}, {10, INT_MAX}};
    DrawClippedPolyline(picture, g.ClientSize(), vertical, 2);
    EXPECT_EQ(ColumnCount(10, kRed), 268);
    const plat::Point diagonal[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
    DrawClippedPolyline(picture, g.ClientSize(), diagonal, 2);
    EXPECT_EQ(At(100, 100), kRed);
    // A polyline whose middle point lies far off keeps both visible pieces.
    const plat::Point spike[] = {{50, 200}, {60, INT_MIN}, {70, 200}};
    DrawClippedPolyline(picture, g.ClientSize(), spike, 3);
    EXPECT_EQ(At(50, 200), kRed);
    EXPECT_TRUE(Near(69, 200, 1, kRed));
    plat::SelectPen(picture, old);
    plat::DeletePen(pen);
}

// The one break rule of the Cartesian and File curves, on each side of five heights.
TEST_F(PlotTest, CurvesBreakBeyondFiveHeights) {
    constexpr int H = 268;
    struct Case {
        plat::Point a, b;
        bool breaks;
    } cases[] = {
        {{10, 0 + 1}, {11, 1 + 5 * H}, false},     // exactly five heights: one line
        {{10, 0 + 1}, {11, 1 + 5 * H + 1}, true},  // one row more: broken
        {{10, 5 * H + 100}, {11, 100}, false},     // upwards alike
        {{10, 5 * H + 101}, {11, 100}, true},
        {{0, 0}, {11, 100}, true},             // from an undefined sample
        {{10, INT_MIN}, {11, INT_MAX}, true},  // saturated rows do not overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurveBreaks(c.a, c.b, H), c.breaks) << c.a.y << " to " << c.b.y;

    // Drawn: the line that stays whole reaches the picture, the broken one does not.
    plat::Pen pen = plat::CreatePen(plat::PenStyle::Solid, 1, kRed);
    plat::Pen old = plat::SelectPen(picture, pen);
    const plat::Point whole[] = {{20, 10}, {21, 10 + 5 * H}, {22, 10 + 5 * H}};
    DrawBrokenPolyline(picture, whole, 3, g.ClientSize());
    EXPECT_EQ(At(20, 10), kRed);
    const plat::Point broken[] = {{40, 10}, {41, 10 + 5 * H + 1}, {42, 10 + 5 * H + 1}};
    DrawBrokenPolyline(picture, broken, 3, g.ClientSize());
    EXPECT_EQ(ColumnCount(40, kRed), 0);
    plat::SelectPen(picture, old);
    plat::DeletePen(pen);
}

}  // namespace

// Bands on the pool against one thread: the same pixels, and the calling thread's
// raised message and bound x and y those of the scan's last evaluation (the bottom
// rows overflow K, the top ones do not).
TEST_F(PlotTest, ImplicitScanInBandsIsTheScanRowByRow) {
    const wchar_t* const texts[] = {L"x+y/3-1+0*K(200,abs(y+10)+0.001)", L"sin(x^2+y^2)-cos(x*y)",
                                    L"(x^2+y^2-4)^2"};
    for (const wchar_t* text : texts) {
        std::vector<plat::Color> pixels[2];
        std::string raised[2];
        double cells[2][2];
        for (int one = 0; one < 2; ++one) {
            SetUp();
            SetSlot(0, Implicit, text);
            ScanImplicitOnOneThread(one == 1);
            PlotImplicit(g, View(), 0, picture);
            ScanImplicitOnOneThread(false);
            raised[one] = LastRaisedMessage();
            cells[one][0] = Variables().entries[0].value;
            cells[one][1] = Variables().entries[1].value;
            for (int j = 0; j < 268; ++j)
                for (int i = 0; i < 240; ++i) pixels[one].push_back(At(i, j));
        }
        const std::string name(text, text + std::wcslen(text));
        EXPECT_EQ(pixels[0], pixels[1]) << name;
        EXPECT_GT(std::count(pixels[0].begin(), pixels[0].end(), kRed), 100) << name;
        EXPECT_EQ(raised[0], raised[1]) << name;
        EXPECT_EQ(cells[0][0], cells[1][0]) << name;
        EXPECT_EQ(cells[0][1], cells[1][1]) << name;
        if (text == texts[0]) EXPECT_EQ(raised[1], "Overflow in BesselKN");
    }
}
