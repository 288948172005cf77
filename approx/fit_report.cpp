// SPDX-License-Identifier: GPL-3.0-or-later
#include "approx/fit_report.h"

#include <arb.h>
#include <arb_mat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "approx/curve.h"
#include "approx/methods.h"

namespace {

// Precisions tried in turn; past the last the midpoints are taken as they are.
constexpr slong kPrecisions[] = {128, 256, 512, 1024, 2048, 4096};
// Beyond these sizes the ball solve costs more than a report is worth.
constexpr int kBallMaxTerms = 80;
// Compared with points × (2·terms + 1), roughly the power sums added up at one precision. At 80
// terms that allows 24844 points, since 24844 × 161 is just below 4e6.
constexpr double kBallMaxWork = 4e6;

// Owns a run of Arb balls and clears them on scope exit, early returns included. The balls start
// at zero, which BallLeastSquares relies on when it adds into its sums. Copying is deleted because
// two owners would clear the same memory twice.
class ArbVec {
public:
    explicit ArbVec(slong n) : n_(n) { v_ = _arb_vec_init(n); }
    ~ArbVec() { _arb_vec_clear(v_, n_); }
    ArbVec(const ArbVec&) = delete;
    ArbVec& operator=(const ArbVec&) = delete;
    arb_ptr operator[](slong i) { return v_ + i; }
    arb_ptr data() { return v_; }

private:
    slong n_;
    arb_ptr v_;
};

// Skips values that are not finite; an empty vector gives 0, so callers guard against a zero
// scale.
double MaxAbs(const std::vector<double>& v) {
    double m = 0;
    for (double x : v)
        if (std::isfinite(x)) m = std::max(m, std::fabs(x));
    return m;
}

// Rounds the balls to doubles; true when every one is correct to the last
// bits, or so small against the polynomial's size on the data (`scale` = the
// largest |x|, `size` = the largest value) that its uncertainty cannot show.
bool RoundBalls(arb_srcptr balls, int m, double scale, double size, std::vector<double>& out) {
    out.assign(m, 0.0);
    bool exact = true;
    const double s = std::max(scale, 1e-300);
    for (int k = 0; k < m; ++k) {
        const arb_struct* b = balls + k;
        // The entries from k on stay 0, and the false result sends the caller to its next
        // precision.
        if (!arb_is_finite(b)) return false;
        out[k] = arf_get_d(arb_midref(b), ARF_RND_NEAR);
        const double rad = mag_get_d(arb_radref(b));
        // A double carries 53 significant bits, so 58 correct bits leave a small margin for
        // rounding the midpoint.
        if (rad == 0 || arb_rel_accuracy_bits(b) >= 58) continue;
        // Needed for coefficients whose true value is zero: their ball straddles zero and never
        // gains relative accuracy, so the precision would climb to the last step for nothing. With
        // scale 10, size 1000 and k = 2, a radius up to about 2.6e-22 passes.
        if (rad * std::pow(s, k) <= 0x1p-75 * std::max(size, 1e-300)) continue;
        exact = false;
    }
    return exact;
}

// With `nonzero` set, points at x = 0 do not count, because each term of a fit through the origin
// vanishes there. The abscissas 0, 1, 1, 2 count as 3, or as 2 with the flag.
int DistinctAbscissas(const std::vector<double>& t, bool nonzero) {
    std::vector<double> s;
    for (double x : t)
        if (!nonzero || x != 0) s.push_back(x);
    return CountDistinct(static_cast<int>(s.size()), s.data(), 0.0);
}

// Exact normal equations of the double data in ball arithmetic.
bool BallLeastSquares(const std::vector<double>& t, const std::vector<double>& y, int m, int off,
                      std::vector<double>& out) {
    const slong n = static_cast<slong>(t.size());
    // The matrix needs sums of x^0 up to x^(2(m-1+off)). Three terms take 5 sums, or 7 through the
    // origin.
    const int powers = 2 * (m - 1 + off) + 1;
    const double scale = MaxAbs(t), size = MaxAbs(y);
    bool solved = false;
    // The sums carry rounding from their precision, so each step starts again from the data
    // instead of refining the previous result.
    for (slong prec : kPrecisions) {
        ArbVec sums(powers), rhs(m), xk(1), term(1);
        for (slong i = 0; i < n; ++i) {
            arb_one(xk[0]);
            for (int k = 0; k < powers; ++k) {
                arb_add(sums[k], sums[k], xk[0], prec);
                // Only the powers that occur in the model feed the right-hand side. Through the
                // origin with m = 2, k = 1 and 2 fill rhs[0] and rhs[1].
                if (k >= off && k < m + off) {
                    arb_set_d(term[0], y[i]);
                    arb_mul(term[0], term[0], xk[0], prec);
                    arb_add(rhs[k - off], rhs[k - off], term[0], prec);
                }
                arb_set_d(term[0], t[i]);
                // Comes last in the pass, because both sums above still need x^k; `term` is free
                // again by then and is reused for the abscissa.
                arb_mul(xk[0], xk[0], term[0], prec);
            }
        }
        arb_mat_t a, b, x;
        arb_mat_init(a, m, m);
        arb_mat_init(b, m, 1);
        arb_mat_init(x, m, 1);
        for (int i = 0; i < m; ++i) {
            // Entry (i, j) is the sum of x^(i+off) · x^(j+off), so it depends on i + j alone.
            // Through the origin, entry (0, 1) is the sum of x^3.
            for (int j = 0; j < m; ++j) arb_set(arb_mat_entry(a, i, j), sums[i + j + 2 * off]);
            arb_set(arb_mat_entry(b, i, 0), rhs[i]);
        }
        bool exact = false;
        // Arb reports failure when it cannot prove the matrix invertible at this precision; a
        // higher one may still succeed.
        if (arb_mat_solve(x, a, b, prec)) {
            ArbVec c(m);
            for (int i = 0; i < m; ++i) arb_set(c[i], arb_mat_entry(x, i, 0));
            // RoundBalls weighs coefficient k by scale^k, so through the origin the missing factor
            // x is moved into the size: scale 10 and size 1000 are passed as 10 and 100.
            std::vector<double> rounded;
            // Coefficient k multiplies x^(k+off).
            exact = RoundBalls(c.data(), m, scale, size / std::max(std::pow(scale, off), 1e-300),
                               rounded);
            if (std::all_of(rounded.begin(), rounded.end(),
                            [](double v) { return std::isfinite(v); })) {
                // Kept even when not yet exact, so that the midpoints of the highest precision
                // solved stand if no step reaches full accuracy.
                out = rounded;
                solved = true;
            }
        }
        // The matrices have no destructor. The result waits in `exact` so that they are cleared on
        // the way out as well as before the next precision.
        arb_mat_clear(a);
        arb_mat_clear(b);
        arb_mat_clear(x);
        if (exact) return true;
    }
    return solved;
}

// Householder QR in long double on the centred, scaled powers t = (x - c)/s,
// then the binomial expansion back to powers of x.
std::vector<double> ScaledLeastSquares(const std::vector<double>& t, const std::vector<double>& y,
                                       int m, int off) {
    using L = long double;
    const size_t n = t.size();
    const auto [lo, hi] = std::minmax_element(t.begin(), t.end());
    // Centring keeps the powers small and the columns less alike: abscissas from 100 to 104 give c
    // = 102 and s = 2, so u runs from -1 to 1. Through the origin no shift is possible, since it
    // would bring a constant term back.
    L c = off ? 0.0L : (static_cast<L>(*lo) + *hi) / 2;
    L s = off ? static_cast<L>(MaxAbs(t)) : (static_cast<L>(*hi) - *lo) / 2;
    // When all abscissas are equal the half-width is 0, and a one-term fit would otherwise divide
    // by it.
    if (!(s > 0)) s = 1;
    // Stored by column: a[j][i] is the j-th model term at point i, the transpose of the usual
    // matrix notation.
    std::vector<std::vector<L>> a(m, std::vector<L>(n));
    std::vector<L> r(y.begin(), y.end());
    for (size_t i = 0; i < n; ++i) {
        const L u = (t[i] - c) / s;
        L p = off ? u : 1.0L;
        for (int j = 0; j < m; ++j, p *= u) a[j][i] = p;
    }
    for (int j = 0; j < m; ++j) {
        L norm = 0;
        for (size_t i = j; i < n; ++i) norm += a[j][i] * a[j][i];
        norm = std::sqrt(norm);
        if (norm == 0) return {};
        // Takes the sign opposite to the diagonal so that v[j] adds magnitudes instead of
        // cancelling: a diagonal of 3 and a norm of 5 give 8, not -2.
        const L alpha = a[j][j] > 0 ? -norm : norm;
        std::vector<L> v(n, 0.0L);
        v[j] = a[j][j] - alpha;
        for (size_t i = j + 1; i < n; ++i) v[i] = a[j][i];
        L vv = 0;
        for (size_t i = j; i < n; ++i) vv += v[i] * v[i];
        if (vv == 0) continue;
        // Applies the reflection I - 2vvᵀ/(vᵀv) to one column without forming a matrix. Rows above
        // j stay untouched, as they already hold finished rows of the triangle.
        auto reflect = [&](std::vector<L>& col) {
            L d = 0;
            for (size_t i = j; i < n; ++i) d += v[i] * col[i];
            d = 2 * d / vv;
            for (size_t i = j; i < n; ++i) col[i] -= d * v[i];
        };
        // Starts at column j itself, which leaves alpha on its diagonal for the back substitution.
        // The right-hand side must go through the same reflections.
        for (int k = j; k < m; ++k) reflect(a[k]);
        reflect(r);
    }
    std::vector<L> coef(m);
    // Back substitution from the last term. a[k][j] is row j of column k, so the inner sum walks
    // along a row of the triangle.
    for (int j = m - 1; j >= 0; --j) {
        L sum = r[j];
        for (int k = j + 1; k < m; ++k) sum -= a[k][j] * coef[k];
        coef[j] = sum / a[j][j];
    }
    // Horner over (x - c)/s on coefficient arrays of x^0 .. x^m.
    std::vector<L> poly(m + 1, 0.0L);
    // Each pass multiplies the polynomial by (x - c)/s and adds the next coefficient. For c = 1, s
    // = 2 and coef = {5, 4}, poly goes from 4 to 3 + 2x, which is 5 + 4(x - 1)/2.
    for (int j = m - 1; j >= 0; --j) {
        std::vector<L> next(m + 1, 0.0L);
        for (int k = 0; k <= m; ++k) {
            L v = -c * poly[k];
            if (k > 0) v += poly[k - 1];
            next[k] = v / s;
        }
        next[0] += coef[j];
        poly = next;
    }
    std::vector<double> out(m);
    if (off) {
        // poly holds q with the fit = (x/s)·q(x)... expand once more by x/s.
        for (int k = 0; k < m; ++k) out[k] = static_cast<double>(poly[k] / s);
    } else {
        for (int k = 0; k < m; ++k) out[k] = static_cast<double>(poly[k]);
    }
    return out;
}

// Newton form at rising precision: the nodes and coefficients are doubles,
// so the expansion is exact once the precision holds every product.
bool BallNewton(const std::vector<double>& t, ArbVec& dif, slong prec, ArbVec& poly) {
    const slong n = static_cast<slong>(t.size());
    for (slong k = 0; k < n; ++k) arb_zero(poly[k]);
    // Starts from the highest difference and multiplies in one node at a time, so the last
    // abscissa is not needed. Nodes 1, 2 with differences 3, 4, 5 go from 5 to -6 + 5x to 9 - 11x
    // + 5x².
    arb_set(poly[0], dif[n - 1]);
    ArbVec node(1), tmp(1);
    for (slong i = n - 2; i >= 0; --i) {
        arb_set_d(node[0], t[i]);
        // poly = poly·(x - t_i) + dif_i
        for (slong k = n - 1 - i; k >= 1; --k) {
            // k runs downward so that poly[k - 1] still holds its value from before this node; the
            // constant term is updated last for the same reason.
            arb_mul(tmp[0], poly[k], node[0], prec);
            arb_sub(poly[k], poly[k - 1], tmp[0], prec);
        }
        arb_mul(tmp[0], poly[0], node[0], prec);
        arb_neg(poly[0], tmp[0]);
        arb_add(poly[0], poly[0], dif[i], prec);
    }
    return true;
}

// The scheme of BallNewton in long double, without error bounds. It needs at least one point,
// which both callers ensure.
std::vector<double> LongNewton(const std::vector<double>& t, const std::vector<long double>& dif) {
    const size_t n = t.size();
    std::vector<long double> poly(n, 0.0L);
    poly[0] = dif[n - 1];
    for (size_t ii = n - 1; ii-- > 0;) {
        for (size_t k = n - 1 - ii; k >= 1; --k) poly[k] = poly[k - 1] - poly[k] * t[ii];
        poly[0] = -poly[0] * t[ii] + dif[ii];
    }
    return std::vector<double>(poly.begin(), poly.end());
}

// Above this many points the conversions use long double, as the ball work grows with the square
// of the count at each precision.
constexpr size_t kBallMaxPoints = 300;

// Newton coefficients of the points at `prec`; false on two equal abscissas.
bool BallDifferences(const std::vector<double>& t, const std::vector<double>& y, slong prec,
                     ArbVec& dif) {
    // Builds the table in place, with j running down so that dif[j - 1] is still of the previous
    // order. For t = 1, 2, 4 and y = 1, 3, 13 the array becomes 1, 2, 5 and then 1, 2, 1.
    const slong n = static_cast<slong>(t.size());
    ArbVec den(1), tj(1);
    for (slong i = 0; i < n; ++i) arb_set_d(dif[i], y[i]);
    for (slong i = 1; i < n; ++i)
        for (slong j = n - 1; j >= i; --j) {
            if (t[j] == t[j - i]) return false;
            arb_set_d(den[0], t[j]);
            arb_set_d(tj[0], t[j - i]);
            arb_sub(den[0], den[0], tj[0], prec);
            arb_sub(dif[j], dif[j], dif[j - 1], prec);
            arb_div(dif[j], dif[j], den[0], prec);
        }
    return true;
}

}  // namespace

