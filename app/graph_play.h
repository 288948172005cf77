// SPDX-License-Identifier: GPL-3.0-or-later
// A parameter played in the graph window: a timer steps it through the
// controller and the picture is drawn anew each step; Back or Escape pauses,
// and the value then shown is the one kept.
#pragma once
#include <string>

#include "platform/window.h"

// Plays `name` once the graph window is there (at once when it is).
void PlayParameterInGraph(const std::wstring& name);
void PauseParameterInGraph();
// A play asked for when no graph window opened after all is dropped.
void ForgetUnstartedPlay();
// The name played now; empty when none is.
const std::wstring& PlayingParameter();

// The graph window's hooks: its creation, its timer, a key (true: taken), its end.
void GraphPlayStart(plat::Window window);
bool GraphPlayTimer(plat::Window window, int id);
bool GraphPlayKey(plat::Window window, int key);
void GraphPlayEnd();
