// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis report: a tabbed sheet on touch-screen devices, one scrolling page
// elsewhere, with the export commands.
#pragma once
#include "analysis/analysis.h"
#include "platform/handles.h"

// Shows the report of `result` for slot TraceSlot and returns when it closes;
// `result` must live until then.
void ShowAnalysisReport(plat::Window owner, const AnalysisResultRec& result);
