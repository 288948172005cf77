// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/traced_analysis.h"

#include <algorithm>
#include <cmath>

#include "expr/ball_eval.h"
#include "expr/eval.h"
#include "state/app_state.h"

namespace control {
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
CurveValues FileCurve(const FunctionSlot& slot, const TracedAnalysisHooks& hooks) {
    const int n = std::clamp(slot.pointCount, 0, static_cast<int>(slot.points.size()));
    std::vector<double> t(n), y(n);
    for (int k = 0; k < n; ++k) {
        t[k] = slot.points[k].x;
        y[k] = slot.points[k].y;
    }
    ApproxFailure failure = ApproxFailure::None;
    const ApproxValue value = PrepareApproximation(slot, t, y, hooks.fileProgress, &failure);
    if (failure != ApproxFailure::None && hooks.failed) hooks.failed(failure);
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
CurveValues SlotCurve(const FunctionSlot& slot, const RowSamples& row,
                      const TracedAnalysisHooks& hooks) {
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
    return FileCurve(slot, hooks);
}

// Proven bounds of a Cartesian row's values, from its tree in balls; none for
// the other kinds.
CurveBounds SlotBounds(const FunctionSlot& slot, const std::function<bool()>& stopped) {
    if (slot.type != Cartesian || !slot.tree) return {};
    const CompiledExpr* tree = slot.tree;
    return [tree, stopped](double x, double* lo, double* hi) {
        if (stopped && stopped()) return false;
        return BoundsAt(tree, x, lo, hi);
    };
}

// Evaluations that let long work be watched and stopped; once stopped they give
// no values, so that the analysis ends at once (and is thrown away).
CurveValues Polled(CurveValues values, const std::function<bool()>& stopped) {
    if (!stopped) return values;
    return [values, stopped](const double* xs, int n, double* ys) {
        if (stopped()) {
            std::fill(ys, ys + n, ERROR_VALUE);
            return;
        }
        values(xs, n, ys);
    };
}

}  // namespace

std::optional<AnalysisResultRec> AnalyzeTraced(const GraphViewState& g,
                                               const TracedAnalysisHooks& hooks) {
    if (g.traceSlot < 0 || g.traceSlot >= SLOT_COUNT) return std::nullopt;
    const AppStateRec& doc = g.doc();
    const FunctionSlot& slot = doc.Slots[g.traceSlot];
    const RowSamples& row = g.rows[g.traceSlot];
    const int n = row.Used();
    CurveValues values = SlotCurve(slot, row, hooks);
    if (!values) values = SampledCurve(row);
    values = Polled(std::move(values), hooks.stopped);
    if (hooks.part) hooks.part(0, 0.8);
    AnalysisResultRec result;
    const CurveBounds bounds = SlotBounds(slot, hooks.stopped);
    AnalyzeFunction(row.samples.data(), n, doc.ViewWindow.Xmin, doc.ViewWindow.Xmax, values, result,
                    bounds);
    std::vector<OtherCurve> others;
    for (int k = 0; k < SLOT_COUNT; ++k) {
        const FunctionSlot& other = doc.Slots[k];
        if (k == g.traceSlot || !other.selected) continue;
        if (CurveValues c = SlotCurve(other, g.rows[k], hooks))
            others.push_back(
                {k, Polled(std::move(c), hooks.stopped), SlotBounds(other, hooks.stopped)});
    }
    if (hooks.part) hooks.part(0.8, 1);
    AnalyzeIntersections(row.samples.data(), n, values, others, result, bounds);
    return result;
}

}  // namespace control
