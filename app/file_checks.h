// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes and questions of File functions: what the reading, the checks of
// "Draw" and the methods found (approx/ returns it), in the program's words.
#pragma once
#include <string>

#include "approx/checks.h"
#include "approx/curve.h"
#include "approx/reader.h"
#include "expr/progress.h"
#include "platform/handles.h"

// The data files of the selected File rows read anew: every row left out for
// memory is said, then a file that cannot be read or holds a line that is no
// point ("Error in file!", owned by `dialog`: false, nothing is drawn), else the
// notice of the skipped lines. The least-squares box may show again afterwards.
bool ReadAndTellDataFiles(plat::Window dialog);

// The checks of "Draw" on the points read: the number of terms of least squares,
// then the data of each method (a warning naming the row), then the question of
// every file of very many points. False when drawing stops.
bool DrawCheckFileFunctions(int columns);

// The problem of a method's data, after "In function N:\n".
std::wstring MethodDataText(const MethodDataProblem& problem);
// The question about a file of very many points, with the cost when it has one.
std::wstring ManyPointsText(const ManyPointsQuestion& question);

// A curve that least squares could not fit ("LEAST_SET - Fatal error!") is said
// once per reading of the data files, not at every repaint; other failures were
// refused before drawing or are the diagnostic on standard output.
void TellApproxFailure(ApproxFailure failure);

// The progress of work under the busy indicator: fractions go to it, Cancel stops.
Progress LongWorkProgress();
