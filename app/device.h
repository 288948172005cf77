// SPDX-License-Identifier: GPL-3.0-or-later
// The kind of device the screens are laid out for.
#pragma once
#include "platform/shell.h"

// True on a touch-screen device (the platform type is "PocketPC").
inline bool IsPocketPC() { return plat::PlatformType() == L"PocketPC"; }
