// SPDX-License-Identifier: GPL-3.0-or-later
// Shell services: the device type, full-screen mode, the input panel and the
// default beep's relatives. Folders and the language are in platform/paths.h.
#pragma once
#include <string>

#include "platform/handles.h"

namespace plat {

// "PocketPC" (touch screen) unless --platform-type or KALVORA_PLATFORM_TYPE says otherwise.
std::wstring PlatformType();

// --- full-screen mode of a window ---
enum FullScreenFlags : unsigned {
    ShowTaskBar = 0x1,
    HideTaskBar = 0x2,
    ShowSipButton = 0x4,
    HideSipButton = 0x8,
    ShowStartIcon = 0x10,
    HideStartIcon = 0x20,
};
bool SetFullScreen(Window w, unsigned flags);
// The screen, and the work area (the screen without the task bar while it is shown).
Rect ScreenRect();
Rect WorkArea();
Size ScreenSize();

// --- the input panel ---
struct InputPanelInfo {
    bool visible = false;
    Rect
        visibleDesktop;  // the part of the screen above the panel (the whole work area when hidden)
    Rect panel;          // the panel's rectangle when visible
};
bool GetInputPanelInfo(InputPanelInfo& info);  // false when the state cannot be read
void ShowInputPanel(bool show);
void ShowInputPanelButton(bool show);

// --- the clipboard ---
void SetClipboardText(const std::wstring& text);
std::wstring GetClipboardText();

}  // namespace plat
