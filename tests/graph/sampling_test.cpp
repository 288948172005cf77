// SPDX-License-Identifier: GPL-3.0-or-later
// Sampling without a picture: its result comes from its arguments alone and it
// leaves the document as it was; drawing that result is the picture the plots make.
#include "graph/sampling.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "draw_fixture.h"
#include "graph/plot.h"
#include "graph/plot_row.h"

namespace {

// Equality of representation, not of value: a NaN matches an identical NaN, which == would deny,
// and 0.0 does not match -0.0.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Samples without a value may hold NaN, so the three doubles go through SameBits; screen positions
// and error codes are compared directly. Two empty lists are the same.
bool SameSamples(const std::vector<CurveSample>& a, const std::vector<CurveSample>& b) {
    // Must come first: the loop indexes b by a's length.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].screenX != b[i].screenX || a[i].screenY != b[i].screenY ||
            !SameBits(a[i].x, b[i].x) || !SameBits(a[i].y, b[i].y) ||
            !SameBits(a[i].param, b[i].param) || a[i].error != b[i].error)
            return false;
    return true;
}

// What a picture's composition writes: the rows' samples, the pointer, the view.
struct DocumentMarks {
    std::vector<CurveSample> samples[SLOT_COUNT];
    int sampleCounts[SLOT_COUNT] = {};
    PointerRec pointer;
    ViewWindow view;
    int width = 0, height = 0;

    // The sample vectors are copied, so marks taken before a call stay as they were whatever the
    // call does to the rows.
    static DocumentMarks Now(const GraphViewState& g, const AppStateRec& doc) {
        DocumentMarks m;
        for (int i = 0; i < SLOT_COUNT; ++i) {
            m.samples[i] = g.rows[i].samples;
            m.sampleCounts[i] = g.rows[i].count;
        }
        m.pointer = g.pointer;
        m.view = doc.ViewWindow;
        m.width = g.clientWidth, m.height = g.clientHeight;
        return m;
    }
    // Called on the earlier marks: takes fresh ones from the same state and compares slot by slot,
    // naming the slot that changed.
    void ExpectNow(const GraphViewState& g, const AppStateRec& doc) const {
        const DocumentMarks now = Now(g, doc);
        for (int i = 0; i < SLOT_COUNT; ++i) {
            EXPECT_TRUE(SameSamples(now.samples[i], samples[i])) << i;
            EXPECT_EQ(now.sampleCounts[i], sampleCounts[i]) << i;
        }
        EXPECT_EQ(std::memcmp(&now.pointer, &pointer, sizeof pointer), 0);
        EXPECT_EQ(std::memcmp(&now.view, &view, sizeof view), 0);
        EXPECT_EQ(now.width, width);
        EXPECT_EQ(now.height, height);
    }
};

class SamplingTest : public DrawTest {
protected:
    // A view and size unlike the window's (240 x 268 over -10 .. 10), so that a
    // sampler reading the globals gives itself away.
    ViewWindow other;
    PictureSize size{100, 50};

    void SetUp() override {
        DrawTest::SetUp();
        other.Xmin = -1, other.Xmax = 3, other.Ymin = -2, other.Ymax = 2;
        // The scale is worked out from the limits and the size, so this has to follow both and be
        // repeated for a changed copy of the view.
        ComputeViewScale(other, size.width, size.height);
        // Marks a composition would overwrite.
        for (RowSamples& row : g.rows) {
            // Three samples with made-up fields: a sampler that wrote its 100 samples into the
            // row, or cleared it, would change both the list and the count.
            row.samples.assign(3, CurveSample{7, 8, 9, 10, 11, 12});
            row.count = 3;
        }
        g.pointer = PointerRec{5, 6, 1.5, 2.5, 77, 3};
    }
};

TEST_F(SamplingTest, CartesianFromItsArgumentsAlone) {
    FunctionSlot& s = SetSlot(0, Cartesian, L"x");
    // Set again after SetSlot, so the marks are in the row when the snapshot is taken, whatever
    // SetSlot does to it.
    g.rows[0].samples.assign(3, CurveSample{7, 8, 9, 10, 11, 12});
    g.rows[0].count = 3;
    const DocumentMarks before = DocumentMarks::Now(g, doc);
    const CurveSamples c = SampleCartesian(s.tree, other, size);
    before.ExpectNow(g, doc);
    ASSERT_EQ(c.samples.size(), 100u);
    // 100 samples leave 99 gaps across a width of 4, so the last one lands on Xmax: -1 + 99 * 4 /
    // 99 = 3.
    const double dx = 4.0 / 99;
    for (int i = 0; i < 100; ++i) {
        const CurveSample& p = c.samples[i];
        // Bit equality fixes the way x is computed as well: adding dx up step by step would gather
        // rounding errors and fail here.
        EXPECT_TRUE(SameBits(p.x, -1 + i * dx)) << i;
        EXPECT_TRUE(SameBits(p.y, p.x)) << i;  // y = x holds bit for bit
        EXPECT_EQ(p.error, 0) << i;
    }
    // Pixels of the 100 x 50 picture: (-1, -1) at row 37.5, x = 3 at the right edge.
    EXPECT_EQ(c.samples[0].screenX, 0);
    // A unit is 50 / 4 = 12.5 pixels high, so y = -1 lies (2 + 1) * 12.5 = 37.5 down, and the
    // fraction is dropped.
    EXPECT_EQ(c.samples[0].screenY, 37);
    // (3 + 1) * 25 = 100, one past the last column, 99.
    EXPECT_EQ(c.samples[99].screenX, 100);
    EXPECT_EQ(c.join, CurveJoin::Broken);
}

