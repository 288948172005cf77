#include "approx/curve.h"

#include <cmath>

#include "approx/methods.h"
#include "expr/eval.h"
#include "platform/cpu_state.h"
#include "platform/work.h"

int MethodMinimumPoints(uint32_t method) {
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
bool TestsItsOwnInput(uint32_t method) {
    return method == SplineQuadratic || method == SplineCubic || method == CubicHermite ||
           method == OverhauserNonuniform || method == OverhauserUniform || method == Overhauser;
}

// One value per grid abscissa; stops at the first failing evaluation, whose
// diagnostic has been written, or when the user stops the picture.
template <typename F>
bool EvaluateEach(const std::vector<double>& grid, std::vector<double>& values, F value) {
    for (size_t i = 0; i < grid.size(); ++i) {
        if (!value(grid[i], values[i])) return false;
        if (plat::PollLongWork((i + 1.0) / static_cast<double>(grid.size()))) return false;
    }
    return true;
}

}  // namespace

bool ApproximateValues(const FunctionSlot& slot, const std::vector<double>& t,
                       const std::vector<double>& y, const std::vector<double>& grid,
                       std::vector<double>& values) {
    plat::ClearUpperVectorState();
    const int n = static_cast<int>(t.size());
    const double* tp = t.data();
    const double* yp = y.data();
    values.assign(grid.size(), ERROR_VALUE);
    if (slot.approx > Lagrange) return false;
    if (!TestsItsOwnInput(slot.approx) && n < MethodMinimumPoints(slot.approx)) return false;
    bool ok = true;
    switch (slot.approx) {
        case LeastSquares: {
            int m = slot.approxVal;
            if (m < 1) return false;
            std::vector<double> w(n, 1.0), b(m), g(m), d(m);
            if (!LEAST_SET(n, tp, yp, w.data(), m, b.data(), g.data(), d.data(), slot.distinctX))
                return false;
            ok = EvaluateEach(grid, values, [&](double tv, double& v) {
                v = LEAST_VALUE(m, b.data(), g.data(), d.data(), tv);
                return true;
            });
            break;
        }
        case DividedDifferences: {
            std::vector<double> dif(n);
            if (!DATA_TO_DIF(n, tp, yp, dif.data())) return false;
            ok = EvaluateEach(grid, values, [&](double tv, double& v) {
                v = DIF_VALUE(n, tp, dif.data(), tv);
                return true;
            });
            break;
        }
        case BSpline:
            ok = EvaluateEach(grid, values, [&](double tv, double& v) {
                v = SPLINE_B_VALUE(n, tp, yp, tv);
                return true;
            });
            break;
        case BetaSpline:
            ok = EvaluateEach(grid, values, [&](double tv, double& v) {
                v = SPLINE_BETA_VALUE(slot.beta1, slot.beta2, n, tp, yp, tv);
                return true;
            });
            break;
        case OverhauserNonuniform:
            ok = EvaluateEach(grid, values, [&](double tv, double& v) {
                return SPLINE_OVERHAUSER_NONUNI_VAL(n, tp, yp, tv, &v) == 0;
            });
            break;
        case OverhauserUniform:
            ok = EvaluateEach(grid, values, [&](double tv, double& v) {
                return SPLINE_OVERHAUSER_UNI_VAL(n, tp, yp, tv, &v) == 0;
            });
            break;
        case Overhauser:
            ok = EvaluateEach(grid, values, [&](double tv, double& v) {
                return SPLINE_OVERHAUSER_VAL(1, n, tp, yp, tv, &v) == 0;
            });
            break;
        case SplineConstant:
            ok = EvaluateEach(grid, values, [&](double tv, double& v) {
                v = SPLINE_CONSTANT_VALUE(n, tp, yp, tv);
                return true;
            });
            break;
        case SplineLinear:
            ok = EvaluateEach(grid, values, [&](double tv, double& v) {
                double slope;
                SPLINE_LINEAR_VALUE(n, tp, yp, tv, &v, &slope);
                return true;
            });
            break;
        case SplineQuadratic:
            ok = EvaluateEach(grid, values, [&](double tv, double& v) {
                double slope;
                return SPLINE_QUADRATIC_VAL(n, tp, yp, tv, &v, &slope) == 0;
            });
            break;
        case SplineCubic: {
            std::vector<double> ypp;
            if (!SPLINE_CUBIC_SET(n, tp, yp, slot.approxVal, slot.beta1, slot.approxVal2,
                                  slot.beta2, ypp))
                return false;
            ok = EvaluateEach(grid, values, [&](double tv, double& v) {
                double slope, second;
                SPLINE_CUBIC_VALUE(n, tp, yp, ypp.data(), tv, &v, &slope, &second);
                return true;
            });
            break;
        }
        case CubicHermite: {
            std::vector<double> d(n), table(4 * static_cast<size_t>(n));
            if (SPLINE_PCHIP_SET(n, tp, yp, d.data()) != 0) return false;
            SPLINE_HERMITE_COEFFS(n, tp, yp, d.data(), table.data());
            ok = EvaluateEach(grid, values, [&](double tv, double& v) {
                double slope;
                SPLINE_HERMITE_VALUE(n, tp, table.data(), tv, &v, &slope);
                return true;
            });
            break;
        }
        case Lagrange:
            ok = EvaluateEach(grid, values, [&](double tv, double& v) {
                v = LAGRANGE_VALUE(tp, yp, n, tv);
                return true;
            });
            break;
    }
    if (!ok) {
        values.assign(grid.size(), ERROR_VALUE);
        return false;
    }
    // An infinite or undefined value (equal abscissas, say) has no pixel.
    for (double& v : values)
        if (!std::isfinite(v)) v = ERROR_VALUE;
    return true;
}

void ApplyDataGaps(const std::vector<DataGap>& gaps, const std::vector<double>& grid,
                   std::vector<double>& values) {
    for (const DataGap& g : gaps)
        for (size_t i = 0; i < grid.size() && i < values.size(); ++i)
            if (g.from < grid[i] && grid[i] < g.to) values[i] = ERROR_VALUE;
}
