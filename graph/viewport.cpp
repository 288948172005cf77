// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/viewport.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "expr/eval.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

// Auto refuses sampled values beyond this magnitude.
constexpr double kAutoLimit = 131;
// Marks "no maximum yet": AutoZoom compares with it exactly to learn that no curve gave a value.
constexpr double kNoValue = -1e30;

struct Bounds {
    double Xmin, Xmax, Ymin, Ymax;
};

// Xmin, Xmax, Ymin, Ymax of the presets, in menu order.
constexpr Bounds kPresets[PresetCount] = {
    {-6.5, 6.5, -3.3, 3.3},        // "Init"
    {-9.4245, 9.4245, -1.5, 1.5},  // "Trig"
    {-0.5, 5.5, -3.75, 2.75},      // "Log(X)"
    {-2.2, 2.2, -0.5, 4.0},        // "exp(X)"
    {-6.5, 6.5, -0.5, 8.0},        // "X^2"
    {-6.5, 6.5, -8.0, 0.5},        // "-X^2"
    {-10, 10, -10, 10},            // "Standart"
};

// Comparisons with NaN are false, so NaN ends fail as well as empty and reversed ranges.
bool ValidRange(double lo, double hi) { return std::isfinite(lo) && std::isfinite(hi) && hi > lo; }

// One axis of the derived fields; a range that cannot be shown gets zeros.
void AxisScale(double lo, double hi, int pixels, bool rowsDown, double& origin, double& scale,
               double& step) {
    // Two finite ends can still have an infinite span, such as -1e308 to 1e308, hence the separate
    // test below.
    const double span = hi - lo;
    // Cleared before the tests so that each early return leaves an axis ViewDrawable rejects.
    origin = scale = step = 0;
    if (!ValidRange(lo, hi) || !std::isfinite(span)) return;
    const double s = pixels / span;
    // The pixel where the axis value is 0. For -6.5 to 6.5 over 130 pixels the scale is 10 and the
    // origin 65; rows grow downwards, so the y origin is measured from `hi`.
    const double o = rowsDown ? (pixels * hi) / span : -(pixels * lo) / span;
    if (!std::isfinite(s) || s <= 0 || !std::isfinite(o)) return;
    origin = o;
    scale = s;
    step = 0.1 * span;
}

ViewAction ErrorMessage(int text) {
    ViewAction a;
    a.repaint = true;
    a.error = text;
    return a;
}

// Ends a choice. It adds to the action passed in, so an error already set there reaches the window
// together with the bar and title changes.
ViewAction BackToNormal(GraphViewState& g, ViewAction a) {
    g.firstCornerSet = false;
    g.mode = Normal;
    a.showBar = BarMain;
    a.setTitle = true;
    a.title = LoadStr(kStrTitle);
    a.repaint = true;
    return a;
}

// Highest and lowest sampled value of one curve, in the order Auto scans them.
bool CurveRange(const RowSamples& row, double& lo, double& hi) {
    const std::vector<CurveSample>& samples = row.samples;
    const int n = row.Used();
    hi = kNoValue;
    int first = 0;
    while (first < n && (samples[first].y == ERROR_VALUE || std::isnan(samples[first].y))) ++first;
    if (first == n) return false;
    hi = samples[first].y;
    // A NaN here would make each later `lo > y` false and block the search for the minimum, so
    // ERROR_VALUE takes its place.
    lo = std::isnan(samples[0].y) ? ERROR_VALUE : samples[0].y;
    for (int j = 1; j < n; ++j) {
        const double y = samples[j].y;
        // Values of 1e29 and above do not raise the maximum.
        if (hi < y && y < 1e29) hi = y;
        if (lo > y) lo = y;
    }
    return true;
}

// A constant curve gives an empty range: centre it instead.
void WidenFlatRange(double value, double& ymin, double& ymax) {
    // A constant 5 gets 4.5 to 5.5; a constant 0 has no size to take a tenth of and gets -1 to 1.
    const double half = std::fabs(value) > 1e-100 ? 0.1 * std::fabs(value) : 1.0;
    ymin = value - half;
    ymax = value + half;
}

// Moves from the current pixel and stops at the client's edges. The inner max keeps the upper
// limit at 0 or more for an empty client, as std::clamp needs ordered limits.
void MovePointerBy(GraphViewState& g, int dcol, int drow) {
    const int col =
        std::clamp(AddSaturated(g.pointer.screenX, dcol), 0, std::max(g.clientWidth - 1, 0));
    const int row =
        std::clamp(AddSaturated(g.pointer.screenY, drow), 0, std::max(g.clientHeight - 1, 0));
    SetChoicePointer(g, col, row);
}

