// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis of the function that trace mode points at: the samples of its last
// drawing, refined on its expression or its approximated curve, and its
// intersections with the other drawn curves.
#include "app/traced.h"

#include <algorithm>
#include <cmath>

#include "analysis/analysis.h"
#include "app/controllers.h"
#include "app/file_checks.h"
#include "app/screens.h"
#include "approx/curve.h"
#include "expr/eval.h"
#include "platform/work.h"
#include "state/app_state.h"

namespace {

// Straight lines between the stored samples: the curve of a row that has nothing
// else to evaluate.
CurveValues SampledCurve(const RowSamples& row) {
    const std::vector<CurveSample> s(row.samples.begin(), row.samples.begin() + row.Used());
    return [s](const double* xs, int n, double* ys) {
        for (int k = 0; k < n; ++k) {
            ys[k] = ERROR_VALUE;
            auto it = std::lower_bound(s.begin(), s.end(), xs[k],
                                       [](const CurveSample& c, double x) { return c.x < x; });
            if (it == s.end() || (it == s.begin() && it->x != xs[k])) continue;
            if (it->x == xs[k]) {
                ys[k] = it->y;
                continue;
            }
            const CurveSample &a = *(it - 1), &b = *it;
            if (a.y == ERROR_VALUE || b.y == ERROR_VALUE) continue;
            ys[k] = a.y + (b.y - a.y) * ((xs[k] - a.x) / (b.x - a.x));
        }
    };
}

// A File row's method, set up once for the whole analysis, at any abscissas; inside
// the file's gaps it has no value, as on the picture.
CurveValues FileCurve(const FunctionSlot& slot) {
    const int n = std::clamp(slot.pointCount, 0, static_cast<int>(slot.points.size()));
    std::vector<double> t(n), y(n);
    for (int k = 0; k < n; ++k) {
        t[k] = slot.points[k].x;
        y[k] = slot.points[k].y;
    }
    ApproxFailure failure = ApproxFailure::None;
    const ApproxValue value = PrepareApproximation(slot, t, y, LongWorkProgress(), &failure);
    TellApproxFailure(failure);
    if (!value) return {};
    const std::vector<DataGap> gaps = slot.gaps;
    return [value, gaps](const double* xs, int count, double* ys) {
        for (int k = 0; k < count; ++k) {
            double v = ERROR_VALUE;
            if (!value(xs[k], v) || !std::isfinite(v)) v = ERROR_VALUE;
            for (const DataGap& g : gaps)
                if (g.from < xs[k] && xs[k] < g.to) v = ERROR_VALUE;
            ys[k] = v;
        }
    };
}

// The curve of a drawn Cartesian or File row, its samples `row`; empty for other
// kinds or when it has none.
CurveValues SlotCurve(const FunctionSlot& slot, const RowSamples& row) {
    if (row.Used() == 0) return {};
    if (slot.type == Cartesian) {
        const CompiledExpr* tree = slot.tree;
        if (!tree) return {};
        return [tree](const double* xs, int n, double* ys) {
            const std::vector<EvalResult> r = EvaluateAt(xs, n, tree);
            for (int k = 0; k < n; ++k) ys[k] = r[k].kind != 0 ? ERROR_VALUE : r[k].value;
        };
    }
    if (slot.type != File) return {};
    return FileCurve(slot);
}

// Evaluations that let long work be watched and stopped; once stopped they give
// no values, so that the analysis ends at once (and is thrown away).
CurveValues Polled(CurveValues values) {
    return [values](const double* xs, int n, double* ys) {
        if (plat::PollLongWork(-1)) {
            std::fill(ys, ys + n, ERROR_VALUE);
            return;
        }
        values(xs, n, ys);
    };
}

}  // namespace

std::optional<AnalysisResultRec> AnalyzeTracedFunction() {
    if (Graph().traceSlot < 0 || Graph().traceSlot >= SLOT_COUNT) return std::nullopt;
    const FunctionSlot& slot = Doc().Slots[Graph().traceSlot];
    const RowSamples& row = Graph().rows[Graph().traceSlot];
    const int n = row.Used();
    CurveValues values = SlotCurve(slot, row);
    if (!values) values = SampledCurve(row);
    values = Polled(std::move(values));
    plat::SetLongWorkPart(0, 0.8);
    AnalysisResultRec result;
    AnalyzeFunction(row.samples.data(), n, Doc().ViewWindow.Xmin, Doc().ViewWindow.Xmax, values,
                    result);
    std::vector<OtherCurve> others;
    for (int k = 0; k < SLOT_COUNT; ++k) {
        const FunctionSlot& other = Doc().Slots[k];
        if (k == Graph().traceSlot || !other.selected) continue;
        if (CurveValues g = SlotCurve(other, Graph().rows[k]))
            others.push_back({k, Polled(std::move(g))});
    }
    plat::SetLongWorkPart(0.8, 1);
    plat::PollLongWork(0);
    AnalyzeIntersections(row.samples.data(), n, values, others, result);
    return result;
}
