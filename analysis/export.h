// The two export files of the analysis report: the report itself as UTF-16 text,
// and the traced function's samples as a data file that reads back as a File row.
#pragma once
#include <string>

#include "app/state.h"
#include "platform/handles.h"

// Writes the byte order mark and `text` in UTF-16 little-endian. False when the
// file cannot be created or not completely written.
bool WriteReportFile(const std::wstring& path, const std::wstring& text);

// Writes one "x y" line per sample of the slot, both with 17 decimals; undefined
// samples keep their value 1e30. False when the file cannot be created or not
// completely written.
bool WriteFunctionFile(const std::wstring& path, const FunctionSlot& slot);

enum ExportMode : int {
    ExportFunction = 0,  // "Function to file"
    ExportReport = 1,    // "Analiz function"
};

// Asks for a file name (owner `page`) and writes the function file or the report
// file of slot `slotIndex` and the current analysis; tells the user the outcome.
// True when a file was written; false on cancel or failure.
bool ExportAnalysis(plat::Window page, int slotIndex, int mode);
