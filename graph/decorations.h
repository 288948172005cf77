// Grid, axes with unit ticks, integer coordinate labels and the list of the drawn
// equations. Each draws on a ClientWidth x ClientHeight picture and selects and
// releases its own pen or font.
#pragma once
#include <functional>
#include <string>

#include "platform/surface.h"
#include "state/graph_records.h"

// Grid lines and labels share this step in whole world units (always >= 1).
double LabelStep(double scale);
// GraphFont: default face, normal weight, sans serif, `pixelHeight` pixels.
plat::Font CreateGraphFont(int pixelHeight);

void DrawGrid(ViewWindow view, plat::Surface surface);
// Leaves the stock black pen selected.
void DrawAxes(ViewWindow view, plat::Surface surface);
void DrawCoordinates(ViewWindow view, plat::Surface surface);
void DrawNames(plat::Surface surface);

// How the equation list names a slot: "%s (r)" for polar curves, else the text.
struct FunctionSlot;
std::wstring CurveName(const FunctionSlot& slot);

// The text of an integer label ("%d").
std::wstring LabelText(double value);

// Calls visit(k, p) for the positions p = origin + direction*(k*units*scale), k = first,
// first+1, ... while p > 0 (direction -1) or p < limit (direction +1); with `inclusive`
// also for the first position that fails. Positions more than `slack` pixels outside
// 0 .. limit are passed over, and steps below one pixel visit each pixel column once,
// so a far origin or a tiny unit costs no more than what the picture can show.
void WalkOutward(double origin, double units, double scale, int direction, int first, double limit,
                 double slack, bool inclusive,
                 const std::function<void(double k, double p)>& visit);
