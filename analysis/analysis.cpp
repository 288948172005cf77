#include "analysis/analysis.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "expr/eval.h"

AnalysisResultRec AnalysisResult;

namespace {

// No value there: an evaluation error, or the failed value itself.
bool Undefined(const CurveSample& s) { return s.error != 0 || s.y == ERROR_VALUE; }

// A value the greatest, least and mean values can use; NaN is no value.
bool Usable(const CurveSample& s) { return !Undefined(s) && !std::isnan(s.y); }

// A finite value: what the mean and the integral can add up.
bool Finite(const CurveSample& s) { return !Undefined(s) && std::isfinite(s.y); }

// Neighbouring pixel rows less than a graph height apart; in 64 bits, since
// saturated rows of steep branches would overflow an int subtraction.
bool NearRows(int32_t a, int32_t b, int H) { return std::llabs(static_cast<long long>(a) - b) < H; }

// y_prev * y <= 0 for y != 0, without the product: two tiny values of one
// sign would underflow to a zero product and pass as a sign change.
bool SignChange(double yPrev, double y) {
    if (std::isnan(yPrev) || std::isnan(y)) return false;
    return yPrev == 0 || std::signbit(yPrev) != std::signbit(y);
}

// (a + b) * factor, without overflowing when a + b exceeds the double range.
double SumTimes(double a, double b, double factor) {
    const double sum = (a + b) * factor;
    return std::isfinite(sum) ? sum : a * factor + b * factor;
}

// (a + b) / divisor, likewise.
double SumOver(double a, double b, double divisor) {
    const double sum = (a + b) / divisor;
    return std::isfinite(sum) ? sum : a / divisor + b / divisor;
}

}  // namespace

void AnalyzeSamples(const CurveSample* y, int n, int H, double Xmin, double Xmax,
                    AnalysisResultRec& r) {
    // 1. Empty counts, arrays of capacity n.
    r = AnalysisResultRec{};
    const size_t capacity = n > 0 ? static_cast<size_t>(n) : 0;
    r.roots.reserve(capacity);
    r.minima.reserve(capacity);
    r.maxima.reserve(capacity);
    if (n <= 0) {
        r.low = Xmin;
        r.high = Xmax;
        r.maxValue = -1e100;
        r.minValue = ERROR_VALUE;
        r.integralUndefined = true;
        return;
    }

    // 2. Greatest and least value; an undefined first sample leaves -1e100 and 1e30.
    r.maxValue = Usable(y[0]) ? y[0].y : -1e100;
    r.minValue = Usable(y[0]) ? y[0].y : ERROR_VALUE;
    for (int i = 1; i < n; ++i) {
        if (!Usable(y[i])) continue;
        if (y[i].y > r.maxValue) r.maxValue = y[i].y;
        if (y[i].y < r.minValue) r.minValue = y[i].y;
    }

    // 3. Roots at the left sample of a sign change, not across a jump of a whole
    // graph height. An exact zero is a root of its own, listed once at its x.
    for (int i = 1; i < n; ++i) {
        if (y[i].y == 0) {
            r.roots.push_back(y[i].x);
            continue;
        }
        if (i >= 2 && y[i - 1].y == 0) continue;  // that zero is listed already
        if (SignChange(y[i - 1].y, y[i].y) && NearRows(y[i - 1].screenY, y[i].screenY, H))
            r.roots.push_back(y[i - 1].x);
    }
    r.rootCount = static_cast<int>(r.roots.size());

    // 4. Strict local minima, not across a jump; a flat bottom is none.
    for (int i = 1; i + 1 < n; ++i) {
        if (y[i - 1].y > y[i].y && y[i + 1].y > y[i].y &&
            NearRows(y[i - 1].screenY, y[i].screenY, H) &&
            NearRows(y[i].screenY, y[i + 1].screenY, H))
            r.minima.push_back(y[i]);
    }
    r.minimumCount = static_cast<int>(r.minima.size());

    // 5. Strict local maxima, likewise.
    for (int i = 1; i + 1 < n; ++i) {
        if (y[i - 1].y < y[i].y && y[i + 1].y < y[i].y &&
            NearRows(y[i - 1].screenY, y[i].screenY, H) &&
            NearRows(y[i].screenY, y[i + 1].screenY, H))
            r.maxima.push_back(y[i]);
    }
    r.maximumCount = static_cast<int>(r.maxima.size());

    // 6. The interval is the view's.
    r.low = Xmin;
    r.high = Xmax;

    // 7. Mean of the defined pairs, divided by 2n whatever was skipped. An infinite
    // or NaN value would swamp the whole mean, so it counts as a gap.
    const double divisor = 2.0 * n;
    for (int i = 0; i + 1 < n; ++i) {
        if (Finite(y[i]) && Finite(y[i + 1])) r.mean += SumOver(y[i].y, y[i + 1].y, divisor);
    }

    // 8. Trapezoid integral at the sampling step; not defined as soon as any sample,
    // the last one included, has no finite value.
    const double h = n > 1 ? y[1].x - y[0].x : 0;
    for (int i = 0; i < n; ++i) {
        if (!Finite(y[i])) {
            r.integralUndefined = true;
            break;
        }
        if (i > 0) r.integral += SumTimes(y[i].y, y[i - 1].y, h * 0.5);
    }
    if (r.integralUndefined || !std::isfinite(r.integral)) {
        r.integralUndefined = true;
        r.integral = 0;
    }
}

void ReleaseAnalysis() {
    // Swapped out, since assigning an empty list keeps the capacity.
    std::vector<double>().swap(AnalysisResult.roots);
    std::vector<CurveSample>().swap(AnalysisResult.minima);
    std::vector<CurveSample>().swap(AnalysisResult.maxima);
    AnalysisResult.rootCount = 0;
    AnalysisResult.minimumCount = 0;
    AnalysisResult.maximumCount = 0;
}