// Rejects unusable data with an empty result, tries the ball solution for moderate sizes and
// otherwise uses the QR fit. The index in the result is the power of x in either mode.
std::vector<double> LeastSquaresCoefficients(const std::vector<double>& t,
                                             const std::vector<double>& y, int terms,
                                             bool throughOrigin) {
    const int off = throughOrigin ? 1 : 0;
    if (terms < 1 || t.size() != y.size() || t.empty()) return {};
    for (size_t i = 0; i < t.size(); ++i)
        if (!std::isfinite(t[i]) || !std::isfinite(y[i])) return {};
    // With fewer distinct abscissas than terms, many polynomials fit equally well and the matrix
    // is singular. This also guarantees the QR at least as many rows as columns.
    if (DistinctAbscissas(t, throughOrigin) < terms) return {};
    std::vector<double> out;
    const double work = static_cast<double>(t.size()) * (2.0 * terms + 1);
    // The size limits are tested first, so an oversized problem skips the ball solver; one it
    // cannot solve at any precision falls through to QR too.
    if (!(terms <= kBallMaxTerms && work <= kBallMaxWork &&
          BallLeastSquares(t, y, terms, off, out)))
        out = ScaledLeastSquares(t, y, terms, off);
    // Puts back the missing constant so that positions equal powers: two terms through the origin
    // come out as {0, a1, a2}.
    if (throughOrigin && !out.empty()) out.insert(out.begin(), 0.0);
    return out;
}

