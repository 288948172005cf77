// SPDX-License-Identifier: GPL-3.0-or-later
// The one command table of the graph window: what each menu id, soft key and
// shortcut does, its fixed text and when it is enabled. The soft-key menus run
// it; a menubar, a toolbar and shortcuts read the same rows.
#pragma once
#include <span>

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
};

// Every command of the graph window, its soft keys and its context menus.
std::span<const Command> GraphCommands();
// The row of `id`, nullptr when the graph window has no such command.
const Command* FindCommand(int id);
// Runs command `id` as the menus deliver it; false when there is no such command.
// A command delivered by id runs whether or not its menu item is shown.
bool RunCommand(int id, CommandContext& context);

}  // namespace control
