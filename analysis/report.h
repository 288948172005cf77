// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the analysis report: the four pages of the tabbed form, the single
// page of keypad devices, which is also the text of the report file. CR LF line ends.
#pragma once
#include <string>

#include "analysis/analysis.h"
#include "state/app_state.h"

// Summary; for any kind but File embedded in the integral sentence.
std::wstring ReportGeneralText(const AnalysisResultRec& r, const FunctionSlot& slot);
// Header, then one line per root.
std::wstring ReportRootsText(const AnalysisResultRec& r, const FunctionSlot& slot);
// Header, then one line per local maximum.
std::wstring ReportMaximumsText(const AnalysisResultRec& r, const FunctionSlot& slot);
// Header, then one line per local minimum.
std::wstring ReportMinimumsText(const AnalysisResultRec& r, const FunctionSlot& slot);
// Header, then one line per intersection and per stretch where two curves coincide.
std::wstring ReportIntersectionsText(const AppStateRec& doc, const AnalysisResultRec& r,
                                     const FunctionSlot& slot);
// Summary, roots, maxima, minima and intersections, without the integral.
std::wstring ReportSinglePageText(const AppStateRec& doc, const AnalysisResultRec& r,
                                  const FunctionSlot& slot);
