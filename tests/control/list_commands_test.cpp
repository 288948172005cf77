// SPDX-License-Identifier: GPL-3.0-or-later
// The function list's rows of the command table without a window: their texts
// are the menus', each is enabled when the menus enable it, and running one
// changes the row and asks the screen for what the list did before, in order.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "control/commands.h"
#include "resources/ids.h"
#include "resources/templates.h"
#include "state/app_state.h"

namespace {
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

namespace {

using control::ListCommand;
using Dialog = control::FunctionListScreen::Dialog;

// What the commands asked of the screen, one line each.
class RecordingListScreen final : public control::FunctionListScreen {
public:
    std::vector<std::string> calls;
    bool rowHasText = false;
    bool picksFiles = true;

    void RunDialog(Dialog d) override {
        calls.push_back(d == Dialog::Options ? "options" : d == Dialog::Help ? "help" : "about");
    }
    void EditApproxOptions(int row, int templateId) override {
        calls.push_back("approx " + std::to_string(row) + " " + std::to_string(templateId));
    }
    void RepaintRow(int row) override { calls.push_back("repaint " + std::to_string(row)); }
    void ShowRowKind(int row) override {
        calls.push_back("kind " + std::to_string(row) + " " + std::to_string(doc.Slots[row].type));
    }
    void ChooseDataFile(int row) override { calls.push_back("file " + std::to_string(row)); }
    void ClearFocusedField() override { calls.push_back("clear"); }
    void Draw() override { calls.push_back("draw"); }
    void Exit() override { calls.push_back("exit"); }
    bool RowHasText(int) const override { return rowHasText; }
    bool PicksFiles() const override { return picksFiles; }
    void ShowFitReport(int row) override { calls.push_back("fit " + std::to_string(row)); }
};

class ListCommands : public ::testing::Test {
protected:
    control::FunctionListController list{doc};
    RecordingListScreen screen;

