// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store with its first values: the main key, the nine row keys and
// the history, as the installer writes them. The desktop layout's first start
// writes the same when it finds no store.
#pragma once

// The whole store, built in memory and put in place in one replacement (so a
// full disk leaves neither a partial store nor a lost old one); false when it
// could not be written.
bool WriteFirstStore();
