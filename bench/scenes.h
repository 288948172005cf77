// SPDX-License-Identifier: GPL-3.0-or-later
// Whole pictures: the implicit scan at 480 x 640, implicit frames and the nine-curve
// repaint at the sizes of a phone and of desktop screens, each frame shown as the
// window shows it.
#pragma once
#include <vector>

#include "expr/eval.h"

constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 640;

// Evaluates one row of the scan into out.
using RowEvaluator = void (*)(const CompiledExpr* tree, const std::vector<double>& xs, double y,
                              std::vector<EvalResult>& out);
void RowByTree(const CompiledExpr* tree, const std::vector<double>& xs, double y,
               std::vector<EvalResult>& out);
void RowByBlock(const CompiledExpr* tree, const std::vector<double>& xs, double y,
                std::vector<EvalResult>& out);

// The sign-change scan of an implicit curve over the frame, as the plot runs it
// (2WH + H + W evaluations), without drawing; returns the pixels it would set. The
// frame is moved right by `pan` pixel columns (a drag resamples every picture).
int ScanImplicit(const CompiledExpr* tree, RowEvaluator row, int pan);

// Compiles implicit text as "Draw" does; nullptr when it is refused.
CompiledExpr* CompileImplicit(const wchar_t* text);

// The settings of a new store, as kalvora-setup writes it: grid, axes, coordinates,
// names and coloured texts on, text size 12, line width 1, smooth drawing as given
// (on in a new store; off for the pixel-exact scenes).
void UseSetupSettings(bool smooth);

// A frame as the graph window composes and shows it: a back buffer (the screen's
// device pixels when smooth, client pixels else) filled white; the grid, axes,
// coordinates, the selected rows (sampled into the window's state, as trace and the
// analysis read them) and their names, as the settings ask; then the one copy of
// the back buffer into the window-sized screen image at the display's device pixel
// ratio. PrepareRepaint selects nine Cartesian curves with the setup's settings,
// smoothing off unless `smooth`; with `parameter` each curve is a*(...), a
// parameter of value 1.
bool PrepareRepaint(bool smooth = false, bool parameter = false);
void ComposeRepaint(int width = kScreenWidth, int height = kScreenHeight);
// Row 1 alone holds the implicit curve `text`, in the setup's settings (smooth
// drawing as given); false when the text is refused.
bool PrepareImplicitRow(const wchar_t* text, bool smooth);
// The frame of PrepareImplicitRow moved right by `pan` pixel columns (a drag), in the
// view of the implicit scenes: the same world at every size, in square pixels.
void ComposeImplicitFrame(int pan, int width, int height);
// One frame of an implicit curve sampled and drawn alone into a filled back buffer
// with smoothing off, then shown; oneThread: row after row.
void DrawImplicitFrame(const CompiledExpr* tree, int pan, int width, int height, bool oneThread);
// Makes the back buffer and screen image of frames of this size, so that the frames
// timed after it find them (the window keeps both while its size stays).
void ReserveFrame(int width, int height);