    void SetUp() override {
        for (FunctionSlot& s : doc.Slots) s = FunctionSlot{};
    }
    void TearDown() override { SetUp(); }
    std::vector<std::string> Run(int id, int row) {
        screen.calls.clear();
        control::ListCommandContext context{list, screen, row};
        EXPECT_TRUE(control::RunListCommand(id, context)) << id;
        return screen.calls;
    }
};

void CollectItems(const std::vector<MenuItemTemplate>& items, std::map<int, std::wstring>& out) {
    for (const MenuItemTemplate& item : items) {
        if (item.id != 0) out.emplace(item.id, item.text);
        CollectItems(item.items, out);
    }
}

TEST_F(ListCommands, RowsAgreeWithTheMenusAndTheirSoftKey) {
    std::map<int, std::wstring> menuText;
    for (int menu : {kMenuFunctionList, kMenuApprox, kMenuRowType}) {
        const MenuTemplate* m = LoadMenuTemplate(menu);
        ASSERT_NE(m, nullptr) << menu;
        CollectItems(m->items, menuText);
    }
    std::set<int> ids;
    for (const ListCommand& c : control::FunctionListCommands()) {
        EXPECT_TRUE(ids.insert(c.id).second) << "twice: " << c.id;
        EXPECT_EQ(control::FindListCommand(c.id), &c);
        ASSERT_NE(c.enabled, nullptr) << c.id;
        ASSERT_NE(c.run, nullptr) << c.id;
        ASSERT_TRUE(menuText.count(c.id)) << "in no menu: " << c.id;
        EXPECT_EQ(std::wstring(c.text), menuText[c.id]) << c.id;
    }
    // Every item of the list's menus has its command, and the graph's are not the list's.
    for (const auto& [id, text] : menuText) EXPECT_NE(control::FindListCommand(id), nullptr) << id;
    EXPECT_EQ(control::FindListCommand(kCmdGraphTable), nullptr);
    EXPECT_EQ(control::FindListCommand(kCmdGraphHelp), nullptr);
    // The right soft key is "Draw", given by F2; the left opens "Menu".
    const MenuTemplate* bar = LoadMenuTemplate(kMenuFunctionList);
    ASSERT_EQ(bar->items.size(), 2u);
    EXPECT_EQ(bar->items[0].id, 0);
    const ListCommand* draw = control::FindListCommand(bar->items[1].id);
    ASSERT_NE(draw, nullptr);
    ASSERT_NE(draw->shortcut, nullptr);
    EXPECT_EQ(std::wstring(draw->shortcut), L"F2");
}

// enabled-when of every command with and without a current row, its text, a
// selected row and file picking.
TEST_F(ListCommands, EveryCommandIsEnabledWhenTheMenusEnableIt) {
    for (int row : {-1, 0, 8})
        for (bool text : {false, true})
            for (bool selected : {false, true})
                for (bool files : {false, true}) {
                    SetUp();
                    doc.Slots[4].selected = selected ? 1 : 0;
                    screen.rowHasText = text;
                    screen.picksFiles = files;
                    const control::ListCommandContext context{list, screen, row};
                    for (const ListCommand& c : control::FunctionListCommands()) {
                        bool expected = true;
                        if (c.id == kCmdDelete) expected = row >= 0 && text;
                        if (c.id == kCmdUnselectAll) expected = selected;
                        if (c.id == kCmdFile) expected = files;
                        EXPECT_EQ(c.enabled(context), expected)
                            << c.id << " row " << row << " text " << text << " selected "
                            << selected << " files " << files;
                    }
                }
}

TEST_F(ListCommands, CommandsChangeTheRowAndAskTheScreenInTheListsOrder) {
    using Calls = std::vector<std::string>;
    // Without a row.
    EXPECT_EQ(Run(kCmdOptions, -1), Calls{"options"});
    EXPECT_EQ(Run(kCmdHelp, -1), Calls{"help"});
    EXPECT_EQ(Run(kCmdAbout, -1), Calls{"about"});
    EXPECT_EQ(Run(kCmdExit, -1), Calls{"exit"});
    EXPECT_EQ(Run(kCmdDraw, -1), Calls{"draw"});
    EXPECT_EQ(Run(kCmdDelete, -1), Calls{"clear"});  // the focused field, a row's or not
    EXPECT_EQ(Run(kCmdSelect, -1), Calls{});         // no row: nothing to select
    // "Fit report..." of the focused row; the screen tells a row without a fit.
    EXPECT_EQ(Run(kCmdFitReport, 4), Calls{"fit 4"});
    EXPECT_EQ(Run(kCmdFitReport, -1), Calls{"fit -1"});

    // "Select" toggles the row alone; "Unselect All" clears and repaints every row.
    EXPECT_EQ(Run(kCmdSelect, 2), Calls{"repaint 2"});
    EXPECT_EQ(Run(kCmdSelect, 7), Calls{"repaint 7"});
    EXPECT_EQ(doc.Slots[2].selected, 1u);
    EXPECT_EQ(Run(kCmdSelect, 7), Calls{"repaint 7"});
    EXPECT_EQ(doc.Slots[7].selected, 0u);
    Run(kCmdSelect, 7);
    const Calls all = {"repaint 0", "repaint 1", "repaint 2", "repaint 3", "repaint 4",
                       "repaint 5", "repaint 6", "repaint 7", "repaint 8"};
    EXPECT_EQ(Run(kCmdUnselectAll, -1), all);
    for (const FunctionSlot& s : doc.Slots) EXPECT_EQ(s.selected, 0u);

    // Colours: the number of the item, then the row repaints.
    for (int id = kCmdRed; id <= kCmdGrey; ++id) {
        EXPECT_EQ(Run(id, 3), Calls{"repaint 3"}) << id;
        EXPECT_EQ(doc.Slots[3].color, static_cast<uint32_t>(id - kCmdRed + 1)) << id;
    }
    // Kinds: the label shows the new kind; "File" then asks for the file.
    struct KindCase {
        int id;
        Calls calls;
    } kinds[] = {{kCmdPolar, {"kind 5 1"}},
                 {kCmdCartesian, {"kind 5 2"}},
                 {kCmdParametric, {"kind 5 3"}},
                 {kCmdFile, {"kind 5 4", "file 5"}},
                 {kCmdImplicit, {"kind 5 5"}}};
    for (const KindCase& k : kinds) EXPECT_EQ(Run(k.id, 5), k.calls) << k.id;
    // Methods: the code of the item; three of them have a settings dialog.
    for (int id = kCmdLeastSquares; id <= kCmdLagrange; ++id) {
        const int dialog = id == kCmdLeastSquares  ? kDlgLeastSquares
                           : id == kCmdBetaSplines ? kDlgBetaSpline
                           : id == kCmdSplineCubic ? kDlgCubicSpline
                                                   : 0;
        EXPECT_EQ(Run(id, 8), Calls{"approx 8 " + std::to_string(dialog)}) << id;
        EXPECT_EQ(doc.Slots[8].approx, static_cast<ApproximationMethod>(id - kCmdLeastSquares))
            << id;
    }
    EXPECT_EQ(doc.Slots[8].approx, Lagrange);

    // A row's command without a row, or an id that is not the list's, runs nothing.
    SetUp();
    screen.calls.clear();
    for (int id : {kCmdRed, kCmdPolar, kCmdFile, kCmdLeastSquares, kCmdSplineCubic}) {
        control::ListCommandContext context{list, screen, -1};
        EXPECT_FALSE(control::RunListCommand(id, context)) << id;
    }
    for (int id : {0, kCmdGraphTable, kCmdTrace}) {
        control::ListCommandContext context{list, screen, 0};
        EXPECT_FALSE(control::RunListCommand(id, context)) << id;
    }
    EXPECT_TRUE(screen.calls.empty());
    for (const FunctionSlot& s : doc.Slots)
        EXPECT_TRUE(s.color == 0 && s.type == 0 && s.approx == LeastSquares);
}

}  // namespace
