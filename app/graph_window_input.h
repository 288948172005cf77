// Inside the graph window: the keys and stylus by mode, the soft-key bars and
// what the window does after a view operation.
#pragma once
#include "graph/viewport.h"
#include "platform/window.h"

bool GraphKeyDown(plat::Window window, int key);
bool GraphStylus(plat::Window window, const plat::Message& msg);

// Shows the bar, sets the title, shows the message and repaints as the action asks.
void ApplyViewAction(plat::Window window, const ViewAction& action);
// True when a selected row can be traced (any kind but Implicit).
bool AnyTraceable();
// Hides the "Trace" key when no selected row can be traced.
void UpdateTraceKey();
// Height of the main soft-key bar; 0 without one.
int MenuBarHeight();
