// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"
#include "platform/app.h"

// Lets the platform layer run ProgramMain and returns its result.
int main(int argc, char** argv) { return plat::RunProgram(argc, argv, ProgramMain); }
