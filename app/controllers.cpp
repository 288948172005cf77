// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controllers.h"

control::Controllers& HandheldControllers() {
    static control::Controllers controllers;
    return controllers;
}
