// SPDX-License-Identifier: GPL-3.0-or-later
// Smooth pictures: anti-aliased curves, wide implicit curves, and coordinate
// labels that stay readable and whole for views of any width.
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "graph/decorations.h"
#include "graph/plot.h"
#include "graph/plot_row.h"
#include "graph/viewport.h"
#include "resources/format.h"

namespace {

// Draws curves into the fixture's picture and reads the pixels back, and checks label texts and
// boxes as plain numbers. A drawing test first sizes picture and view together, then fills slot 0,
// plots it and counts or measures the coloured pixels. SmoothTest turns smoothing on before each
// test, and its Smooth helper does so again after a resize. LabelLayout repeats one layout test
// over a list of extreme views.
TEST(ShortNumberTest, ShortestTextThatKeepsTheValue) {
    // The value is the mantissa times ten to the exponent, and the rows pin where the form
    // changes: 2 with exponent -5 is still written out as 0.00002, while 1 with -6 becomes 1e-6; 5
    // with 9 is written out, 1 with 10 is not. Zero drops its exponent.
    struct Case {
        long long mantissa;
        int exponent;
        const wchar_t* text;
    } cases[] = {
        {5, 0, L"5"},
        {-20, 0, L"-20"},
        {125, -2, L"1.25"},
        {-5, -1, L"-0.5"},
        {1, -4, L"0.0001"},
        {2, -5, L"0.00002"},
        {1, -6, L"1e-6"},
        {-25, -8, L"-2.5e-7"},
        {1, 300, L"1e300"},
        {5, 9, L"5000000000"},
        {1, 10, L"1e10"},
        {120, 1, L"1200"},
        {1000000001, 0, L"1000000001"},
        {0, 7, L"0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortNumber(c.mantissa, c.exponent), c.text) << c.mantissa << "e" << c.exponent;
}

class SmoothTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        plat::SetSmooth(picture, true);
    }
    void Smooth(int w, int h, double xmin, double xmax, double ymin, double ymax) {
        Resize(w, h, xmin, xmax, ymin, ymax);
        // Set after Resize, so that smoothing holds for the picture as Resize leaves it.
        plat::SetSmooth(picture, true);
    }
};

struct ViewCase {
    const char* name;
    int w, h;
    double xmin, xmax, ymin, ymax;
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

// The names become test names, so they must be unique and use only letters, digits and
// underscores. The ranges run from 1e-12 to 2e300 wide, and the axes_off views contain neither
// zero line.
const ViewCase kViews[] = {
    {"standart_240", 240, 268, -10, 10, -10, 10},
    {"hundred", 240, 268, -100, 100, -100, 100},
    {"wide_1280", 480, 600, -1280, 1280, -1280, 1280},
    {"narrow_unit", 240, 268, 0.2, 0.7, -0.3, 0.1},
    {"pico", 240, 268, 1 - 5e-13, 1 + 5e-13, -5e-13, 5e-13},
    {"huge", 480, 600, -1e300, 1e300, -5e299, 5e299},
    {"axes_off_left_below", 240, 268, 2, 12, 3, 9},
    {"axes_off_right_above", 240, 268, -12, -2, -9, -3},
    {"far_away", 320, 240, 1e6, 1e6 + 3, -1e7 - 2, -1e7},
};

class LabelLayout : public SmoothTest, public testing::WithParamInterface<ViewCase> {};

TEST_P(LabelLayout, LabelsApartWholeAndAtLeastTwoPerAxis) {
    const ViewCase& c = GetParam();
    Smooth(c.w, c.h, c.xmin, c.xmax, c.ymin, c.ymax);
    const ViewWindow& v = doc.ViewWindow;
    const std::vector<plat::Rect> boxes = CoordinateLabelBoxes(v, g.ClientSize(), picture);
    int xLabels = 0, yLabels = 0;
    plat::Font f = CreateGraphFont(12);
    plat::Font old = plat::SelectFont(picture, f);
    auto width = [&](const std::wstring& t) { return plat::TextExtent(picture, t).cx; };
    xLabels = static_cast<int>(ReadableLabels(v.Xmin, v.Xmax, v.ScaleX, +1, 8, width).size());
    // Along the y axis labels stack, so their extent is a fixed height of 14 instead of the text
    // width, and -1 says that rows fall as y grows.
    yLabels =
        static_cast<int>(ReadableLabels(v.Ymin, v.Ymax, v.ScaleY, -1, 4, [](const std::wstring&) {
                             return 14;
                         }).size());
    // The width lambda measures with the selected font, so the old one comes back only after the
    // last measurement, and before f is deleted.
    plat::SelectFont(picture, old);
    plat::DeleteFont(f);
    EXPECT_GE(xLabels, 2);
    EXPECT_GE(yLabels, 2);
    EXPECT_GE(boxes.size(), 4u);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const plat::Rect& a = boxes[i];
        EXPECT_GE(a.left, 0) << i;
        EXPECT_GE(a.top, 0) << i;
        EXPECT_LE(a.right, c.w) << i;
        EXPECT_LE(a.bottom, c.h) << i;
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const plat::Rect& b = boxes[j];
            // Boxes that merely share an edge count as apart, and separation in one direction is
            // enough.
            const bool apart =
                a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Views, LabelLayout, testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmoothTest, LabelStepsAreOneTwoOrFiveTimesAPowerOfTen) {
    auto width = [](const std::wstring& t) { return 7 * static_cast<int>(t.size()); };
    // With 7 pixels a character and a gap of 8, the last row works out so: labels such as "-8e299"
    // are 42 wide and need 50 pixels from middle to middle. A step of 2e299 gives 48, too few, so
    // the next one, 5e299, is taken with 120.
    struct Case {
        double lo, hi, scale, step;
    } cases[] = {
        {-10, 10, 40, 1},      // the whole-unit step where it keeps labels apart
        {-10, 10, 24, 2},      // "-10" needs 29 pixels
        {-100, 100, 1.2, 50},  // "-100" is 28 pixels wide: 9 would smear
        {0.2, 0.7, 480, 0.1},  // narrower than a unit
        {-1e300, 1e300, 2.4e-298, 5e299},
    };
    for (const Case& c : cases) {
        double step = 0;
        const auto labels = ReadableLabels(c.lo, c.hi, c.scale, +1, 8, width, &step);
        EXPECT_DOUBLE_EQ(step, c.step) << c.lo << ".." << c.hi;
        // Half of each width plus the gap: pixel is the middle of a label, not its left edge.
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(labels[i].pixel - labels[i - 1].pixel,
                      width(labels[i].text) / 2.0 + width(labels[i - 1].text) / 2.0 + 8);
    }
    // Labels read as the numbers they stand for, with no "-0.000000".
    const auto narrow = ReadableLabels(0.2, 0.7, 480, +1, 8, width);
    ASSERT_FALSE(narrow.empty());
    EXPECT_EQ(narrow.front().text, L"0.2");
    EXPECT_EQ(narrow.back().text, L"0.7");
}

TEST_F(SmoothTest, CurvesHaveIntermediateColoursAlongThem) {
    // Pixel-exact: only red and white; smooth: blends of the two along the slope.
    for (bool smooth : {false, true}) {
        Resize(240, 268, -10, 10, -10, 10);
        plat::SetSmooth(picture, smooth);
        SetSlot(0, Cartesian, L"x/3");
        PlotCartesian(g, doc.ViewWindow, 0, picture);
        int blends = 0;
        for (int y = 0; y < 268; ++y)
            for (int x = 0; x < 240; ++x) {
                const plat::Color c = At(x, y);
                // Counts pixels of neither pure colour. The line rises one row in about three
                // columns, so it often lies between two rows, where smoothing has to blend.
                blends += c != kRed && c != kWhite;
            }
        if (smooth)
            EXPECT_GT(blends, 100);
        else
            EXPECT_EQ(blends, 0);
    }
}

TEST_F(SmoothTest, ImplicitCurvesHonourTheLineWidth) {
    int counts[2] = {};
    for (uint32_t width : {1u, 2u}) {
        Smooth(240, 268, -10, 10, -10, 10);
        doc.lineWidth = width;
        SetSlot(0, Implicit, L"x^2+y^2-16");
        PlotImplicit(g, doc.ViewWindow, 0, picture);
        // Only pure red counts. Blended edge pixels are left out, so the wider line is asked for
        // half as many again, not for double.
        counts[width - 1] = Count(kRed);
    }
    EXPECT_GT(counts[0], 50);
    EXPECT_GT(counts[1], counts[0] * 3 / 2);
}

TEST_F(SmoothTest, EqualScaleDrawsCirclesRound) {
    struct Case {
        int w, h;
        double xmin, xmax, ymin, ymax;
    } cases[] = {{240, 268, -10, 10, -10, 10}, {480, 300, -3, 9, -1, 1}, {200, 500, 0, 4, -50, 50}};
    for (const Case& c : cases) {
        Resize(c.w, c.h, c.xmin, c.xmax, c.ymin, c.ymax);
        const double cx = (c.xmin + c.xmax) / 2, cy = (c.ymin + c.ymax) / 2;
        EXPECT_TRUE(EqualScale(g, c.w, c.h).repaint);
        ViewWindow& v = doc.ViewWindow;
        UpdateViewScale(g, c.w, c.h);
        // In the first case the scales start at 12 and 13.4 pixels a unit. Keeping all that was
        // visible rules out a scale above 12, and at 12 the y range grows from 20 to 268 / 12 =
        // 22.33 units about the same centre.
        EXPECT_NEAR(v.ScaleX, v.ScaleY, 1e-9 * v.ScaleX);
        EXPECT_NEAR((v.Xmin + v.Xmax) / 2, cx, 1e-9 * (c.xmax - c.xmin));
        EXPECT_NEAR((v.Ymin + v.Ymax) / 2, cy, 1e-9 * (c.ymax - c.ymin));
        // What was visible stays visible.
        EXPECT_LE(v.Xmin, c.xmin + 1e-9);
        EXPECT_GE(v.Ymax, c.ymax - 1e-9);
        // A circle of a third of the smaller side, drawn: as wide as high.
        const double r = std::min(v.Xmax - v.Xmin, v.Ymax - v.Ymin) / 3;
        SetSlot(0, Implicit, WFormat(L"(x-%f)^2+(y-%f)^2-%f", cx, cy, r * r));
        PlotImplicit(g, v, 0, picture);
        // The box starts inside out, so a picture without red leaves right at -1 and fails the
        // assertion below before the sizes are compared.
        int left = c.w, right = -1, top = c.h, bottom = -1;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (At(x, y) == kRed)
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                    bottom = std::max(bottom, y);
        ASSERT_GT(right, left);
        EXPECT_NEAR(right - left, bottom - top, 1) << c.w << "x" << c.h;
        RestorePreviousView(g);
        EXPECT_EQ(v.Xmin, c.xmin);
        EXPECT_EQ(v.Ymax, c.ymax);
    }
}

}  // namespace
