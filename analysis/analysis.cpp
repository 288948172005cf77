// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/integral.h"
#include "analysis/scan.h"
#include "expr/eval.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = std::numeric_limits<double>::epsilon();

// A finite value: an undefined sample holds 1e30 or carries an error kind.
bool HasValue(double y) { return y != ERROR_VALUE && std::isfinite(y); }

CurvePoint FromValue(double y) { return CurvePoint{y, 0, HasValue(y)}; }

PointFunction PointsOf(const CurveValues& values) {
    return [values](double x) {
        double y = ERROR_VALUE;
        values(&x, 1, &y);
        return FromValue(y);
    };
}

// The stored sample nearest to x, for the pixel fields of a refined extremum.
CurveSample SampleAt(const CurveSample* s, int n, double x, double y) {
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (std::fabs(s[i].x - x) < std::fabs(s[best].x - x)) best = i;
    CurveSample out = s[best];
    out.x = x;
    out.y = y;
    out.error = 0;
    return out;
}

// Greatest and least value over the defined part: samples, refined extrema, the
// values at the domain's edges; unbounded where a pole or an edge says so.
void Range(const CurveSample* s, int n, const CurveFindings& f, AnalysisResultRec& r) {
    double hi = -kInf, lo = kInf;
    auto take = [&](double y) {
        if (!std::isfinite(y)) return;
        hi = std::max(hi, y);
        lo = std::min(lo, y);
    };
    for (int i = 0; i < n; ++i)
        if (s[i].error == 0 && HasValue(s[i].y)) take(s[i].y);
    for (const CurveExtremum& e : f.extrema) take(e.y);
    for (const CurvePole& p : f.poles) {
        if (p.above && !r.maxUnbounded) {
            r.maxUnbounded = true;
            r.maxUnboundedAt = p.x;
        }
        if (p.below && !r.minUnbounded) {
            r.minUnbounded = true;
            r.minUnboundedAt = p.x;
        }
    }
    for (const CurveEdge& e : f.edges) {
        if (e.unbounded > 0 && !r.maxUnbounded) {
            r.maxUnbounded = true;
            r.maxUnboundedAt = e.at;
        } else if (e.unbounded < 0 && !r.minUnbounded) {
            r.minUnbounded = true;
            r.minUnboundedAt = e.at;
        } else if (e.unbounded == 0) {
            take(e.y);
        }
    }
    r.noValue = hi < lo;
    r.maxValue = r.maxUnbounded ? kInf : (r.noValue ? kNaN : hi);
    r.minValue = r.minUnbounded ? -kInf : (r.noValue ? kNaN : lo);
}

// The points of the interval where the curve has no value, from the samples and the
// domain's edges found between them: false when some stretch of them is more than a
// point (ln x on -5..5), else the single points (x = 0 of 1/sqrt(x) on 0..1). A short
// stretch next to an unbounded edge is where the values overflow: one point too.
bool GapPoints(const std::vector<double>& xs, const std::vector<CurvePoint>& pts,
               const CurveFindings& found, std::vector<double>& points) {
    struct Mark {
        double x;
        bool opens;  // a stretch without values starts at x
        bool unbounded = false;
    };
    std::vector<Mark> marks;
    if (!pts.front().ok) marks.push_back({xs.front(), true});
    for (const CurveEdge& e : found.edges) marks.push_back({e.at, e.at > e.x, e.unbounded != 0});
    if (!pts.back().ok) marks.push_back({xs.back(), false});
    const double overflow = 1e-6 * (xs.back() - xs.front());
    std::stable_sort(marks.begin(), marks.end(),
                     [](const Mark& a, const Mark& b) { return a.x < b.x; });
    for (size_t k = 0; k < marks.size(); ++k) {
        if (!marks[k].opens) continue;
        // The stretch ends at the next closing mark; without one it reaches the end.
        size_t j = k + 1;
        while (j < marks.size() && marks[j].opens) ++j;
        if (j == marks.size()) return false;
        const double from = marks[k].x, to = marks[j].x;
        const bool point =
            to - from <= 4 * (std::nextafter(std::fabs(from), kInf) - std::fabs(from));
        const bool overflows = (marks[k].unbounded || marks[j].unbounded) && to - from <= overflow;
        if (!point && !overflows) return false;
        // At an end of the interval the end itself; inside, a pole found on its own.
        if (from == xs.front() || !overflows) points.push_back(from);
        if (to == xs.back() && overflows) points.push_back(to);
        k = j;
    }
    return true;
}

