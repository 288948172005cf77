// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/trace_logic.h"

#include <algorithm>
#include <cmath>

#include "expr/derivative.h"
#include "expr/eval.h"
#include "expr/numtext.h"
#include "graph/viewport.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

// A read-out line: the number fitted into the line's space, never cut.
std::wstring Fit(int formatId, double v) {
    return FormatNumbers(LoadStr(formatId), &v, 1, kReadoutChars);
}

// Of a curve's direction, a component this small beside the other is rounding.
constexpr double kDirectionNoise = 1e-12;

// A number of a line's equation; one that "%f" shows as zero has no sign.
double Shown(double v) { return std::fabs(v) < 5e-7 ? 0.0 : v; }

// A value the derivatives may use: a defined, finite number.
bool Usable(double v) { return v != ERROR_VALUE && std::isfinite(v); }

// False for a zero divisor, which leaves `out` untouched, and for a result that is not finite,
// which `out` then holds. Callers use `out` only after true.
bool Quotient(double num, double den, double& out) {
    if (den == 0) return false;
    out = num / den;
    return std::isfinite(out);
}

// The differences of a derivative start from a few pixels' worth of the variable.
double StepOf(const AppStateRec& doc, const FunctionSlot& slot, int width) {
    const ViewWindow& v = doc.ViewWindow;
    // A picture without width counts as one pixel, which keeps the divisions below defined. With x
    // from -10 to 10 over 800 pixels the step is 4 * 20 / 800 = 0.1.
    const int n = std::max(width, 1);
    if (slot.type == Parametric) return 4 * std::fabs(doc.parameterMax - doc.parameterMin) / n;
    // Radians, independent of view and width; less than a third of kPolarStep.
    if (slot.type == Polar) return 0.01;
    return 4 * std::fabs(v.Xmax - v.Xmin) / n;
}

// The derivatives at the sample's own x (or parameter), not between two samples.
std::wstring DerivativeText(const AppStateRec& doc, const FunctionSlot& slot, const CurveSample& s,
                            int width) {
    const CurveDirection dir = DirectionAt(doc, slot, s, width);
    // For y = f(x) DirectionAt sets dx to 1, so dy alone is the derivative.
    if (slot.type != Polar && slot.type != Parametric)
        return dir.defined ? FormatNumbers(LoadStr(kStrTraceDerivative), &dir.dy, 1)
                           : LoadStr(kStrTraceDerivativeError);
    double d[3] = {0, dir.dx, dir.dy};  // dy/dx, dx/dT, dy/dT
    // Fills d[0] from the other two. A vertical direction (dx/dT = 0) has no dy/dx, and the whole
    // line then becomes the error text.
    const bool ok = dir.defined && Quotient(d[2], d[1], d[0]);
    return ok ? FormatNumbers(LoadStr(kStrTraceDerivatives3), d, 3)
              : LoadStr(kStrTraceDerivatives3Error);
}

// The parameter t where the line through (x0, y0) along (dx, dy) (pixels) enters and
// leaves the box [lo, hi] on each axis; false when it misses it.
bool ClipLine(double x0, double y0, double dx, double dy, double lo[2], double hi[2], double& tIn,
              double& tOut) {
    // Starts with the whole line and narrows the interval of t axis by axis. For the box -1 to
    // 101, the point (0, 50) and the direction (1, -1), x allows -1 to 101 and y allows -51 to 51,
    // so t runs from -1 to 51.
    tIn = -HUGE_VAL, tOut = HUGE_VAL;
    const double p[2] = {x0, y0}, d[2] = {dx, dy};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) {
            // Parallel to this axis' edges the line never crosses them: it lies between them for
            // every t or for none, and dividing by d[k] would be meaningless.
            if (p[k] < lo[k] || p[k] > hi[k]) return false;
            continue;
        }
        double a = (lo[k] - p[k]) / d[k], b = (hi[k] - p[k]) / d[k];
        // A negative direction meets the high edge first.
        if (a > b) std::swap(a, b);
        tIn = std::max(tIn, a);
        tOut = std::min(tOut, b);
    }
    // An empty overlap means the line misses the box. The finite test also turns away a zero
    // direction, which leaves both ends infinite.
    return tIn <= tOut && std::isfinite(tIn) && std::isfinite(tOut);
}

