// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs built from numbered templates (resources/templates.h), and the
// tabbed property sheet. A dialog's handler gets Create (initialisation, controls
// present), Command for buttons and soft keys, Notify for control changes and
// ColorRequest for its controls; Escape or Close ends it with IdCancel unless the
// handler takes them.
#pragma once
#include <string>
#include <vector>

#include "platform/window.h"

namespace plat {

// Runs dialog `templateId` modally over `owner` (nullptr: none) and returns the
// code given to EndDialog; -1 when there is no such template. Other top-level
// windows stay usable; the owner is disabled while the dialog is open.
int DialogBox(int templateId, Window owner, DialogProc proc);
void EndDialog(Window dialog, int code);

// Full-screen dialogs fill the screen above their soft-key bar; small ones keep
// their template size and are placed over the owner as the device does it.
bool IsFullScreenDialog(Window dialog);
// Re-fits a full-screen dialog to the screen (after a rotation or input panel change).
void FitDialogToScreen(Window dialog);

// The placement of a small dialog of `dialog` size over the owner rectangle.
Point SmallDialogPosition(const Rect& owner, Size dialog, bool touchScreen);

// --- property sheet: a modal tabbed dialog ---
struct PropertyPage {
    int templateId = 0;  // the page's controls come from this template
    std::wstring title;  // tab text ("" for the template's title)
    DialogProc proc = nullptr;
};
struct PropertySheet {
    std::wstring caption;
    Window owner = nullptr;
    std::vector<PropertyPage> pages;
    int startPage = 0;
    int softKeyMenu = 0;  // menu resource of the sheet's menu bar; 0 for none
    // Called once the sheet window exists (before the pages' Create).
    void (*onCreate)(Window sheet) = nullptr;
    // Commands of the menu bar go to this handler (nullptr: to the current page).
    DialogProc proc = nullptr;
};
// Shows the sheet modally; returns the code given to EndDialog on the sheet or a page.
int PropertySheetBox(const PropertySheet& sheet);
// The page windows of an open sheet, in order; the current page.
Window GetPropertyPage(Window sheet, int index);
int GetCurrentPage(Window sheet);
void SetCurrentPage(Window sheet, int index);

}  // namespace plat
