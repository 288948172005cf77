// SPDX-License-Identifier: GPL-3.0-or-later
// The command numbers of the menus are part of the program's logic: codes are
// computed from them, and handlers switch on them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "resources/ids.h"
#include "resources/templates.h"

namespace {

// Walks menu templates as trees, either flattening them into command numbers or following a path
// of texts to one item, and compares the outcome with fixed numbers. Flatten records an item
// before its submenu, so ids come out in menu order, and it skips id 0, which popup keys carry
// instead of a command. The flattened lists serve the uniqueness and order tests, while Find
// serves the test that ties texts to command constants.
void Flatten(const std::vector<MenuItemTemplate>& items, std::vector<int>& ids) {
    for (const auto& item : items) {
        if (item.id != 0) ids.push_back(item.id);
        Flatten(item.items, ids);
    }
}

// A menu that does not load gives an empty list, which then differs from the expected numbers.
std::vector<int> CommandIds(int menuId) {
    std::vector<int> ids;
    if (const MenuTemplate* menu = LoadMenuTemplate(menuId)) Flatten(menu->items, ids);
    return ids;
}

// Depth-first, with the texts of a popup path.
const MenuItemTemplate* Find(int menuId, const std::vector<std::wstring>& path) {
    const MenuTemplate* menu = LoadMenuTemplate(menuId);
    if (menu == nullptr) return nullptr;
    const std::vector<MenuItemTemplate>* items = &menu->items;
    const MenuItemTemplate* found = nullptr;
    for (const auto& text : path) {
        // Cleared at each level, so that a match from the level above cannot pass for one here.
        found = nullptr;
        for (const auto& item : *items) {
            // The comparison is exact, including leading spaces, and the search runs on after a
            // hit, so the last of several equal texts wins.
            if (item.text == text) found = &item;
        }
        if (found == nullptr) return nullptr;
        // Goes down one level. A plain command has no children, so a path that continues past it
        // ends in null.
        items = &found->items;
    }
    return found;
}

TEST(Menus, CommandIdsAreUniqueWithinAMenu) {
    for (int id : {130, 131, 132, 136, 139, 140, 141, 142, 150, 158, 159, 221, 224}) {
        const std::vector<int> ids = CommandIds(id);
        // The set drops duplicates, so the sizes agree only if no id repeats. Different menus may
        // share ids: 32787 is in both 130 and 221.
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "menu " << id;
    }
}

TEST(Menus, FixedCommandNumbersInMenuOrder) {
    struct Case {
        int menu;
        std::vector<int> ids;
    };
    const Case cases[] = {
        // "Parameters..." (kCmdParameters) comes after "Options", before the fixed ones after it.
        {130, {32772, 32915, 32774,          32777,         32778, 32779, 32780, 32781,
               32782, 32783, 32784,          32785,         32787, 32788, 32789, 32910,
               32932, 32790, kCmdParameters, kCmdFitReport, 32867, 32791, 32775, 32773}},
        {221, {32787, 32788, 32789, 32910, 32932}},
        {224,
         {32919, 32920, 32921, 32922, 32923, 32924, 32925, 32926, 32927, 32928, 32929, 32930,
          32931}},
        {139, {32841}},
        {140, {32838, 32840}},
        {141, {32855, 32856}},
        {158, {32877, 32875}},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandIds(c.menu), c.ids) << "menu " << c.menu;

    // The function menu: the fixed ids of the four function groups, in order.
    std::vector<int> functions = CommandIds(131);
    functions.resize(27);
    const std::vector<int> expected = {32800, 32801, 32802, 32803, 32843, 32844, 32845,
                                       32846, 32847, 32848, 32850, 32851, 32852, 32882,
                                       32887, 32888, 32889, 32892, 32893, 32895, 32896,
                                       32898, 32899, 32901, 32905, 32904, 32903};
    EXPECT_EQ(functions, expected);
}

TEST(Menus, StructureTheHandlersRelyOn) {
    // Soft-key bars: two keys, a popup key first where the bar has a menu.
    for (int id : {130, 132, 159}) {
        const MenuTemplate* menu = LoadMenuTemplate(id);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->items.size(), 2u) << id;
        EXPECT_EQ(menu->items[0].id == 0, !menu->items[0].items.empty()) << id;
    }
    // "Approx. type" goes in at position 6 of the "Menu" popup, before "Options".
    const auto& popup = LoadMenuTemplate(130)->items[0].items;
    ASSERT_GT(popup.size(), 6u);
    EXPECT_EQ(popup[kApproxMenuPosition - 1].text, L"Equ. type");
    EXPECT_EQ(popup[kApproxMenuPosition].id, kCmdOptions);
    // Popup menus use their first submenu.
    for (int id : {131, 150, 221, 224}) EXPECT_FALSE(LoadMenuTemplate(id)->items[0].items.empty());

    const struct {
        int menu;
        std::vector<std::wstring> path;
        int id;
    } items[] = {
        {130, {L"Menu", L"Colour", L"Great"}, kCmdColourBase + 9},
        {224, {L"Approx. type", L"Overhauser spline", L"Overhauser spline"}, kCmdApproxBase + 6},
        {224, {L"Approx. type", L"Largange"}, kCmdApproxBase + 12},
        {131, {L"Functions", L"Function", L"Spec", L"Trig", L"Chi"}, kCmdFnChi},
        {132, {L"Menu", L"Zoom", L" Factor"}, kCmdFactor},
        {132, {L"Menu", L"Zoom", L"QUICK", L"Standart"}, kCmdQuickStandard},
        {132, {L"Trace"}, kCmdTrace},
        {136, {L"Analyze"}, kCmdAnalyze},
        {150, {L"Context", L"Full Screen"}, kCmdCtxFullScreen},
        {159, {L"Export", L"Analiz function"}, kCmdExportReport},
    };
    for (const auto& c : items) {
        const MenuItemTemplate* item = Find(c.menu, c.path);
        ASSERT_NE(item, nullptr) << "menu " << c.menu;
        EXPECT_EQ(item->id, c.id) << "menu " << c.menu;
    }
    EXPECT_TRUE(Find(131, {L"Functions", L"Text Edit"})->grayed);
    EXPECT_TRUE(Find(131, {L"Functions", L"Help"})->grayed);
}

}  // namespace
