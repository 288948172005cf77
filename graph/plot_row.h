// SPDX-License-Identifier: GPL-3.0-or-later
// One row into the picture being composed: samples it (graph/sampling.h) for the
// client size and the document's settings, draws the samples (graph/plot.h),
// keeps them in the row for trace mode, Auto, the analysis and the table, and
// puts the pointer on the curve. The one place a picture writes the document.
#pragma once
#include "expr/progress.h"
#include "graph/sampling.h"
#include "graph/view_state.h"
#include "platform/surface.h"
#include "state/app_state.h"
#include "state/graph_records.h"

// Each plots slot `slot` over `view` (its derived fields as UpdateViewScale left
// them) on a picture of the client size of `g`, and puts the pointer of `g` on the
// curve. A view that is not drawable leaves the row without samples and draws nothing.
void PlotCartesian(GraphViewState& g, ViewWindow view, int slot, plat::Surface surface);
void PlotPolar(GraphViewState& g, ViewWindow view, int slot, plat::Surface surface);
void PlotParametric(GraphViewState& g, ViewWindow view, int slot, plat::Surface surface);
// Markers at the data points, then the method's curve; `progress` watches the
// method. Returns why the method gave no curve, if it did not.
ApproxFailure DrawFileFunction(GraphViewState& g, ViewWindow view, int slot, plat::Surface surface,
                               const Progress& progress = kNoProgress);
// Polls `progress` while it scans; returns the rows scanned (for the bar).
int PlotImplicit(GraphViewState& g, ViewWindow view, int slot, plat::Surface surface,
                 const Progress& progress = kNoProgress);
// The plot of the slot's kind (a kind below 1 shows " Y(x)=" and was compiled as
// Cartesian: it is drawn so too).
void PlotRow(GraphViewState& g, ViewWindow view, int slot, plat::Surface surface,
             const Progress& progress = kNoProgress);
// Implicit plots scan on the calling thread only (true), or in bands on the pool
// where the expression allows (false, the default); for comparing the two.
void ScanImplicitOnOneThread(bool on);

// The curve settings plots sample with.
CurveSettings DocumentCurveSettings(const AppStateRec& doc);

// Puts the pointer on sample clientWidth/2 of the row's samples unless keepTrace is set.
void ResetPointerToCurve(GraphViewState& g, const RowSamples& row);
