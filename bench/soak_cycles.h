// SPDX-License-Identifier: GPL-3.0-or-later
// Long use of the program in one process: the graph window over nine curves
// repainted again and again, and its dialogs opened from its menu and closed, for
// the benchmark's resident-set growth and the leak check of the sanitizer build.
#pragma once
#include <cstddef>

// Opens the graph window over nine Cartesian curves; false when it did not open.
bool OpenSoakWindow();
// `count` paints of the whole window, as a paint request of the window system runs.
void SoakRepaints(int count);
// `cycles` times: every dialog of the graph window's menu (zoom factors, view
// window, options, calculator, table, help, About) chosen as its menu command
// does, then closed as the window system's close does (as Escape).
void SoakDialogs(int cycles);
// Closes the window and frees what the curves hold.
void CloseSoakWindow();
// The process's resident set, in bytes, after freed memory went back to the system.
size_t ResidentBytes();
