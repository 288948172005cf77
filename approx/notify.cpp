// SPDX-License-Identifier: GPL-3.0-or-later
#include "approx/notify.h"

#include "platform/msgbox.h"

// Defines the two shared globals; boxes go to plat::MessageBox unless the pointer is replaced.
ApproxMessageBoxFn ApproxMessageBox = &plat::MessageBox;
bool LeastSetBoxShown = false;