// `error` matters only when y is ERROR_VALUE; the error's title then takes the place of the number
// and the explanation goes with it.
void SetY(TraceReadout& r, double y, int error) {
    if (y == ERROR_VALUE) {
        const EvalErrorText e = DescribeEvalError(error);
        r.undefined = true;
        r.y = e.title;
        r.explanation = e.explanation;
    } else {
        r.y = Fit(kStrTraceY, y);
    }
}

// Ascending order in which NaN comes after every number, so that sorting ends and
// equal positions can be found.
bool Before(double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

// NaN equals nothing under ==, so without the second test a curve whose value is NaN could not be
// found again after sorting.
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

// Brings any index into the used samples; -1 means there are none, and callers must test for it
// before indexing.
int ClampSampleIndex(const RowSamples& row, int index) {
    const int n = row.Used();
    if (n <= 0) return -1;
    return std::clamp(index, 0, n - 1);
}

// On false the pointer keeps its old contents. Otherwise it gets the clamped index, which may
// differ from the one asked for.
bool CopySampleToPointer(const RowSamples& row, int index, PointerRec& pointer) {
    const int i = ClampSampleIndex(row, index);
    if (i < 0) return false;
    const CurveSample& s = row.samples[i];
    pointer.index = i;
    pointer.screenX = s.screenX;
    pointer.screenY = s.screenY;
    pointer.x = s.x;
    pointer.y = s.y;
    pointer.error = s.error;
    return true;
}

// Looks only at selection and kind, not at whether the row has samples; SelectCurve gives a row
// without any the value ERROR_VALUE.
bool TraceCandidate(const FunctionSlot& slot) { return slot.selected && slot.type != Implicit; }

// A row without samples gives an empty read-out. `width` serves only to choose the step of the
// derivatives.
TraceReadout SampleReadout(const AppStateRec& doc, const FunctionSlot& slot, const RowSamples& row,
                           int index, bool diff, int width) {
    TraceReadout r;
    const int i = ClampSampleIndex(row, index);
    if (i < 0) return r;
    const CurveSample& s = row.samples[i];
    r.x = Fit(kStrTraceX, s.x);
    SetY(r, s.y, s.error);
    if (slot.type == Polar || slot.type == Parametric) r.t = Fit(kStrTraceT, s.param);
    if (diff && slot.type != File && slot.type != Implicit)
        r.derivatives = DerivativeText(doc, slot, s, width);
    return r;
}

// Evaluates the row at `t` itself instead of picking a stored sample; `t` is x, the angle or the
// parameter by kind. False means the row has no such form to evaluate. A failed evaluation still
// returns true, with its kind in out.error.
bool ExactSample(const FunctionSlot& slot, double t, CurveSample& out) {
    out = CurveSample{};
    out.param = t;
    const auto at = [&](const CompiledExpr* tree, double& value) {
        const EvalResult r = EvaluateXYTree(t, 0.0, tree);
        value = r.value;
        // The first error is kept: when both parametric coordinates fail, x's is reported.
        if (r.kind != 0 && out.error == 0) out.error = r.kind;
        return r.kind == 0;
    };
    switch (slot.type) {
        case Cartesian:
            if (!slot.tree) return false;
            out.x = t;
            at(slot.tree, out.y);
            return true;
        case Parametric:
            if (!slot.tree || !slot.tree2) return false;
            if (!at(slot.tree, out.x)) out.x = ERROR_VALUE;
            if (!at(slot.tree2, out.y)) out.y = ERROR_VALUE;
            return true;
        case Polar: {
            if (!slot.tree) return false;
            double r;
            const bool ok = at(slot.tree, r);
            // A failed radius must give ERROR_VALUE itself in both coordinates, because SetY and
            // Usable recognise only that exact value and not a multiple of it.
            out.x = ok ? r * std::cos(t) : ERROR_VALUE;
            out.y = ok ? r * std::sin(t) : ERROR_VALUE;
            return true;
        }
        default:
            return false;
    }
}

TraceReadout ExactReadout(const AppStateRec& doc, const FunctionSlot& slot, const CurveSample& s,
                          bool diff, int width) {
    TraceReadout r;
    r.x = Fit(kStrTraceX, s.x);
    SetY(r, s.y, s.error);
    if (slot.type == Polar || slot.type == Parametric) r.t = Fit(kStrTraceT, s.param);
    if (diff) r.derivatives = DerivativeText(doc, slot, s, width);
    return r;
}

// Differentiates the row's expressions at the sample's own variable, giving a direction (dx, dy)
// rather than a slope so that vertical directions can be expressed. The components may be filled
// in even when `defined` is false, so callers test that first.
CurveDirection DirectionAt(const AppStateRec& doc, const FunctionSlot& slot, const CurveSample& s,
                           int width) {
    CurveDirection d;
    const double step = StepOf(doc, slot, width);
    bool ok = Usable(s.y) && s.error == 0;
    if (slot.type == Parametric) {
        const DerivativeResult a = DerivativeAt(slot.tree, s.param, step);
        const DerivativeResult b = DerivativeAt(slot.tree2, s.param, step);
        d.dx = a.value, d.dy = b.value;
        ok = ok && a.defined && b.defined;
    } else if (slot.type == Polar) {
        // x = r cos T, y = r sin T.
        const DerivativeResult r = DerivativeAt(slot.tree, s.param, step);
        const double c = std::cos(s.param), sn = std::sin(s.param);
        // The product rule on both coordinates, with r.function as the radius and r.value as its
        // derivative. For the circle r = 1 at T = 0 this gives (0, 1), a vertical direction.
        d.dx = r.value * c - r.function * sn;
        d.dy = r.value * sn + r.function * c;
        ok = ok && r.defined;
    } else if (slot.type == Cartesian) {
        const DerivativeResult r = DerivativeAt(slot.tree, s.x, step);
        // Here x is its own parameter, so dx is exactly 1 and dy is the slope.
        d.dx = 1, d.dy = r.value;
        ok = ok && r.defined;
    } else {
        // File and implicit rows have no expression of one variable to differentiate.
        ok = false;
    }
    d.defined = ok && std::isfinite(d.dx) && std::isfinite(d.dy);
    d.byParameter = slot.type == Parametric || slot.type == Polar;
    return d;
}

// Turns a point and a direction into y = slope * x + intercept, or x = at when vertical. At (3, 4)
// along (1, 2) the tangent has slope 2 and intercept -2; the normal has slope -0.5 and intercept
// 5.5. On an early return `defined` keeps its initial value and only the point is set.
TouchLine TouchLineAt(double x0, double y0, const CurveDirection& d, bool normal) {
    TouchLine line;
    line.x0 = x0, line.y0 = y0;
    if (!d.defined || !Usable(x0) || !Usable(y0)) return line;
    double dx = d.dx, dy = d.dy;
    // Cartesian directions skip this: their dx is exactly 1, and a very steep or very flat slope
    // is a real one there, not rounding.
    if (d.byParameter) {
        // The sines and cosines leave a few ulps where a component is zero: a
        // horizontal or vertical direction stays one.
        const double size = std::max(std::fabs(dx), std::fabs(dy));
        // Measured against the larger component, so the scale of the parameter does not matter:
        // (6e-17, 1) becomes (0, 1).
        if (std::fabs(dx) <= kDirectionNoise * size) dx = 0;
        if (std::fabs(dy) <= kDirectionNoise * size) dy = 0;
    }
    // The normal turns the direction a quarter: slope -1/m.
    const double ux = normal ? -dy : dx, uy = normal ? dx : dy;
    if (ux == 0 && uy == 0) return line;  // a stationary point has no direction
    line.defined = true;
    double m = 0;
    // The intercept must be finite too; a line too steep for either number is treated as vertical
    // through x0.
    const bool sloped = Quotient(uy, ux, m) && std::isfinite(y0 - m * x0);
    if (!sloped) {
        line.vertical = true;
        line.at = x0;
        return line;
    }
    line.slope = m;
    line.intercept = y0 - m * x0;
    return line;
}

std::wstring TouchLineText(const TouchLine& line, bool normal) {
    if (!line.defined) return LoadStr(normal ? kStrNormalError : kStrTangentError);
    if (line.vertical)
        return WFormat(LoadStr(normal ? kStrNormalVertical : kStrTangentVertical), Shown(line.at));
    // Rounded to zero before the sign is tested, so an intercept of -1e-9 takes the plus form with
    // 0 and not a minus before a zero.
    const double slope = Shown(line.slope), intercept = Shown(line.intercept);
    // The minus text carries the sign itself, so it is given the positive amount.
    if (intercept < 0)
        return WFormat(LoadStr(normal ? kStrNormalMinus : kStrTangentMinus), slope, -intercept);
    return WFormat(LoadStr(normal ? kStrNormalPlus : kStrTangentPlus), slope, intercept);
}

std::wstring TouchLinesText(const AppStateRec& doc, const FunctionSlot& slot, const CurveSample& s,
                            int width, bool tangent, bool normal) {
    if (slot.type == File || slot.type == Implicit || (!tangent && !normal)) return {};
    // One direction serves both lines, so the expressions are differentiated once.
    const CurveDirection d = DirectionAt(doc, slot, s, width);
    std::wstring out;
    if (tangent) out = TouchLineText(TouchLineAt(s.x, s.y, d, false), false);
    if (normal) {
        if (!out.empty()) out += L'\n';
        out += TouchLineText(TouchLineAt(s.x, s.y, d, true), true);
    }
    return out;
}

// Maps the line to pixels as a start point and a step, then clips it. `from` and `to` are set only
// when the result is true.
bool TouchLinePixels(const ViewWindow& view, PictureSize size, const TouchLine& line,
                     plat::Point& from, plat::Point& to) {
    if (!line.defined || !ViewDrawable(view)) return false;
    // A pixel beyond each edge: LineTo leaves out its last pixel.
    double lo[2] = {-1, -1}, hi[2] = {size.width + 1.0, size.height + 1.0};
    double x0, y0, dx, dy;
    if (line.vertical) {
        // World x to pixel column; the start row is arbitrary, since the line runs along all rows.
        x0 = view.ScaleX * line.at + view.OriginX, y0 = 0;
        dx = 0, dy = 1;
    } else {
        // Through the picture's left edge, a column further per step.
        x0 = 0, y0 = view.OriginY -
                     view.ScaleY * (line.slope * (-view.OriginX / view.ScaleX) + line.intercept);
        // Rows grow downwards, hence the minus: with equal scales a slope of 1 rises one row per
        // column.
        dx = 1, dy = -view.ScaleY * line.slope / view.ScaleX;
    }
    double tIn, tOut;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(dy) ||
        !ClipLine(x0, y0, dx, dy, lo, hi, tIn, tOut))
        return false;
    // Clipping first keeps the ends about a pixel outside the picture, however steep the line.
    from = {SaturateToInt(x0 + tIn * dx), SaturateToInt(y0 + tIn * dy)};
    to = {SaturateToInt(x0 + tOut * dx), SaturateToInt(y0 + tOut * dy)};
    return true;
}

