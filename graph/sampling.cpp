// SPDX-License-Identifier: GPL-3.0-or-later
// Sampling reads its arguments only: no document, no globals, no window.
#include "graph/sampling.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "expr/eval.h"
#include "graph/implicit_zero.h"
#include "graph/pole_break.h"
#include "graph/viewport.h"
#include "platform/parallel.h"

namespace {

using plat::Point;

// Upper bound of polar samples (1000 turns); settings hold 1 to 4.
constexpr double kMaxPolarTurns = 1000;

// Evaluates G at every xs[i] on the row y; the one place implicit plots evaluate.
void EvaluateRow(const CompiledExpr* tree, const std::vector<double>& xs, double y, EvalRow& out) {
    EvaluateXYRow(xs.data(), y, static_cast<int>(xs.size()), tree, out);
}

// The pixel of a world point; false when it has none (NaN).
bool PixelOf(const ViewWindow& v, double x, double y, Point& p) {
    const double col = v.ScaleX * x + v.OriginX;
    const double row = v.OriginY - v.ScaleY * y;
    if (std::isnan(col) || std::isnan(row)) return false;
    p = {SaturateToInt(col), SaturateToInt(row)};
    return true;
}

bool Samplable(const ViewWindow& view, const CompiledExpr* tree, PictureSize size) {
    return ViewDrawable(view) && tree != nullptr && size.width > 0 && size.height > 0;
}

void SetUndefined(CurveSample& c) { c.screenX = c.screenY = 0; }

// A curve drawn point to point without a jump test: a sample keeps its pixel
// (out.points[i]) when the segment it starts is drawn, the last one when it is
// defined; a segment across a pole keeps its pixels but is not drawn. Returns
// which samples kept their pixels.
std::vector<char> JoinSegments(const std::vector<char>& defined, const std::vector<char>& pole,
                               CurveSamples& out) {
    const int n = static_cast<int>(defined.size());
    std::vector<char> kept(n);
    std::vector<char>& drawn = out.breaks;
    drawn.resize(n);
    for (int i = 0; i < n; ++i) {
        drawn[i] = i + 1 < n ? defined[i] && defined[i + 1] : 0;
        kept[i] = i + 1 < n ? drawn[i] : defined[i];
        CurveSample& c = out.samples[i];
        if (kept[i]) {
            c.screenX = out.points[i].x;
            c.screenY = out.points[i].y;
        } else {
            SetUndefined(c);
        }
        if (i + 1 < n && pole[i]) drawn[i] = 0;
    }
    out.join = CurveJoin::Segments;
    return kept;
}

// The segments of one evaluation that cross a pole of `tree`.
std::vector<char> PoleSegments(const std::vector<double>& at, const std::vector<EvalResult>& r,
                               double steep, const CompiledExpr* tree) {
    std::vector<double> f(r.size());
    for (size_t i = 0; i < r.size(); ++i) f[i] = r[i].value;
    return FindPoleSegments(at, f, steep, ExpressionEvaluator(tree));
}

}  // namespace

int PolarSampleCount(double turns) {
    if (!(turns > 0)) return 0;
    return static_cast<int>(std::min(turns, kMaxPolarTurns) * 180);
}

CurveSamples SampleCartesian(const CompiledExpr* tree, const ViewWindow& view, PictureSize size) {
    CurveSamples out;
    if (!Samplable(view, tree, size)) return out;
    // 1. One sample per pixel column.
    const int n = size.width;
    const double dx = (view.Xmax - view.Xmin) / std::max(n - 1, 1);
    // 2. All abscissas in one evaluation.
    std::vector<double> xs(n);
    for (int i = 0; i < n; ++i) xs[i] = view.Xmin + i * dx;
    EvalRow ys;
    EvaluateAtRow(xs.data(), n, tree, ys);
    out.breaks = FindPoleSegments(xs, {ys.values.data(), ys.values.size()}, view.Ymax - view.Ymin,
                                  ExpressionEvaluator(tree));
    // 3. Samples; a value without a pixel (1e30, NaN) also undefines its left neighbour.
    std::vector<char> plottable(n);
    std::vector<Point> pixel(n);
    // The stored abscissa is the evaluated one, so a traced point lies on its curve.
    for (int i = 0; i < n; ++i)
        plottable[i] = ys.values[i] != ERROR_VALUE && PixelOf(view, xs[i], ys.values[i], pixel[i]);
    out.samples.resize(n);
    for (int i = 0; i < n; ++i) {
        CurveSample& c = out.samples[i];
        c.x = xs[i];
        c.y = ys.values[i];
        c.error = ys.Kind(i);
        const int next = i + 1 < n ? i + 1 : i;
        if (plottable[i] && plottable[next]) {
            c.screenX = pixel[i].x;
            c.screenY = pixel[i].y;
        } else {
            SetUndefined(c);
        }
    }
    // 4. Drawn as polylines, broken at undefined points, at jumps and across poles.
    out.join = CurveJoin::Broken;
    return out;
}

