// Trace mode: a pointer follows one curve, reads out x, y, T and derivatives,
// switches curves by value order; also the paint of the Box and ZoomCentre modes.
#pragma once
#include "platform/window.h"

// "Trace": enters trace mode on TraceSlot.
void EnterTraceMode(plat::Window window);
// The paint of Trace, Box and ZoomCentre modes.
void DrawTraceScene(plat::Surface screen, plat::Window window);
// Keys and stylus while GraphMode is Trace; true when handled.
bool TraceKey(plat::Window window, int key);
bool TraceStylus(plat::Window window, const plat::Message& msg);
// Title and "Analyze" key after the traced function changed.
void UpdateTracedFunction(plat::Window window);
// "Analyze": the analysis of the traced function and its report.
void AnalyzeAndReport(plat::Window window);
