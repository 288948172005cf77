// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/scan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
// Neighbours of a run of exact zeros this small mean the zeros are an underflow.
constexpr double kUnderflow = 1e-200;
// A value at a domain edge this small, relative to the nearest sample, is a root there.
constexpr double kEdgeZero = 1e-6;
// A sign change whose values shrink to this share of the bracket's is a root; one whose
// values do not shrink is a jump or a pole.
constexpr double kCrossingZero = 1e-3;
constexpr int kGoldenSteps = 200;
// A stretch without values this short (against the interval) between two unbounded
// ends is where the values overflow next to a pole.
constexpr double kOverflowGap = 1e-6;
// Neighbours of a run of equal samples this little above it (relative): the run is a
// bottom that rounding made flat.
constexpr double kPlateauRise = 1e-9;
// An extremum lies where f is within this many ulps of its value.
constexpr double kFlatUlps = 4;
// A flat this wide (against the interval) is reported from its middle.
constexpr double kWideFlat = 1e-7;
// Two crossings around a dip this many times the noise are real roots.
constexpr double kNoiseDip = 16;
constexpr double kNoiseShare = 1e-8;
// Sign changes this many points apart or closer, this many in a row: roots the points
// cannot tell apart.
constexpr size_t kClusterGap = 3;
constexpr int kClusterChanges = 6;
constexpr size_t kClusterMerge = 32;
// The finer sampling of a cluster: points, rounds, the share each round must shrink
// the cluster to, and the shrinking in all that makes an accumulation.
constexpr int kZoomPoints = 8192;
constexpr int kZoomSteps = 10;
constexpr double kZoomShrink = 0.5;
constexpr double kAccumulationShrink = 16;
constexpr int kMaxClusters = 8;
constexpr size_t kZoomMargin = 2;
constexpr int kBrentSteps = 300;

bool Positive(double v, double tol) { return v > tol; }
bool Negative(double v, double tol) { return v < -tol; }
bool Zero(const CurvePoint& p) { return p.ok && std::fabs(p.v) <= p.tol; }

double Ulp(double x) {
    const double a = std::fabs(x);
    return std::nextafter(a, std::numeric_limits<double>::infinity()) - a;
}

// Doubles in the order of their values as unsigned integers, so that bisecting the
// integers halves the number of doubles in between: 64 steps reach adjacent ones.
uint64_t Key(double x) {
    uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return (u >> 63) ? ~u : (u | (uint64_t{1} << 63));
}

