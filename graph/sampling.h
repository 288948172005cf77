// SPDX-License-Identifier: GPL-3.0-or-later
// The samples of one row over a view: Cartesian, polar, parametric, File and
// implicit curves. Sampling reads only its arguments and writes only its result,
// so painting, trace, the analysis, the table and export can share it; drawing
// the result is graph/plot.h's.
#pragma once
#include <vector>

#include "approx/curve.h"
#include "expr/progress.h"
#include "platform/handles.h"
#include "state/app_state.h"
#include "state/graph_records.h"

struct CompiledExpr;

// The angle step of polar curves: 2 degrees.
constexpr double kPolarStep = 0.03490658503988659;
// Parametric points beyond this magnitude of y are not drawn.
constexpr double kParametricLimit = 2147483640.0;

// The picture a row is sampled for, in pixels.
struct PictureSize {
    int width = 0;
    int height = 0;
};

// The settings that shape a curve besides its view.
struct CurveSettings {
    double maxAngle = 1;  // polar turns
    double minParam = 0, maxParam = 0;
};

// How a curve's pixels are joined.
enum class CurveJoin {
    Broken,    // polylines through every sample's pixel, broken at undefined samples,
               // at jumps and after sample i where `breaks[i]` (Cartesian, File)
    Segments,  // segment i -> i+1 from points[i] to points[i+1] where `breaks[i]`
               // says it is drawn (polar, parametric)
};

struct CurveSamples {
    std::vector<CurveSample> samples;  // what trace, Auto and the analysis read
    CurveJoin join = CurveJoin::Broken;
    std::vector<plat::Point> points;              // Segments: the pixel of every sample
    std::vector<char> breaks;                     // see CurveJoin; empty: none
    std::vector<plat::Point> markers;             // File: the pixel of every data point
    ApproxFailure failure = ApproxFailure::None;  // File: why the method gave no curve
};

// Number of polar samples for `turns` (the polarTurns option).
int PolarSampleCount(double turns);

// Each samples `tree` over `view` (its derived fields as UpdateViewScale left
// them) for a picture of `size`. A view that is not drawable, no tree or an empty
// picture give no samples.
CurveSamples SampleCartesian(const CompiledExpr* tree, const ViewWindow& view, PictureSize size);
CurveSamples SamplePolar(const CompiledExpr* tree, const ViewWindow& view, PictureSize size,
                         double turns);
CurveSamples SampleParametric(const CompiledExpr* x, const CompiledExpr* y, const ViewWindow& view,
                              PictureSize size, double minParam, double maxParam);
// The curve of a File row's method through its points, and its markers.
CurveSamples SampleFile(const FunctionSlot& row, const ViewWindow& view, PictureSize size,
                        const Progress& progress = kNoProgress);

// The pixels of an implicit curve: marked pixels, or on smooth pictures the
// world points where the zeros lie, drawn as round dots.
struct ImplicitSamples {
    bool smooth = false;
    std::vector<plat::Point> pixels;  // in the order they are set
    std::vector<double> spots;        // smooth: world x, y pairs
    int rowsDone = 0;                 // how far the scan got: all rows unless stopped
    bool stopped = false;             // the progress said stop: nothing to draw
};

struct ImplicitOptions {
    bool smooth = false;     // find the zeros' spots rather than mark pixels
    bool oneThread = false;  // scan row after row on the calling thread; else in bands
                             // on the pool where the expression allows: the same pixels
                             // and the same evaluation state afterwards
};

// Scans G = `tree` over every pixel. `progress` is polled on the calling thread
// with the fraction of rows done; once it answers stop the scan ends and the
// result holds nothing.
ImplicitSamples SampleImplicit(const CompiledExpr* tree, const ViewWindow& view, PictureSize size,
                               ImplicitOptions options, const Progress& progress);

// The samples of a row of any kind, for whatever reads them without a picture
// (a kind below 1 is sampled as Cartesian); implicit rows have none.
CurveSamples SampleCurve(const FunctionSlot& row, const ViewWindow& view, PictureSize size,
                         const CurveSettings& settings);