// The sign the bounds prove at x: 1 or -1, 0 for an exact zero, 2 when they do
// not decide it, 3 when there are no bounds there.
int ProvenSign(const CurveBounds& bounds, double x) {
    double lo = 0, hi = 0;
    if (!bounds(x, &lo, &hi) || std::isnan(lo) || std::isnan(hi)) return 3;
    if (lo > 0) return 1;
    if (hi < 0) return -1;
    if (lo == 0 && hi == 0) return 0;
    return 2;
}

// Each root enclosed where the bounds prove its sign change.
void EncloseRoots(const CurveBounds& bounds, double spacing, std::vector<double>& roots,
                  std::vector<double>& dxs) {
    dxs.assign(roots.size(), 0.0);
    if (!bounds) return;
    for (size_t k = 0; k < roots.size(); ++k) {
        const RootEnclosure e = EncloseRoot(bounds, roots[k], spacing);
        roots[k] = e.x;
        dxs[k] = e.dx;
    }
}

}  // namespace

RootEnclosure EncloseRoot(const CurveBounds& bounds, double x0, double spacing) {
    RootEnclosure out{x0, 0};
    if (!bounds || !std::isfinite(x0)) return out;
    const double ulp = std::nextafter(std::fabs(x0), kInf) - std::fabs(x0);
    // A quarter unit of the sixth decimal either side, the root then shows in "%f";
    // wider where the bounds cannot tell the sign so near the root.
    double h = std::max(2.5e-7, 4 * ulp);
    const double reach = std::max(spacing, h);
    double a = 0, b = 0;
    int sa = 2, sb = 2;
    for (;; h *= 4) {
        if (h > reach) return out;
        a = x0 - h;
        b = x0 + h;
        sa = ProvenSign(bounds, a);
        sb = ProvenSign(bounds, b);
        if (sa == 3 || sb == 3) return out;
        if (sa == 0) return {a, 0};
        if (sb == 0) return {b, 0};
        if ((sa == 1 && sb == -1) || (sa == -1 && sb == 1)) break;
    }
    // Bisection while the sign at the midpoint is proven.
    const double target = std::max(1e-9 * std::max(1.0, std::fabs(x0)), 4 * ulp);
    for (int i = 0; i < 80 && b - a > target; ++i) {
        const double m = a + 0.5 * (b - a);
        if (m <= a || m >= b) break;
        const int sm = ProvenSign(bounds, m);
        if (sm == 0) return {m, 0};
        if (sm != 1 && sm != -1) break;
        (sm == sa ? a : b) = m;
    }
    if (x0 >= a && x0 <= b) return {x0, std::max(x0 - a, b - x0)};
    return {a + 0.5 * (b - a), 0.5 * (b - a)};
}

void AnalyzeFunction(const CurveSample* s, int n, double Xmin, double Xmax,
                     const CurveValues& values, AnalysisResultRec& r, const CurveBounds& bounds) {
    // 1. Empty lists; the interval is the view's.
    r = AnalysisResultRec{};
    r.low = Xmin;
    r.high = Xmax;
    if (n <= 0 || !s) {
        r.noValue = true;
        r.maxValue = r.minValue = r.mean = kNaN;
        r.integralUndefined = r.meanUndefined = true;
        return;
    }
    // 2. The scan of the samples, refined on the curve.
    std::vector<double> xs(n);
    std::vector<CurvePoint> pts(n);
    const PointFunction f = PointsOf(values);
    bool storedUndefined = false;
    for (int i = 0; i < n; ++i) {
        xs[i] = s[i].x;
        pts[i] = s[i].error == 0 ? FromValue(s[i].y) : CurvePoint{};
        if (pts[i].ok) continue;
        // A sample without a value (x = 0 of 1/x): the scan takes the curve's own
        // value there, which may still exist; the gap stays noted.
        storedUndefined = true;
        pts[i] = f(xs[i]);
    }
    const CurveFindings found = ScanCurve(xs, pts, f);
    r.roots = found.roots;
    r.rootCount = static_cast<int>(r.roots.size());
    EncloseRoots(bounds, n > 1 ? (xs.back() - xs.front()) / (n - 1) : 0.0, r.roots, r.rootsDx);
    r.tangentRoots = found.tangentRoots;
    r.zeroRuns = found.zeroRuns;
    for (const CurvePole& p : found.poles) r.poles.push_back(p.x);
    r.someUndefined = found.undefinedMet || storedUndefined;
    for (const CurveAccumulation& a : found.accumulations)
        r.accumulations.push_back({a.x, a.dx, a.lo, a.hi});
    // 3. Local extrema.
    for (const CurveExtremum& e : found.extrema) {
        (e.maximum ? r.maxima : r.minima).push_back(SampleAt(s, n, e.x, e.y));
        (e.maximum ? r.maximaDx : r.minimaDx).push_back(e.dx);
    }
    r.maximumCount = static_cast<int>(r.maxima.size());
    r.minimumCount = static_cast<int>(r.minima.size());
    // 4. Greatest and least value.
    Range(s, n, found, r);
    // 5. The integral, where the function has a value everywhere but at single points
    // (poles, the ends of 1/sqrt(x) or ln x); improper where it is unbounded there.
    r.integralUndefined = true;
    std::vector<double> singular;
    if (!r.noValue && GapPoints(xs, pts, found, singular)) {
        for (const CurvePole& p : found.poles) singular.push_back(p.x);
        std::vector<double> breaks;
        for (const CurveExtremum& e : found.extrema) breaks.push_back(e.x);
        const IntegralRec in = Integrate(f, Xmin, Xmax, breaks, singular);
        if (in.ok) {
            r.integral = in.value;
            r.integralError = in.error;
            r.integralUndefined = false;
            r.improperAt = in.improper;
        } else if (in.divergent) {
            r.integralDivergent = true;
            r.divergentAt = in.divergentAt;
        } else if (in.exhausted) {
            r.integralExhausted = true;
        } else if (in.undefined) {
            r.someUndefined = true;
        } else {
            r.integralFailed = true;
        }
    }
    // 6. The mean value: the integral over the interval's length.
    r.meanUndefined = r.integralUndefined;
    if (r.meanUndefined)
        r.mean = kNaN;
    else if (Xmax > Xmin)
        r.mean = r.integral / (Xmax - Xmin);
    else
        r.mean = s[0].y;
}

