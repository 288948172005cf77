// Shell services: the device type, folders and the user-interface language.
#pragma once
#include <string>

namespace plat {

// "PocketPC" (touch screen) unless --platform-type or KALVORA_PLATFORM_TYPE says otherwise.
std::wstring PlatformType();

}  // namespace plat
