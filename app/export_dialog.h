// SPDX-License-Identifier: GPL-3.0-or-later
// The export command of the analysis report pages.
#pragma once
#include "analysis/analysis.h"
#include "platform/handles.h"

enum ExportMode : int {
    ExportFunction = 0,  // "Function to file"
    ExportReport = 1,    // "Analiz function"
};

// Asks for a file name (owner `page`) and writes the function file or the report
// file of slot `slotIndex` and its analysis `result`; tells the user the outcome.
// True when a file was written; false on cancel or failure.
bool ExportAnalysis(plat::Window page, int slotIndex, int mode, const AnalysisResultRec& result);
