// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis report: a tabbed sheet on touch-screen devices, one scrolling page
// elsewhere, with the export commands.
#pragma once
#include "platform/handles.h"

// Shows the report of AnalysisResult for slot TraceSlot and returns when it closes.
void ShowAnalysisReport(plat::Window owner);
