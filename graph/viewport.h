// SPDX-License-Identifier: GPL-3.0-or-later
// The view window: world/pixel conversions, panning, the zoom commands and the
// Box and centre-choice state machines. Nothing here touches a window; whatever
// the graph window must do afterwards is returned as a ViewAction.
#pragma once
#include <string>

#include "graph/view_state.h"
#include "platform/handles.h"
#include "state/graph_records.h"

// Which soft-key bar the window shows after an operation (the other is hidden).
enum ViewBar : int { BarUnchanged = 0, BarMain = 1, BarTrace = 2 };

// What the graph window has to do after a view operation.
struct ViewAction {
    bool repaint = false;
    bool setTitle = false;
    std::wstring title;
    int showBar = BarUnchanged;
    int error = 0;  // string id of the error box to show ("Error!", stop icon); 0: none
};

enum class PanDirection { Left, Right, Up, Down };
enum class ChoiceKey { Left, Right, Up, Down, Enter };

// The seven quick presets, in menu order.
enum QuickPresetCode : int {
    PresetInit = 0,
    PresetTrig,
    PresetLog,
    PresetExp,
    PresetSquare,
    PresetMinusSquare,
    PresetStandard,
    PresetCount
};

struct WorldPoint {
    double x = 0;
    double y = 0;
};

// Pixels the pointer moves per arrow key while a point is being chosen.
constexpr int kPointerKeyStep = 5;

// Stores the client size in `g` and recomputes origin, scale and pan steps of the view.
// An axis whose range is empty, reversed or not finite gets zero scale, origin and
// step: such a view is not drawable (see ViewDrawable) and nothing divides by zero.
void UpdateViewScale(GraphViewState& g, int width, int height);
// The same for any view record with a given client size.
void ComputeViewScale(ViewWindow& view, int width, int height);
// True when both axes have a finite positive scale and a finite origin.
bool ViewDrawable(const ViewWindow& view);

// Converts a pixel value to int, truncating towards zero and saturating at the
// 32-bit range; NaN gives 0.
int SaturateToInt(double v);
// a + b saturating at the 32-bit range (offsets from saturated pixel positions).
int AddSaturated(int a, int b);
// World to pixel: column = (int)(ScaleX*x + OriginX), row = (int)(OriginY - ScaleY*y).
plat::Point WorldToScreen(const ViewWindow& view, double x, double y);
// Pixel to world over a picture of `size`; column W maps to Xmax.
WorldPoint ScreenToWorld(const ViewWindow& view, PictureSize size, int column, int row);
// The same over the document's view and the client size of `g`.
WorldPoint ScreenToWorld(const GraphViewState& g, int column, int row);

void SavePreviousView(GraphViewState& g);
// "Pre": the four bounds of the previous view come back; the mode becomes Normal.
void RestorePreviousView(GraphViewState& g);
// Zooms about (cx, cy) by Xfactor and Yfactor. An axis whose zoomed range would be
// empty, reversed or not finite (a factor of 0 or below) keeps its range.
void ZoomAtCentre(ViewWindow& view, double cx, double cy, bool zoomOut);
// Zooms by kx along x and ky along y (above 1: in) about the point under pixel
// (column, row), which stays under it. An axis whose scale is not positive and
// finite, or whose zoomed range could not be shown, keeps its range.
void ZoomAboutPixel(const GraphViewState& g, int column, int row, double kx, double ky);
// The wheel and the "+" / "-" keys: `notches` steps of Xfactor and Yfactor about
// the pixel (negative: out).
void ZoomByNotches(const GraphViewState& g, int column, int row, int notches);
// "Auto": fits Ymin and Ymax to the sampled values of the selected curves.
ViewAction AutoZoom(GraphViewState& g);
// Sets the four bounds of a preset.
void ApplyPreset(ViewWindow& view, int preset);
// The preset command: Normal mode, previous view saved, bounds set, repaint.
ViewAction QuickPreset(GraphViewState& g, int preset);
// "Equal scale": one unit as long on both axes, about the middle of the view, for a
// client of width x height; the axis with more pixels a unit gets the other's scale,
// so all that was visible stays visible. Saves the previous view like the presets.
ViewAction EqualScale(GraphViewState& g, int width, int height);
void PanByKey(ViewWindow& view, PanDirection direction);
// The picture follows the stylus from (fromCol, fromRow) to (toCol, toRow).
void PanByDrag(ViewWindow& view, int fromCol, int fromRow, int toCol, int toRow);

// --- Box and centre choice, fed by the graph window ---
ViewAction BeginBoxZoom(GraphViewState& g);
// "Zoom In" / "Zoom Out" of the menu: the user picks the centre next.
ViewAction BeginZoomCentre(GraphViewState& g, bool zoomOut);
// "Zoom In" / "Zoom Out" of the context menu: zoom about the held position at once.
ViewAction ZoomAtPoint(GraphViewState& g, int column, int row, bool zoomOut);
// Stylus and key events while the mode is Box or ZoomCentre; other modes are ignored.
ViewAction ChoiceStylusDown(GraphViewState& g, int column, int row);
ViewAction ChoiceStylusMove(GraphViewState& g, int column, int row);
ViewAction ChoiceStylusUp(GraphViewState& g, int column, int row);
ViewAction ChoiceKeyDown(GraphViewState& g, ChoiceKey key);
// "Escape": leaves a choice, the view as it was.
ViewAction EscapeChoice(GraphViewState& g);
// A new client size during a Box or centre choice: the pointer and the first
// corner keep their world positions and take the pixels these have now.
void KeepChoiceAcrossResize(GraphViewState& g, int width, int height);
// Places the pointer and stores its world position (what a Box paint shows).
void SetChoicePointer(GraphViewState& g, int column, int row);