double FromKey(uint64_t k) {
    const uint64_t u = (k >> 63) ? (k & ~(uint64_t{1} << 63)) : ~k;
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// The last point from `yes` towards `no` where pred holds (pred(yes) holds, pred(no) not).
template <class Pred>
double BisectTo(double yes, double no, Pred pred) {
    uint64_t ky = Key(yes), kn = Key(no);
    while (ky != kn && (ky > kn ? ky - kn : kn - ky) > 1) {
        const uint64_t mid = ky < kn ? ky + (kn - ky) / 2 : kn + (ky - kn) / 2;
        (pred(FromKey(mid)) ? ky : kn) = mid;
    }
    return FromKey(ky);
}

// Whether |f| keeps growing along p + side * d as d shrinks from w by decades to minD:
// +1 growing to +infinity, -1 to -infinity, 0 bounded (or no values there).
int Unbounded(const PointFunction& f, double p, int side, double w, double minD) {
    std::vector<double> v;
    for (double d = w; d >= minD && v.size() < 48; d *= 0.1) {
        const CurvePoint q = f(p + side * d);
        if (!q.ok) {
            if (std::isinf(q.v)) return q.v > 0 ? 1 : -1;
            break;
        }
        v.push_back(q.v);
    }
    if (v.size() < 4) return 0;
    const size_t k = v.size();
    for (size_t i = k - 3; i < k; ++i) {
        if (std::signbit(v[i]) != std::signbit(v[i - 1])) return 0;
        if (!(std::fabs(v[i]) > std::fabs(v[i - 1]) * (1 + 1e-4))) return 0;
    }
    return v[k - 1] > 0 ? 1 : -1;
}

// Rounding noise of f near x: the largest second difference over a few ulps.
double Roughness(const PointFunction& f, double x) {
    const double h = std::max(64 * Ulp(x), 1e-300);
    double v[7];
    for (int k = 0; k < 7; ++k) {
        const CurvePoint q = f(x + (k - 3) * h);
        if (!q.ok) return 0;
        v[k] = q.v;
    }
    double r = 0;
    for (int k = 1; k < 6; ++k) r = std::max(r, std::fabs(v[k - 1] - 2 * v[k] + v[k + 1]));
    return r;
}

struct Crossing {
    double x = 0;           // the refined point
    double lo = 0, hi = 0;  // the final bracket
    double flo = 0, fhi = 0;
    bool ok = false;  // every evaluation had a value
};

// Brent's method on [a, b] whose values fa, fb lie on opposite sides of 0.
Crossing Brent(const PointFunction& f, double a, double b, double fa, double fb) {
    Crossing out;
    double c = a, fc = fa, d = b - a, e = d;
    double tolB = 0;
    for (int step = 0; step < kBrentSteps; ++step) {
        if ((fb > 0) == (fc > 0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol = 2 * kEps * std::fabs(b) + 0.5 * kTiny;
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tol || std::fabs(fb) <= tolB || fb == 0) break;
        if (std::fabs(e) < tol || std::fabs(fa) <= std::fabs(fb)) {
            d = e = m;
        } else {
            const double s = fb / fa;
            double p, q;
            if (a == c) {
                p = 2 * m * s;
                q = 1 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2 * m * qa * (qa - r) - (b - a) * (r - 1));
                q = (qa - 1) * (r - 1) * (s - 1);
            }
            if (p > 0)
                q = -q;
            else
                p = -p;
            if (std::isfinite(p) && std::isfinite(q) && 2 * p < 3 * m * q - std::fabs(tol * q) &&
                p < std::fabs(0.5 * e * q)) {
                e = d;
                d = p / q;
            } else {
                d = e = m;
            }
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol ? d : (m > 0 ? tol : -tol);
        const CurvePoint q = f(b);
        if (!q.ok) {
            out.x = b;  // where the curve has no value: the caller looks at it
            out.lo = std::min(a, c);
            out.hi = std::max(a, c);
            return out;
        }
        fb = q.v;
        tolB = q.tol;
    }
    if (fb == 0 || std::fabs(fb) <= tolB) {
        // Stopped on a zero: the other end may still be far off.
        out.x = out.lo = out.hi = b;
        out.flo = out.fhi = fb;
        out.ok = true;
        return out;
    }
    out.lo = std::min(b, c);
    out.hi = std::max(b, c);
    // A bracket of a few ulps around 0 is 0 itself, not -1e-300.
    out.x = out.lo <= 0 && out.hi >= 0 && out.hi - out.lo < 1e-290 ? 0.0 : b;
    out.flo = b < c ? fb : fc;
    out.fhi = b < c ? fc : fb;
    out.ok = true;
    return out;
}

struct Minimum {
    double x = 0, v = 0, width = 0;
    bool ok = false;
};

// Golden section for the least of sign * f on [a, b], starting from the interior x
// whose value is no greater than those at the ends (ties allowed: a flat pair).
// An infinite value counts as the most extreme one, so a pole draws the search in.
Minimum Golden(const PointFunction& f, double a, double b, double x, double fx, double sign) {
    constexpr double kShare = 0.3819660112501051;
    Minimum out;
    double gx = sign * fx;
    for (int step = 0; step < kGoldenSteps; ++step) {
        if (b - a <= 4 * Ulp(std::max(std::fabs(a), std::fabs(b)))) break;
        const bool right = b - x > x - a;
        const double u = right ? x + kShare * (b - x) : x - kShare * (x - a);
        if (u <= a || u >= b || u == x) break;
        const CurvePoint q = f(u);
        double gu;
        if (q.ok)
            gu = sign * q.v;
        else if (std::isinf(q.v))
            gu = sign * q.v;
        else {
            out.x = u;  // where the curve has no value: the caller looks at it
            return out;
        }
        if (gu < gx) {
            (u > x ? a : b) = x;
            x = u;
            gx = gu;
        } else {
            (u > x ? b : a) = u;
        }
    }
    out.x = x;
    out.v = sign * gx;
    out.width = b - a;
    out.ok = true;
    return out;
}

// The golden section leaves x where f is flat to rounding, some 1e-8 from the true
// point; the vertex of the parabola through three wider points lands much closer.
// Kept only when f is no worse there, to rounding.
void Polish(const PointFunction& f, Minimum& m, double sign, double w) {
    if (!std::isfinite(m.v)) return;
    const double h = 1e-4 * w;
    const CurvePoint l = f(m.x - h), r = f(m.x + h);
    if (!l.ok || !r.ok) return;
    const double curve = l.v - 2 * m.v + r.v;
    if (!(sign * curve > 0)) return;
    const double step = 0.5 * h * (l.v - r.v) / curve;
    if (!(std::fabs(step) < h)) return;
    const double x = m.x + step;
    const CurvePoint q = f(x);
    // Within rounding of the golden point counts as no worse: both lie in the flat.
    if (q.ok && sign * q.v <= sign * m.v + 4 * kEps * std::fabs(m.v)) {
        m.x = x;
        m.v = q.v;
    }
}

// Runs of sign changes of p that lie at most kClusterGap points apart, with at least
// kClusterChanges of them: where the points come too sparse to tell the roots apart.
struct Cluster {
    size_t first = 0, last = 0;  // points: before the first change, after the last
    int changes = 0;
};

std::vector<Cluster> Clusters(const std::vector<CurvePoint>& p) {
    std::vector<Cluster> out;
    Cluster run;
    size_t previous = 0;
    auto close = [&] {
        if (run.changes >= kClusterChanges) out.push_back(run);
        run = Cluster{};
    };
    for (size_t i = 1; i < p.size(); ++i) {
        const CurvePoint &a = p[i - 1], &b = p[i];
        if (!a.ok || !b.ok) continue;
        if (!((Positive(a.v, a.tol) && Negative(b.v, b.tol)) ||
              (Negative(a.v, a.tol) && Positive(b.v, b.tol))))
            continue;
        if (run.changes > 0 && i - previous > kClusterGap) close();
        if (run.changes == 0) run.first = i - 1;
        run.last = i;
        ++run.changes;
        previous = i;
    }
    close();
    // Aliasing has its pattern (moire): the stretch a pattern leaves without a change
    // still belongs to the cluster around it.
    std::vector<Cluster> merged;
    for (const Cluster& c : out) {
        if (!merged.empty() && c.first - merged.back().last <= kClusterMerge) {
            merged.back().last = c.last;
            merged.back().changes += c.changes;
        } else {
            merged.push_back(c);
        }
    }
    return merged;
}

struct Scanner {
    const std::vector<double>& xs;
    const std::vector<CurvePoint>& pts;
    const PointFunction& f;
    CurveFindings out;

    void AddPole(double x, double lo, double hi) {
        CurvePole p;
        // Closer to 0 than the search can tell is 0, not -4e-76.
        p.x = std::fabs(x) < 1e-9 * (xs.back() - xs.front()) ? 0.0 : x;
        for (double side : {lo, hi}) {
            const CurvePoint q = f(side);
            if (q.v > 0) p.above = true;
            if (q.v < 0) p.below = true;
        }
        out.poles.push_back(p);
    }

    // A root, a pole, or a jump across zero, from a bracket with values of both signs.
    void Classify(double a, double b, double fa, double fb) {
        const Crossing c = Brent(f, a, b, fa, fb);
        if (!c.ok) {
            // The search met a point without a value, such as a pole of Gamma hit exactly.
            out.undefinedMet = true;
            const double w = 0.5 * (b - a), minD = 8 * Ulp(c.x) + kTiny;
            if (Unbounded(f, c.x, -1, w, minD) != 0 && Unbounded(f, c.x, 1, w, minD) != 0)
                AddPole(c.x, c.x - minD, c.x + minD);
            return;
        }
        const double m = std::min(std::fabs(c.flo), std::fabs(c.fhi));
        const double m0 = std::min(std::fabs(fa), std::fabs(fb));
        const CurvePoint at = f(c.x);
        if (Zero(at) || (at.ok && m <= kCrossingZero * m0)) {
            out.roots.push_back(c.x);
            return;
        }
        const double w = 0.5 * (b - a);
        const double minD = std::max(8 * Ulp(c.x), 4 * (c.hi - c.lo));
        if (Unbounded(f, c.x, -1, w, minD) != 0 || Unbounded(f, c.x, 1, w, minD) != 0)
            AddPole(c.x, c.x - minD, c.x + minD);
    }

    // 1. Where the domain ends between two samples.
    void Edges() {
        for (size_t i = 1; i < xs.size(); ++i) {
            if (!pts[i - 1].ok || !pts[i].ok) out.undefinedMet = true;
            if (pts[i - 1].ok == pts[i].ok) continue;
            const size_t in = pts[i].ok ? i : i - 1, off = pts[i].ok ? i - 1 : i;
            const double e = BisectTo(xs[in], xs[off], [&](double x) { return f(x).ok; });
            const CurvePoint q = f(e);
            if (!q.ok) continue;
            CurveEdge edge;
            edge.x = e + 0.0;  // never -0
            const int side = xs[in] > xs[off] ? 1 : -1;
            edge.at = std::nextafter(e, xs[off]) + 0.0;  // never -0
            edge.y = q.v;
            edge.unbounded =
                Unbounded(f, e, side, std::fabs(xs[in] - xs[off]), std::max(8 * Ulp(e), kTiny));
            edge.root = edge.unbounded == 0 &&
                        (Zero(q) || std::fabs(q.v) <= kEdgeZero * std::fabs(pts[in].v));
            if (edge.root) out.roots.push_back(edge.x);
            out.edges.push_back(edge);
        }
        if (!xs.empty() && !pts[0].ok) out.undefinedMet = true;
        // A point without a value between two unbounded ends is a pole there; so is the
        // short stretch where the values overflow (1/x^2 below 1e-154).
        const double width = xs.empty() ? 0 : xs.back() - xs.front();
        for (size_t k = 1; k < out.edges.size(); ++k) {
            const CurveEdge &a = out.edges[k - 1], &b = out.edges[k];
            const double gap = 64 * Ulp(std::max(std::fabs(a.x), std::fabs(b.x))) + 1e-300;
            const bool overflow = a.at > a.x && b.at < b.x && b.x - a.x <= kOverflowGap * width;
            if (a.x < b.x && a.unbounded != 0 && b.unbounded != 0 &&
                (b.x - a.x <= gap || overflow)) {
                CurvePole p;
                p.x = a.x <= 0 && b.x >= 0 ? 0.0 : 0.5 * (a.x + b.x);
                p.above = a.unbounded > 0 || b.unbounded > 0;
                p.below = a.unbounded < 0 || b.unbounded < 0;
                out.poles.push_back(p);
            }
        }
    }

    // 2. Sign changes between neighbouring samples with values.
    void Crossings() {
        for (size_t i = 1; i < xs.size(); ++i) {
            const CurvePoint &p = pts[i - 1], &q = pts[i];
            if (!p.ok || !q.ok) continue;
            if ((Positive(p.v, p.tol) && Negative(q.v, q.tol)) ||
                (Negative(p.v, p.tol) && Positive(q.v, q.tol)))
                Classify(xs[i - 1], xs[i], p.v, q.v);
        }
    }

    // 3. Runs of samples that are 0: a root, a stretch where the curve is 0, or an
    // underflow of a curve that only comes close to 0.
    void ZeroRuns() {
        const size_t n = xs.size();
        for (size_t i = 0; i < n; ++i) {
            if (!Zero(pts[i])) continue;
            size_t j = i;
            while (j + 1 < n && Zero(pts[j + 1])) ++j;
            const bool left = i > 0 && pts[i - 1].ok, right = j + 1 < n && pts[j + 1].ok;
            const bool tinyLeft = !left || std::fabs(pts[i - 1].v) < kUnderflow;
            const bool tinyRight = !right || std::fabs(pts[j + 1].v) < kUnderflow;
            if ((left || right) && tinyLeft && tinyRight) {
                i = j;
                continue;
            }
            if (i == j) {
                out.roots.push_back(xs[i]);
                if (left && right && (pts[i - 1].v > 0) == (pts[j + 1].v > 0))
                    out.tangentRoots.push_back(xs[i]);
            } else {
                auto zero = [&](double x) { return Zero(f(x)); };
                const double a = left ? BisectTo(xs[i], xs[i - 1], zero) : xs[i];
                const double b = right ? BisectTo(xs[j], xs[j + 1], zero) : xs[j];
                out.zeroRuns.emplace_back(a + 0.0, b + 0.0);  // never -0
            }
            i = j;
        }
    }

    // Where f is within a few ulps of the extremum's value between a and b: the
    // extremum is anywhere in there. A wide flat is reported from its middle.
    void Flatness(CurveExtremum& e, double a, double b) const {
        const double band = kFlatUlps * Ulp(e.y);
        auto flat = [&](double x) {
            const CurvePoint q = f(x);
            return q.ok && std::fabs(q.v - e.y) <= band + q.tol;
        };
        if (!flat(e.x)) return;
        const double lo = BisectTo(e.x, a, flat), hi = BisectTo(e.x, b, flat);
        const double mid = 0.5 * (lo + hi) + 0.0;
        if (0.5 * (hi - lo) > kWideFlat * (xs.back() - xs.front())) {
            const CurvePoint q = f(mid);
            if (q.ok) {
                e.x = mid;
                e.y = q.v;
            }
        }
        e.dx = std::max(hi - e.x, e.x - lo);
    }

    bool PoleWithin(double a, double b) const {
        for (const CurvePole& p : out.poles)
            if (p.x > a && p.x < b) return true;
        return false;
    }

    // A minimum or maximum candidate: samples L, run i..j of equal values, R.
    void Candidate(size_t L, size_t i, size_t j, size_t R, bool maximum) {
        const double v = pts[i].v, vL = pts[L].v, vR = pts[R].v;
        if (PoleWithin(xs[L], xs[R])) return;
        const double sign = maximum ? -1 : 1;
        const size_t mid = (i + j) / 2;
        Minimum m = Golden(f, xs[L], xs[R], xs[mid], v, sign);
        if (!m.ok) {
            // The search met a point without a value: the peak of 1/(x-1)^2 hit at 1.
            out.undefinedMet = true;
            const double w = 0.5 * (xs[R] - xs[L]), minD = 8 * Ulp(m.x) + kTiny;
            if (Unbounded(f, m.x, -1, w, minD) != 0 && Unbounded(f, m.x, 1, w, minD) != 0)
                AddPole(m.x, m.x - minD, m.x + minD);
            return;
        }
        Polish(f, m, sign, xs[R] - xs[L]);
        // A peak that grows without bound as the search closes in is a pole, even
        // one as slow as ln|x|.
        const double minD = std::max(8 * Ulp(m.x), 4 * m.width);
        const double w = 0.5 * (xs[R] - xs[L]);
        if (Unbounded(f, m.x, -1, w, minD) != 0 || Unbounded(f, m.x, 1, w, minD) != 0) {
            AddPole(m.x, m.x - minD, m.x + minD);
            return;
        }
        if (!std::isfinite(m.v)) return;
        // Closer to 0 than the search can tell is 0, not -1e-10.
        const double place = std::fabs(m.x) < 1e-9 * (xs.back() - xs.front()) ? 0.0 : m.x;
        // Equal samples around a bottom that rounding made flat ((x-0.3)^6+1 is 1 to
        // the last bit for |x-0.3| < 0.002) are one extremum, not a plateau.
        const double rise = std::min(sign * (vL - v), sign * (vR - v));
        const bool rounded = i != j && rise <= kPlateauRise * std::fabs(v);
        const bool extremum = i == j || sign * m.v < sign * v || rounded;
        if (extremum) {
            CurveExtremum e{place, m.v, maximum};
            Flatness(e, xs[L], xs[R]);
            out.extrema.push_back(e);
        }
        // Samples on one side of 0 around a least |f|: a tangent root, or two crossings.
        const bool towardZero = maximum ? Negative(v, pts[i].tol) : Positive(v, pts[i].tol);
        if (!towardZero) return;
        const CurvePoint at = f(m.x);
        // Against the candidate's own size, not its neighbours' (one may lie next to a
        // pole); a curve that is all noise at this scale (cos(Gamma(x)) past 16) has
        // no tangent root.
        const double noise = 4 * Roughness(f, m.x) + 64 * kEps * std::fabs(v);
        const double T = std::max(at.tol, std::min(noise, kCrossingZero * std::fabs(v)));
        // The curve is 0 to rounding on a band around a tangent root ((x-1)^4 expanded:
        // some 1e-4 wide); its middle is the root, wherever the search stopped.
        auto tangent = [&](double band) {
            auto flat = [&](double x) {
                const CurvePoint q = f(x);
                return q.ok && std::fabs(q.v) <= band;
            };
            const double root =
                0.5 * (BisectTo(m.x, xs[L], flat) + BisectTo(m.x, xs[R], flat)) + 0.0;
            out.roots.push_back(root);
            out.tangentRoots.push_back(root);
            if (!extremum) return;
            // The touching point is the extremum, with its own value.
            CurveExtremum& e = out.extrema.back();
            const double lo = BisectTo(m.x, xs[L], flat), hi = BisectTo(m.x, xs[R], flat);
            const CurvePoint q = f(root);
            e.x = root;
            if (q.ok) e.y = q.v;
            e.dx = std::max(hi - root, root - lo);
        };
        if (std::fabs(m.v) <= T) return tangent(T);
        if (!(sign * m.v < 0)) return;
        const size_t before = out.roots.size();
        Classify(xs[L], m.x, vL, m.v);
        Classify(m.x, xs[R], m.v, vR);
        if (out.roots.size() != before + 2) return;
        // Two crossings with values back on the samples' side between them are rounding
        // noise around one tangent root, not two roots; unless the dip is far above the
        // noise and no tiny share of the samples: then the curve swings (x sin(1/x) near
        // 0), and both roots are real.
        if (!(std::fabs(m.v) <= std::max(kNoiseDip * noise, kNoiseShare * std::fabs(v)))) return;
        const double r1 = out.roots[before], r2 = out.roots[before + 1];
        for (int k = 1; k < 16; ++k) {
            const CurvePoint q = f(r1 + (r2 - r1) * k / 16);
            if (q.ok && sign * q.v > 0) {
                out.roots.resize(before);
                return tangent(2 * std::fabs(m.v));
            }
        }
    }

    // 4. Local extrema of the samples, flat pairs included, refined on the curve.
    void Extrema() {
        const size_t n = xs.size();
        for (size_t i = 1; i + 1 < n; ++i) {
            if (!pts[i].ok || !pts[i - 1].ok) continue;
            size_t j = i;
            while (j + 1 < n && pts[j + 1].ok && pts[j + 1].v == pts[i].v) ++j;
            if (j + 1 >= n || !pts[j + 1].ok) {
                i = j;
                continue;
            }
            const double v = pts[i].v, vL = pts[i - 1].v, vR = pts[j + 1].v;
            if (vL < v && vR < v) Candidate(i - 1, i, j, j + 1, true);
            if (vL > v && vR > v) Candidate(i - 1, i, j, j + 1, false);
            i = j;
        }
    }

    // 5. A root between a pole and its neighbouring sample (1/(x-1)-1000 at 1.001 with
    // both samples around 1 negative): the sign beside the pole against the sample's.
    void PoleSides() {
        const size_t n = xs.size();
        const std::vector<CurvePole> poles = out.poles;
        for (const CurvePole& p : poles) {
            for (int side : {-1, 1}) {
                // The nearest sample with a value on this side.
                long k = -1;
                for (size_t i = 0; i < n; ++i) {
                    if (!pts[i].ok || (side < 0 ? !(xs[i] < p.x) : !(xs[i] > p.x))) continue;
                    if (k < 0 || std::fabs(xs[i] - p.x) < std::fabs(xs[k] - p.x))
                        k = static_cast<long>(i);
                }
                if (k < 0) continue;
                // The point closest to the pole that has a value, by decades.
                const double w = std::fabs(xs[k] - p.x), minD = 8 * Ulp(p.x) + kTiny;
                double q = 0;
                CurvePoint fq;
                for (double d = 0.5 * w; d >= minD; d *= 0.1) {
                    const CurvePoint t = f(p.x + side * d);
                    if (!t.ok) break;
                    q = p.x + side * d;
                    fq = t;
                }
                if (!fq.ok) continue;
                const CurvePoint& fs = pts[k];
                const bool change = (Positive(fq.v, fq.tol) && Negative(fs.v, fs.tol)) ||
                                    (Negative(fq.v, fq.tol) && Positive(fs.v, fs.tol));
                if (!change) continue;
                if (side < 0)
                    Classify(xs[k], q, fs.v, fq.v);
                else
                    Classify(q, xs[k], fq.v, fs.v);
            }
        }
        out.poles.resize(poles.size());  // a pole the sides find again is the same one
    }

    // Whether the roots of a cluster [a, b] of the samples pile up at one point: sampled
    // ever finer around the clusters, the stretch the points cannot resolve
    // shrinks towards it (x sin(1/x) at 0), where too fast an oscillation (sin(1000x))
    // resolves or keeps its width.
    bool Accumulates(double a, double b, CurveAccumulation& acc) const {
        const double width = b - a;
        std::vector<CurvePoint> p(kZoomPoints + 1);
        for (int step = 0; step < kZoomSteps; ++step) {
            const double h = (b - a) / kZoomPoints;
            for (int t = 0; t <= kZoomPoints; ++t) p[t] = f(a + h * t);
            const std::vector<Cluster> found = Clusters(p);
            if (found.empty()) return false;  // resolved: finitely many roots
            // All of them, and a margin: a pattern may leave the point itself in a gap
            // between two, or just outside the first (sin(1/x) near 0 on 0..1).
            const size_t first = found.front().first, last = found.back().last;
            const double na = a + h * (first > kClusterMerge ? first - kClusterMerge : 0);
            const double nb = a + h * std::min<size_t>(last + kClusterMerge, kZoomPoints);
            const bool shrinking = nb - na < kZoomShrink * (b - a);
            a = na;
            b = nb;
            if (!shrinking) break;
        }
        if (!(b - a <= width / kAccumulationShrink)) return false;
        acc.x = 0.5 * (a + b) + 0.0;
        acc.dx = 0.5 * (b - a);
        return true;
    }

    // 6. Roots without end: the clusters of the samples that accumulate; what was found
    // inside one is the samples' aliasing and is dropped.
    void Accumulations() {
        int looked = 0;
        for (const Cluster& c : Clusters(pts)) {
            if (++looked > kMaxClusters) break;
            CurveAccumulation acc;
            acc.lo = xs[c.first];
            acc.hi = xs[c.last];
            // A little wider: the point may lie just outside, at an undefined sample.
            const double a = xs[c.first >= kZoomMargin ? c.first - kZoomMargin : 0];
            const double b = xs[std::min(c.last + kZoomMargin, xs.size() - 1)];
            if (!Accumulates(a, b, acc)) continue;
            // What the samples cannot resolve reaches the point itself.
            acc.lo = std::min(acc.lo, acc.x - acc.dx);
            acc.hi = std::max(acc.hi, acc.x + acc.dx);
            out.accumulations.push_back(acc);
        }
        for (const CurveAccumulation& acc : out.accumulations) {
            auto inside = [&](double x) { return x >= acc.lo && x <= acc.hi; };
            std::erase_if(out.roots, inside);
            std::erase_if(out.tangentRoots, inside);
            std::erase_if(out.extrema, [&](const CurveExtremum& e) { return inside(e.x); });
            std::erase_if(out.poles, [&](const CurvePole& p) { return inside(p.x); });
        }
    }

    void Finish() {
        auto& r = out.roots;
        for (double& x : r) x += 0.0;  // never -0
        std::sort(r.begin(), r.end());
        auto same = [](double a, double b) {
            return std::fabs(a - b) <= 64 * kEps * std::max(std::fabs(a), std::fabs(b)) + 1e-300;
        };
        r.erase(std::unique(r.begin(), r.end(), same), r.end());
        std::sort(out.tangentRoots.begin(), out.tangentRoots.end());
        std::sort(out.extrema.begin(), out.extrema.end(),
                  [](const CurveExtremum& a, const CurveExtremum& b) { return a.x < b.x; });
        std::sort(out.poles.begin(), out.poles.end(),
                  [](const CurvePole& a, const CurvePole& b) { return a.x < b.x; });
    }
};

}  // namespace

CurveFindings ScanCurve(const std::vector<double>& xs, const std::vector<CurvePoint>& pts,
                        const PointFunction& f) {
    Scanner s{xs, pts, f, {}};
    s.Edges();
    s.Crossings();
    s.ZeroRuns();
    s.Extrema();
    s.PoleSides();
    s.Accumulations();
    s.Finish();
    return s.out;
}
