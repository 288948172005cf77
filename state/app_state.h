// SPDX-License-Identifier: GPL-3.0-or-later
// The application state of one document: the nine equation slots, the view
// and the display options. Its owner (the screens, a test) hands it to the code
// below; the screens' windows are in app/screens.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"
#include "state/graph_records.h"

struct CompiledExpr;

// Graph kinds of a slot.
enum EquationType : int32_t {
    Polar = 1,
    Cartesian = 2,
    Parametric = 3,
    File = 4,
    Implicit = 5,
};

// The menu commands that set kinds, colours and methods are in resources/ids.h.

// The approximation methods by their plain names, as the approximation code
// switches on them.
using enum ApproximationMethod;

constexpr int SLOT_COUNT = 9;

struct FunctionSlot {
    int32_t type = 0;    // EquationType code
    uint32_t color = 0;  // colour number 1 to 9
    ApproximationMethod approx = LeastSquares;
    std::wstring text;       // the row's text as typed at "Draw"; File: the file name only
    std::wstring expr;       // normalised working copy; Parametric: X half; File: full path
    std::wstring expr2;      // Parametric: Y half
    std::wstring expr2Text;  // Parametric: kept with expr2
    uint8_t selected = 0;
    int32_t pointCount = 0;
    CompiledExpr* tree = nullptr;   // owned; released with ReleaseExpression
    CompiledExpr* tree2 = nullptr;  // owned; Parametric Y half
    std::vector<DataPoint> points;  // File: capacity one per line, pointCount used
    std::vector<DataGap> gaps;      // File: where the file's samples were undefined
    int32_t distinctX = -1;         // File: distinct x of the points, counted at reading
    int32_t approxVal = 0;          // least squares: terms; cubic spline: left boundary flag
    int32_t approxVal2 = 0;         // cubic spline: right boundary flag
    double beta1 = 0;               // beta spline B1; cubic spline: left value
    double beta2 = 0;               // beta spline B2; cubic spline: right value
    bool throughOrigin = false;     // least squares: no constant term; for the session only
};

struct AppStateRec {
    FunctionSlot Slots[SLOT_COUNT];
    ::ViewWindow ViewWindow;
    bool showNames = false;        // names of the drawn functions
    bool traceDerivative = false;  // derivative in trace mode
    bool showAxes = false;
    bool showGrid = false;
    bool coloredTexts = false;     // row texts in their slot colour
    bool showCoordinates = false;  // coordinate labels
    bool smooth = false;  // anti-aliased, HiDPI pictures with readable labels; off: pixel-exact
    uint32_t pictureCounter = 0;  // number of the next saved picture
    uint32_t lineWidth = 0;       // curve line width, 1 or 2
    double polarTurns = 0;        // largest polar angle in whole turns
    double parameterMin = 0;
    double parameterMax = 0;
    uint32_t textSize = 0;       // font size of names and trace texts
    uint32_t interpolation = 0;  // 0 Linear, 1 Quadratic
    // In the order they were made; the compiled rows read their cells
    // (model/parameters.h's BindParameters after every change).
    std::vector<Parameter> parameters;
};

// The nine colours in menu order, 0x00BBGGRR as the platform's colours.
inline constexpr uint32_t kSlotColors[SLOT_COUNT] = {
    0x0000FF, 0x00A5FF, 0xE22B8A, 0x32CD32, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x000000, 0x696969,
};
// The colour of a slot; slots with a colour number outside 1..9 draw black.
uint32_t SlotColor(const FunctionSlot& slot);
// The row prefix of a kind; kinds outside 1..5 keep " Y(x)=".
const wchar_t* TypePrefix(int32_t type);
// True when at least one slot is selected.
bool AnySelected(const AppStateRec& state);
// Releases what "Draw" prepared for a slot: trees, points, working texts.
void ReleaseSlotData(FunctionSlot& slot);
