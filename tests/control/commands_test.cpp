// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window's command table without a window: its rows agree with the
// menus, each command is enabled when it should be in every mode, and running one
// asks the screen for what the window did before, in the same order.
#include "control/commands.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/ids.h"
#include "resources/strings.h"
#include "resources/templates.h"
#include "state/app_state.h"

namespace {
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

namespace {

using control::Command;
using control::GraphScreen;

// What the commands asked of the screen, one line each, with the mode at the time.
class RecordingScreen final : public GraphScreen {
public:
    explicit RecordingScreen(const control::GraphController& graph) : graph_(graph) {}
    std::vector<std::string> calls;
    bool fullScreen = false;

    void RunDialog(Dialog d) override { Call("dialog " + std::to_string(static_cast<int>(d))); }
    void ApplyView(const ViewAction& a) override {
        Call(a.showBar == BarTrace  ? "view, trace bar"
             : a.showBar == BarMain ? "view, main bar"
                                    : "view");
    }
    void Repaint() override { Call("repaint"); }
    int ClientWidth() const override { return 240; }
    int ClientHeight() const override { return 268; }
    void BackToFunctionList() override { Call("function list"); }
    bool FullScreen() const override { return fullScreen; }
    void ToggleFullScreen() override { Call("full screen"); }
    void SavePicture() override { Call("picture"); }
    void ExportPicture() override { Call("export"); }
    void CopyPicture() override { Call("copy picture"); }
    void Exit() override { Call("exit"); }
    void EnterTrace() override { Call("trace"); }
    void LeaveExactPointer() override { Call("leave exact"); }
    void GoToX() override { Call("go to x"); }
    void CopyCoordinates() override { Call("copy coordinates"); }
    void Analyze() override { Call("analyze"); }
    void ShowFitReport() override { Call("fit report"); }

private:
    void Call(const std::string& what) {
        calls.push_back(what + " @" + std::to_string(graph_.mode));
    }
    const control::GraphController& graph_;
};

constexpr int kModes[] = {Normal, Trace, Box, ZoomCentre, MenuClosed, MenuOpen};

class CommandTable : public ::testing::Test {
protected:
    control::GraphController graph{doc};

