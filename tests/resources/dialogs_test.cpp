// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog templates: the controls the handlers address must be there, with the
// right kind, and every template must be usable on a 240-pixel-wide screen.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "resources/ids.h"
#include "resources/templates.h"

namespace {

// Loads dialog templates by number and checks them in three tests: the layout of a whole list of
// dialogs, the kinds and styles of particular controls, and full-screen flags with their soft-key
// menus. FindControl returns a pointer into the template's own control list, taking the first
// match, or null when no control has the id. The tests share only the list of numbers and load
// templates afresh, so they can run in any order.
const ControlTemplate* FindControl(const DialogTemplate& d, int id) {
    for (const auto& c : d.controls) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// The numbers have gaps (148, for one, is absent), so a new template gets the layout checks only
// once its number is added here.
const int kAllDialogs[] = {107, 138, 139, 140, 141, 142, 143, 144,
                           145, 146, 147, 149, 150, 151, 152, 153};

TEST(Dialogs, EveryTemplateIsSoundForTheHandheldScreen) {
    for (int id : kAllDialogs) {
        const DialogTemplate* d = LoadDialogTemplate(id);
        // Must be fatal, because d is dereferenced next. The first template that fails to load
        // ends the test, leaving later numbers unchecked.
        ASSERT_NE(d, nullptr) << id;
        EXPECT_EQ(d->id, id);
        EXPECT_FALSE(d->title.empty()) << id;
        EXPECT_LE(d->width, 240) << id;
        // 0 means the dialog has no soft-key menu, as with 140; other numbers must load as a menu.
        if (d->softKeyMenu != 0) {
            EXPECT_NE(LoadMenuTemplate(d->softKeyMenu), nullptr) << id;
        }
        // Built anew per dialog, since ids need to be unique only within one: 1000 occurs in both
        // 139 and 151.
        std::set<int> ids;
        for (const auto& c : d->controls) {
            // Controls with kCtlStatic may share that id. For the others, insert reports false in
            // second when the id was already taken.
            if (c.id != kCtlStatic) {
                EXPECT_TRUE(ids.insert(c.id).second) << id << ": " << c.id;
            }
            EXPECT_GT(c.width, 0) << id << ": " << c.id;
            EXPECT_GT(c.height, 0) << id << ": " << c.id;
            EXPECT_GE(c.x, 0) << id << ": " << c.id;
            EXPECT_GE(c.y, 0) << id << ": " << c.id;
            // The right edge may touch the border but not cross it: in a dialog 240 wide, x 200
            // with width 40 passes and width 41 fails.
            EXPECT_LE(c.x + c.width, d->width) << id << ": " << c.id;
            // Drop-down heights include their open list, which may reach below.
            if (c.kind != ControlKind::DropDown) {
                EXPECT_LE(c.y + c.height, d->height) << id << ": " << c.id;
            }
            bool tooltip =
                c.kind == ControlKind::TooltipLabel || c.kind == ControlKind::TooltipCheckBox;
            if (tooltip) {
                EXPECT_NE(c.text.find(L"~~"), std::wstring::npos) << id << ": " << c.id;
            }
        }
    }
    // A number without a template must give null, the result the assertions in these tests depend
    // on.
    EXPECT_EQ(LoadDialogTemplate(100), nullptr);
}

TEST(Dialogs, FixedControlsWithTheirKinds) {
    using K = ControlKind;
    struct Case {
        int dialog;
        int control;
        K kind;
        // Checked both ways: false demands that the numeric style is absent. Edit 1001 is numeric
        // in 152 but not in 153.
        bool numeric;
    };
    const Case cases[] = {
        {139, 1036, K::DropDown, false},
        {139, 1037, K::DropDown, false},
        {139, 1071, K::DropDown, false},
        {139, 1000, K::Edit, true},
        {139, 1001, K::Edit, true},
        {139, 1049, K::TooltipCheckBox, false},
        {139, 1069, K::GroupBox, false},
        {139, 1019, K::TooltipCheckBox, false},
        {139, 1020, K::TooltipCheckBox, false},
        {139, 1021, K::TooltipCheckBox, false},
        {139, 1022, K::TooltipCheckBox, false},
        {139, 1023, K::TooltipCheckBox, false},
        {139, 1052, K::DropDown, false},
        {142, 1031, K::Edit, true},
        {142, 1032, K::Edit, true},
        {142, 1033, K::Edit, true},
        {142, 1034, K::Edit, true},
        {141, 1029, K::Edit, true},
        {141, 1030, K::Edit, true},
        {141, 1027, K::Button, false},
        {141, 1028, K::Button, false},
        {140, 1025, K::Edit, false},
        {140, 1009, K::Button, false},
        {140, 1024, K::Button, false},
        {151, 1000, K::Edit, true},
        {151, 1080, K::Button, false},
        {152, 1000, K::Edit, true},
        {152, 1001, K::Edit, true},
        {152, 1081, K::Button, false},
        {153, 1083, K::DropDown, false},
        {153, 1084, K::DropDown, false},
        {153, 1000, K::Edit, true},
        {153, 1001, K::Edit, false},
        {153, 1082, K::Button, false},
        {107, 1073, K::Picture, false},
        {107, 1074, K::Static, false},
        {107, 1075, K::Static, false},
        {107, 1076, K::Static, false},
        {107, 1077, K::Static, false},
        {107, 1078, K::Static, false},
        {149, 1070, K::Static, false},
        {143, 1000, K::MultiLineEdit, false},
        {144, 1000, K::MultiLineEdit, false},
        {145, 1000, K::MultiLineEdit, false},
        {146, 1000, K::MultiLineEdit, false},
        {147, 1000, K::MultiLineEdit, false},
    };
    for (const auto& c : cases) {
        const DialogTemplate* d = LoadDialogTemplate(c.dialog);
        ASSERT_NE(d, nullptr) << c.dialog;
        const ControlTemplate* control = FindControl(*d, c.control);
        ASSERT_NE(control, nullptr) << c.dialog << ": " << c.control;
        EXPECT_EQ(control->kind, c.kind) << c.dialog << ": " << c.control;
        EXPECT_EQ((control->style & StyleNumeric) != 0, c.numeric) << c.dialog << ": " << c.control;
    }
    // The pointers here and below need no null check: these dialog and control pairs are rows of
    // the table above, and a missing one would already have ended the test.
    EXPECT_EQ(FindControl(*LoadDialogTemplate(107), 1073)->image, kBmpProgram);
    EXPECT_TRUE(FindControl(*LoadDialogTemplate(139), 1052)->style & StyleHidden);
    for (int page : {143, 144, 145, 146, 147}) {
        EXPECT_TRUE(FindControl(*LoadDialogTemplate(page), 1000)->style & StyleReadOnly);
    }
}

TEST(Dialogs, FullScreenDialogsAndTheirSoftKeys) {
    // In these rows a full-screen dialog has a soft-key menu and the others have 0.
    const struct {
        int dialog;
        bool fullScreen;
        int softKeys;
    } cases[] = {
        {138, true, 130}, {139, true, 140}, {142, true, 141}, {107, true, 158},
        {149, true, 139}, {150, true, 139}, {143, true, 159}, {140, false, 0},
        {141, false, 0},  {151, false, 0},  {152, false, 0},  {153, false, 0},
    };
    for (const auto& c : cases) {
        const DialogTemplate* d = LoadDialogTemplate(c.dialog);
        ASSERT_NE(d, nullptr) << c.dialog;
        EXPECT_EQ(d->fullScreen, c.fullScreen) << c.dialog;
        EXPECT_EQ(d->softKeyMenu, c.softKeys) << c.dialog;
    }
    // Dialogs 138 and 150 hold no controls, so the per-control checks of the first test do nothing
    // for them.
    EXPECT_TRUE(LoadDialogTemplate(138)->controls.empty());
    EXPECT_TRUE(LoadDialogTemplate(150)->controls.empty());
}

}  // namespace
