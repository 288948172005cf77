// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/soak_cycles.h"

#include <malloc.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

#include "app/graph_window.h"
#include "app/screens.h"
#include "expr/checker.h"
#include "expr/compiler.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "state/app_state.h"

namespace {

const wchar_t* const kCurves[] = {L"sin(x)",   L"x^2/4",      L"exp(0-x*x/2)*3",
                                  L"ln(x)",    L"1/x",        L"tg(x)",
                                  L"x*cos(x)", L"x*x*x/20-x", L"sin(cos(sin(x)))+2"};

const int kDialogCommands[] = {kCmdFactor, kCmdViewWindow, kCmdGraphOptions, kCmdCalculator,
                               kCmdTable,  kCmdGraphHelp,  kCmdGraphAbout};

constexpr int kCloseTimer = 1;
plat::Window g_closer = nullptr;

// Closes the dialog in front once its modal loop runs; until then tries again.
bool CloserProc(plat::Window w, plat::Message& msg) {
    if (msg.kind != plat::MessageKind::Timer || msg.id != kCloseTimer) return false;
    plat::Window active = plat::GetActiveWindow();
    if (active && active != GraphWindow && active != w && plat::GetClassName(active) == L"Dialog") {
        // As Escape: the dialog's own Cancel; one that would stay open is ended so.
        plat::Message cancel;
        cancel.kind = plat::MessageKind::Command;
        cancel.id = plat::IdCancel;
        plat::SendMessage(active, cancel);
        plat::EndDialog(active, plat::IdCancel);
    } else {
        plat::SetTimer(w, kCloseTimer, 1);
    }
    return true;
}

}  // namespace

bool OpenSoakWindow() {
    Doc().ViewWindow.Xmin = Doc().ViewWindow.Ymin = -10;
    Doc().ViewWindow.Xmax = Doc().ViewWindow.Ymax = 10;
    Doc().showGrid = Doc().showAxes = Doc().showCoordinates = Doc().showNames = true;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        FunctionSlot& slot = Doc().Slots[i];
        ReleaseSlotData(slot);
        std::wstring text = kCurves[i];
        slot.text = text;
        NormalizeExplicit(text);
        if (CheckExpression(text, CheckMode::Explicit).code != 0) return false;
        slot.expr = text;
        slot.tree = CompileExpression(text);
        slot.type = Cartesian;
        slot.color = static_cast<uint32_t>(i + 1);
        slot.selected = 1;
    }
    // The closer's window first: the graph window opens above it and stays in front.
    if (!g_closer) g_closer = plat::CreateMainWindow(L"SoakCloser", L"", CloserProc);
    return g_closer && CreateGraphWindow(nullptr, 1) && GraphWindow;
}

void SoakRepaints(int count) {
    for (int i = 0; i < count; ++i) {
        plat::InvalidateRect(GraphWindow, false);
        plat::UpdateWindow(GraphWindow);
    }
}

void SoakDialogs(int cycles) {
    // One command a turn of an event loop, as the program's menu choices arrive: what
    // a closed dialog leaves to the loop (the deletion of its widgets) then happens
    // as in the program.
    const int count = cycles * static_cast<int>(std::size(kDialogCommands));
    int done = 0;
    QEventLoop loop;
    std::function<void()> turn = [&] {
        if (done == count) return loop.quit();
        plat::SetTimer(g_closer, kCloseTimer, 0);
        plat::Message choose;
        choose.kind = plat::MessageKind::Command;
        choose.id = kDialogCommands[done++ % std::size(kDialogCommands)];
        plat::SendMessage(GraphWindow, choose);
        plat::KillTimer(g_closer, kCloseTimer);
        plat::UpdateWindow(GraphWindow);  // the picture anew, as after every dialog
        QTimer::singleShot(0, &loop, turn);
    };
    QTimer::singleShot(0, &loop, turn);
    loop.exec();
}

void CloseSoakWindow() {
    if (GraphWindow) plat::DestroyWindow(GraphWindow);
    if (g_closer) plat::DestroyWindow(g_closer);
    g_closer = nullptr;
    ReleaseDrawData();
}

size_t ResidentBytes() {
    malloc_trim(0);
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    const bool read = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    return read ? static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}
