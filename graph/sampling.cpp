// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/plot.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "expr/eval.h"
#include "graph/implicit_zero.h"
#include "graph/pole_break.h"
#include "graph/viewport.h"
#include "platform/parallel.h"
#include "platform/work.h"
#include "state/graph_view.h"

namespace {

using plat::Point;

// Pixels beyond the picture that a clipped line may still reach (covers wide pens).
constexpr double kClipMargin = 64;
// Upper bound of polar samples (1000 turns); settings hold 1 to 4.
constexpr double kMaxPolarTurns = 1000;

// Evaluates G at every xs[i] on the row y; the one place implicit plots evaluate.
void EvaluateRow(const CompiledExpr* tree, const std::vector<double>& xs, double y,
                 std::vector<EvalResult>& out) {
    out.resize(xs.size());
    EvaluateXYRow(xs.data(), y, static_cast<int>(xs.size()), tree, out.data());
}

// The pixel of a world point; false when it has none (NaN).
bool PixelOf(const ViewWindow& v, double x, double y, Point& p) {
    const double col = v.ScaleX * x + v.OriginX;
    const double row = v.OriginY - v.ScaleY * y;
    if (std::isnan(col) || std::isnan(row)) return false;
    p = {SaturateToInt(col), SaturateToInt(row)};
    return true;
}

// Liang-Barsky clip of one segment to the box; false when nothing is left.
bool ClipSegment(double box[4], double& x0, double& y0, double& x1, double& y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - box[0], box[1] - x0, y0 - box[2], box[3] - y0};
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

void FlushRun(plat::Surface s, std::vector<Point>& run) {
    if (run.size() >= 2) plat::Polyline(s, run.data(), static_cast<int>(run.size()));
    run.clear();
}

struct PenScope {
    plat::Surface surface;
    plat::Pen pen;
    plat::Pen old;
    PenScope(plat::Surface s, plat::Pen p) : surface(s), pen(p), old(plat::SelectPen(s, p)) {}
    ~PenScope() {
        plat::SelectPen(surface, old);
        plat::DeletePen(pen);
    }
};

bool PrepareSlot(const ViewWindow& view, FunctionSlot& slot) {
    slot.samples.clear();
    slot.sampleCount = 0;
    return ViewDrawable(view) && slot.tree != nullptr && ClientWidth > 0 && ClientHeight > 0;
}

// Draws the segments i -> i+1 marked in `drawn` as joined polylines.
void DrawSegments(plat::Surface s, const std::vector<Point>& pts, const std::vector<char>& drawn) {
    std::vector<Point> run;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        if (!drawn[i]) {
            DrawClippedPolyline(s, run.data(), static_cast<int>(run.size()));
            run.clear();
            continue;
        }
        if (run.empty()) run.push_back(pts[i]);
        run.push_back(pts[i + 1]);
    }
    DrawClippedPolyline(s, run.data(), static_cast<int>(run.size()));
}

void SetUndefined(CurveSample& c) { c.screenX = c.screenY = 0; }

// The segments of one evaluation that cross a pole of `tree`.
std::vector<char> PoleSegments(const std::vector<double>& at, const std::vector<EvalResult>& r,
                               double steep, const CompiledExpr* tree) {
    std::vector<double> f(r.size());
    for (size_t i = 0; i < r.size(); ++i) f[i] = r[i].value;
    return FindPoleSegments(at, f, steep, ExpressionEvaluator(tree));
}

}  // namespace

int PolarSampleCount() {
    const double turns = AppState.MaxAngle;
    if (!(turns > 0)) return 0;
    return static_cast<int>(std::min(turns, kMaxPolarTurns) * 180);
}

plat::Pen CreateCurvePen(const FunctionSlot& slot) {
    const int width = static_cast<int>(std::clamp<uint32_t>(AppState.Wight, 1, 16));
    return plat::CreatePen(plat::PenStyle::Solid, width, SlotColor(slot));
}

void DrawClippedPolyline(plat::Surface s, const Point* points, int count) {
    double box[4] = {-kClipMargin, ClientWidth + kClipMargin, -kClipMargin,
                     ClientHeight + kClipMargin};
    std::vector<Point> run;
    for (int i = 0; i + 1 < count; ++i) {
        double x0 = points[i].x, y0 = points[i].y, x1 = points[i + 1].x, y1 = points[i + 1].y;
        if (!ClipSegment(box, x0, y0, x1, y1)) {
            FlushRun(s, run);
            continue;
        }
        const Point a{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0))};
        const Point b{static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1))};
        const bool startClipped = a.x != points[i].x || a.y != points[i].y;
        if (run.empty() || startClipped) {
            FlushRun(s, run);
            run.push_back(a);
        }
        run.push_back(b);
        if (b.x != points[i + 1].x || b.y != points[i + 1].y) FlushRun(s, run);
    }
    FlushRun(s, run);
}

