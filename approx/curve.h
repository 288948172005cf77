// SPDX-License-Identifier: GPL-3.0-or-later
// The curve of a File function: its method set up and evaluated on the
// graph's grid, drawn with markers at the data points.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/handles.h"
#include "state/app_state.h"
#include "state/graph_records.h"

// Fewest data points a method can draw a curve from.
int MethodMinimumPoints(uint32_t method);

// The slot's method set up once on the data t, y: value(tv, v) gives the curve at tv,
// false where the method has none. Empty, with the method's diagnostic on standard
// output, when the method cannot use the data.
using ApproxValue = std::function<bool(double tv, double& v)>;
ApproxValue PrepareApproximation(const FunctionSlot& slot, const std::vector<double>& t,
                                 const std::vector<double>& y);

// Runs the slot's method (its setup once, then its value routine) on the data
// t, y at every abscissa of grid. Values that are not finite become ERROR_VALUE.
// False, with the method's diagnostic on standard output, when the method
// cannot use the data; values is then all ERROR_VALUE.
bool ApproximateValues(const FunctionSlot& slot, const std::vector<double>& t,
                       const std::vector<double>& y, const std::vector<double>& grid,
                       std::vector<double>& values);

// Makes every value whose abscissa lies inside one of the gaps undefined.
void ApplyDataGaps(const std::vector<DataGap>& gaps, const std::vector<double>& grid,
                   std::vector<double>& values);
