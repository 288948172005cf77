// SPDX-License-Identifier: GPL-3.0-or-later
// The controllers of the handheld screens: one of each, owned here.
#pragma once
#include "control/controllers.h"

control::Controllers& HandheldControllers();
inline control::GraphController& Graph() { return HandheldControllers().graph; }
inline control::TraceController& Tracer() { return HandheldControllers().trace; }