// Joins the filled fields into one line and splits those with line breaks, so "a\nb" becomes "a |
// b". Empty fields add no separator.
std::wstring ReadoutLines(const TraceReadout& r) {
    std::wstring out;
    const auto add = [&](const std::wstring& text) {
        size_t start = 0;
        while (start <= text.size() && !text.empty()) {
            // Without a further break find gives npos, which min turns into the end of the text;
            // `start` then passes the size and the loop ends.
            const size_t end = std::min(text.find(L'\n', start), text.size());
            if (!out.empty()) out += L" | ";
            out += text.substr(start, end - start);
            start = end + 1;
        }
    };
    for (const std::wstring* line : {&r.x, &r.y, &r.t, &r.derivatives, &r.lines}) add(*line);
    return out;
}

TraceReadout PointReadout(double x, double y, int error) {
    TraceReadout r;
    r.x = Fit(kStrTraceX, x);
    SetY(r, y, error);
    return r;
}

// Returns an index into `values`, or -1 when no curve follows. For {3, 1, 2} with 1 traced,
// ascending order is 1, 2, 3, the next value is 2 and the result is 2; descending, 1 is last and
// the result is -1.
int NextCurveByValue(const std::vector<double>& values, double traced, bool ascending) {
    // 1. and 2. Exchange sort: swap the first pair out of order, then scan again.
    std::vector<double> v = values;
    const int n = static_cast<int>(v.size());
    for (int k = 0; k + 1 < n;) {
        // Before is strict, so equal values are never swapped; otherwise the restart at 0 would
        // never end.
        const bool outOfOrder = ascending ? Before(v[k + 1], v[k]) : Before(v[k], v[k + 1]);
        if (outOfOrder) {
            std::swap(v[k], v[k + 1]);
            k = 0;
        } else {
            ++k;
        }
    }
    // 3. The traced curve's position; the first when its value is not there.
    int p = 0;
    for (int k = 0; k < n; ++k)
        if (Same(v[k], traced)) {
            p = k;
            break;
        }
    // 4. The first curve, in slot order, with the next value.
    if (p + 1 >= n) return -1;
    // Searches the unsorted values, because the caller needs the curve's place in its own list.
    for (int k = 0; k < n; ++k)
        if (Same(values[k], v[p + 1])) return k;
    return -1;
}

