// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controllers.h"
#include "app/function_list.h"
#include "app/graph_play.h"
#include "app/graph_window.h"
#include "app/screens.h"
#include "app/startup.h"
#include "app/trace.h"
#include "control/state_lines.h"
#include "platform/app.h"
#include "platform/window.h"
#include "state/app_state.h"

// Writes the program's current state to the log as text lines. The row fields' texts are gathered
// first and handed, with the graph, the last draw's rejections and the playing parameter, to the
// function that formats the document's lines. The trace read-out follows in the modes that draw
// one, and a line on the active window comes last.
void DumpState() {
    std::wstring texts[SLOT_COUNT];
    // A row without an edit control keeps its empty string, so texts stays indexed by slot.
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (Screens().RowEdits[i] != nullptr) texts[i] = plat::GetWindowText(Screens().RowEdits[i]);
    for (const std::wstring& line :
         control::DocumentStateLines(Graph(), texts, LastDrawRejections, PlayingParameter()))
        plat::LogLine(line);
    // The read-out is kept from the last paint of these three modes; in another mode it would be
    // stale.
    if (Graph().mode == Trace || Graph().mode == Box || Graph().mode == ZoomCentre)
        plat::LogLine(L"state: readout=" + TraceReadoutShown());
    // Which window takes the input, and the graph window's size and full-screen flag.
    plat::Window active = plat::GetActiveWindow();
    const plat::Rect client = plat::GetClientRect(GraphWindow);
    plat::LogLine(control::WindowStateLine(
        active != nullptr ? plat::GetClassName(active) : std::wstring(L"none"), L"handheld",
        active != nullptr ? plat::GetWindowText(active) : std::wstring(), client.Width(),
        client.Height(), FullScreen));
}
