// SPDX-License-Identifier: GPL-3.0-or-later
// The markers of a File row on the picture (its curve is sampled in sampling.h).
#pragma once
#include <vector>

#include "platform/surface.h"

// A small circle at each data point's pixel, in `color` on white.
void DrawFileMarkers(plat::Surface surface, const std::vector<plat::Point>& markers,
                     plat::Color color);
