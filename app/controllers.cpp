// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controllers.h"

#include "app/screens.h"

// The controller set is built over Doc() on the first call; later calls return the same object.
control::Controllers& HandheldControllers() {
    static control::Controllers controllers(Doc());
    return controllers;
}
