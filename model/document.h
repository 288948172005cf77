// SPDX-License-Identifier: GPL-3.0-or-later
// The document as plain values: the nine rows, the view and the display
// options, everything the store keeps of them and nothing of the screens. A
// snapshot is a copy; two documents are the same when every value is.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/parameters.h"

inline constexpr int kRowCount = 9;

// What a row draws, by the code the store keeps. A stored code outside 1..5 is
// kept as it is (such a row shows the Cartesian prefix).
enum class GraphKind : int32_t {
    None = 0,
    Polar = 1,
    Cartesian = 2,
    Parametric = 3,
    DataFile = 4,
    Implicit = 5,
};

// The approximation of a data-file row, in the order of the approximation menu.
enum class ApproximationMethod : uint32_t {
    LeastSquares = 0,
    DividedDifferences = 1,
    BSpline = 2,
    BetaSpline = 3,
    OverhauserNonuniform = 4,
    OverhauserUniform = 5,
    Overhauser = 6,
    SplineConstant = 7,
    SplineLinear = 8,
    SplineQuadratic = 9,
    SplineCubic = 10,
    CubicHermite = 11,
    Lagrange = 12,
};

// The numbers a method asks for; what each means depends on the method.
struct ApproximationSettings {
    int32_t whole1 = 0;  // least squares: terms; cubic spline: left end condition
    int32_t whole2 = 0;  // cubic spline: right end condition
    double real1 = 0;    // beta spline: B1; cubic spline: left end value
    double real2 = 0;    // beta spline: B2; cubic spline: right end value
    bool operator==(const ApproximationSettings&) const = default;
};

struct Row {
    // As in the row's field. A data-file row's field holds its file's path, so
    // that is its text: the store keeps one text a row.
    std::wstring text;
    GraphKind kind = GraphKind::None;
    uint32_t color = 0;  // colour number 1 to 9; others draw black
    bool shown = false;  // chosen for "Draw"; the store does not keep it
    ApproximationMethod approximation = ApproximationMethod::LeastSquares;
    ApproximationSettings settings;
    bool operator==(const Row&) const = default;
};

// The path of a data-file row's file; empty for other kinds.
inline std::wstring DataPath(const Row& row) {
    return row.kind == GraphKind::DataFile ? row.text : std::wstring();
}

// The visible range and the zoom factors, as the store keeps them.
struct View {
    double xMin = 0, xMax = 0;
    double yMin = 0, yMax = 0;
    double xFactor = 0, yFactor = 0;  // of Zoom In and Zoom Out
    bool operator==(const View&) const = default;
};

enum class Interpolation : uint32_t { Linear = 0, Quadratic = 1 };

struct Options {
    bool showNames = false;        // names of the drawn functions
    bool traceDerivative = false;  // the derivative in trace mode
    bool showAxes = false;
    bool showGrid = false;
    bool coloredTexts = false;     // row texts in their row's colour
    bool showCoordinates = false;  // coordinate labels
    bool smooth = false;           // anti-aliased; off: pixel-exact
    uint32_t lineWidth = 0;        // 1 or 2
    uint32_t textSize = 0;         // of names and trace texts
    Interpolation interpolation = Interpolation::Linear;
    double polarTurns = 0;                      // the largest polar angle, in whole turns
    double parameterMin = 0, parameterMax = 0;  // of parametric rows
    bool operator==(const Options&) const = default;
};

struct Document {
    std::array<Row, kRowCount> rows;
    View view;
    Options options;
    std::vector<Parameter> parameters;  // in the order they were made
    bool operator==(const Document&) const = default;
};
