// SPDX-License-Identifier: GPL-3.0-or-later
// Plain records shared by the graph view, trace, analysis and the data files:
// the visible range, one stored sample of a curve, and the pointer.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

// Twelve doubles in this order; copied whole as the previous view.
struct ViewWindow {
    double OriginX = 0;  // pixel column of world x = 0
    double OriginY = 0;  // pixel row of world y = 0
    double ScaleX = 0;   // pixels per world unit along x
    double ScaleY = 0;   // pixels per world unit along y
    double Xmin = 0;
    double Xmax = 0;
    double Ymin = 0;
    double Ymax = 0;
    double Xfactor = 0;  // zoom factors of Zoom In / Zoom Out
    double Yfactor = 0;
    double StepX = 0;  // pan steps: a tenth of the visible size
    double StepY = 0;
};

// One sample of a plotted curve. screenX = screenY = 0 marks an undefined sample.
struct CurveSample {
    int32_t screenX = 0;
    int32_t screenY = 0;
    double x = 0;
    double y = 0;       // 1e30 when the function has no value there
    double param = 0;   // polar angle or parametric T
    int32_t error = 0;  // EvalError kind; 0 when defined
};

// The samples of one row in the picture on screen. `count` is how many of them
// the picture uses: a new graph window uses none until it paints again.
struct RowSamples {
    std::vector<CurveSample> samples;
    int32_t count = 0;

    int Used() const { return std::clamp(count, 0, static_cast<int>(samples.size())); }
    void Clear() {
        samples.clear();
        count = 0;
    }
};

// A data point of a File row has the layout of a sample.
using DataPoint = CurveSample;

// Where the samples of a data file were undefined: the open interval between
// the defined points around them, over which a File curve has no value.
struct DataGap {
    double from = 0;
    double to = 0;
};

// The movable pointer shared by Box, ZoomCentre and trace mode.
struct PointerRec {
    int32_t screenX = 0;
    int32_t screenY = 0;
    double x = 0;
    double y = 0;
    int32_t index = 0;  // sample index in trace mode
    int32_t error = 0;  // error kind of that sample
};

// First corner of a zoom box, or the chosen centre of Zoom In / Zoom Out.
struct CornerRec {
    int32_t screenX = 0;
    int32_t screenY = 0;
    double x = 0;
    double y = 0;
};

enum GraphModeCode : int {
    Normal = 0,
    Trace = 1,
    Box = 2,
    ZoomCentre = 3,
    MenuClosed = 99,
    MenuOpen = 100,
};