// Takes the differences as exact, so the result matches the given Newton form, including any
// rounding already in `dif`. Precision rises until RoundBalls accepts; if it never does, the last
// midpoints are returned.
std::vector<double> NewtonToMonomial(const std::vector<double>& t, const std::vector<double>& dif) {
    const size_t n = std::min(t.size(), dif.size());
    if (n == 0) return {};
    std::vector<double> tt(t.begin(), t.begin() + n);
    if (n > kBallMaxPoints)
        return LongNewton(tt, std::vector<long double>(dif.begin(), dif.begin() + n));
    const double scale = MaxAbs(tt), size = MaxAbs(dif);
    std::vector<double> out;
    for (slong prec : kPrecisions) {
        ArbVec d(n), poly(n);
        for (size_t i = 0; i < n; ++i) arb_set_d(d[i], dif[i]);
        BallNewton(tt, d, prec, poly);
        if (RoundBalls(poly.data(), static_cast<int>(n), scale, size, out)) break;
    }
    return out;
}

// Starts from the points and not from rounded differences, so the error of a double difference
// table does not reach the coefficients. A repeated abscissa gives an empty result.
std::vector<double> InterpolationCoefficients(const std::vector<double>& t,
                                              const std::vector<double>& y) {
    const size_t n = std::min(t.size(), y.size());
    if (n == 0) return {};
    if (DistinctAbscissas(t, false) < static_cast<int>(n)) return {};
    if (n > kBallMaxPoints) {
        std::vector<long double> dif(y.begin(), y.begin() + n);
        for (size_t i = 1; i < n; ++i)
            for (size_t j = n - 1; j >= i; --j)
                dif[j] = (dif[j] - dif[j - 1]) / (static_cast<long double>(t[j]) - t[j - i]);
        return LongNewton(std::vector<double>(t.begin(), t.begin() + n), dif);
    }
    const double scale = MaxAbs(t), size = MaxAbs(y);
    std::vector<double> out;
    for (slong prec : kPrecisions) {
        ArbVec d(n), poly(n);
        if (!BallDifferences(t, y, prec, d)) return {};
        BallNewton(std::vector<double>(t.begin(), t.begin() + n), d, prec, poly);
        if (RoundBalls(poly.data(), static_cast<int>(n), scale, size, out)) break;
    }
    return out;
}

