// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the graph window: the keys and stylus by mode, the soft-key bars and
// what the window does after a view operation.
#pragma once
#include "graph/viewport.h"
#include "platform/window.h"

bool GraphKeyDown(plat::Window window, int key);
// "+" and "-": zoom about the middle of the window.
bool GraphChar(plat::Window window, wchar_t ch);
bool GraphStylus(plat::Window window, const plat::Message& msg);
// The wheel and the pinch zoom about the point under the pointer or fingers.
bool GraphWheel(plat::Window window, const plat::Message& msg);
bool GraphPinch(plat::Window window, const plat::Message& msg);
// The paint that shows the last wheel zoom has happened: the next notch is a new
// view change ("Pre" goes back to the view before it).
void WheelZoomShown();
// Keeps the control that leaves full screen in its corner after a size change.
void PlaceLeaveFullScreen(plat::Window window);

// Shows the bar, sets the title, shows the message and repaints as the action asks.
void ApplyViewAction(plat::Window window, const ViewAction& action);
// Hides the "Trace" key when no selected row can be traced.
void UpdateTraceKey();
// Height of the main soft-key bar; 0 without one.
int MenuBarHeight();
