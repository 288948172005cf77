// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/graph_view.h"

// Defines the shared view state once, starting in Normal mode with no zoom corner chosen yet.
ViewWindow PreviousView;
int ClientWidth = 0;
int ClientHeight = 0;
CornerRec FirstCorner;
PointerRec PointerPos;
bool FirstCornerSet = false;
bool ZoomOutFlag = false;
int GraphMode = Normal;
int TraceSlot = 0;
bool KeepTrace = false;
double TracedX = 0;