// Both bounds are exclusive: with H 480, a bottom margin of 10 and size 20, rows 451 to 469 are
// inside.
bool InBottomStrip(const StripGeometry& g, int row) {
    return row > g.H - g.marginBottom - g.size && row < g.H - g.marginBottom;
}

bool InRightStrip(const StripGeometry& g, int column) {
    return column > g.W - g.marginRight - g.size && column < g.W - g.marginRight;
}

// Stops 5 pixels short of both strips, so a press between them and the area belongs to neither.
bool InDragArea(const StripGeometry& g, int column, int row) {
    return row < g.H - g.marginBottom - g.size - 5 && column < g.W - g.marginRight - g.size - 5;
}

// Rounded down twice: 101 gives 40, then 20.
int SlideThreshold(int H) { return static_cast<int>(std::floor(0.4 * H)) / 2; }

// Finds the sample just left of tracedX after the samples have changed, staying 6 from either end.
// It relies on x rising with the index. With x(k) = 0.1 * k, 5.05 gives 50.
int RefindTracedIndex(const RowSamples& row, int W, double tracedX, int index) {
    const int n = std::min(W, row.Used());
    if (n <= 0) return index;
    // Clamped, since rows of fewer than 7 samples have no sample 6 or n - 6.
    auto x = [&](int k) { return row.samples[std::clamp(k, 0, n - 1)].x; };
    int chosen = index;
    if (tracedX < x(6)) {
        chosen = 6;
    } else if (tracedX > x(n - 6)) {
        chosen = n - 6;
    } else {
        for (int k = 6; k <= n - 7; ++k)
            if (x(k) < tracedX && tracedX < x(k + 1)) {
                chosen = k;
                break;
            }
    }
    // Short rows need this: with 4 samples, 6 becomes 3 and n - 6 = -2 becomes 0.
    return std::clamp(chosen, 0, n - 1);
}

