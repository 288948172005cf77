// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/screens.h"

// Holds two program-wide records, each built on its first call.
HandheldScreens& Screens() {
    static HandheldScreens screens;
    return screens;
}

AppStateRec& Doc() {
    static AppStateRec doc;
    return doc;
}
