// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing of the samples of one row (graph/sampling.h) into the picture being
// composed: it draws and nothing else.
#pragma once
#include "graph/sampling.h"
#include "platform/surface.h"
#include "state/app_state.h"
#include "state/graph_records.h"

// Draws the curve of `row` (its colour, `lineWidth` pixels wide; a File row's
// markers first) from its samples on a picture of `size`.
void DrawCurve(plat::Surface s, const CurveSamples& curve, const FunctionSlot& row,
               uint32_t lineWidth, PictureSize size);
// Draws the implicit curve of `row` over `view` from its samples: its pixels, or
// on smooth pictures round dots as wide as the pen. A stopped scan draws nothing.
void DrawImplicit(plat::Surface s, const ImplicitSamples& curve, const FunctionSlot& row,
                  uint32_t lineWidth, const ViewWindow& view);
// The bar along the top edge of the screen that shows how far an implicit scan
// of a `size` picture got: the columns of rows `from` .. `to` - 1 (drawn a few
// rows at a time, the same pixels), in the current pen.
void DrawImplicitProgress(plat::Surface screen, PictureSize size, int from, int to);

// The curve's pen: solid, `lineWidth` pixels wide (1 to 16), in the slot's colour.
plat::Pen CreateCurvePen(const FunctionSlot& slot, uint32_t lineWidth);
// Draws a polyline, clipped to a margin around the picture so that saturated
// coordinates of steep branches are drawn to the edge of a picture of `size`.
void DrawClippedPolyline(plat::Surface s, PictureSize size, const plat::Point* points, int count);
// A curve breaks where its rows jump by more than this many picture heights
// between two samples: a pole, not a steep stretch.
constexpr long long kCurveBreakHeights = 5;
// True when the line from sample a to sample b of a curve on an H-row picture is
// not drawn: a is undefined (0, 0) or the rows jump more than kCurveBreakHeights
// heights.
bool CurveBreaks(const plat::Point& a, const plat::Point& b, int H);
// Draws the n samples as clipped polylines on a picture of `size`, broken wherever
// CurveBreaks and after sample i where breaks[i] is set (a pole; null for none).
void DrawBrokenPolyline(plat::Surface s, const plat::Point* points, int n, PictureSize size,
                        const char* breaks = nullptr);
