// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window: shows the selected equations, routes its menus, keys and
// stylus to zoom, trace, picture export, the dialogs and the analysis.
#pragma once
#include <vector>

#include "platform/handles.h"

// Creates the graph window, or brings the existing one to the front (then false).
bool CreateGraphWindow(plat::Instance instance, int showCommand);
// Frees what "Draw" prepared: texts, samples, compiled expressions, data points,
// and the composed picture.
void ReleaseDrawData();
// The rows read new parameter values: the picture is composed anew at the next paint.
void RedrawForNewValues();

// Composes the whole picture into BackBuffer and copies it to `screen`.
void DrawScene(plat::Window window, plat::Surface screen);
// The picture over the current view composed on `picture`, width x height, as the
// window would show it at that size (no busy indicator, no progress bar); the
// window's samples, pointer and traced curve stay as they were.
void ComposeOffWindow(plat::Surface picture, int width, int height);
// Copies BackBuffer to `screen` (paints while a menu is open).
void ShowCachedPicture(plat::Surface screen);
void ToggleFullScreen(plat::Window window);
void ShowContextMenu(plat::Window window, int column, int row);
// Runs command `id` of the command table on the window; the context menu's
// items act at (column, row). False when the window has no such command.
bool RunGraphCommand(plat::Window window, int id, int column = 0, int row = 0);

// Long work of the window past 300 ms: the "Cancel" soft key in place of the
// others, the busy indicator and the fraction done under it (a painter for
// plat::BeginLongWork); HideWorkBar brings the keys back when the work ends.
void ShowWorkProgress(plat::Window window, double fraction);
void HideWorkBar();

// Window-wide state shared with trace mode.
extern plat::Window GraphWindow;   // while it exists, else nullptr
extern plat::Surface BackBuffer;   // the last composed picture, client-sized
extern plat::Surface IDB_BALL;     // busy indicator, bitmap 149
extern plat::Surface IDB_CURSOR;   // pointer picture, bitmap 174
extern plat::Window MainMenuBar;   // soft keys of menu 132: "Menu", "Trace"
extern plat::Window TraceMenuBar;  // soft keys of menu 136: "Escape", "Analyze"
extern plat::Window ErrorTip;      // tooltip of trace mode's error text
extern bool FullScreen;
extern bool StylusDown;
extern plat::Point LastStylus;
extern int StripSize;
extern int StripMarginRight;
extern int StripMarginBottom;
extern bool ResumeTrace;

// Rows whose curve did not fit in memory in the last composition (row index, the
// points it needed), said once the paint has ended.
struct MemoryShortRow {
    int row;
    int points;
};
extern std::vector<MemoryShortRow> MemoryShortRows;
