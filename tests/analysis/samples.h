// SPDX-License-Identifier: GPL-3.0-or-later
// Sample arrays as the Cartesian plot stores them, for the analysis tests.
#pragma once
#include <functional>
#include <vector>

#include "state/graph_records.h"

struct PlotView {
    double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;
    int W = 240, H = 268;
};

// n = W samples from Xmin to Xmax: stored x is the running sum of the step, the
// sample before an undefined value is undefined too (screenX = screenY = 0).
// f returns 1e30 (with error kind 1) where it has no value.
std::vector<CurveSample> PlotSamples(const std::function<double(double)>& f, const PlotView& v);

// Samples at the given abscissas and values, pixel rows of a view Ymin..Ymax of
// height H; no undefined marks.
std::vector<CurveSample> RawSamples(const std::vector<double>& xs, const std::vector<double>& ys,
                                    double Ymin = -10, double Ymax = 10, int H = 268);
