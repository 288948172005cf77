// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialogs, the calculator, help and About, each run modally over `owner`.
#pragma once
#include <string>

#include "platform/handles.h"

void ShowOptionsDialog(plat::Window owner);     // template 139
void ShowViewWindowDialog(plat::Window owner);  // template 142
void ShowFactorDialog(plat::Window owner);      // template 141
void ShowCalculatorDialog(plat::Window owner);  // template 140
// The document's parameters: name list, value, range and step; Left and Right
// in the list step the chosen one.
// The name of the parameter its Play asked to play; empty when closed otherwise.
std::wstring ShowParametersDialog(plat::Window owner);
struct FunctionSlot;
// The fit of a File row: its drawn points, or those of `dataPath` read anew
// when it has none; a message for any other row.
void ShowFitReportDialog(plat::Window owner, const FunctionSlot* slot,
                         const std::wstring& dataPath = std::wstring());
// The table of values of the selected rows (template 34820).
void ShowTableDialog(plat::Window owner);
// The tab stop, in average characters of `cells`, that holds the longest cell of
// the tab-separated `text` and a gap.
int TableColumnStop(plat::Window cells, const std::wstring& text);
// Asks for the trace pointer's x, showing `x` first; false when cancelled.
bool AskGoToX(plat::Window owner, double& x);
// Templates 151 (least squares), 152 (beta spline), 153 (cubic spline) for slot Screens().EditSlot.
void ShowApproxOptionsDialog(int templateId, plat::Window owner);
void ShowHelp(plat::Window owner);   // template 150
void ShowAbout(plat::Window owner);  // template 107, with Donate (149)
