// SPDX-License-Identifier: GPL-3.0-or-later
// The document sampled with no window system: rows loaded from a store, parsed,
// sampled over the document's view, edited and undone, and saved back. The
// sampling runs on the real pool of threads here, not on a one-thread stand-in.
#include "graph/sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "expr/eval.h"
#include "graph/viewport.h"
#include "model/document.h"
#include "model/history.h"
#include "model/parse.h"
#include "model/store.h"
#include "platform/parallel.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

constexpr PictureSize kSize{101, 61};

ViewWindow ViewOf(const Document& d) {
    ViewWindow v;
    v.Xmin = d.view.xMin, v.Xmax = d.view.xMax, v.Ymin = d.view.yMin, v.Ymax = d.view.yMax;
    ComputeViewScale(v, kSize.width, kSize.height);
    return v;
}

// Every sample stands at x_i = Xmin + i*dx and holds the evaluator's own value
// there, bit for bit.
void ExpectEvaluatorValues(const CurveSamples& c, const CompiledExpr* tree, const ViewWindow& v) {
    ASSERT_EQ(c.samples.size(), static_cast<size_t>(kSize.width));
    const double dx = (v.Xmax - v.Xmin) / (kSize.width - 1);
    std::vector<double> xs(kSize.width);
    for (int i = 0; i < kSize.width; ++i) xs[i] = v.Xmin + i * dx;
    const std::vector<EvalResult> truth = EvaluateAt(xs.data(), kSize.width, tree);
    for (int i = 0; i < kSize.width; ++i) {
        EXPECT_TRUE(SameBits(c.samples[i].x, xs[i])) << i;
        EXPECT_TRUE(SameBits(c.samples[i].y, truth[i].value)) << i;
        EXPECT_EQ(c.samples[i].error, 0) << i;
    }
}

Document Stored() {
    Document d;
    d.rows[0] = {L"x^2", GraphKind::Cartesian, 1, false, {}, {}};
    d.rows[1] = {L"x^2+y^2-1", GraphKind::Implicit, 2, false, {}, {}};
    d.view = {-2, 2, -1.5, 1.5, 2, 2};
    return d;
}

TEST(ModelSampling, ParseSampleUndoAndSaveWithoutWindows) {
    MemoryStore store = MemoryStore::Installed();
    ASSERT_TRUE(SaveDocument(store, Stored()).ok());
    ASSERT_TRUE(SaveMainValue(store, L"Screen", 1));  // the picture counter, beside it
    const LoadResult loaded = LoadDocument(store);
    ASSERT_TRUE(loaded.status.complete());
    History history(loaded.document);
    const ViewWindow view = ViewOf(history.present());
    ASSERT_TRUE(ViewDrawable(view));

    const ParsedText square = Parse(history.present().rows[0].text, RowKind::Cartesian);
    ASSERT_TRUE(square.accepted());
    const CurveSamples before = SampleCartesian(square.compiled.get(), view, kSize);
    ExpectEvaluatorValues(before, square.compiled.get(), view);
    // y = x^2 itself: the ends and the middle column, where x is 0.
    EXPECT_EQ(before.samples[0].y, 4);
    EXPECT_EQ(before.samples[50].y, 0);
    EXPECT_EQ(before.samples[100].y, 4);
    for (const CurveSample& s : before.samples) EXPECT_DOUBLE_EQ(s.y, s.x * s.x);

    // An edit gives other samples; its undo gives the first ones back.
    Document edited = history.present();
    edited.rows[0].text = L"x^3";
    history.EditRow(0, edited);
    history.EndRowEdit();
    const ParsedText cube = Parse(history.present().rows[0].text, RowKind::Cartesian);
    ASSERT_TRUE(cube.accepted());
    EXPECT_EQ(SampleCartesian(cube.compiled.get(), view, kSize).samples[0].y, -8);
    ASSERT_EQ(history.Undo().rows[0].text, L"x^2");
    const ParsedText again = Parse(history.present().rows[0].text, RowKind::Cartesian);
    const CurveSamples after = SampleCartesian(again.compiled.get(), view, kSize);
    ASSERT_EQ(after.samples.size(), before.samples.size());
    for (size_t i = 0; i < after.samples.size(); ++i) {
        EXPECT_TRUE(SameBits(after.samples[i].y, before.samples[i].y)) << i;
        EXPECT_EQ(after.samples[i].screenX, before.samples[i].screenX) << i;
        EXPECT_EQ(after.samples[i].screenY, before.samples[i].screenY) << i;
    }

    // The implicit row: the unit circle's pixels, as many rows as the picture has.
    const ParsedText circle = Parse(history.present().rows[1].text, RowKind::Implicit);
    ASSERT_TRUE(circle.accepted());
    const ImplicitSamples z = SampleImplicit(circle.compiled.get(), view, kSize, {}, kNoProgress);
    EXPECT_FALSE(z.stopped);
    EXPECT_EQ(z.rowsDone, kSize.height);
    ASSERT_FALSE(z.pixels.empty());
    const double dx = 4.0 / (kSize.width - 1), dy = 3.0 / (kSize.height - 1);
    for (const plat::Point& p : z.pixels) {
        ASSERT_TRUE(p.x >= 0 && p.x < kSize.width && p.y >= 0 && p.y < kSize.height);
        const double x = view.Xmin + p.x * dx, y = view.Ymax - p.y * dy;
        EXPECT_NEAR(std::hypot(x, y), 1, 2 * std::hypot(dx, dy)) << p.x << " " << p.y;
    }

    // Saved and loaded, the document is the one sampled.
    ASSERT_TRUE(SaveDocument(store, history.present()).ok());
    EXPECT_EQ(LoadDocument(store).document, history.present());
    EXPECT_EQ(LoadDocument(store).document, Stored());
}

// The implicit scan in bands on the pool marks the pixels of the scan row by row.
TEST(ModelSampling, ImplicitOnThePoolAsOnOneThread) {
    const ParsedText circle = Parse(L"x^2+y^2-1", RowKind::Implicit);
    ASSERT_TRUE(circle.accepted());
    const ViewWindow view = ViewOf(Stored());
    ImplicitOptions alone;
    alone.oneThread = true;
    const ImplicitSamples one =
        SampleImplicit(circle.compiled.get(), view, kSize, alone, kNoProgress);
    const ImplicitSamples pooled =
        SampleImplicit(circle.compiled.get(), view, kSize, {}, kNoProgress);
    ASSERT_EQ(pooled.pixels.size(), one.pixels.size());
    for (size_t i = 0; i < one.pixels.size(); ++i) {
        EXPECT_EQ(pooled.pixels[i].x, one.pixels[i].x) << i;
        EXPECT_EQ(pooled.pixels[i].y, one.pixels[i].y) << i;
    }
    EXPECT_GE(plat::ParallelWidth(), 1);
}

}  // namespace
