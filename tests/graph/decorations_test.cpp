// SPDX-License-Identifier: GPL-3.0-or-later
// Grid, axes, coordinate labels and the equation list: steps, walks and the
// pixels that show them.
#include "graph/decorations.h"

#include <set>
#include <vector>

#include "draw_fixture.h"
#include "graph/viewport.h"

namespace {

// Checks the step and walk arithmetic by its returned values and the drawing by the colours of
// chosen pixels. The walk tests collect the callbacks of WalkOutward into a list and need no
// picture. The drawing tests draw into the fixture's picture and probe it; one that wants another
// view calls Resize first, since that replaces the picture. In the Standart view a unit is 12 by
// 13.4 pixels and the origin is pixel (120, 134), from which the expected columns and rows follow.
constexpr plat::Color kGrey = plat::Rgb(130, 130, 130);
constexpr plat::Color kBlack = plat::Rgb(0, 0, 0);

class DecorTest : public DrawTest {
protected:
    const ViewWindow& View() { return doc.ViewWindow; }
    // Pixels that are neither white nor the colour given.
    int Inked(int x0, int y0, int x1, int y1) const {
        return (x1 - x0) * (y1 - y0) - Count(kWhite, x0, y0, x1, y1);
    }
};

struct Visit {
    double k, p;
};

// Visits are kept in call order. With first 0 the origin itself is visited, with first 1 the walk
// begins one step away.
std::vector<Visit> Walk(double origin, double units, double scale, int dir, int first, double limit,
                        double slack, bool inclusive) {
    std::vector<Visit> out;
    WalkOutward(origin, units, scale, dir, first, limit, slack, inclusive, [&](double k, double p) {
        out.push_back({k, p});
    });
    return out;
}

TEST(LabelStepTest, WholeUnitsMoreThanTenPixelsApart) {
    // The step is the smallest whole number of units that spans more than ten pixels: at scale
    // 1.2, 8 units give 9.6 and 9 give 10.8, so 9. Exactly ten is not enough, which is why scale
    // 10 needs 2 and scale 0.001 needs 10001.
    struct Case {
        double scale, step;
    } cases[] = {{12, 1}, {13.4, 1}, {10, 2}, {1.2, 9}, {1.34, 8}, {0.001, 10001}};
    for (const Case& c : cases) EXPECT_EQ(LabelStep(c.scale), c.step) << c.scale;
}

TEST(WalkTest, LabelsIncludeThePartlyVisibleLast) {
    struct Case {
        const char* name;
        double origin, units, scale;
        int dir;
        // The walk goes on up to the first position at or past the edge. With 10.8 pixels a step,
        // label 11 stands at 238.8, so label 12 at 249.6 is still visited; with 12 a step, label
        // 10 at 240 is already the last.
        double lastK;
    } cases[] = {
        {"Standart right", 120, 1, 12, +1, 10},  // label 10 sits on the edge
        {"Standart left", 120, 1, 12, -1, 10},
        {"-100..100 right", 120, 9, 1.2, +1, 12},  // 9, 18, ..., 108
        {"-100..100 left", 120, 9, 1.2, -1, 12},
    };
    for (const Case& c : cases) {
        std::vector<Visit> v = Walk(c.origin, c.units, c.scale, c.dir, 1, 240, 200, true);
        ASSERT_FALSE(v.empty()) << c.name;
        EXPECT_EQ(v.front().k, 1) << c.name;
        EXPECT_EQ(v.back().k, c.lastK) << c.name;
        EXPECT_EQ(v.size(), static_cast<size_t>(c.lastK)) << c.name;
    }
}

TEST(WalkTest, GridWalkStopsInside) {
    std::vector<Visit> right = Walk(120, 1, 12, +1, 0, 240, 0, false);
    ASSERT_EQ(right.size(), 10u);  // 120 .. 228
    EXPECT_EQ(right.back().p, 228);
    std::vector<Visit> left = Walk(120, 1, 12, -1, 0, 240, 0, false);
    EXPECT_EQ(left.size(), 10u);  // 120 .. 12; 0 is not > 0
    // An origin already beyond the edge the walk heads for yields no visit, not even for k = 0;
    // 240 counts as outside, since the columns end at 239.
    EXPECT_TRUE(Walk(-5, 1, 12, -1, 0, 240, 0, false).empty());
    EXPECT_TRUE(Walk(240, 1, 12, +1, 0, 240, 0, false).empty());
}

// From -1.2e8 the picture is ten million steps of 12 pixels away, so the walk must not call back
// for each k from 0. The 240 pixels hold about 20 steps; the bounds leave room for a position just
// outside on either side.
TEST(WalkTest, FarOriginCostsOnlyTheVisibleSteps) {
    struct Case {
        const char* name;
        double origin;
        int dir;
    } cases[] = {{"far left", -1.2e8, +1}, {"far right", 1.2e8, -1}, {"very far", -1e14, +1}};
    for (const Case& c : cases) {
        std::vector<Visit> v = Walk(c.origin, 1, 12, c.dir, 0, 240, 0, false);
        EXPECT_LE(v.size(), 25u) << c.name;
        EXPECT_GE(v.size(), 19u) << c.name;
        for (const Visit& x : v) {
            EXPECT_GT(x.p, -13) << c.name;
            EXPECT_LT(x.p, 253) << c.name;
        }
    }
}

// At a millionth of a pixel a unit, 1.2e8 units lie between the origin and the left edge. The walk
// has to skip most of them, with about two visits a column at most, yet leave out no column from 0
// to 119.
TEST(WalkTest, TinyUnitsVisitEachColumnOnce) {
    std::vector<Visit> v = Walk(120, 1, 1e-6, -1, 1, 240, 0, false);
    EXPECT_LE(v.size(), 2 * 240u + 16);
    std::set<int> columns;
    for (const Visit& x : v) columns.insert(static_cast<int>(x.p));
    for (int col = 0; col < 120; ++col) EXPECT_TRUE(columns.count(col)) << col;
}

// Row 2 is probed for the vertical lines because it lies in a dash and clear of the horizontal
// lines; row 8 lies in a gap between dashes.
TEST_F(DecorTest, GridOnTheStandardView) {
    DrawGrid(View(), g.ClientSize(), picture);
    EXPECT_EQ(At(120, 2), kGrey);
    EXPECT_EQ(At(132, 2), kGrey);
    EXPECT_EQ(At(12, 2), kGrey);
    EXPECT_EQ(At(126, 2), kWhite);
    EXPECT_EQ(At(0, 2), kWhite);   // the left walk ends before column 0
    EXPECT_EQ(At(2, 120), kGrey);  // row (int)(134 - 13.4)
    EXPECT_EQ(At(2, 121), kWhite);
    EXPECT_EQ(At(132, 8), kWhite);  // dashed
}

TEST_F(DecorTest, GridEveryNineUnitsOnAWideView) {
    Resize(240, 268, -100, 100, -100, 100);
    DrawGrid(View(), g.ClientSize(), picture);
    EXPECT_EQ(At(130, 2), kGrey);  // (int)(120 + 10.8)
    EXPECT_EQ(At(109, 2), kGrey);  // (int)(120 - 10.8)
    EXPECT_EQ(At(121, 2), kWhite);
    EXPECT_EQ(At(131, 2), kWhite);
    EXPECT_EQ(At(2, 123), kGrey);  // y step 8 at 1.34 pixels a unit
}

// Ticks stand at the label steps: 120 + 12 = 132 on the x axis, (int)(134 - 13.4) = 120 on the y
// axis. Column 126, half a step along, has none.
TEST_F(DecorTest, AxesAndTicks) {
    DrawAxes(View(), g.ClientSize(), picture);
    EXPECT_EQ(At(120, 5), kBlack);
    EXPECT_EQ(At(120, 260), kBlack);
    EXPECT_EQ(At(5, 134), kBlack);
    EXPECT_EQ(At(132, 133), kBlack);  // x tick, upwards
    EXPECT_EQ(At(132, 131), kWhite);
    EXPECT_EQ(At(126, 133), kWhite);
    EXPECT_EQ(At(121, 120), kBlack);  // y tick, to the right
    EXPECT_EQ(At(119, 120), kWhite);
}

TEST_F(DecorTest, OriginLeftOfThePicture) {
    // Ten units over 240 pixels make 24 a unit, which puts the origin at column -48 and x = 2 at
    // column 0.
    Resize(240, 268, 2, 12, -10, 10);
    DrawGrid(View(), g.ClientSize(), picture);
    DrawAxes(View(), g.ClientSize(), picture);
    DrawCoordinates(View(), g.ClientSize(), picture);
    // No y axis; the x axis and its ticks from the right walk.
    EXPECT_EQ(Count(kBlack, 0, 0, 1, 130), 0);
    EXPECT_EQ(At(5, 134), kBlack);
    EXPECT_EQ(At(24, 133), kBlack);  // (int)(-48 + 3 * 24)
    EXPECT_EQ(At(24, 2), kGrey);
    EXPECT_GT(Inked(0, 136, 240, 150), 0);  // labels under the axis
}

TEST_F(DecorTest, CoordinateLabels) {
    DrawCoordinates(View(), g.ClientSize(), picture);
    EXPECT_GT(Inked(128, 135, 137, 150), 0);  // "1" under the axis
    // The rectangle stops above row 142, where the "-1" of the y axis begins: (int)(134 + 13.4) -
    // 5.
    EXPECT_EQ(Inked(119, 136, 122, 141), 0);  // no "0" at the origin
    EXPECT_GT(Inked(228, 135, 240, 150), 0);  // "10", cut by the edge
    EXPECT_GT(Inked(0, 135, 8, 150), 0);      // "-10"
    EXPECT_GT(Inked(100, 114, 119, 126), 0);  // "1" left of the y axis
    EXPECT_EQ(Inked(121, 0, 240, 130), 0);    // nothing above the x axis on the right
}

// Pixel-exact labels lie where the program places them on the text it measures
// in the 10-pixel graph font: an x label centred on its tick under the axis, a y
// label starting four pixels a character and three more left of the axis, five
// pixels above its tick. Every inked pixel lies in such a box, and a box inside the
// picture and clear of the others holds its text's pixels as drawn at (0, 0).
TEST_F(DecorTest, LabelsLieInTheBoxesOfTheirMeasuredText) {
    struct Case {
        const char* name;
        double xmin, xmax, ymin, ymax;
    } cases[] = {
        {"Standart", -10, 10, -10, 10},
        {"every nine units", -100, 100, -100, 100},
        {"origin left of the picture", 2, 12, -10, 10},
        {"origin off centre", -3, 17, -15, 5},
    };
    struct Label {
        plat::Rect box;
        std::wstring text;
    };
    for (const Case& c : cases) {
        SetUp();
        Resize(240, 268, c.xmin, c.xmax, c.ymin, c.ymax);
        const ViewWindow& v = View();
        DrawCoordinates(v, g.ClientSize(), picture);
        plat::Font font = CreateGraphFont(10);
        plat::Font old = plat::SelectFont(picture, font);
        std::vector<Label> labels;
        const double sx = LabelStep(v.ScaleX), sy = LabelStep(v.ScaleY);
        // Thirty steps either way reach past every edge of these views; the farthest is 17 steps
        // away, from the origin at column 36 to column 240 in the last view.
        for (int k = -30; k <= 30; ++k) {
            if (k == 0) continue;
            const int dir = k < 0 ? -1 : +1, n = k * dir;
            const std::wstring xText = LabelText(k * sx), yText = LabelText(k * sy);
            const plat::Size x = plat::TextExtent(picture, xText);
            const plat::Size y = plat::TextExtent(picture, yText);
            const int px = SaturateToInt(v.OriginX + dir * (n * sx * v.ScaleX));
            const int qy = SaturateToInt(v.OriginY - dir * (n * sy * v.ScaleY));
            const int xTop = SaturateToInt(v.OriginY) + 1;
            labels.push_back({{px - x.cx / 2, xTop, px - x.cx / 2 + x.cx, xTop + x.cy}, xText});
            // For "-10" in the Standart view this is 120 - 12 - 3 = 105. The cast keeps the sum
            // signed, as it is negative where the origin lies left of the picture.
            const int yLeft = SaturateToInt(v.OriginX) - 4 * static_cast<int>(yText.size()) - 3;
            labels.push_back({{yLeft, qy - 5, yLeft + y.cx, qy - 5 + y.cy}, yText});
        }
        plat::SelectFont(picture, old);
        auto inBox = [](const plat::Rect& b, int x, int y) {
            return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
        };
        int inked = 0;
        for (int y = 0; y < 268; ++y)
            for (int x = 0; x < 240; ++x) {
                if (At(x, y) == kWhite) continue;
                ++inked;
                bool placed = false;
                for (const Label& l : labels) placed = placed || inBox(l.box, x, y);
                EXPECT_TRUE(placed) << c.name << ": ink at " << x << "," << y;
            }
        EXPECT_GT(inked, 50) << c.name;
        int compared = 0;
        // A box cut by the picture's edge or sharing pixels with another need not match a lone
        // drawing of its text, so it is passed over; boxes that merely touch count as clear.
        for (const Label& l : labels) {
            const plat::Rect& b = l.box;
            bool clear = b.left >= 0 && b.top >= 0 && b.right <= 240 && b.bottom <= 268;
            for (const Label& o : labels)
                clear = clear && (&o == &l || o.box.right <= b.left || b.right <= o.box.left ||
                                  o.box.bottom <= b.top || b.bottom <= o.box.top);
            if (!clear) continue;
            const int w = b.right - b.left, h = b.bottom - b.top;
            plat::Surface alone = plat::CreateSurface(w + 8, h + 8);
            plat::Font f = plat::SelectFont(alone, font);
            plat::DrawText(alone, l.text, plat::Rect{0, 0, w + 8, h + 8}, plat::TextLeft);
            plat::SelectFont(alone, f);
            int differ = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    differ += plat::GetPixel(alone, x, y) != At(b.left + x, b.top + y);
            plat::DestroySurface(alone);
            EXPECT_EQ(differ, 0) << c.name << ": label at " << b.left << "," << b.top;
            ++compared;
        }
        // Without this a case would pass even if every box had been passed over.
        EXPECT_GE(compared, 8) << c.name;
        plat::DeleteFont(font);
    }
}

TEST_F(DecorTest, LabelTexts) {
    EXPECT_EQ(LabelText(9), L"9");
    EXPECT_EQ(LabelText(-108), L"-108");
    EXPECT_EQ(LabelText(1e15), L"1000000000000000");
}

TEST_F(DecorTest, EquationNames) {
    FunctionSlot& polar = SetSlot(0, Polar, L"sin(x)");
    FunctionSlot& param = SetSlot(1, Parametric, L"cos(x)", L"sin(x)", 2);
    EXPECT_EQ(CurveName(polar), L"sin(x) (r)");
    EXPECT_EQ(CurveName(param), L"cos(x);sin(x)");

    // Slots 2 and 3 stay unselected, so three names are expected, in slot order: red, orange,
    // violet.
    SetSlot(4, Cartesian, L"x", L"", 3);
    const plat::Color orange = plat::Rgb(255, 165, 0), violet = plat::Rgb(138, 43, 226);
    DrawNames(doc, g.ClientSize(), picture);
    auto rows = [&](plat::Color c, int& lo, int& hi) {
        lo = 1 << 30, hi = -1;
        for (int y = 0; y < 268; ++y)
            if (Count(c, 0, y, 240, y + 1)) lo = std::min(lo, y), hi = std::max(hi, y);
    };
    int r0, r1, o0, o1, v0, v1;
    rows(kRed, r0, r1);
    rows(orange, o0, o1);
    rows(violet, v0, v1);
    EXPECT_GE(r0, 5);
    EXPECT_LT(r1, o0);
    EXPECT_LT(o1, v0);
    EXPECT_LT(v1, 60);
    EXPECT_EQ(Count(kRed, 0, 0, 5, 268), 0);  // the list starts at column 5
}

}  // namespace
