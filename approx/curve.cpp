// SPDX-License-Identifier: GPL-3.0-or-later
#include "approx/curve.h"

#include <cmath>
#include <memory>

#include "approx/fit_report.h"
#include "approx/methods.h"
#include "expr/cpu_state.h"
#include "expr/eval.h"

// Turns a function slot and its data points into a callable curve, then samples that curve on a
// grid. PrepareApproximation copies the points into shared storage, runs the method's setup once
// and returns a closure, or an empty one with the reason for the failure. ApproximateValues calls
// the closure at each grid abscissa and hands back either a full set of values or nothing but
// ERROR_VALUE. ApplyDataGaps has to come after it, because ApproximateValues overwrites the whole
// value array. The minimum point counts here let setup turn short data away before a method's
// routine sees it.
int MethodMinimumPoints(ApproximationMethod method) {
    switch (method) {
        case LeastSquares:
        case DividedDifferences:
        case SplineConstant:
            return 1;
        case Lagrange:
            return 0;
        case BSpline:
        case BetaSpline:
        case SplineLinear:
        case SplineCubic:
        case CubicHermite:
            return 2;
        default:
            return 3;  // quadratic and the three Overhauser forms
    }
}

namespace {

// These write their own diagnostic when the data is too short.
bool TestsItsOwnInput(ApproximationMethod method) {
    return method == SplineQuadratic || method == SplineCubic || method == CubicHermite ||
           method == OverhauserNonuniform || method == OverhauserUniform || method == Overhauser;
}

// One value per grid abscissa; stops at the first failing evaluation, whose
// diagnostic has been written, or when the user stops the picture.
template <typename F>
bool EvaluateEach(const std::vector<double>& grid, std::vector<double>& values, F value,
                  const Progress& progress) {
    // Writes into `values` by index, so the caller must have sized it to the grid. Poll gets the
    // fraction done, 0.25, 0.5, 0.75 and 1 for four abscissas, and a true answer ends the run even
    // after the last one.
    for (size_t i = 0; i < grid.size(); ++i) {
        if (!value(grid[i], values[i])) return false;
        if (progress.Poll((i + 1.0) / static_cast<double>(grid.size()))) return false;
    }
    return true;
}

// An empty closure means failure. Only the least-squares branch writes `failure`; the other empty
// returns rely on the reason the caller preset.
ApproxValue Prepare(const FunctionSlot& slot, const std::vector<double>& t,
                    const std::vector<double>& y, const Progress& progress,
                    ApproxFailure& failure) {
    const int n = static_cast<int>(t.size());
    // Depends on the order of the enumerators: a method numbered above Lagrange gets no curve,
    // even if the switch below had a case for it.
    if (slot.approx > Lagrange) return {};
    // Methods that test their own input pass this check even with too few points, so that their
    // routines still run and write the diagnostic.
    if (!TestsItsOwnInput(slot.approx) && n < MethodMinimumPoints(slot.approx)) return {};
    // The data and the setup's results live as long as the value routine.
    struct Setup {
        std::vector<double> t, y, a, b, c;
    };
    // std::function may copy its closure. The copies share this one block through `d`, so the
    // points are not duplicated; the raw pointers below serve the setup only and are not captured.
    auto d = std::make_shared<Setup>();
    d->t = t;
    d->y = y;
    const double* tp = d->t.data();
    const double* yp = d->y.data();
    // Ordered data lets each value find its interval by halving, not from the start.
    const bool sorted = IsNondecreasing(n, tp);
    switch (slot.approx) {
        case LeastSquares: {
            const int m = slot.approxVal;
            // Must come before the resize calls below: a negative count converted to size_t would
            // ask for an enormous vector.
            if (m < 1) return {};
            if (slot.throughOrigin) {
                // Forsythe's recurrence has no form without a constant term: the
                // fitted powers of x, by Horner.
                d->a = LeastSquaresCoefficients(t, y, m, true);
                if (d->a.empty()) {
                    failure = ApproxFailure::FewDistinct;
                    return {};
                }
                return [d](double tv, double& v) {
                    double r = 0;
                    // Runs from the highest power down. With a = {0, 2, 3} and tv = 2, r becomes
                    // 3, then 8, then 16, which is 2·2 + 3·4.
                    for (size_t k = d->a.size(); k-- > 0;) r = r * tv + d->a[k];
                    v = r;
                    return true;
                };
            }
            std::vector<double> w(n, 1.0);
            d->a.resize(m);
            d->b.resize(m);
            d->c.resize(m);
            const int fit = LEAST_SET(n, tp, yp, w.data(), m, d->a.data(), d->b.data(), d->c.data(),
                                      slot.distinctX, progress);
            // Only the status -1 means too few distinct abscissas; another nonzero status, a
            // stopped fit included, keeps the preset reason.
            if (fit == -1) failure = ApproxFailure::FewDistinct;
            if (fit != 0) return {};
            return [d, m](double tv, double& v) {
                v = LEAST_VALUE(m, d->a.data(), d->b.data(), d->c.data(), tv);
                return true;
            };
        }
        case DividedDifferences:
            d->a.resize(n);
            if (!DATA_TO_DIF(n, tp, yp, d->a.data(), progress)) return {};
            return [d, n](double tv, double& v) {
                v = DIF_VALUE(n, d->t.data(), d->a.data(), tv);
                return true;
            };
        case BSpline:
            return [d, n, sorted](double tv, double& v) {
                v = SPLINE_B_VALUE(n, d->t.data(), d->y.data(), tv, sorted);
                return true;
            };
        case BetaSpline: {
            const double b1 = slot.beta1, b2 = slot.beta2;
            return [d, n, b1, b2, sorted](double tv, double& v) {
                v = SPLINE_BETA_VALUE(b1, b2, n, d->t.data(), d->y.data(), tv, sorted);
                return true;
            };
        }
        case OverhauserNonuniform:
            return [d, n, sorted](double tv, double& v) {
                return SPLINE_OVERHAUSER_NONUNI_VAL(n, d->t.data(), d->y.data(), tv, &v, sorted) ==
                       0;
            };
        case OverhauserUniform:
            return [d, n, sorted](double tv, double& v) {
                // A nonzero status at a single abscissa makes the closure return false, and
                // ApproximateValues then drops the whole curve, not just that value.
                return SPLINE_OVERHAUSER_UNI_VAL(n, d->t.data(), d->y.data(), tv, &v, sorted) == 0;
            };
        case Overhauser: {
            // Its checks of the data once, with the diagnostic the first value gave.
            double first;
            if (SPLINE_OVERHAUSER_VAL(1, n, tp, yp, 0.0, &first) != 0) return {};
            return [d, n](double tv, double& v) {
                return SPLINE_OVERHAUSER_VAL(1, n, d->t.data(), d->y.data(), tv, &v, true) == 0;
            };
        }
        case SplineConstant:
            return [d, n, sorted](double tv, double& v) {
                v = SPLINE_CONSTANT_VALUE(n, d->t.data(), d->y.data(), tv, sorted);
                return true;
            };
        case SplineLinear:
            return [d, n, sorted](double tv, double& v) {
                double slope;
                SPLINE_LINEAR_VALUE(n, d->t.data(), d->y.data(), tv, &v, &slope, sorted);
                return true;
            };
        case SplineQuadratic:
            return [d, n, sorted](double tv, double& v) {
                double slope;
                return SPLINE_QUADRATIC_VAL(n, d->t.data(), d->y.data(), tv, &v, &slope, sorted) ==
                       0;
            };
        case SplineCubic:
            // The slot's fields change meaning with the method: approxVal is the number of terms
            // for least squares, but here it forms a boundary condition with beta1, as approxVal2
            // does with beta2.
            if (!SPLINE_CUBIC_SET(n, tp, yp, slot.approxVal, slot.beta1, slot.approxVal2,
                                  slot.beta2, d->a))
                return {};
            return [d, n, sorted](double tv, double& v) {
                double slope, second;
                SPLINE_CUBIC_VALUE(n, d->t.data(), d->y.data(), d->a.data(), tv, &v, &slope,
                                   &second, sorted);
                return true;
            };
        case CubicHermite:
            d->a.resize(n);
            d->b.resize(4 * static_cast<size_t>(n));
            // The slopes in `a` must be set before the coefficients in `b`, which are built from
            // them, four per point.
            if (SPLINE_PCHIP_SET(n, tp, yp, d->a.data()) != 0) return {};
            SPLINE_HERMITE_COEFFS(n, tp, yp, d->a.data(), d->b.data());
            return [d, n, sorted](double tv, double& v) {
                double slope;
                SPLINE_HERMITE_VALUE(n, d->t.data(), d->b.data(), tv, &v, &slope, sorted);
                return true;
            };
        case Lagrange:
            return [d, n, progress](double tv, double& v) {
                v = LAGRANGE_VALUE(d->t.data(), d->y.data(), n, tv, progress);
                return true;
            };
    }
    return {};
}

}  // namespace