    void SetUp() override {
        for (FunctionSlot& s : doc.Slots) s = FunctionSlot{};
        doc.ViewWindow = ViewWindow{};
        doc.ViewWindow.Xmin = doc.ViewWindow.Ymin = -10;
        doc.ViewWindow.Xmax = doc.ViewWindow.Ymax = 10;
        doc.ViewWindow.Xfactor = doc.ViewWindow.Yfactor = 2;
        UpdateViewScale(graph, 240, 268);
    }
    void TearDown() override {
        for (FunctionSlot& s : doc.Slots) s = FunctionSlot{};
    }
    std::vector<std::string> Run(int id, int mode, bool fullScreen = false) {
        graph.mode = mode;
        RecordingScreen screen(graph);
        screen.fullScreen = fullScreen;
        control::CommandContext context{graph, screen, 120, 134};
        EXPECT_TRUE(control::RunCommand(id, context)) << id;
        return screen.calls;
    }
};

void CollectItems(const std::vector<MenuItemTemplate>& items, std::map<int, std::wstring>& out) {
    for (const MenuItemTemplate& item : items) {
        if (item.id != 0) out.emplace(item.id, item.text);
        CollectItems(item.items, out);
    }
}

TEST_F(CommandTable, RowsAgreeWithTheMenusAndTheirSoftKeys) {
    std::map<int, std::wstring> menuText;
    for (int menu :
         {kMenuGraph, kMenuTrace, kMenuTraceKeypad, kMenuGraphContext, kMenuTraceContext}) {
        const MenuTemplate* m = LoadMenuTemplate(menu);
        ASSERT_NE(m, nullptr) << menu;
        CollectItems(m->items, menuText);
    }
    std::set<int> ids;
    for (const Command& c : control::GraphCommands()) {
        EXPECT_TRUE(ids.insert(c.id).second) << "twice: " << c.id;
        EXPECT_EQ(control::FindCommand(c.id), &c);
        ASSERT_NE(c.enabled, nullptr) << c.id;
        ASSERT_NE(c.run, nullptr) << c.id;
        const std::wstring text = c.text ? c.text : LoadStr(c.textId);
        EXPECT_FALSE(text.empty()) << c.id;
        if (menuText.count(c.id)) {
            EXPECT_EQ(text, menuText[c.id]) << c.id;
        }
    }
    // Every item of the graph window's menus has its command.
    for (const auto& [id, text] : menuText) EXPECT_NE(control::FindCommand(id), nullptr) << id;
    EXPECT_EQ(control::FindCommand(kCmdSelect), nullptr);  // the function list's, not the graph's
    // A soft key's command answers to its key: F1 left, F2 right.
    for (int menu : {kMenuGraph, kMenuTrace, kMenuTraceKeypad}) {
        const MenuTemplate* m = LoadMenuTemplate(menu);
        for (size_t k = 0; k < 2 && k < m->items.size(); ++k) {
            if (m->items[k].id == 0) continue;  // "Menu" opens a popup
            const Command* c = control::FindCommand(m->items[k].id);
            ASSERT_NE(c, nullptr);
            ASSERT_NE(c->shortcut, nullptr) << c->id;
            EXPECT_EQ(std::wstring(c->shortcut), k == 0 ? L"F1" : L"F2") << c->id;
        }
    }
}

// enabled-when of every command in every mode, with a traceable Cartesian row, a
// polar one traced, and nothing traceable.
TEST_F(CommandTable, EveryCommandIsEnabledWhenItShouldBeInEveryMode) {
    struct Scene {
        const char* name;
        int tracedType;  // of slot 0, selected; -1: no row selected
    } scenes[] = {{"Cartesian", Cartesian},
                  {"polar", Polar},
                  {"parametric", Parametric},
                  {"implicit only", Implicit},
                  {"nothing selected", -1}};
    for (const Scene& scene : scenes) {
        doc.Slots[0] = FunctionSlot{};
        if (scene.tracedType >= 0) doc.Slots[0].type = scene.tracedType, doc.Slots[0].selected = 1;
        graph.traceSlot = 0;
        for (int mode : kModes) {
            graph.mode = mode;
            for (const Command& c : control::GraphCommands()) {
                bool expected = true;
                if (c.id == kCmdTrace)
                    expected = scene.tracedType >= 0 && scene.tracedType != Implicit;
                if (c.id == kCmdAnalyze)
                    expected = scene.tracedType != Polar && scene.tracedType != Parametric;
                if (c.id == kCmdGoToX || c.id == kCmdCopyCoordinates || c.id == kCmdFitReport)
                    expected = mode == Trace;
                EXPECT_EQ(c.enabled(graph), expected)
                    << scene.name << ", mode " << mode << ", " << c.id;
            }
        }
    }
    graph.traceSlot = -1;  // no traced row: "Analyze" has nothing to refuse
    EXPECT_TRUE(control::FindCommand(kCmdAnalyze)->enabled(graph));
}

// What each command asks of the screen, with the mode it leaves before asking.
TEST_F(CommandTable, CommandsAskTheScreenInTheWindowsOrder) {
    const std::string n = "@" + std::to_string(Normal), t = "@" + std::to_string(Trace);
    struct Case {
        int id;
        std::vector<std::string> calls;  // from trace mode
        int modeAfter;
    } cases[] = {
        {kCmdFactor, {"dialog 0 " + n}, Normal},  // settings leave a pending choice first
        {kCmdViewWindow, {"dialog 1 " + n}, Normal},
        {kCmdGraphOptions, {"dialog 2 " + n}, Normal},
        {kCmdCalculator, {"dialog 3 " + t}, Trace},  // the calculator and the table keep it
        {kCmdTable, {"dialog 4 " + t}, Trace},
        {kCmdGraphHelp, {"dialog 5 " + t}, Trace},
        {kCmdGraphAbout, {"dialog 6 " + t}, Trace},
        {kCmdCtxHelp, {"dialog 5 " + t}, Trace},
        {kCmdGraphTable, {"function list " + t}, Trace},
        {kCmdBox, {"view, trace bar @" + std::to_string(Box)}, Box},
        {kCmdZoomIn, {"view, trace bar @" + std::to_string(ZoomCentre)}, ZoomCentre},
        {kCmdZoomOut, {"view, trace bar @" + std::to_string(ZoomCentre)}, ZoomCentre},
        {kCmdAuto, {"view " + n}, Normal},
        {kCmdEqualScale, {"view " + n}, Normal},
        {kCmdQuickTrig, {"view " + n}, Normal},
        {kCmdCtxZoomIn, {"view " + n}, Normal},
        {kCmdCtxZoomOut, {"view " + n}, Normal},
        {kCmdPre, {"repaint " + n}, Normal},
        {kCmdFullScreen, {"full screen " + n}, Normal},
        {kCmdCtxFullScreen, {"full screen " + n}, Normal},
        {kCtlLeaveFullScreen, {}, Normal},  // not full screen: nothing to leave
        {kCmdPicture, {"picture " + t}, Trace},
        {kCmdExportPicture, {"export " + n, "repaint " + n}, Normal},
        {kCmdCopyPicture, {"copy picture " + t}, Trace},
        {kCmdGraphExit, {"exit " + t}, Trace},
        {kCmdTrace, {"leave exact " + t, "trace " + t}, Trace},
        {kCmdEscape, {"leave exact " + t, "view, main bar " + n}, Normal},
        {kCmdGoToX, {"go to x " + t}, Trace},
        {kCmdCopyCoordinates, {"copy coordinates " + t}, Trace},
        {kCmdAnalyze, {"analyze " + t}, Trace},
        {kCmdFitReport, {"fit report " + t}, Trace},
        {kCmdTangent, {"repaint " + t}, Trace},  // trace draws the line at once
        {kCmdNormal, {"repaint " + t}, Trace},
    };
    std::set<int> covered;
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.id, Trace), c.calls) << c.id;
        EXPECT_EQ(graph.mode, c.modeAfter) << c.id;
        covered.insert(c.id);
    }
    EXPECT_EQ(Run(kCtlLeaveFullScreen, Trace, true), std::vector<std::string>{"full screen " + n});
    // Every command of the table is in the list above but the other presets, which
    // are "Trig"'s with other bounds.
    for (const Command& c : control::GraphCommands())
        if (!covered.count(c.id)) {
            EXPECT_TRUE(c.id >= kCmdQuickInit && c.id <= kCmdQuickStandard) << c.id;
            EXPECT_EQ(Run(c.id, Box), std::vector<std::string>{"view " + n}) << c.id;
        }
    // The context menu's zooms act about the held pixel, here the middle.
    doc.ViewWindow.Xmin = -10, doc.ViewWindow.Xmax = 10;
    Run(kCmdCtxZoomIn, Normal);
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Xmin, -5);
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Xmax, 5);
    Run(kCmdCtxZoomOut, Normal);
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Xmin, -10);
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Xmax, 10);

    RecordingScreen screen(graph);
    control::CommandContext context{graph, screen};
    EXPECT_FALSE(control::RunCommand(kCmdSelect, context));
    EXPECT_FALSE(control::RunCommand(0, context));
    EXPECT_TRUE(screen.calls.empty());
}

