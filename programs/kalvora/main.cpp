// SPDX-License-Identifier: GPL-3.0-or-later
// The kalvora program: the handheld screens or the desktop main window, as the
// command line and the screen choose (plat::ChooseLayout).
#include "app/startup.h"
#include "platform/app.h"
#include "programs/kalvora/desktop_start.h"

int main(int argc, char** argv) {
    return plat::RunProgram(argc, argv, ProgramMain, DesktopProgramMain);
}