bool CurveBreaks(const Point& a, const Point& b, int H) {
    const long long rows = std::llabs(static_cast<long long>(a.y) - b.y);
    return rows > kCurveBreakHeights * H || (a.x == 0 && a.y == 0);
}

void DrawBrokenPolyline(plat::Surface s, const Point* points, int n, int H, const char* breaks) {
    int start = 0;
    for (int k = 1; k < n; ++k) {
        if (CurveBreaks(points[k - 1], points[k], H) || (breaks && breaks[k - 1])) {
            DrawClippedPolyline(s, points + start, k - 1 - start);
            start = k;
        }
    }
    DrawClippedPolyline(s, points + start, n - start);
}

void ResetPointerToCurve(const FunctionSlot& slot) {
    if (KeepTrace) return;
    PointerPos.index = ClientWidth / 2;
    PointerPos.screenX = PointerPos.screenY = PointerPos.error = 0;
    if (slot.samples.empty()) return;
    // Curves with fewer samples than half the width (polar) use their last one.
    const size_t i = std::min<size_t>(PointerPos.index, slot.samples.size() - 1);
    PointerPos.screenX = slot.samples[i].screenX;
    PointerPos.screenY = slot.samples[i].screenY;
    PointerPos.error = slot.samples[i].error;
}

void PlotDecart(ViewWindow view, int slotIndex, plat::Surface surface) {
    FunctionSlot& slot = AppState.Slots[slotIndex];
    if (!PrepareSlot(view, slot)) return ResetPointerToCurve(slot);
    const int W = ClientWidth, H = ClientHeight;
    // 1. One sample per pixel column.
    const int n = W;
    const double dx = (view.Xmax - view.Xmin) / std::max(W - 1, 1);
    // 2. All abscissas in one evaluation.
    std::vector<double> xs(n);
    for (int i = 0; i < n; ++i) xs[i] = view.Xmin + i * dx;
    const std::vector<EvalResult> ys = EvaluateAt(xs.data(), n, slot.tree);
    const std::vector<char> pole = PoleSegments(xs, ys, view.Ymax - view.Ymin, slot.tree);
    // 3. Samples; a value without a pixel (1e30, NaN) also undefines its left neighbour.
    std::vector<Point> pts(n);
    std::vector<char> plottable(n);
    std::vector<Point> pixel(n);
    // The stored abscissa is the evaluated one, so a traced point lies on its curve.
    for (int i = 0; i < n; ++i)
        plottable[i] = ys[i].value != ERROR_VALUE && PixelOf(view, xs[i], ys[i].value, pixel[i]);
    slot.samples.resize(n);
    for (int i = 0; i < n; ++i) {
        CurveSample& c = slot.samples[i];
        c.x = xs[i];
        c.y = ys[i].value;
        c.error = ys[i].kind;
        const int next = i + 1 < n ? i + 1 : i;
        if (plottable[i] && plottable[next]) {
            c.screenX = pixel[i].x;
            c.screenY = pixel[i].y;
        } else {
            SetUndefined(c);
        }
        pts[i] = {c.screenX, c.screenY};
    }
    slot.sampleCount = n;
    // 4. Polylines, broken at undefined points, at jumps and across poles.
    PenScope pen(surface, CreateCurvePen(slot));
    DrawBrokenPolyline(surface, pts.data(), n, H, pole.data());
    ResetPointerToCurve(slot);
}

void PlotPolar(ViewWindow view, int slotIndex, plat::Surface surface) {
    FunctionSlot& slot = AppState.Slots[slotIndex];
    if (!PrepareSlot(view, slot)) return ResetPointerToCurve(slot);
    // 1. MaxAngle turns at 2 degrees.
    const int n = PolarSampleCount();
    std::vector<double> angles(n);
    for (int i = 0; i < n; ++i) angles[i] = i * kPolarStep;
    // 2. r for every angle in one evaluation.
    const std::vector<EvalResult> rs = EvaluateAt(angles.data(), n, slot.tree);
    // 3. Cartesian points and their pixels.
    slot.samples.resize(n);
    std::vector<Point> pts(n);
    std::vector<char> defined(n);
    for (int i = 0; i < n; ++i) {
        CurveSample& c = slot.samples[i];
        const double r = rs[i].value;
        c.x = r == ERROR_VALUE ? ERROR_VALUE : r * std::cos(angles[i]);
        c.y = r == ERROR_VALUE ? ERROR_VALUE : r * std::sin(angles[i]);
        c.param = angles[i];
        c.error = rs[i].kind;
        defined[i] = r != ERROR_VALUE && PixelOf(view, c.x, c.y, pts[i]);
    }
    // 4, 5. A sample keeps its pixel when its segment is drawn; the last one when defined.
    // A segment across a pole of r keeps its pixel but is not drawn.
    const double size = std::max(view.Xmax - view.Xmin, view.Ymax - view.Ymin);
    const std::vector<char> pole = PoleSegments(angles, rs, size, slot.tree);
    std::vector<char> drawn(n);
    for (int i = 0; i < n; ++i) {
        drawn[i] = i + 1 < n ? defined[i] && defined[i + 1] : 0;
        const bool keep = i + 1 < n ? drawn[i] : defined[i];
        CurveSample& c = slot.samples[i];
        if (keep) {
            c.screenX = pts[i].x;
            c.screenY = pts[i].y;
        } else {
            SetUndefined(c);
        }
        if (i + 1 < n && pole[i]) drawn[i] = 0;
    }
    slot.sampleCount = n;
    // 6. Segments without a jump test.
    PenScope pen(surface, CreateCurvePen(slot));
    DrawSegments(surface, pts, drawn);
    ResetPointerToCurve(slot);
}

