// SPDX-License-Identifier: GPL-3.0-or-later
// The one command table of the graph window and of the function list: what each
// menu id, soft key and shortcut does, its fixed text and when it is enabled.
// The soft-key menus run it; a menubar, a toolbar and shortcuts read the same rows.
#pragma once
#include <span>

#include "control/function_list_controller.h"
#include "control/graph_controller.h"
#include "graph/viewport.h"

namespace control {

// What the commands need of the screen that shows the graph. The screen owns the
// windows, dialogs and boxes; the commands say when to use them.
class GraphScreen {
public:
    enum class Dialog { Factor, ViewWindow, Options, Calculator, Table, Help, About };
    virtual ~GraphScreen() = default;
    // A settings dialog over the window; the keys come back to the graph, then a repaint.
    virtual void RunDialog(Dialog dialog) = 0;
    // Bars, title, error box and repaint a view operation asks for.
    virtual void ApplyView(const ViewAction& action) = 0;
    virtual void Repaint() = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual void BackToFunctionList() = 0;
    virtual bool FullScreen() const = 0;
    virtual void ToggleFullScreen() = 0;
    virtual void SavePicture() = 0;
    virtual void ExportPicture() = 0;
    virtual void CopyPicture() = 0;
    virtual void Exit() = 0;
    virtual void EnterTrace() = 0;
    virtual void LeaveExactPointer() = 0;
    virtual void GoToX() = 0;
    virtual void CopyCoordinates() = 0;
    virtual void Analyze() = 0;
    // "Fit report..." of the traced File row; a screen without the dialog ignores it.
    virtual void ShowFitReport() {}
};

// What a command acts on: the graph's controller, the screen, and for the context
// menu's items the held pixel.
struct CommandContext {
    GraphController& graph;
    GraphScreen& screen;
    int column = 0;
    int row = 0;
};

struct Command {
    int id;                   // the menu command id of resources/ids.h
    const wchar_t* text;      // the menu's fixed text; nullptr when textId names it
    int textId;               // string-table id of the text, 0 when `text` is it
    const wchar_t* shortcut;  // the key that gives it as the user names it; nullptr: none
    bool (*enabled)(const GraphController& graph);  // shown or enabled now
    void (*run)(CommandContext& context);
    bool (*checked)(const GraphController& graph) = nullptr;  // a check item's state; nullptr: none
};

// Every command of the graph window, its soft keys and its context menus.
std::span<const Command> GraphCommands();
// The row of `id`, nullptr when the graph window has no such command.
const Command* FindCommand(int id);
// Runs command `id` as the menus deliver it; false when there is no such command.
// A command delivered by id runs whether or not its menu item is shown.
bool RunCommand(int id, CommandContext& context);

// What the function list's commands need of its screen, which owns the rows'
// fields and labels, the dialogs and the boxes.
class FunctionListScreen {
public:
    enum class Dialog { Options, Help, About, Parameters };
    virtual ~FunctionListScreen() = default;
    // A dialog over the list; the field that had the focus has it again afterwards.
    virtual void RunDialog(Dialog dialog) = 0;
    // The settings of row `row`'s approximation method: `templateId` names the
    // dialog of resources/ids.h, 0 when the method has none.
    virtual void EditApproxOptions(int row, int templateId) = 0;
    virtual void RepaintRow(int row) = 0;
    // The row's label shows the prefix of its kind.
    virtual void ShowRowKind(int row) = 0;
    // The open-file dialog of "File" for row `row`.
    virtual void ChooseDataFile(int row) = 0;
    // "Delete": the field with the focus is emptied.
    virtual void ClearFocusedField() = 0;
    virtual void Draw() = 0;
    virtual void Exit() = 0;
    virtual bool RowHasText(int row) const = 0;
    // Data files can be chosen on this device.
    virtual bool PicksFiles() const = 0;
    // "Fit report..." for row `row`, -1 for none; a screen without the dialog ignores it.
    virtual void ShowFitReport(int /*row*/) {}
};

// What a function-list command acts on: the list's controller, its screen and
// the row, the current one or the one whose label was tapped; -1 for none.
struct ListCommandContext {
    FunctionListController& list;
    FunctionListScreen& screen;
    int row = -1;
};

struct ListCommand {
    int id;                   // the menu command id of resources/ids.h
    const wchar_t* text;      // the menu's fixed text
    const wchar_t* shortcut;  // the key that gives it as the user names it; nullptr: none
    bool onRow;               // acts on the context's row; not run without one
    bool (*enabled)(const ListCommandContext& context);  // enabled now
    void (*run)(ListCommandContext& context);
};

// Every command of the function list, its row menu and its approximation menu.
std::span<const ListCommand> FunctionListCommands();
// The row of `id`, nullptr when the function list has no such command.
const ListCommand* FindListCommand(int id);
// Runs command `id` as the menus deliver it; false when there is no such command
// or it acts on a row and there is none. A command runs whether or not its menu
// item is enabled.
bool RunListCommand(int id, ListCommandContext& context);

}  // namespace control