CurveSamples SamplePolar(const CompiledExpr* tree, const ViewWindow& view, PictureSize size,
                         double turns) {
    CurveSamples out;
    if (!Samplable(view, tree, size)) return out;
    // 1. `turns` turns at 2 degrees.
    const int n = PolarSampleCount(turns);
    std::vector<double> angles(n);
    for (int i = 0; i < n; ++i) angles[i] = i * kPolarStep;
    // 2. r for every angle in one evaluation.
    const std::vector<EvalResult> rs = EvaluateAt(angles.data(), n, tree);
    // 3. Cartesian points and their pixels.
    out.samples.resize(n);
    std::vector<Point>& pts = out.points;
    pts.resize(n);
    std::vector<char> defined(n);
    for (int i = 0; i < n; ++i) {
        CurveSample& c = out.samples[i];
        const double r = rs[i].value;
        c.x = r == ERROR_VALUE ? ERROR_VALUE : r * std::cos(angles[i]);
        c.y = r == ERROR_VALUE ? ERROR_VALUE : r * std::sin(angles[i]);
        c.param = angles[i];
        c.error = rs[i].kind;
        defined[i] = r != ERROR_VALUE && PixelOf(view, c.x, c.y, pts[i]);
    }
    // 4, 5, 6. Segments, none across a pole of r.
    const double extent = std::max(view.Xmax - view.Xmin, view.Ymax - view.Ymin);
    JoinSegments(defined, PoleSegments(angles, rs, extent, tree), out);
    return out;
}

CurveSamples SampleParametric(const CompiledExpr* x, const CompiledExpr* y, const ViewWindow& view,
                              PictureSize size, double minParam, double maxParam) {
    CurveSamples out;
    if (!Samplable(view, x, size) || y == nullptr) return out;
    // 1. W parameter values; dT divides by n, so T stops short of maxParam.
    const int n = size.width;
    const double dT = (maxParam - minParam) / n;
    std::vector<double> ts(n);
    for (int i = 0; i < n; ++i) ts[i] = minParam + i * dT;
    // 2. X and Y, one evaluation each.
    const std::vector<EvalResult> X = EvaluateAt(ts.data(), n, x);
    const std::vector<EvalResult> Y = EvaluateAt(ts.data(), n, y);
    std::vector<Point>& pts = out.points;
    pts.resize(n);
    std::vector<char> ok(n);
    for (int i = 0; i < n; ++i) {
        ok[i] = X[i].value != ERROR_VALUE && Y[i].value != ERROR_VALUE &&
                std::fabs(std::trunc(Y[i].value)) <= kParametricLimit &&
                PixelOf(view, X[i].value, Y[i].value, pts[i]);
    }
    // 3. Samples; 4, 5, 6. segments, none across a pole of X or Y.
    out.samples.resize(n);
    std::vector<char> pole = PoleSegments(ts, X, view.Xmax - view.Xmin, x);
    const std::vector<char> poleY = PoleSegments(ts, Y, view.Ymax - view.Ymin, y);
    for (size_t i = 0; i < pole.size() && i < poleY.size(); ++i) pole[i] = pole[i] || poleY[i];
    const std::vector<char> kept = JoinSegments(ok, pole, out);
    for (int i = 0; i < n; ++i) {
        CurveSample& c = out.samples[i];
        c.x = X[i].value;
        c.y = Y[i].value;
        c.param = ts[i];
        c.error = kept[i] ? 0 : X[i].value == ERROR_VALUE ? X[i].kind : Y[i].kind;
    }
    return out;
}

