// SPDX-License-Identifier: GPL-3.0-or-later
// The composition of a whole picture of the graph: the background, grid, axes and
// coordinate labels as the document's options ask, the shown rows, their names.
// The handheld graph window composes its own around a busy indicator and a stop;
// the desktop's graph widget and the tests compose with ComposePicture.
#pragma once
#include "graph/sampling.h"
#include "graph/view_state.h"
#include "platform/surface.h"
#include "state/app_state.h"
#include "state/graph_records.h"

// Grid, axes and coordinate labels of `view` on a picture of `size`, each as the
// document's option turns it on.
void DrawDecorations(const AppStateRec& doc, ViewWindow view, PictureSize size,
                     plat::Surface surface);

// True when the row has what its kind draws from: its compiled forms, or a File
// row's points.
bool RowDrawable(const FunctionSlot& slot);

// The picture of `g`'s document over its view on `surface`, of g's client size
// (UpdateViewScale set): white, the decorations, each selected drawable row by its
// kind (the first that can be traced becomes the traced row), then the names.
void ComposePicture(GraphViewState& g, plat::Surface surface);

// The picture of `g`'s document at `ratio` device pixels a client pixel on `surface`,
// of the device size: sampled and drawn per device pixel, so a curve has no stair
// steps of `ratio` pixels, its lines and text as wide as at the client size. `g`'s
// samples, traced row and scale stay those of its client size (ComposePicture's).
void ComposeDevicePicture(GraphViewState& g, double ratio, plat::Surface surface);
