// SPDX-License-Identifier: GPL-3.0-or-later
// The automation script: reading it and running its actions from the event loops.
#pragma once
#include <string>

namespace plat {

bool LoadScript(const std::wstring& path, std::wstring& error);
void StartScript();
// -1 while running (or without a script); 0 after the last line; 2 after a failed line.
int ScriptStatus();
// The program's own loops let the script go on while they run; the script's
// own waits (a held stylus) do not.
bool ScriptBusy();
void SetScriptBusy(bool busy);

}  // namespace plat