void PlotParametric(ViewWindow view, int slotIndex, plat::Surface surface) {
    FunctionSlot& slot = AppState.Slots[slotIndex];
    if (!PrepareSlot(view, slot) || slot.tree2 == nullptr) return ResetPointerToCurve(slot);
    // 1. W parameter values; dT divides by n, so T stops short of MaxParam.
    const int n = ClientWidth;
    const double dT = (AppState.MaxParam - AppState.MinParam) / n;
    std::vector<double> ts(n);
    for (int i = 0; i < n; ++i) ts[i] = AppState.MinParam + i * dT;
    // 2. X and Y, one evaluation each.
    const std::vector<EvalResult> X = EvaluateAt(ts.data(), n, slot.tree);
    const std::vector<EvalResult> Y = EvaluateAt(ts.data(), n, slot.tree2);
    std::vector<Point> pts(n);
    std::vector<char> ok(n);
    for (int i = 0; i < n; ++i) {
        ok[i] = X[i].value != ERROR_VALUE && Y[i].value != ERROR_VALUE &&
                std::fabs(std::trunc(Y[i].value)) <= kParametricLimit &&
                PixelOf(view, X[i].value, Y[i].value, pts[i]);
    }
    // 3, 4, 5. Samples: drawn segments keep their start pixel, the last one its own.
    // A segment across a pole of X or Y keeps its pixel but is not drawn.
    const std::vector<char> poleX = PoleSegments(ts, X, view.Xmax - view.Xmin, slot.tree);
    const std::vector<char> poleY = PoleSegments(ts, Y, view.Ymax - view.Ymin, slot.tree2);
    slot.samples.resize(n);
    std::vector<char> drawn(n);
    for (int i = 0; i < n; ++i) {
        drawn[i] = i + 1 < n ? ok[i] && ok[i + 1] : 0;
        const bool keep = i + 1 < n ? drawn[i] : ok[i];
        CurveSample& c = slot.samples[i];
        c.x = X[i].value;
        c.y = Y[i].value;
        c.param = ts[i];
        if (keep) {
            c.screenX = pts[i].x;
            c.screenY = pts[i].y;
            c.error = 0;
        } else {
            SetUndefined(c);
            c.error = X[i].value == ERROR_VALUE ? X[i].kind : Y[i].kind;
        }
        if (i + 1 < n && (poleX[i] || poleY[i])) drawn[i] = 0;
    }
    slot.sampleCount = n;
    // 6. Segments without a jump test.
    PenScope pen(surface, CreateCurvePen(slot));
    DrawSegments(surface, pts, drawn);
    ResetPointerToCurve(slot);
}

namespace {

// The bar along the top edge of the screen that shows how far the scan got: the
// columns of rows `from` .. `to` - 1 (drawn a few rows at a time, the same pixels).
void DrawImplicitProgress(plat::Surface screen, int from, int to) {
    if (to <= from) return;
    const double perRow = static_cast<double>(ClientWidth) / ClientHeight;
    const int end = SaturateToInt((to - 1) * perRow);
    for (int c = SaturateToInt((from - 1) * perRow + 1); c <= end; ++c) {
        plat::MoveTo(screen, c, 0);
        plat::LineTo(screen, c, 4);
    }
}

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

// Smooth pictures draw an implicit curve as round dots as wide as the pen at its
// zeros (world x, y pairs), filled as one shape so that they read as one line.
void DrawZeroSpots(plat::Surface s, const ViewWindow& v, std::vector<double>& xy,
                   plat::Color color) {
    for (size_t k = 0; k + 1 < xy.size(); k += 2) {
        xy[k] = v.ScaleX * xy[k] + v.OriginX;
        xy[k + 1] = v.OriginY - v.ScaleY * xy[k + 1];
    }
    const double width = std::clamp<uint32_t>(AppState.Wight, 1, 16);
    plat::FillDots(s, xy.data(), static_cast<int>(xy.size() / 2), width + 0.15, color);
}

void ResetPointerImplicit() {
    if (KeepTrace) return;
    PointerPos.index = ClientWidth / 2;
    PointerPos.screenX = PointerPos.screenY = ClientWidth / 2;
}

}  // namespace

