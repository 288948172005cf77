// SPDX-License-Identifier: GPL-3.0-or-later
// Grid, axes with unit ticks, integer coordinate labels and the list of the drawn
// equations. Each draws on a ClientWidth x ClientHeight picture and selects and
// releases its own pen or font.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "graph/sampling.h"
#include "platform/surface.h"
#include "state/graph_records.h"

// Grid lines and labels share this step in whole world units (always >= 1).
double LabelStep(double scale);
// GraphFont: default face, normal weight, sans serif, `pixelHeight` pixels.
plat::Font CreateGraphFont(int pixelHeight);

// Each draws on a picture of `size`; smooth pictures size their labels by
// `textSize` (8 to 29 pixels; others take the plain labels' size).
void DrawGrid(ViewWindow view, PictureSize size, plat::Surface surface, uint32_t textSize = 0);
// Leaves the stock black pen selected.
void DrawAxes(ViewWindow view, PictureSize size, plat::Surface surface, uint32_t textSize = 0);
void DrawCoordinates(ViewWindow view, PictureSize size, plat::Surface surface,
                     uint32_t textSize = 0);
// The names of the document's selected rows, in their colours, in its text size.
struct AppStateRec;
void DrawNames(const AppStateRec& doc, PictureSize size, plat::Surface surface);

// How the equation list names a slot: "%s (r)" for polar curves, else the text.
struct FunctionSlot;
std::wstring CurveName(const FunctionSlot& slot);

// The text of an integer label ("%d").
std::wstring LabelText(double value);

// --- smooth pictures: labels that stay readable at any scale ---
// The shortest text of mantissa x 10^exponent that keeps its value: plain digits
// from 1e-5 to below 1e10, exponent notation ("2.5e-7", "1e300") beyond.
std::wstring ShortNumber(long long mantissa, int exponent);
// One label of an axis: its pixel along the axis and its text.
struct AxisLabel {
    double pixel;
    std::wstring text;
};
// The labels of the world interval lo..hi on an axis of `scale` pixels a unit whose
// pixels count from lo (direction +1, the x axis) or from hi (-1, the y axis): the
// integer step pixel-exact pictures use when it keeps labels `gap` pixels apart and
// shows two, else the smallest 1, 2 or 5 x 10^k that keeps them apart. `size` gives
// a label's extent along the axis (its width for x, its height for y).
std::vector<AxisLabel> ReadableLabels(double lo, double hi, double scale, int direction, int gap,
                                      const std::function<int(const std::wstring&)>& size,
                                      double* stepOut = nullptr);
// A label box placed on a picture of W x H: whole, inside the edges.
plat::Rect PlaceLabel(double anchor, int width, int height, bool horizontalAxis, double axisPixel,
                      int W, int H);
// The boxes of the coordinate labels of a smooth picture, as DrawCoordinates places them.
std::vector<plat::Rect> CoordinateLabelBoxes(ViewWindow view, PictureSize size,
                                             plat::Surface surface, uint32_t textSize = 0);

// Calls visit(k, p) for the positions p = origin + direction*(k*units*scale), k = first,
// first+1, ... while p > 0 (direction -1) or p < limit (direction +1); with `inclusive`
// also for the first position that fails. Positions more than `slack` pixels outside
// 0 .. limit are passed over, and steps below one pixel visit each pixel column once,
// so a far origin or a tiny unit costs no more than what the picture can show.
void WalkOutward(double origin, double units, double scale, int direction, int first, double limit,
                 double slack, bool inclusive,
                 const std::function<void(double k, double p)>& visit);