void AnalyzeIntersections(const CurveSample* s, int n, const CurveValues& values,
                          const std::vector<OtherCurve>& others, AnalysisResultRec& r,
                          const CurveBounds& bounds) {
    r.intersections.clear();
    r.coincidences.clear();
    r.intersectionCount = 0;
    r.otherCurveCount = 0;
    if (n <= 0 || !s || !values) return;
    std::vector<double> xs(n), fy(n), gy(n);
    for (int i = 0; i < n; ++i) xs[i] = s[i].x;
    values(xs.data(), n, fy.data());
    for (const OtherCurve& other : others) {
        if (!other.values) continue;
        ++r.otherCurveCount;
        other.values(xs.data(), n, gy.data());
        // The difference; values within the rounding of the two curves count as 0.
        auto diff = [](double a, double b) {
            if (!HasValue(a) || !HasValue(b)) return CurvePoint{};
            const double d = a - b;
            return CurvePoint{d, 4 * kEps * (std::fabs(a) + std::fabs(b)), std::isfinite(d)};
        };
        std::vector<CurvePoint> pts(n);
        for (int i = 0; i < n; ++i) pts[i] = diff(fy[i], gy[i]);
        const CurveValues g = other.values;
        const PointFunction d = [&values, g, diff](double x) {
            double a = ERROR_VALUE, b = ERROR_VALUE;
            values(&x, 1, &a);
            g(&x, 1, &b);
            return diff(a, b);
        };
        const CurveFindings found = ScanCurve(xs, pts, d);
        // Bounds of the difference, rounded outwards, where both curves have them.
        CurveBounds db;
        if (bounds && other.bounds) {
            const CurveBounds gb = other.bounds;
            db = [&bounds, gb](double x, double* lo, double* hi) {
                double fl, fh, gl, gh;
                if (!bounds(x, &fl, &fh) || !gb(x, &gl, &gh)) return false;
                *lo = std::nextafter(fl - gh, -kInf);
                *hi = std::nextafter(fh - gl, kInf);
                return true;
            };
        }
        std::vector<double> at = found.roots, dxs;
        EncloseRoots(db, n > 1 ? (xs.back() - xs.front()) / (n - 1) : 0.0, at, dxs);
        for (size_t k = 0; k < at.size(); ++k) {
            double x = at[k], y = ERROR_VALUE;
            values(&x, 1, &y);
            if (HasValue(y)) r.intersections.push_back({x, y, other.slot, dxs[k]});
        }
        for (const auto& run : found.zeroRuns)
            r.coincidences.push_back({run.first, run.second, other.slot});
    }
    // By x, and curves meeting at one point in row order: a tangent meeting is found
    // some 1e-9 off, a crossing exactly.
    const double q = 1e-9 * std::max(1.0, std::fabs(s[n - 1].x - s[0].x));
    std::stable_sort(r.intersections.begin(), r.intersections.end(),
                     [q](const IntersectionRec& a, const IntersectionRec& b) {
                         const double ka = std::round(a.x / q), kb = std::round(b.x / q);
                         return ka < kb || (ka == kb && a.slot < b.slot);
                     });
    r.intersectionCount = static_cast<int>(r.intersections.size());
}