// Keeps the corner both as pixels and as a world position; the world position is what the finished
// box is built from.
ViewAction TakeFirstCorner(GraphViewState& g, bool repaint) {
    g.firstCorner.screenX = g.pointer.screenX;
    g.firstCorner.screenY = g.pointer.screenY;
    const WorldPoint w = ScreenToWorld(g, g.firstCorner.screenX, g.firstCorner.screenY);
    g.firstCorner.x = w.x;
    g.firstCorner.y = w.y;
    g.firstCornerSet = true;
    ViewAction a;
    a.setTitle = true;
    a.title = LoadStr(kStrChooseSecond);
    a.repaint = repaint;
    return a;
}

// Finishes the box from the stored corner and the pointer, whichever way it was drawn. Corners
// that share an x or a y enclose no area: the view keeps its bounds, an error is reported, and the
// mode still returns to Normal.
ViewAction TakeSecondCorner(GraphViewState& g) {
    ViewAction a;
    const double x1 = g.firstCorner.x, x2 = g.pointer.x;
    const double y1 = g.firstCorner.y, y2 = g.pointer.y;
    if (x1 != x2 && y1 != y2) {
        ViewWindow& v = g.view();
        v.Xmin = std::min(x1, x2);
        v.Xmax = std::max(x1, x2);
        v.Ymin = std::min(y1, y2);
        v.Ymax = std::max(y1, y2);
    } else {
        a = ErrorMessage(kStrSamePoints);
    }
    return BackToNormal(g, a);
}

ViewAction FinishZoomCentre(GraphViewState& g) {
    const WorldPoint c = ScreenToWorld(g, g.pointer.screenX, g.pointer.screenY);
    ZoomAtCentre(g.view(), c.x, c.y, g.zoomOut);
    return BackToNormal(g, ViewAction{});
}

}  // namespace

// Derives the scale fields from the bounds. Zooms and presets change the bounds alone, so this
// must run again before WorldToScreen or a pan uses the new view.
void ComputeViewScale(ViewWindow& v, int width, int height) {
    AxisScale(v.Xmin, v.Xmax, width, false, v.OriginX, v.ScaleX, v.StepX);
    AxisScale(v.Ymin, v.Ymax, height, true, v.OriginY, v.ScaleY, v.StepY);
}

void UpdateViewScale(GraphViewState& g, int width, int height) {
    // A collapsed client still converts without dividing by zero.
    g.clientWidth = std::max(width, 1);
    g.clientHeight = std::max(height, 1);
    ComputeViewScale(g.view(), g.clientWidth, g.clientHeight);
}

bool ViewDrawable(const ViewWindow& v) {
    return v.ScaleX > 0 && v.ScaleY > 0 && std::isfinite(v.ScaleX) && std::isfinite(v.ScaleY) &&
           std::isfinite(v.OriginX) && std::isfinite(v.OriginY);
}

