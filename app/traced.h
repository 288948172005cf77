// The analysis of the function that trace mode points at.
#pragma once

// Analyses the samples of slot TraceSlot into AnalysisResult; false when no
// valid slot is traced.
bool AnalyzeTracedFunction();
