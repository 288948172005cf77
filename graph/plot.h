// SPDX-License-Identifier: GPL-3.0-or-later
// Sampling and drawing of the curves of one picture: Cartesian, polar, parametric
// and implicit equations. Each plot stores its samples in the slot for trace mode,
// Auto and the analysis, and draws into the picture being composed.
#pragma once
#include "platform/surface.h"
#include "state/app_state.h"
#include "state/graph_records.h"

// The angle step of polar curves: 2 degrees.
constexpr double kPolarStep = 0.03490658503988659;
// Parametric points beyond this magnitude of y are not drawn.
constexpr double kParametricLimit = 2147483640.0;

// Each plot samples slot `slot` over `view` (its derived fields as UpdateViewScale
// left them) on a ClientWidth x ClientHeight picture. A view that is not drawable
// leaves the slot without samples and draws nothing.
void PlotDecart(ViewWindow view, int slot, plat::Surface surface);
void PlotPolar(ViewWindow view, int slot, plat::Surface surface);
void PlotParametric(ViewWindow view, int slot, plat::Surface surface);
// `screen` is the window's own surface for the progress bar; nullptr for none.
void PlotImplicit(ViewWindow view, int slot, plat::Surface surface, plat::Surface screen);
// Implicit scans row after row on the calling thread (true), or in bands of rows on
// the thread pool where the expression allows (false, the default): the pictures
// and the evaluation state they leave are the same; for comparing the two.
void ScanImplicitOnOneThread(bool on);

// Number of polar samples for the MaxAngle option.
int PolarSampleCount();

// Shared with the plots of data files.
// The curve's pen: solid, Wight pixels wide, in the slot's colour.
plat::Pen CreateCurvePen(const FunctionSlot& slot);
// Draws a polyline, clipped to a margin around the picture so that saturated
// coordinates of steep branches are drawn to the edge.
void DrawClippedPolyline(plat::Surface s, const plat::Point* points, int count);
// A curve breaks where its rows jump by more than this many picture heights
// between two samples: a pole, not a steep stretch.
constexpr long long kCurveBreakHeights = 5;
// True when the line from sample a to sample b of a curve on an H-row picture is
// not drawn: a is undefined (0, 0) or the rows jump more than kCurveBreakHeights
// heights.
bool CurveBreaks(const plat::Point& a, const plat::Point& b, int H);
// Draws the n samples as clipped polylines, broken wherever CurveBreaks and after
// sample i where breaks[i] is set (a pole; null for none).
void DrawBrokenPolyline(plat::Surface s, const plat::Point* points, int n, int H,
                        const char* breaks = nullptr);
// Puts the pointer on sample ClientWidth/2 of the slot unless KeepTrace is set.
void ResetPointerToCurve(const FunctionSlot& slot);