ApproxValue PrepareApproximation(const FunctionSlot& slot, const std::vector<double>& t,
                                 const std::vector<double>& y, const Progress& progress,
                                 ApproxFailure* failure) {
    cpu::ClearUpperVectorState();
    // Preset so that each empty return of Prepare that names no reason still reports one.
    ApproxFailure why = ApproxFailure::Unusable;
    ApproxValue value = Prepare(slot, t, y, progress, why);
    if (failure) *failure = value ? ApproxFailure::None : why;
    return value;
}

bool ApproximateValues(const FunctionSlot& slot, const std::vector<double>& t,
                       const std::vector<double>& y, const std::vector<double>& grid,
                       std::vector<double>& values, const Progress& progress,
                       ApproxFailure* failure) {
    values.assign(grid.size(), ERROR_VALUE);
    const ApproxValue value = PrepareApproximation(slot, t, y, progress, failure);
    if (!value) return false;
    // A run that ends halfway has already filled part of `values`, so the array is reset.
    // `failure` must be rewritten too, because the successful setup left None in it.
    if (!EvaluateEach(grid, values, value, progress)) {
        values.assign(grid.size(), ERROR_VALUE);
        if (failure) *failure = ApproxFailure::Unusable;
        return false;
    }
    // An infinite or undefined value (equal abscissas, say) has no pixel.
    for (double& v : values)
        if (!std::isfinite(v)) v = ERROR_VALUE;
    return true;
}

void ApplyDataGaps(const std::vector<DataGap>& gaps, const std::vector<double>& grid,
                   std::vector<double>& values) {
    // The ends of a gap keep their values: for a gap from 2 to 5 on the grid 1, 2, 3, 4, 5, only
    // the values at 3 and 4 become ERROR_VALUE.
    for (const DataGap& g : gaps)
        for (size_t i = 0; i < grid.size() && i < values.size(); ++i)
            if (g.from < grid[i] && grid[i] < g.to) values[i] = ERROR_VALUE;
}