int SaturateToInt(double v) {
    // Converting NaN or an out-of-range double to int is undefined behaviour in C++, so these
    // cases are settled before the cast.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

int AddSaturated(int a, int b) {
    // Added in 64 bits, since overflow of a signed int sum is undefined.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// With scale 10 and origins 65 and 33, the point (1.5, 1.5) lands on column 80, row 18.
plat::Point WorldToScreen(const ViewWindow& v, double x, double y) {
    return {SaturateToInt(v.ScaleX * x + v.OriginX), SaturateToInt(v.OriginY - v.ScaleY * y)};
}

WorldPoint ScreenToWorld(const ViewWindow& v, PictureSize size, int column, int row) {
    const double w = std::max(size.width, 1), h = std::max(size.height, 1);
    const double c = column, r = row;
    // Works from the bounds and the size, not from the scale fields, so it needs no up-to-date
    // scale. Over 130 pixels of -6.5 to 6.5, column 80 gives (50*-6.5 + 80*6.5)/130 = 1.5.
    return {((w - c) * v.Xmin + c * v.Xmax) / w, v.Ymax - (v.Ymax - v.Ymin) * r / h};
}

WorldPoint ScreenToWorld(const GraphViewState& g, int column, int row) {
    return ScreenToWorld(g.view(), g.ClientSize(), column, row);
}

void SavePreviousView(GraphViewState& g) { g.previousView = g.view(); }

// Copies the bounds alone, so the zoom factors stay as they are now and the scale fields still
// belong to the view being left until they are recomputed.
void RestorePreviousView(GraphViewState& g) {
    ViewWindow& v = g.view();
    v.Xmin = g.previousView.Xmin;
    v.Xmax = g.previousView.Xmax;
    v.Ymin = g.previousView.Ymin;
    v.Ymax = g.previousView.Ymax;
    g.mode = Normal;
}

// Works with half-widths: a span of 13 and a factor of 2 give 3.25 either side of the centre when
// zooming in and 13 when zooming out.
void ZoomAtCentre(ViewWindow& v, double cx, double cy, bool zoomOut) {
    double hw, hh;
    if (zoomOut) {
        hw = (v.Xmax - v.Xmin) * v.Xfactor * 0.5;
        hh = (v.Ymax - v.Ymin) * v.Yfactor * 0.5;
    } else {
        hw = (v.Xmax - v.Xmin) / (v.Xfactor * 2);
        hh = (v.Ymax - v.Ymin) / (v.Yfactor * 2);
    }
    // Each axis is tested by itself, so one can zoom while the other keeps its range.
    if (ValidRange(cx - hw, cx + hw)) {
        v.Xmin = cx - hw;
        v.Xmax = cx + hw;
    }
    if (ValidRange(cy - hh, cy + hh)) {
        v.Ymin = cy - hh;
        v.Ymax = cy + hh;
    }
}

namespace {
void ZoomAxis(double p, double& lo, double& hi, double k) {
    // Written as a negation so that a NaN factor is refused too.
    if (!(k > 0) || !std::isfinite(k)) return;
    // Both distances from p shrink by k, which keeps p at the same fraction of the range: 0 to 10
    // about 2 with k = 2 becomes 1 to 6, with p still a fifth of the way along.
    const double newLo = p - (p - lo) / k, newHi = p + (hi - p) / k;
    if (ValidRange(newLo, newHi)) {
        lo = newLo;
        hi = newHi;
    }
}
}  // namespace

void ZoomAboutPixel(const GraphViewState& g, int column, int row, double kx, double ky) {
    ViewWindow& v = g.view();
    // Taken before either axis changes, as the conversion reads the bounds. `g` is const, but the
    // view is reached through its document pointer and is modified.
    const WorldPoint p = ScreenToWorld(g, column, row);
    ZoomAxis(p.x, v.Xmin, v.Xmax, kx);
    ZoomAxis(p.y, v.Ymin, v.Ymax, ky);
}

void ZoomByNotches(const GraphViewState& g, int column, int row, int notches) {
    const ViewWindow& v = g.view();
    // With a factor of 2, one notch in halves the range and -1 gives 0.5, which doubles it. The
    // previous view is not saved here, so "Pre" goes back past wheel steps.
    ZoomAboutPixel(g, column, row, std::pow(v.Xfactor, notches), std::pow(v.Yfactor, notches));
}

// Merges the ranges of the selected curves from the samples in `g.rows`, so those must be of the
// current picture. The view is written after all curves have passed the limit; a refusal leaves
// the bounds alone but has already set Normal mode.
ViewAction AutoZoom(GraphViewState& g) {
    g.mode = Normal;
    bool seeded = false;
    double lo = 0, hi = kNoValue;
    for (int k = 0; k < SLOT_COUNT; ++k) {
        double fmin, fmax;
        if (!g.doc().Slots[k].selected || !CurveRange(g.rows[k], fmin, fmax)) continue;
        // The first usable curve sets both ends, so the starting zeros do not pull the range
        // towards 0. Its values still go through the limit tests below.
        if (!seeded) {
            lo = fmin;
            hi = fmax;
            seeded = true;
        }
        if (lo > fmin && fmin > -kAutoLimit) lo = fmin;
        if (fmin < -kAutoLimit) return ErrorMessage(kStrAutoTooBig);
        if (hi < fmax && fmax < kAutoLimit) hi = fmax;
        if (fmax > kAutoLimit) return ErrorMessage(kStrAutoTooBig);
    }
    if (hi == kNoValue) return ErrorMessage(kStrAutoUnknown);
    // A bound of exactly 0 has no margin of its own and borrows a tenth of the other: values 0 to
    // 10 give -1 to 11.
    double ymin = lo != 0 ? 1.1 * lo : -0.1 * hi;
    double ymax = hi != 0 ? 1.1 * hi : -0.1 * lo;
    if (!(ymax > ymin)) WidenFlatRange(lo, ymin, ymax);
    g.view().Ymin = ymin;
    g.view().Ymax = ymax;
    ViewAction a;
    a.repaint = true;
    return a;
}

void ApplyPreset(ViewWindow& v, int preset) {
    if (preset < 0 || preset >= PresetCount) return;
    const Bounds& b = kPresets[preset];
    v.Xmin = b.Xmin;
    v.Xmax = b.Xmax;
    v.Ymin = b.Ymin;
    v.Ymax = b.Ymax;
}

ViewAction QuickPreset(GraphViewState& g, int preset) {
    g.mode = Normal;
    // Must come before ApplyPreset, which overwrites the bounds to be saved.
    SavePreviousView(g);
    ApplyPreset(g.view(), preset);
    ViewAction a;
    a.repaint = true;
    return a;
}

ViewAction EqualScale(GraphViewState& g, int width, int height) {
    g.mode = Normal;
    ViewWindow& v = g.view();
    const double sx = width / (v.Xmax - v.Xmin), sy = height / (v.Ymax - v.Ymin);
    // The smaller scale shows more on the other axis: 200 x 100 pixels over 10 x 10 units has
    // scales 20 and 10, so 10 is used and x widens to 20 units.
    const double scale = std::min(sx, sy);
    ViewAction a;
    a.repaint = true;
    // An empty or reversed range has no scale to share.
    if (!(scale > 0) || !std::isfinite(scale) || width <= 0 || height <= 0) return a;
    // Saved after the test, so a refused command does not replace the stored view.
    SavePreviousView(g);
    // Each end is halved before adding, as the sum of two huge ends could overflow.
    const double cx = v.Xmin / 2 + v.Xmax / 2, cy = v.Ymin / 2 + v.Ymax / 2;
    const double hw = width / scale / 2, hh = height / scale / 2;
    v.Xmin = cx - hw, v.Xmax = cx + hw;
    v.Ymin = cy - hh, v.Ymax = cy + hh;
    return a;
}

// Moves by the steps of the last ComputeViewScale, a tenth of the range; an axis that could not be
// scaled has step 0 and stays put.
void PanByKey(ViewWindow& v, PanDirection direction) {
    switch (direction) {
        case PanDirection::Left:
            v.Xmin -= v.StepX, v.Xmax -= v.StepX;
            break;
        case PanDirection::Right:
            v.Xmin += v.StepX, v.Xmax += v.StepX;
            break;
        case PanDirection::Up:
            v.Ymin += v.StepY, v.Ymax += v.StepY;
            break;
        case PanDirection::Down:
            v.Ymin -= v.StepY, v.Ymax -= v.StepY;
            break;
    }
}

void PanByDrag(ViewWindow& v, int fromCol, int fromRow, int toCol, int toRow) {
    // A view that cannot be drawn has no scale to pan by.
    if (v.ScaleX > 0 && std::isfinite(v.ScaleX)) {
        // At 10 pixels a unit, a drag from column 50 to 70 gives -2: the bounds move left and the
        // picture goes right with the stylus. The cast keeps the subtraction from overflowing int.
        const double dx = (static_cast<double>(fromCol) - toCol) / v.ScaleX;
        v.Xmin += dx;
        v.Xmax += dx;
    }
    if (v.ScaleY > 0 && std::isfinite(v.ScaleY)) {
        const double dy = (static_cast<double>(fromRow) - toRow) / v.ScaleY;
        // Subtracted, unlike x, because rows grow downwards while y grows upwards.
        v.Ymin -= dy;
        v.Ymax -= dy;
    }
}

// Does not limit the pixel to the client; callers that need that clamp first.
void SetChoicePointer(GraphViewState& g, int column, int row) {
    g.pointer.screenX = column;
    g.pointer.screenY = row;
    const WorldPoint w = ScreenToWorld(g, column, row);
    g.pointer.x = w.x;
    g.pointer.y = w.y;
}

ViewAction BeginBoxZoom(GraphViewState& g) {
    // Saved when the choice starts, because TakeSecondCorner changes the bounds without saving
    // them.
    SavePreviousView(g);
    // Drops a corner left from an earlier choice, which would otherwise make the next press skip
    // the first corner.
    g.firstCornerSet = false;
    g.mode = Box;
    ViewAction a;
    a.showBar = BarTrace;
    a.setTitle = true;
    a.title = LoadStr(kStrChooseFirst);
    a.repaint = true;
    return a;
}

ViewAction BeginZoomCentre(GraphViewState& g, bool zoomOut) {
    SavePreviousView(g);
    // Starts in the middle, so Enter pressed at once zooms about the centre of the view.
    SetChoicePointer(g, g.clientWidth / 2, g.clientHeight / 2);
    g.mode = ZoomCentre;
    g.zoomOut = zoomOut;
    ViewAction a;
    a.showBar = BarTrace;
    a.setTitle = true;
    a.title = LoadStr(kStrChooseMiddle);
    a.repaint = true;
    return a;
}

// Needs no choice phase, so the soft-key bar is left unchanged.
ViewAction ZoomAtPoint(GraphViewState& g, int column, int row, bool zoomOut) {
    SavePreviousView(g);
    g.zoomOut = zoomOut;
    const WorldPoint c = ScreenToWorld(g, column, row);
    ZoomAtCentre(g.view(), c.x, c.y, zoomOut);
    g.mode = Normal;
    ViewAction a;
    a.setTitle = true;
    a.title = LoadStr(kStrTitle);
    a.repaint = true;
    return a;
}

ViewAction ChoiceStylusDown(GraphViewState& g, int column, int row) {
    ViewAction a;
    if (g.mode != Box && g.mode != ZoomCentre) return a;
    SetChoicePointer(g, column, row);
    // The press sets the first corner and the release takes the second, so one drag draws a box. A
    // press and release on the same pixel ends in the same-points error. Once a corner was set by
    // Enter, a press just moves the pointer.
    if (g.mode == Box && !g.firstCornerSet) return TakeFirstCorner(g, true);
    a.repaint = true;
    return a;
}

ViewAction ChoiceStylusMove(GraphViewState& g, int column, int row) {
    ViewAction a;
    if (g.mode != Box && g.mode != ZoomCentre) return a;
    SetChoicePointer(g, column, row);
    a.repaint = true;
    return a;
}

// Ignores the release position and uses the pointer as the last press or move left it.
ViewAction ChoiceStylusUp(GraphViewState& g, int, int) {
    if (g.mode == ZoomCentre) return FinishZoomCentre(g);
    // Without a first corner there is no box to finish (the press began elsewhere).
    if (g.mode == Box && g.firstCornerSet) return TakeSecondCorner(g);
    return ViewAction{};
}

ViewAction ChoiceKeyDown(GraphViewState& g, ChoiceKey key) {
    ViewAction a;
    if (g.mode != Box && g.mode != ZoomCentre) return a;
    switch (key) {
        case ChoiceKey::Left:
            MovePointerBy(g, -kPointerKeyStep, 0);
            break;
        case ChoiceKey::Right:
            MovePointerBy(g, kPointerKeyStep, 0);
            break;
        case ChoiceKey::Up:
            MovePointerBy(g, 0, -kPointerKeyStep);
            break;
        case ChoiceKey::Down:
            MovePointerBy(g, 0, kPointerKeyStep);
            break;
        case ChoiceKey::Enter:
            if (g.mode == ZoomCentre) return FinishZoomCentre(g);
            // The first Enter sets a corner and the second closes the box, with arrow keys in
            // between.
            return g.firstCornerSet ? TakeSecondCorner(g) : TakeFirstCorner(g, false);
    }
    a.repaint = true;
    return a;
}

// The bounds do not change while a choice is pending, so leaving the mode is enough to cancel it.
ViewAction EscapeChoice(GraphViewState& g) { return BackToNormal(g, ViewAction{}); }

void KeepChoiceAcrossResize(GraphViewState& g, int width, int height) {
    if (g.mode != Box && g.mode != ZoomCentre) return;
    // Copied first, because SetChoicePointer recomputes the stored position from a whole pixel and
    // may shift it slightly.
    const double x = g.pointer.x, y = g.pointer.y;
    // Has to precede both conversions, which need the scale of the new size.
    UpdateViewScale(g, width, height);
    const plat::Point p = WorldToScreen(g.view(), x, y);
    SetChoicePointer(g, std::clamp(p.x, 0, std::max(g.clientWidth - 1, 0)),
                     std::clamp(p.y, 0, std::max(g.clientHeight - 1, 0)));
    if (g.firstCornerSet) {
        // Not clamped, unlike the pointer: the corner's pixels may fall outside the new client.
        const plat::Point c = WorldToScreen(g.view(), g.firstCorner.x, g.firstCorner.y);
        g.firstCorner.screenX = c.x;  // the corner itself stays where it was chosen
        g.firstCorner.screenY = c.y;
    }
}