namespace {

void Pieces(const FunctionSlot& slot, const std::vector<double>& t, const std::vector<double>& y,
            FitReport& r) {
    const int n = static_cast<int>(t.size());
    const double inf = HUGE_VAL;
    // Coefficients are in powers of (x - from), not of x; a constant piece has just c0, so its
    // infinite start does no harm.
    auto piece = [&](double from, double to, std::vector<double> c) {
        r.table.push_back({from, to, std::move(c)});
    };
    switch (slot.approx) {
        case SplineConstant:
            // y_0 up to t_0, y_i on (t_(i-1), t_i], y_(n-1) past t_(n-2).
            for (int i = 0; i < n; ++i)
                piece(i == 0 ? -inf : t[i - 1], i == n - 1 ? inf : t[i], {y[i]});
            if (n >= 2) r.table[n - 1].from = t[n - 2];
            break;
        case SplineLinear:
            for (int i = 0; i + 1 < n; ++i)
                piece(t[i], t[i + 1], {y[i], (y[i + 1] - y[i]) / (t[i + 1] - t[i])});
            break;
        case SplineQuadratic:
            // Each parabola spans two intervals and shares its end point with the next: five
            // points give pieces over t0 to t2 and t2 to t4.
            for (int l = 0; l + 2 < n; l += 2) {
                const double t1 = t[l], t2 = t[l + 1], t3 = t[l + 2];
                const double dif1 = (y[l + 1] - y[l]) / (t2 - t1);
                const double dif2 = ((y[l + 2] - y[l]) / (t3 - t1) - dif1) / (t3 - t2);
                // Rewrites the Newton form around t1 using x - t2 = (x - t1) - (t2 - t1). The
                // points (0,0), (1,1), (3,9) give both differences as 1 and the piece {0, 0, 1},
                // which is x².
                piece(t1, t3, {y[l], dif1 - (t2 - t1) * dif2, dif2});
            }
            break;
        case SplineCubic: {
            std::vector<double> ypp;
            if (!SPLINE_CUBIC_SET(n, t.data(), y.data(), slot.approxVal, slot.beta1,
                                  slot.approxVal2, slot.beta2, ypp))
                break;
            for (int i = 0; i + 1 < n; ++i) {
                const double h = t[i + 1] - t[i];
                // Derived from the second derivatives at the two ends. For h = 1, y from 0 to 1
                // and ypp from 0 to 6, the piece is {0, 0, 0, 1}, which is x³.
                piece(t[i], t[i + 1],
                      {y[i], (y[i + 1] - y[i]) / h - (ypp[i] / 3 + ypp[i + 1] / 6) * h,
                       0.5 * ypp[i], (ypp[i + 1] - ypp[i]) / (6 * h)});
            }
            break;
        }
        case CubicHermite: {
            std::vector<double> d(n), c(4 * static_cast<size_t>(n));
            if (SPLINE_PCHIP_SET(n, t.data(), y.data(), d.data()) != 0) break;
            SPLINE_HERMITE_COEFFS(n, t.data(), y.data(), d.data(), c.data());
            // Entries 4i to 4i + 3 belong to interval i; the block of the last point starts no
            // interval and is not read.
            for (int i = 0; i + 1 < n; ++i)
                piece(t[i], t[i + 1], {c[4 * i], c[4 * i + 1], c[4 * i + 2], c[4 * i + 3]});
            break;
        }
        default:
            // The blends: one piece per interval of the interval search.
            for (int i = 0; i + 1 < n; ++i) piece(t[i], t[i + 1], {});
            break;
    }
    r.pieces = static_cast<int>(r.table.size());
}

// `format` must consume exactly one double. A %.17g number takes at most 24 characters, so the
// buffer has room for the short labels used here.
void Append(std::string& out, const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    out += buf;
}

}  // namespace

