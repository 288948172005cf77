// SPDX-License-Identifier: GPL-3.0-or-later
// The two export files of the analysis report: the report itself as UTF-16 text,
// and the traced function's samples as a data file that reads back as a File row.
#pragma once
#include <string>

#include "platform/handles.h"
#include "state/app_state.h"
#include "state/graph_records.h"

// Writes the byte order mark and `text` in UTF-16 little-endian. False when the
// file cannot be created or not completely written.
bool WriteReportFile(const std::wstring& path, const std::wstring& text);

// Writes one "x y" line per sample of a row, both with 17 decimals; undefined
// samples keep their value 1e30. False when the file cannot be created or not
// completely written.
bool WriteFunctionFile(const std::wstring& path, const RowSamples& row);
