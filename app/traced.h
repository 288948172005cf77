// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis of the function that trace mode points at.
#pragma once
#include <optional>

#include "analysis/analysis.h"

// Analyses slot TraceSlot, refined on its expression or its approximated curve,
// with its intersections with the other drawn Cartesian and File rows; nothing when
// no valid slot is traced. The caller keeps the result while its report is open.
std::optional<AnalysisResultRec> AnalyzeTracedFunction();
