// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis of the function that trace mode points at.
#pragma once

// Analyses slot TraceSlot into AnalysisResult, refined on its expression or its
// approximated curve, with its intersections with the other drawn Cartesian and File
// rows; false when no valid slot is traced.
bool AnalyzeTracedFunction();