CurveSamples SampleCurve(const FunctionSlot& row, const ViewWindow& view, PictureSize size,
                         const CurveSettings& settings) {
    switch (row.type < Polar ? Cartesian : row.type) {
        case Cartesian:
            return SampleCartesian(row.tree, view, size);
        case Polar:
            return SamplePolar(row.tree, view, size, settings.maxAngle);
        case Parametric:
            return SampleParametric(row.tree, row.tree2, view, size, settings.minParam,
                                    settings.maxParam);
        case File:
            return SampleFile(row, view, size);
        default:
            return {};
    }
}

namespace {

// A sign change between two values that G has: a test of the signs, not of the
// product, which underflows to 0 for two tiny values of one sign.
bool Changes(double a, double b) {
    return !((a > 0 && b > 0) || (a < 0 && b < 0)) && ScanValueDefined(a) && ScanValueDefined(b);
}

struct TouchingPixel {
    int i, j;
    PixelValues v;
};

bool NextToSignChange(const std::vector<char>& mask, int W, int H, int i, int j) {
    for (int r = std::max(j - 1, 0); r <= std::min(j + 1, H - 1); ++r)
        for (int c = std::max(i - 1, 0); c <= std::min(i + 1, W - 1); ++c)
            if (mask[static_cast<size_t>(r) * W + c]) return true;
    return false;
}

// Where the zero of a marked pixel at world (x, y) lies, by the linear interpolation
// of its sign changes: one point per side pair that changes sign, else the centre.
void ZeroSpots(double x, double y, double dx, double dy, const PixelValues& v,
               std::vector<double>& out) {
    auto crossing = [](double a, double b) {
        const double t = a / (a - b);
        return std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.5;
    };
    const size_t before = out.size();
    if (Changes(v.left, v.right)) {
        out.push_back(x - dx / 2 + crossing(v.left, v.right) * dx);
        out.push_back(y);
    }
    if (Changes(v.top, v.bottom)) {
        out.push_back(x);
        out.push_back(y + dy / 2 - crossing(v.top, v.bottom) * dy);
    }
    if (out.size() == before) {
        out.push_back(x);
        out.push_back(y);
    }
}

}  // namespace

namespace {

// Pixels of a scan below which one thread is quicker than the start of several.
constexpr long long kParallelPixels = 20000;

// The scan of one implicit curve over the picture, in bands of rows that may run
// at once. Every band writes only its own rows of the masks and its own list, so
// the merge in row order gives exactly the pixels of a scan row after row.
struct ImplicitScan {
    const CompiledExpr* tree;
    ViewWindow view;
    int W, H;
    double dx, dy;
    std::vector<double> columns, between;
    std::vector<char> signChange, marked;              // W x H
    std::vector<std::vector<TouchingPixel>> touching;  // by band
    bool wantSpots = false;                            // smooth pictures: where the zeros lie
    std::vector<std::vector<double>> spots;            // by band, world x, y pairs
    std::atomic<int> rowsDone{0};
    std::atomic<bool> stop{false};

    // Rows j0 .. j1 - 1; `poll` on the calling thread only.
    void Band(int band, int j0, int j1, const std::function<bool(int)>& poll) {
        EvalRow previous, current, across;
        // Half a pixel above the band's first row, as the row before it evaluates it.
        const double top = j0 == 0 ? view.Ymax + dy / 2 : (view.Ymax - (j0 - 1) * dy) - dy / 2;
        EvaluateRow(tree, columns, top, previous);
        std::vector<TouchingPixel>& near = touching[band];
        for (int j = j0; j < j1; ++j) {
            if (stop.load(std::memory_order_relaxed)) return;
            const double y = view.Ymax - j * dy;
            EvaluateRow(tree, between, y, across);
            EvaluateRow(tree, columns, y - dy / 2, current);
            char* changeRow = signChange.data() + static_cast<size_t>(j) * W;
            char* markRow = marked.data() + static_cast<size_t>(j) * W;
            double left = across.values[0];
            for (int i = 0; i < W; ++i) {
                const double a = across.values[i + 1];
                const PixelValues v{left, a, previous.values[i], current.values[i]};
                const bool sideways = Changes(v.left, v.right), down = Changes(v.top, v.bottom);
                changeRow[i] = sideways || down;
                const double x = columns[i];
                if ((sideways &&
                     SignChangeIsZero(tree, x - dx / 2, y, v.left, x + dx / 2, y, v.right)) ||
                    (down &&
                     SignChangeIsZero(tree, x, y + dy / 2, v.top, x, y - dy / 2, v.bottom))) {
                    markRow[i] = 1;
                    if (wantSpots) ZeroSpots(x, y, dx, dy, v, spots[band]);
                } else if (!sideways && !down && TouchingCandidate(v))
                    near.push_back({i, j, v});
                left = a;
            }
            std::swap(previous, current);
            rowsDone.fetch_add(1, std::memory_order_relaxed);
            if (poll && poll(j)) {
                stop = true;  // the user stopped the picture
                return;
            }
        }
    }
};

}  // namespace

