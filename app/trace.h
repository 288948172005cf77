// SPDX-License-Identifier: GPL-3.0-or-later
// Trace mode: a pointer follows one curve, reads out x, y, T and derivatives,
// switches curves by value order; also the paint of the Box and ZoomCentre modes.
#pragma once
#include <string>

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
// "Go to x...": asks for an x (the parameter of parametric and polar curves) and puts
// the pointer on the curve at that x itself, the view panned to show it.
void GoToX(plat::Window window);
// A rotation keeps the pointer's x (or t): kept as the screen turns, put back
// on the curve itself once the turned picture is composed.
void KeepTracedPlace();
void ResumeTracedPlace(plat::Window window);
// "Copy coordinates": x and y of the pointer, tab-separated, every digit.
void CopyCoordinates();
// The tap-and-hold menu of trace mode.
void ShowTraceContextMenu(plat::Window window, int column, int row);
// The pointer back on the samples (leaving trace mode, a new picture).
void LeaveExactPointer();
// The read-out as last drawn, its lines joined by " | ".
const std::wstring& TraceReadoutShown();
