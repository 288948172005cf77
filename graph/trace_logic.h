// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of trace mode that need no window: which sample the pointer is on,
// the read-out texts, the order of the curves at the pointer and the strips.
#pragma once
#include <string>
#include <vector>

#include "graph/view_state.h"
#include "platform/handles.h"
#include "state/app_state.h"
#include "state/graph_records.h"

// Read-out lines of x, y and T fit in this many characters.
constexpr size_t kReadoutChars = 10;

// `index` clamped to a row's samples; -1 when it has none.
int ClampSampleIndex(const RowSamples& row, int index);
// Puts `pointer` on sample `index` of the row (clamped); false when it has no samples.
bool CopySampleToPointer(const RowSamples& row, int index, PointerRec& pointer);
// True when the slot is traced with the curves' value order: selected, not Implicit.
bool TraceCandidate(const FunctionSlot& slot);

// What the read-out shows. Empty texts are not drawn.
struct TraceReadout {
    std::wstring x;
    std::wstring y;  // the short error text when `undefined`
    std::wstring t;
    std::wstring derivatives;
    std::wstring lines;  // the tangent's and the normal's equations, one a line
    bool undefined = false;
    std::wstring explanation;  // of the error, for the tooltip
};

// The read-out of sample `index` of a traced slot, its samples `row`; `diff` adds the derivatives,
// whose differences start from a few pixels of a client `width` pixels wide.
TraceReadout SampleReadout(const AppStateRec& doc, const FunctionSlot& slot, const RowSamples& row,
                           int index, bool diff, int width);
// The read-out of a chosen point of Box and ZoomCentre.
TraceReadout PointReadout(double x, double y, int error);
// The point of a Cartesian, parametric or polar slot at x (or parameter) `t` itself,
// evaluated anew; false for the other kinds.
bool ExactSample(const FunctionSlot& slot, double t, CurveSample& out);
// The read-out of such a point.
TraceReadout ExactReadout(const AppStateRec& doc, const FunctionSlot& slot, const CurveSample& s,
                          bool diff, int width);
// Which way a curve goes at a point: (dx, dy) per unit of its variable, (1, dy/dx)
// for a Cartesian row; `defined` false where the curve has no derivative there.
struct CurveDirection {
    bool defined = false;
    double dx = 0;
    double dy = 0;
    bool byParameter = false;  // (dx/dT, dy/dT) of a polar or parametric curve
};
// The direction at sample `s` of a Cartesian, polar or parametric slot, its differences
// starting from a few pixels of a client `width` pixels wide; undefined for the other kinds.
CurveDirection DirectionAt(const AppStateRec& doc, const FunctionSlot& slot, const CurveSample& s,
                           int width);

// The tangent or the normal through a point of a curve: y = slope*x + intercept, or
// x = at when vertical; `defined` false where the curve has no derivative.
struct TouchLine {
    bool defined = false;
    bool vertical = false;
    double slope = 0;
    double intercept = 0;
    double at = 0;
    double x0 = 0, y0 = 0;  // the point it goes through
};
TouchLine TouchLineAt(double x0, double y0, const CurveDirection& d, bool normal);
// "tangent: y = 2.000000*x - 1.000000", "normal: x = 1.000000", "tangent: error".
std::wstring TouchLineText(const TouchLine& line, bool normal);
// The read-out lines of the tangent and the normal that are shown, at sample `s`;
// empty for data and implicit rows, which have none.
std::wstring TouchLinesText(const AppStateRec& doc, const FunctionSlot& slot, const CurveSample& s,
                            int width, bool tangent, bool normal);
// The ends of the line's part inside a picture of `size` over `view`, in pixels;
// false when it misses the picture.
bool TouchLinePixels(const ViewWindow& view, PictureSize size, const TouchLine& line,
                     plat::Point& from, plat::Point& to);

// The lines of a read-out as drawn, joined by " | ".
std::wstring ReadoutLines(const TraceReadout& r);

// Trace the next curve upwards or downwards in value order at the pointer of `g`.
void SelectCurveAbove(GraphViewState& g);
void SelectCurveBelow(GraphViewState& g);

// Of `values` (one per curve, in slot order) the position of the curve whose value
// follows `traced` upwards (`ascending`) or downwards; -1 when there is none.
int NextCurveByValue(const std::vector<double>& values, double traced, bool ascending);

// The strips along the right and bottom edges of a W x H client area.
struct StripGeometry {
    int W = 0, H = 0;
    int size = 0, marginRight = 0, marginBottom = 0;
};
bool InBottomStrip(const StripGeometry& g, int row);
bool InRightStrip(const StripGeometry& g, int column);
bool InDragArea(const StripGeometry& g, int column, int row);
// Rows the stylus must slide along the right strip to switch curves.
int SlideThreshold(int H);
// Where the pointer goes after a pan: the sample around `tracedX`, kept clear of the
// six columns at either end; `index` when no sample brackets it.
int RefindTracedIndex(const RowSamples& row, int W, double tracedX, int index);