ImplicitSamples SampleImplicit(const CompiledExpr* tree, const ViewWindow& view, PictureSize size,
                               ImplicitOptions options, const Progress& progress) {
    ImplicitSamples out;
    if (!Samplable(view, tree, size)) return out;
    out.smooth = options.smooth;
    const int W = size.width, H = size.height;
    // 1. Pixel steps and the row buffers.
    ImplicitScan scan;
    scan.tree = tree;
    scan.view = view;
    scan.W = W, scan.H = H;
    scan.dx = (view.Xmax - view.Xmin) / std::max(W - 1, 1);
    scan.dy = (view.Ymax - view.Ymin) / std::max(H - 1, 1);
    const double dx = scan.dx, dy = scan.dy;
    scan.columns.resize(W);
    scan.between.resize(W + 1);
    scan.between[0] = view.Xmin - dx / 2;
    for (int i = 0; i < W; ++i) {
        scan.columns[i] = view.Xmin + i * dx;
        scan.between[i + 1] = scan.columns[i] + dx / 2;
    }
    scan.signChange.assign(static_cast<size_t>(W) * H, 0);
    scan.marked.assign(static_cast<size_t>(W) * H, 0);
    const auto poll = [&] {
        return progress.Poll(static_cast<double>(scan.rowsDone.load(std::memory_order_relaxed)) /
                             H);
    };
    // 2, 3. Each row: sign changes across the pixel horizontally, then vertically,
    // where G has a zero between them (not where it only jumps). Bands of rows on
    // the pool when G can be evaluated on several threads; the calling thread takes
    // the last band, so its own evaluation state ends as after a scan row by row.
    const bool parallel = !options.oneThread && EvaluationIsReentrant(tree) &&
                          plat::ParallelWidth() > 1 &&
                          static_cast<long long>(W) * H >= kParallelPixels;
    const int bands = parallel ? std::min(4 * plat::ParallelWidth(), std::max(H / 4, 1)) : 1;
    scan.touching.resize(bands);
    scan.wantSpots = options.smooth;
    scan.spots.resize(bands);
    const auto bandStart = [&](int k) {
        return static_cast<int>(static_cast<long long>(H) * k / bands);
    };
    plat::RunParallel(
        bands,
        [&](int k) {
            if (k + 1 < bands) {
                const WorkerEvaluation worker;
                return scan.Band(k, bandStart(k), bandStart(k + 1), {});
            }
            scan.Band(k, bandStart(k), H, [&](int) { return poll(); });
        },
        [&] {
            if (poll()) scan.stop = true;
        });
    // A stopped picture is thrown away: it has no marks and no spots.
    out.rowsDone = scan.rowsDone.load();
    if (scan.stop) {
        out.stopped = true;
        return out;
    }
    if (!scan.wantSpots)
        for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i)
                if (scan.marked[static_cast<size_t>(j) * W + i]) out.pixels.push_back({i, j});
    for (const std::vector<double>& band : scan.spots)
        out.spots.insert(out.spots.end(), band.begin(), band.end());
    // Zeros the scan cannot see: G touching 0, or a zero set smaller than the
    // pixel. Next to a sign change the curve is drawn already. A look can take
    // long for a slow G, so a stop ends them too, and the picture with them.
    for (const std::vector<TouchingPixel>& band : scan.touching)
        for (const TouchingPixel& t : band) {
            if (progress.Poll(-1)) {
                out.stopped = true;
                out.pixels.clear();
                out.spots.clear();
                return out;
            }
            if (NextToSignChange(scan.signChange, W, H, t.i, t.j)) continue;
            const double x = scan.columns[t.i], y = view.Ymax - t.j * dy;
            if (!PixelHoldsZero(tree, x, y, dx / 2, dy / 2, t.v)) continue;
            if (scan.wantSpots) {
                out.spots.push_back(x);
                out.spots.push_back(y);
            } else {
                out.pixels.push_back({t.i, t.j});
            }
        }
    return out;
}
