// SPDX-License-Identifier: GPL-3.0-or-later
// State of the graph view shared by zoom, plotting, the graph window, trace mode
// and the analysis. One thread; read and written directly.
#pragma once
#include "state/graph_records.h"

extern ViewWindow PreviousView;  // the view before the last zoom (one level)
extern int ClientWidth;          // client area size, taken at every paint
extern int ClientHeight;
extern CornerRec FirstCorner;  // first corner of a zoom box, centre of Zoom In/Out
extern PointerRec PointerPos;  // the movable pointer
extern bool FirstCornerSet;
extern bool ZoomOutFlag;  // the pending centre choice belongs to Zoom Out
extern int GraphMode;     // GraphModeCode
extern int TraceSlot;     // index of the traced slot
extern bool KeepTrace;    // a plot keeps the pointer (trace mode panning)
extern double TracedX;    // world x of the traced point, kept across a pan
