// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/trace_controller.h"

#include <algorithm>
#include <cmath>

#include "expr/calcformat.h"
#include "expr/eval.h"
#include "expr/numtext.h"
#include "graph/trace_logic.h"
#include "graph/viewport.h"
#include "model/parse.h"
#include "resources/strings.h"

namespace control {
namespace {

// A sample the pointer can stand on: defined, and with a pixel.
bool OnScreen(const CurveSample& s) {
    // Pixel (0, 0) counts as no pixel at all.
    return !std::isnan(s.y) && s.y < 1e29 && s.error == 0 && (s.screenX != 0 || s.screenY != 0);
}

// The square of the distance from (x, y) to the segment from a to b, in pixels.
double SegmentDistance2(double x, double y, const CurveSample& a, const CurveSample& b,
                        double& along) {
    const double dx = b.screenX - a.screenX, dy = b.screenY - a.screenY;
    const double length2 = dx * dx + dy * dy;
    // `along` is the foot of the perpendicular as a fraction of the segment, held to its ends.
    // From a = (0, 0) to b = (10, 0), the point (4, 3) gives 0.4 and a squared distance of 9. A
    // segment of no length would divide by zero, so it takes 0 and measures to a.
    along = length2 > 0
                ? std::clamp(((x - a.screenX) * dx + (y - a.screenY) * dy) / length2, 0.0, 1.0)
                : 0;
    const double px = a.screenX + along * dx - x, py = a.screenY + along * dy - y;
    return px * px + py * py;
}

// The sample nearest to parameter or x `t` of the traced curve.
int NearestIndex(const GraphController& g, const FunctionSlot& slot, double t) {
    // The present index is the answer when the curve has no samples or no distance compares as
    // smaller, as with NaN.
    int best = g.pointer.index;
    double distance = HUGE_VAL;
    const RowSamples& row = g.TracedSamples();
    // Polar and parametric curves may pass the same x many times, so they are searched by their
    // parameter.
    const bool byParam = slot.type == Polar || slot.type == Parametric;
    for (int i = 0; i < row.Used(); ++i) {
        const double d = std::fabs((byParam ? row.samples[i].param : row.samples[i].x) - t);
        if (d < distance) distance = d, best = i;
    }
    return best;
}

// A view that shows (x, y): panned to centre it when it lies outside, same size.
bool PanToShow(GraphController& g, double x, double y, bool bothAxes, int width, int height) {
    ViewWindow& v = g.view();
    bool moved = false;
    if (std::isfinite(x) && (x < v.Xmin || x > v.Xmax)) {
        // The width is kept: a view of 0 to 10 asked to show 12 becomes 7 to 17.
        const double half = (v.Xmax - v.Xmin) / 2;
        v.Xmin = x - half, v.Xmax = x + half;
        moved = true;
    }
    if (bothAxes && std::isfinite(y) && y != ERROR_VALUE && (y < v.Ymin || y > v.Ymax)) {
        const double half = (v.Ymax - v.Ymin) / 2;
        v.Ymin = y - half, v.Ymax = y + half;
        moved = true;
    }
    // The scale factors belong to the old edges until this call, so it must come before anything
    // turns coordinates into pixels.
    if (moved) UpdateViewScale(g, width, height);
    return moved;
}

}  // namespace

bool ReadGoToX(const std::wstring& typed, double& out, std::wstring& why) {
    const ParsedText parsed = Parse(typed, RowKind::Cartesian);
    if (!parsed.accepted()) {
        why = RejectionWords(parsed.rejection);
        return false;
    }
    // The text is parsed as a Cartesian row, which is evaluated at some x; an expression of
    // numbers does not depend on it, so 0 serves.
    const double at = 0;
    const std::vector<EvalResult> r = EvaluateAt(&at, 1, parsed.compiled.get());
    // `out` is written only here, so a refusal leaves the caller's value alone.
    if (!r.empty() && r[0].kind == 0 && std::isfinite(r[0].value)) {
        out = r[0].value;
        return true;
    }
    why = r.empty() ? L"" : FormatCalculatorValue(r[0]);
    return false;
}

bool TraceController::TraceNearest(int x, int y, int reach) {
    // Distances are compared squared, which saves the root: a reach of 5 starts at 25. The test
    // below is `<=`, so a curve exactly at the reach counts, and of two equally near the later one
    // wins.
    double best = static_cast<double>(reach) * reach;
    int bestSlot = -1, bestIndex = 0;
    for (int k = 0; k < SLOT_COUNT; ++k) {
        if (!TraceCandidate(graph_.doc().Slots[k])) continue;
        const RowSamples& row = graph_.rows[k];
        const int n = row.Used();
        for (int i = 0; i < n; ++i) {
            const CurveSample& a = row.samples[i];
            if (!OnScreen(a)) continue;
            // Along the line to the next sample, so that a steep curve is hit between columns.
            const bool joined = i + 1 < n && OnScreen(row.samples[i + 1]);
            double along = 0;
            // The last sample, or one before a gap, is measured as a point: a segment from a to
            // itself.
            const double d = joined ? SegmentDistance2(x, y, a, row.samples[i + 1], along)
                                    : SegmentDistance2(x, y, a, a, along);
            if (d <= best) {
                best = d;
                bestSlot = k;
                // The nearer end of the segment: 0.7 along takes the next sample. A lone point has
                // 0 and so keeps its own index.
                bestIndex = along > 0.5 ? i + 1 : i;
            }
        }
    }
    if (bestSlot < 0) return false;
    graph_.mode = Trace;
    // Set before PointerToColumn, which copies from the curve that traceSlot names.
    graph_.traceSlot = bestSlot;
    graph_.keepTrace = false;
    exactPointer = false;
    PointerToColumn(bestIndex);
    // Read after the copy, so that the x to be found again after a pan is that of the new sample.
    graph_.tracedX = graph_.pointer.x;
    return true;
}

double TraceController::GoToXStart() const {
    const FunctionSlot* slot = graph_.TracedSlot();
    if (exactPointer) return exactPoint.param;
    if (slot && (slot->type == Polar || slot->type == Parametric)) {
        // A negative index means there are no samples to take a parameter from.
        const int i = ClampSampleIndex(graph_.TracedSamples(), graph_.pointer.index);
        return i < 0 ? 0 : graph_.TracedSamples().samples[i].param;
    }
    return graph_.pointer.x;
}

bool TraceController::GoToX(double t, int width, int height, bool pan) {
    FunctionSlot* slot = graph_.TracedSlot();
    if (!slot) return false;
    CurveSample point;
    const bool exact = ExactSample(*slot, t, point);
    if (!exact) {  // data curves: the nearest sample, the view panned to it
        point.x = t;
        point.param = t;
    }
    // A Cartesian or File row is panned sideways only; the other two kinds may be moved along both
    // axes.
    const bool panned =
        pan && PanToShow(graph_, point.x, point.y, slot->type == Polar || slot->type == Parametric,
                         width, height);
    graph_.tracedX = point.x;
    // The index is sought among the samples already computed; the point itself is kept apart in
    // exactPoint, for PlaceExactPointer to put over the sample's values.
    graph_.pointer.index = NearestIndex(graph_, *slot, t);
    CopyTracedSample();
    exactPointer = exact;
    exactPoint = point;
    // After a pan the picture is composed anew and the column of tracedX found again.
    graph_.keepTrace = panned;
    return panned;
}

void TraceController::PlaceExactPointer() {
    PointerRec& p = graph_.pointer;
    p.x = exactPoint.x;
    p.y = exactPoint.y;
    p.error = exactPoint.error;
    const bool defined = exactPoint.error == 0 && std::isfinite(exactPoint.x) &&
                         std::isfinite(exactPoint.y) && exactPoint.y != ERROR_VALUE &&
                         exactPoint.x != ERROR_VALUE;
    // x, y and the error are taken over by now; only the pixel stays where it was, since an
    // undefined point has none.
    if (!defined) return;
    const plat::Point at = WorldToScreen(graph_.view(), exactPoint.x, exactPoint.y);
    p.screenX = at.x;
    p.screenY = at.y;
}

const CurveSample* TraceController::TracedPoint() const {
    // The result points into this object or into the row's samples, so it should not be held
    // across a new computation of them.
    if (exactPointer) return &exactPoint;
    const RowSamples& row = graph_.TracedSamples();
    const int i = ClampSampleIndex(row, graph_.pointer.index);
    return i < 0 ? nullptr : &row.samples[i];
}

std::wstring TraceController::ReadoutText(int width) const {
    const FunctionSlot* slot = graph_.TracedSlot();
    if (!slot) return {};
    const AppStateRec& doc = graph_.doc();
    TraceReadout r = exactPointer ? ExactReadout(doc, *slot, exactPoint, doc.traceDerivative, width)
                                  : SampleReadout(doc, *slot, graph_.TracedSamples(),
                                                  graph_.pointer.index, doc.traceDerivative, width);
    // The tangent and normal are taken at the same point as the read-out, exact or sampled.
    if (const CurveSample* traced = TracedPoint())
        r.lines = TouchLinesText(doc, *slot, *traced, width, graph_.showTangent, graph_.showNormal);
    return ReadoutLines(r);
}

std::wstring TraceController::CoordinatesText() const {
    const double x = exactPointer ? exactPoint.x : graph_.pointer.x;
    const double y = exactPointer ? exactPoint.y : graph_.pointer.y;
    const int error = exactPointer ? exactPoint.error : graph_.pointer.error;
    // An undefined y is given in words, by the title of its error, in place of a number.
    const std::wstring yText =
        error != 0 || y == ERROR_VALUE ? DescribeEvalError(error).title : ShortestNumber(y);
    return ShortestNumber(x) + L"\t" + yText;
}

bool TraceController::StepLeft() {
    // Index 6 still steps, to 1; index 5 and below pan the view, and the pointer is not moved
    // here.
    if (graph_.pointer.index < kTraceKeyStep + 1) {
        graph_.keepTrace = true;
        PanByKey(graph_.view(), PanDirection::Left);
        return true;
    }
    PointerToColumn(graph_.pointer.index - kTraceKeyStep);
    return false;
}

bool TraceController::StepRight() {
    const int count = graph_.TracedSamples().count;
    // With 100 samples, index 94 steps to the last one, 99, and 95 pans. With no samples it pans
    // as well.
    if (graph_.pointer.index >= count - kTraceKeyStep) {
        graph_.keepTrace = true;
        PanByKey(graph_.view(), PanDirection::Right);
        return true;
    }
    PointerToColumn(graph_.pointer.index + kTraceKeyStep);
    return false;
}

void TraceController::PointerToColumn(int column) {
    graph_.pointer.index = column;
    CopyTracedSample();
}

void TraceController::CopyTracedSample() {
    // With no traced curve the pointer keeps what it last held.
    if (graph_.TracedSlot())
        CopySampleToPointer(graph_.TracedSamples(), graph_.pointer.index, graph_.pointer);
}

void TraceController::SelectAbove() { SelectCurveAbove(graph_); }

void TraceController::SelectBelow() { SelectCurveBelow(graph_); }

void TraceController::RefindPointer(int width) {
    const FunctionSlot* slot = graph_.TracedSlot();
    if (!slot) return;
    PointerRec& p = graph_.pointer;
    const RowSamples& row = graph_.TracedSamples();
    // For these kinds a pan puts other x values on the columns, so the index is sought again from
    // tracedX. The other kinds keep their index and only take the sample's new values.
    if (slot->type == Cartesian || slot->type == File) {
        p.index = RefindTracedIndex(row, width, graph_.tracedX, p.index);
        // tracedX moves to the found sample only when one was copied; otherwise the old x remains
        // to be sought next time.
        if (CopySampleToPointer(row, p.index, p)) graph_.tracedX = p.x;
    } else {
        CopySampleToPointer(row, p.index, p);
    }
}

}  // namespace control
