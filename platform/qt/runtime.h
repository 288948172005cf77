// Shared state of the Qt implementation: the application, the screen and the script.
#pragma once
#include <string>

namespace plat {

bool EnsureApplication();
void SetCommandLineOption(const std::string& name, const std::wstring& value);
void InitResources();

}  // namespace plat
