// SPDX-License-Identifier: GPL-3.0-or-later
// soak/cycles: 10,000 repaints of the graph window and 1,000 cycles of its dialogs
// in one run; its counter rss_growth_mb is the resident set it added.
#pragma once

void RegisterSoak();
