// SPDX-License-Identifier: GPL-3.0-or-later
// The curve of a File function on the picture, beside the other plot kinds.
#pragma once
#include "approx/curve.h"
#include "expr/progress.h"
#include "platform/handles.h"
#include "state/graph_records.h"

// Draws the File function of slot slotIndex on the picture and replaces its samples;
// `progress` watches the method. Returns why the method gave no curve, if it did not.
ApproxFailure DrawFileFunction(ViewWindow view, int slotIndex, plat::Surface surface,
                               const Progress& progress = kNoProgress);