namespace {

constexpr int kProgressRows = 8;  // rows between two updates of the bar
// Pixels of a scan below which one thread is quicker than the start of several.
constexpr long long kParallelPixels = 20000;
bool g_oneThread = false;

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
        std::vector<EvalResult> previous, current, across;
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
            double left = across[0].value;
            for (int i = 0; i < W; ++i) {
                const double a = across[i + 1].value;
                const PixelValues v{left, a, previous[i].value, current[i].value};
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
            previous.swap(current);
            rowsDone.fetch_add(1, std::memory_order_relaxed);
            if (poll && poll(j)) {
                stop = true;  // the user stopped the picture
                return;
            }
        }
    }
};

}  // namespace

void ScanImplicitOnOneThread(bool on) { g_oneThread = on; }

void PlotImplicit(ViewWindow view, int slotIndex, plat::Surface surface, plat::Surface screen) {
    FunctionSlot& slot = AppState.Slots[slotIndex];
    if (!PrepareSlot(view, slot)) return ResetPointerImplicit();
    const int W = ClientWidth, H = ClientHeight;
    const plat::Color color = SlotColor(slot);
    // 1. Pixel steps and the row buffers.
    ImplicitScan scan;
    scan.tree = slot.tree;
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
    plat::Pen barPen = screen ? plat::CreatePen(plat::PenStyle::Solid, 1, color) : nullptr;
    plat::Pen oldPen = screen ? plat::SelectPen(screen, barPen) : nullptr;
    int barRows = 0;  // rows the bar shows
    const auto showProgress = [&](bool all) {
        const int done = scan.rowsDone.load(std::memory_order_relaxed);
        if (screen && (all || done - barRows >= kProgressRows)) {
            DrawImplicitProgress(screen, barRows, done);
            barRows = done;
        }
        return plat::PollLongWork(static_cast<double>(done) / H);
    };
    // 2, 3. Each row: sign changes across the pixel horizontally, then vertically,
    // where G has a zero between them (not where it only jumps). Bands of rows on
    // the pool when G can be evaluated on several threads; the calling thread takes
    // the last band, so its own evaluation state ends as after a scan row by row.
    const bool parallel = !g_oneThread && EvaluationIsReentrant(slot.tree) &&
                          plat::ParallelWidth() > 1 &&
                          static_cast<long long>(W) * H >= kParallelPixels;
    const int bands = parallel ? std::min(4 * plat::ParallelWidth(), std::max(H / 4, 1)) : 1;
    scan.touching.resize(bands);
    scan.wantSpots = plat::IsSmooth(surface);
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
            scan.Band(k, bandStart(k), H, [&](int) { return showProgress(false); });
        },
        [&] {
            if (showProgress(false)) scan.stop = true;
        });
    if (screen) DrawImplicitProgress(screen, barRows, scan.rowsDone.load());
    // A stopped picture is thrown away: its marks and spots are not drawn.
    const bool stopped = plat::LongWorkCancelled();
    if (stopped) scan.touching.clear();
    if (!scan.wantSpots && !stopped)
        for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i)
                if (scan.marked[static_cast<size_t>(j) * W + i])
                    plat::SetPixel(surface, i, j, color);
    std::vector<double> spots;
    for (const std::vector<double>& band : scan.spots)
        spots.insert(spots.end(), band.begin(), band.end());
    // Zeros the scan cannot see: G touching 0, or a zero set smaller than the
    // pixel. Next to a sign change the curve is drawn already.
    for (const std::vector<TouchingPixel>& band : scan.touching)
        for (const TouchingPixel& t : band) {
            if (NextToSignChange(scan.signChange, W, H, t.i, t.j)) continue;
            const double x = scan.columns[t.i], y = view.Ymax - t.j * dy;
            if (!PixelHoldsZero(slot.tree, x, y, dx / 2, dy / 2, t.v)) continue;
            if (scan.wantSpots) {
                spots.push_back(x);
                spots.push_back(y);
            } else {
                plat::SetPixel(surface, t.i, t.j, color);
            }
        }
    if (scan.wantSpots && !stopped) DrawZeroSpots(surface, view, spots, color);
    if (screen) {
        plat::SelectPen(screen, oldPen);
        plat::DeletePen(barPen);
    }
    ResetPointerImplicit();
}
