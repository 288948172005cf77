// SPDX-License-Identifier: GPL-3.0-or-later
// Menus from numbered menu resources, popup menus and soft-key bars.
#pragma once
#include <string>

#include "platform/window.h"

namespace plat {

// A menu built from menu resource `id` (its top-level items); nullptr when missing.
Menu LoadMenu(int id);
void DestroyMenu(Menu m);
// The submenu at `position`; nullptr when that item has none.
Menu GetSubMenu(Menu m, int position);
int GetMenuItemCount(Menu m);
int GetMenuItemId(Menu m, int position);  // 0 for submenus and separators
std::wstring GetMenuItemText(Menu m, int position);

// Items addressed by command id, searched through all submenus.
void CheckMenuItem(Menu m, int id, bool checked);
bool IsMenuItemChecked(Menu m, int id);
void EnableMenuItem(Menu m, int id, bool enabled);  // disabled items are shown grey
bool IsMenuItemEnabled(Menu m, int id);
void SetMenuItemText(Menu m, int id, const std::wstring& text);
// Items addressed by position in `m` itself.
void InsertSubMenu(Menu m, int position, Menu sub, const std::wstring& text);  // m owns a copy
void DeleteMenuItemAt(Menu m, int position);
void EnableMenuItemAt(Menu m, int position, bool enabled);

enum PopupAlign : unsigned {
    AlignLeft = 0x0,    // the point is the left edge
    AlignCenter = 0x4,  // centred horizontally on the point
    AlignRight = 0x8,
    AlignTop = 0x0,      // the point is the top edge
    AlignBottom = 0x20,  // the menu's bottom edge is at the point
};
// Shows `m` as a popup at client point (x, y) of `owner`, sends owner PopupOpening
// (for it and every submenu opened) and MenuLoopEnd, and returns the chosen
// command, 0 when cancelled. Nothing is sent as Command.
int TrackPopupMenu(Menu m, int x, int y, unsigned align, Window owner);

// --- soft-key bars ---
// A strip of two keys along the bottom of `window`, made from menu resource
// `menuId`: the first two top-level items. A key with items opens its popup; a
// plain key sends its id as Command. The hardware keys Back, Talk and VolumeUp
// are reported to the window as KeyUp instead of acting on their own.
Window CreateSoftKeyBar(Window window, int menuId);
Window GetSoftKeyBar(Window window);  // the visible bar of the window, nullptr if none
// The menu behind the bar (the key popups are its submenus), to check or enable items.
Menu GetSoftKeyMenu(Window bar);
// Hides or shows the key of command `id` (or of position 0/1 when id < 2).
void ShowSoftKey(Window bar, int id, bool show);
void EnableSoftKey(Window bar, int id, bool enable);
// Presses soft key 0 (left) or 1 (right) as a user does.
void PressSoftKey(Window bar, int index);
int SoftKeyBarHeight();

}  // namespace plat
