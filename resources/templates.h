// SPDX-License-Identifier: GPL-3.0-or-later
// Menu resources and dialog templates as plain data, addressed by number.
// The platform layer builds real menus, soft-key bars and dialogs from them.
#pragma once
#include <string>
#include <vector>

// --- menus ---
struct MenuItemTemplate {
    int id = 0;         // command id; 0 for a submenu or a separator
    std::wstring text;  // empty for a separator
    bool separator = false;
    bool grayed = false;  // shown disabled
    bool checked = false;
    std::vector<MenuItemTemplate> items;  // non-empty: this item opens a submenu
};

// A menu resource: its top-level items. A soft-key bar made from a menu uses its
// first two top-level items as the left and right key; a key with items is a popup key.
// Popup menus use "the first submenu" (items[0].items) as the shell does.
struct MenuTemplate {
    int id = 0;
    std::vector<MenuItemTemplate> items;
};

// nullptr when there is no such menu.
const MenuTemplate* LoadMenuTemplate(int id);

// --- dialogs ---
enum class ControlKind {
    Static,         // static text
    Edit,           // single-line text field
    MultiLineEdit,  // multi-line text field
    ListBox,
    DropDown,  // drop-down list (no typing)
    Button,
    CheckBox,
    GroupBox,
    TooltipLabel,     // static text whose text holds "~~": the part after it is a tooltip
    TooltipCheckBox,  // check box with the same "~~" convention
    HtmlView,         // HTML viewer control
    Picture,          // static picture showing the bitmap resource `image`
};

enum ControlStyle : unsigned {
    StyleNone = 0,
    StyleHidden = 1u << 0,
    StyleDisabled = 1u << 1,
    StyleReadOnly = 1u << 2,
    StyleVScroll = 1u << 3,
    StyleHScroll = 1u << 4,
    StyleAutoHScroll = 1u << 5,
    StyleNumeric = 1u << 6,  // refuses, with a beep, all but digits, ".", "," and backspace
    StyleRightAlign = 1u << 7,
    StyleCenter = 1u << 8,
    StyleDefaultButton = 1u << 9,
    StyleTabStop = 1u << 10,
};

struct ControlTemplate {
    ControlKind kind = ControlKind::Static;
    int id = 0;  // -1 for static texts that nothing addresses
    std::wstring text;
    int x = 0, y = 0, width = 0, height = 0;  // pixels, from the dialog's top-left
    unsigned style = StyleNone;
    int image = 0;  // Picture: bitmap resource number
};

struct DialogTemplate {
    int id = 0;
    std::wstring title;
    int width = 0, height = 0;  // pixels; full-screen dialogs are resized to the screen
    bool fullScreen = false;
    int softKeyMenu = 0;  // menu resource of its soft-key bar; 0 for none
    std::vector<ControlTemplate> controls;
};

// nullptr when there is no such template.
const DialogTemplate* LoadDialogTemplate(int id);
