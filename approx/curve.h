// SPDX-License-Identifier: GPL-3.0-or-later
// The curve of a File function: its method set up and evaluated on the
// graph's grid, drawn with markers at the data points.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "expr/progress.h"
#include "platform/handles.h"
#include "state/app_state.h"
#include "state/graph_records.h"

// Fewest data points a method can draw a curve from.
int MethodMinimumPoints(ApproximationMethod method);

// Why a method gave no curve; the screens tell the user of FewDistinct.
enum class ApproxFailure {
    None,
    Unusable,     // the data does not suit the method (its diagnostic is on standard
                  // output), or the work was stopped
    FewDistinct,  // least squares: fewer distinct abscissas than terms, after the
                  // diagnostic of LEAST_SET
};

// The slot's method set up once on the data t, y: value(tv, v) gives the curve at tv,
// false where the method has none. Empty, with the method's diagnostic on standard
// output and the reason in `failure` (when given), when the method cannot use the
// data or `progress` stopped the setup. The value routine polls the same progress
// (a copy: its context must outlive the routine).
using ApproxValue = std::function<bool(double tv, double& v)>;
ApproxValue PrepareApproximation(const FunctionSlot& slot, const std::vector<double>& t,
                                 const std::vector<double>& y,
                                 const Progress& progress = kNoProgress,
                                 ApproxFailure* failure = nullptr);

// Runs the slot's method (its setup once, then its value routine) on the data
// t, y at every abscissa of grid, telling `progress` the fraction of the grid
// done. Values that are not finite become ERROR_VALUE. False, with the method's
// diagnostic on standard output and the reason in `failure` (when given), when
// the method cannot use the data or the progress stopped it; values is then all
// ERROR_VALUE.
bool ApproximateValues(const FunctionSlot& slot, const std::vector<double>& t,
                       const std::vector<double>& y, const std::vector<double>& grid,
                       std::vector<double>& values, const Progress& progress = kNoProgress,
                       ApproxFailure* failure = nullptr);

// Makes every value whose abscissa lies inside one of the gaps undefined.
void ApplyDataGaps(const std::vector<DataGap>& gaps, const std::vector<double>& grid,
                   std::vector<double>& values);
