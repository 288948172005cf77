// The graph window: shows the selected equations, routes its menus, keys and
// stylus to zoom, trace, picture export, the dialogs and the analysis.
#pragma once
#include "platform/handles.h"

// Creates the graph window, or brings the existing one to the front (then false).
bool CreateGraphWindow(plat::Instance instance, int showCommand);
// Frees what "Draw" prepared: texts, samples, compiled expressions, data points,
// and the composed picture.
void ReleaseDrawData();
// The graph window while it exists, else nullptr.
extern plat::Window GraphWindow;