// Polar turns and the parametric range come in as arguments, not from the settings.
TEST_F(SamplingTest, EveryKindFromItsArgumentsAlone) {
    FunctionSlot& polar = SetSlot(0, Polar, L"1");
    FunctionSlot& param = SetSlot(1, Parametric, L"x", L"x*x");
    FunctionSlot& implicit = SetSlot(2, Implicit, L"y-x");
    for (int i = 0; i < 3; ++i) {
        g.rows[i].samples.assign(3, CurveSample{7, 8, 9, 10, 11, 12});
        g.rows[i].count = 3;
    }
    const DocumentMarks before = DocumentMarks::Now(g, doc);
    const CurveSamples p = SamplePolar(polar.tree, other, size, 2);
    const CurveSamples t = SampleParametric(param.tree, param.tree2, other, size, -1, 1);
    const ImplicitSamples z = SampleImplicit(implicit.tree, other, size, {}, kNoProgress);
    before.ExpectNow(g, doc);
    EXPECT_EQ(p.samples.size(), 360u);  // two turns; the settings say one
    EXPECT_EQ(p.join, CurveJoin::Segments);
    EXPECT_EQ(p.points.size(), 360u);
    ASSERT_EQ(t.samples.size(), 100u);
    EXPECT_EQ(t.samples[0].param, -1);
    // Zero at index 50 means a step of 2 / 100, not 2 / 99: the range is divided by the number of
    // samples and its end, 1, is not among them.
    EXPECT_EQ(t.samples[50].param, 0);
    // y = x on 100 x 50 over a 4 x 4 world: about one pixel a column.
    EXPECT_FALSE(z.stopped);
    EXPECT_EQ(z.rowsDone, 50);
    // The line passes through all 50 rows, so one pixel a row is the least it can have.
    EXPECT_GE(z.pixels.size(), 50u);
    for (const plat::Point& q : z.pixels) {
        ASSERT_TRUE(q.x >= 0 && q.x < 100 && q.y >= 0 && q.y < 50);
        // Pixel back to world: columns 0 and 99 stand for -1 and 3, rows 0 and 49 for 2 and -2.
        const double x = other.Xmin + q.x * (4.0 / 99), y = other.Ymax - q.y * (4.0 / 49);
        // Rows are 4 / 49, about 0.082, apart, so the tolerance is little more than one row.
        EXPECT_NEAR(y, x, 0.1) << q.x << " " << q.y;
    }
}

TEST_F(SamplingTest, WhatCannotBeSampledHasNoSamples) {
    FunctionSlot& s = SetSlot(0, Cartesian, L"x");
    ViewWindow reversed = other;
    std::swap(reversed.Xmin, reversed.Xmax);
    // Rescaled after the swap, so the order of the limits is the only thing odd about this view.
    ComputeViewScale(reversed, size.width, size.height);
    EXPECT_TRUE(SampleCartesian(s.tree, reversed, size).samples.empty());
    EXPECT_TRUE(SampleCartesian(s.tree, other, {0, 50}).samples.empty());
    EXPECT_TRUE(SampleCartesian(nullptr, other, size).samples.empty());
    // The first tree is valid here: a parametric curve needs both.
    EXPECT_TRUE(SampleParametric(s.tree, nullptr, other, size, 0, 1).samples.empty());
    EXPECT_TRUE(SampleImplicit(nullptr, other, size, {}, kNoProgress).pixels.empty());
}

// The samples drawn by hand are the picture and the samples of the plot.
TEST_F(SamplingTest, DrawingTheSamplesIsThePlot) {
    struct Case {
        const char* name;
        int type;
        const wchar_t *text, *text2;
    } cases[] = {
        {"tg", Cartesian, L"tg(x)", L""},
        {"1/x", Cartesian, L"1/x", L""},
        {"polar", Polar, L"5*sin(3*x)", L""},
        {"parametric", Parametric, L"4*cos(x)", L"1/sin(x)"},
        {"implicit", Implicit, L"x^2-y^2-4", L""},
    };
    const PictureSize client{240, 268};
    for (const Case& c : cases) {
        // Run again for each case, so no picture or row carries over; it also puts the three marks
        // back, which PlotRow must replace for the sample comparison to pass.
        SetUp();
        FunctionSlot& s = SetSlot(0, c.type, c.text, c.text2);
        const ViewWindow view = doc.ViewWindow;
        plat::Surface byHand = plat::CreateSurface(client.width, client.height);
        std::vector<CurveSample> sampled;
        if (c.type == Implicit) {
            // An implicit curve yields pixels rather than curve samples, so `sampled` stays empty
            // and PlotRow has to leave the row empty too.
            DrawImplicit(byHand, SampleImplicit(s.tree, view, client, {}, kNoProgress), s,
                         doc.lineWidth, view);
        } else {
            const CurveSamples curve = SampleCurve(s, view, client, DocumentCurveSettings(doc));
            DrawCurve(byHand, curve, s, doc.lineWidth, client);
            sampled = curve.samples;
        }
        PlotRow(g, view, 0, picture);
        EXPECT_TRUE(SameSamples(g.rows[0].samples, sampled)) << c.name;
        // Counted over the picture, so a mismatch gives one failure a case instead of one a pixel.
        int differ = 0, drawn = 0;
        for (int y = 0; y < client.height; ++y)
            for (int x = 0; x < client.width; ++x) {
                differ += plat::GetPixel(byHand, x, y) != At(x, y);
                drawn += At(x, y) == kRed;
            }
        EXPECT_EQ(differ, 0) << c.name;
        // Two blank pictures would agree as well; this makes sure a curve was drawn.
        EXPECT_GT(drawn, 100) << c.name;
        plat::DestroySurface(byHand);
    }
}

}  // namespace
