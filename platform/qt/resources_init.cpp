// SPDX-License-Identifier: GPL-3.0-or-later
// Links the compiled resource file into every program that uses the platform.
#include <QtGlobal>

#include "platform/qt/runtime.h"

#ifdef KALVORA_HAVE_QRC
static void InitKalvoraResources() { Q_INIT_RESOURCE(resources); }
#endif

namespace plat {
void InitResources() {
#ifdef KALVORA_HAVE_QRC
    InitKalvoraResources();
#endif
}
}  // namespace plat