FitReport MakeFitReport(const FunctionSlot& slot) {
    std::vector<double> t(slot.pointCount), y(slot.pointCount);
    for (int k = 0; k < slot.pointCount && k < static_cast<int>(slot.points.size()); ++k) {
        t[k] = slot.points[k].x;
        y[k] = slot.points[k].y;
    }
    return MakeFitReport(slot, t, y);
}

// Early returns skip the line that sets `ok`, so a report without it may hold residuals for only
// some of the points.
FitReport MakeFitReport(const FunctionSlot& slot, const std::vector<double>& t,
                        const std::vector<double>& y) {
    FitReport r;
    r.method = slot.approx;
    const ApproxValue value = PrepareApproximation(slot, t, y);
    if (!value) return r;
    // The residuals of the curve as it is drawn.
    r.residuals.resize(t.size());
    for (size_t k = 0; k < t.size(); ++k) {
        double v = 0;
        if (!value(t[k], v)) return r;
        r.residuals[k] = y[k] - v;
        r.rss += r.residuals[k] * r.residuals[k];
    }
    switch (slot.approx) {
        case LeastSquares: {
            r.coefficients = LeastSquaresCoefficients(t, y, slot.approxVal, slot.throughOrigin);
            // Through the origin the model has no constant, so R² is taken about zero.
            double mean = 0, total = 0;
            if (!slot.throughOrigin && !y.empty()) {
                for (double v : y) mean += v;
                mean /= static_cast<double>(y.size());
            }
            for (double v : y) total += (v - mean) * (v - mean);
            // Data without spread about its mean has no R², which also avoids a division by zero.
            // For y = 1, 2, 3 the total is 2, and an rss of 0.5 gives 0.75.
            r.hasR2 = total > 0;
            if (r.hasR2) r.r2 = 1 - r.rss / total;
            break;
        }
        case DividedDifferences: {
            std::vector<double> dif(t.size());
            if (DATA_TO_DIF(static_cast<int>(t.size()), t.data(), y.data(), dif.data()))
                r.coefficients = NewtonToMonomial(t, dif);
            break;
        }
        case Lagrange:
            r.coefficients = InterpolationCoefficients(t, y);
            break;
        default:
            Pieces(slot, t, y, r);
            break;
    }
    // Coefficients past the double range say nothing: none rather than inf.
    for (double c : r.coefficients)
        if (!std::isfinite(c)) {
            // One bad coefficient drops the whole set; the loop must stop here because clearing
            // invalidates its iterator.
            r.coefficients.clear();
            break;
        }
    // Set even when no coefficients were found: it vouches for the curve and its residuals only.
    r.ok = true;
    return r;
}

