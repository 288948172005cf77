// SPDX-License-Identifier: GPL-3.0-or-later
// How the approximation code shows a message box. Tests replace the pointer
// so that no dialog opens.
#pragma once
#include <string>

#include "platform/handles.h"

using ApproxMessageBoxFn = int (*)(plat::Window owner, const std::wstring& text,
                                   const std::wstring& caption, unsigned flags);
extern ApproxMessageBoxFn ApproxMessageBox;

// LEAST_SET shows its box once per reading of the data files, not at every repaint.
extern bool LeastSetBoxShown;