// "Tangent" and "Normal" are check items after the Menu's own, which keep their
// positions; each command turns its line on and off, and only they have a check.
TEST_F(CommandTable, TangentAndNormalAreCheckItemsAfterTheMenusOwn) {
    const MenuTemplate* m = LoadMenuTemplate(kMenuGraph);
    ASSERT_NE(m, nullptr);
    const std::vector<MenuItemTemplate>& items = m->items[0].items;
    ASSERT_GE(items.size(), 17u);
    EXPECT_EQ(items[14].id, kCmdGraphExit);  // where it always was
    EXPECT_EQ(items[items.size() - 2].id, kCmdTangent);
    EXPECT_EQ(items[items.size() - 2].text, L"Tangent");
    EXPECT_EQ(items.back().id, kCmdNormal);
    EXPECT_EQ(items.back().text, L"Normal");
    for (const Command& c : control::GraphCommands())
        EXPECT_EQ(c.checked != nullptr, c.id == kCmdTangent || c.id == kCmdNormal) << c.id;
    const Command* tangent = control::FindCommand(kCmdTangent);
    const Command* normal = control::FindCommand(kCmdNormal);
    ASSERT_TRUE(tangent && normal && tangent->checked && normal->checked);
    EXPECT_FALSE(tangent->checked(graph));
    Run(kCmdTangent, Trace);
    EXPECT_TRUE(graph.showTangent);
    EXPECT_TRUE(tangent->checked(graph));
    EXPECT_FALSE(normal->checked(graph));  // each its own line
    Run(kCmdNormal, Normal);
    EXPECT_TRUE(normal->checked(graph));
    Run(kCmdTangent, Trace);
    EXPECT_FALSE(tangent->checked(graph));
    EXPECT_TRUE(graph.showNormal);
}

}  // namespace