// Every line starts with its kind, so records of different layouts can share one file. Seventeen
// significant digits let each finite double be read back unchanged.
std::string FitReportCsv(const FitReport& r, const std::vector<double>& t,
                         const std::vector<double>& y) {
    std::string out = "method," + std::to_string(static_cast<unsigned>(r.method)) + "\n";
    if (!r.ok) return out + "result,none\n";
    for (size_t k = 0; k < r.coefficients.size(); ++k) {
        out += "coefficient," + std::to_string(k) + ",";
        Append(out, "%.17g\n", r.coefficients[k]);
    }
    if (r.pieces >= 0) {
        out += "pieces," + std::to_string(r.pieces) + "\n";
        out += "piece,index,from,to,c0,c1,c2,c3\n";
        for (size_t i = 0; i < r.table.size(); ++i) {
            const FitPiece& p = r.table[i];
            out += "piece," + std::to_string(i) + ",";
            Append(out, "%.17g,", p.from);
            Append(out, "%.17g", p.to);
            // Always writes four cells, leaving the absent ones empty so that the columns line up:
            // a linear piece ends in two bare commas.
            for (int c = 0; c < 4; ++c) {
                out += ",";
                if (c < static_cast<int>(p.coefficients.size()))
                    Append(out, "%.17g", p.coefficients[c]);
            }
            out += "\n";
        }
    }
    Append(out, "rss,%.17g\n", r.rss);
    if (r.hasR2) Append(out, "r2,%.17g\n", r.r2);
    out += "residual,index,x,y,residual\n";
    for (size_t k = 0; k < r.residuals.size() && k < t.size() && k < y.size(); ++k) {
        out += "residual," + std::to_string(k) + ",";
        Append(out, "%.17g,", t[k]);
        Append(out, "%.17g,", y[k]);
        Append(out, "%.17g\n", r.residuals[k]);
    }
    return out;
}
