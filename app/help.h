// SPDX-License-Identifier: GPL-3.0-or-later
// The help page's address for a user-interface language.
#pragma once
#include <cstdint>
#include <string>

#include "platform/handles.h"

// Sends `viewer` to the help page in `language` when a translated copy exists,
// else to the English page. Returns the address that loaded; empty when none did.
std::wstring NavigateHelp(plat::Window viewer, uint32_t language);

// The text of the Donate box below its request: the accounts a distributor put in
// "DonateAccounts" of the main settings key (one a line, or separated by ";"),
// each indented by three blanks, or a general request; then the thanks.
std::wstring DonateText();
