// SPDX-License-Identifier: GPL-3.0-or-later
// Long work on the user-interface thread (a picture's composition, an
// approximation, an analysis) that the user can watch and stop.
//
// Between BeginLongWork and EndLongWork the work calls PollLongWork now and then
// (it is cheap: at most every 20 ms does it do anything). A poll lets timers,
// the automation script and the screen run, and answers true once the user asked
// to stop: Escape or Back pressed, or `cancelCommand` chosen, in any window.
// Meanwhile every other input is dropped, timers wait until the work has ended,
// and no window gets a Paint (the screen shows what the window surfaces hold).
// From 300 ms on, each poll that runs calls `showProgress` (when given) with the
// work's window and the fraction done, 0 to 1, and shows that window's surface.
// Calls nest; the outermost call's window, command and painter count. Work on
// another thread may poll too: it only learns whether to stop.
#pragma once
#include "platform/handles.h"

namespace plat {

using ProgressPainter = void (*)(Window window, double fraction);

void BeginLongWork(Window window, int cancelCommand, ProgressPainter showProgress);
// Fractions given to PollLongWork map onto [from, to] of the whole work, so one
// part of the work can count from 0 to 1 on its own.
void SetLongWorkPart(double from, double to);
// True once the user asked to stop (and from then on, until EndLongWork). A
// negative fraction keeps the last one (a routine that does not know its share).
bool PollLongWork(double fraction);
bool LongWorkCancelled();
// Whether any long work is running (a nested part can poll without knowing).
bool LongWorkRunning();
// Milliseconds since the outermost BeginLongWork.
int LongWorkElapsedMs();
// Ends the work: held-back timers fire, skipped paints happen.
void EndLongWork();

}  // namespace plat