namespace {

// Step 1 of both: the values at the pointer's index of every traced-kind curve.
void SelectCurve(GraphViewState& g, bool ascending) {
    if (g.traceSlot < 0 || g.traceSlot >= SLOT_COUNT) return;
    std::vector<double> values;
    std::vector<int> slots;
    for (int k = 0; k < SLOT_COUNT; ++k) {
        const FunctionSlot& s = g.doc().Slots[k];
        if (!TraceCandidate(s)) continue;
        const int i = ClampSampleIndex(g.rows[k], g.pointer.index);
        // A row without samples still adds an entry, so `values` and `slots` stay parallel and the
        // index found in one is good for the other.
        values.push_back(i < 0 ? ERROR_VALUE : g.rows[k].samples[i].y);
        slots.push_back(k);
    }
    const RowSamples& traced = g.rows[g.traceSlot];
    const int i = ClampSampleIndex(traced, g.pointer.index);
    // Read the same way as in the loop, so that NextCurveByValue can find it by exact equality.
    const double value = i < 0 ? ERROR_VALUE : traced.samples[i].y;
    const int next = NextCurveByValue(values, value, ascending);
    // With no further curve the trace stays where it is.
    if (next >= 0) g.traceSlot = slots[next];
}

}  // namespace

// Ascending order makes the next value the next greater y, in world units and not pixel rows.
void SelectCurveAbove(GraphViewState& g) { SelectCurve(g, true); }

// Descending order makes the next value the next smaller y.
void SelectCurveBelow(GraphViewState& g) { SelectCurve(g, false); }
