// SPDX-License-Identifier: GPL-3.0-or-later
// A small program on the platform layer that the end-to-end harness drives: a
// main window with soft keys, a context menu and a timer, and the Factor dialog.
#include <string>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/surface.h"
#include "resources/ids.h"

using namespace plat;

namespace {

// Turns window messages into log lines, so that the effect of each input can be read from the log.
// DemoMain registers the state dumper, creates the window and runs the message loop; MainProc logs
// stylus, key, timer and settings events and opens the modal boxes from its Command case. Each
// dialog procedure returns true for a message it handled and false otherwise, and ends its box
// with a number that MainProc logs. The globals carry the paint count and the last tap to
// DumpState.
Window gMain = nullptr;
int gPaints = 0;
int gLastTap = -1;

void Log(const std::wstring& s) { LogLine(L"demo: " + s); }

bool FactorProc(Window d, Message& m) {
    if (m.kind == MessageKind::Create) {
        SetDlgItemText(d, kCtlXfactor, L"2.000000");
        SetFocus(GetDlgItem(d, kCtlXfactor));
        return true;
    }
    if (m.kind == MessageKind::Command && m.id == kCtlFactorSave) {
        const int a = MessageBox(d, L"Save\nfactors?", L"Question", MbYesNo | MbIconQuestion);
        // The answer is only logged: Yes and No both close the dialog with 1. The field is read
        // before EndDialog, while the dialog is still open.
        Log(L"save answer " + std::to_wstring(a) + L" x=" + GetDlgItemText(d, kCtlXfactor));
        EndDialog(d, 1);
        return true;
    }
    if (m.kind == MessageKind::Command && (m.id == kCtlFactorCancel || m.id == IdCancel)) {
        EndDialog(d, 2);
        return true;
    }
    return false;
}

bool OptionsProc(Window d, Message& m) {
    if (m.kind == MessageKind::Create) {
        CreateSoftKeyBar(d, kMenuOptions);
        Window sizes = GetDlgItem(d, kCtlTextSize);
        for (int pt = 8; pt <= 10; ++pt) ListAddString(sizes, std::to_wstring(pt) + L" pt");
        ListSetCurSel(sizes, 0);
        return true;
    }
    if (m.kind == MessageKind::Notify && m.id == kCtlTextSize && m.code == NotifySelChange) {
        // Logs the row index, not the size: choosing 9 pt writes "size 1", as the rows 8, 9 and 10
        // pt have indexes 0 to 2.
        Log(L"size " + std::to_wstring(ListGetCurSel(m.control)));
        return true;
    }
    if (m.kind == MessageKind::Command && m.id == kCtlColorText) {
        Log(L"colour text " + std::to_wstring(IsChecked(m.control)));
        return true;
    }
    // Command ids from 30000 up end the box with the id itself as the result, so the "options
    // closed" line tells which one did it. Smaller ids fall through to false.
    if (m.kind == MessageKind::Command && m.id >= 30000) {
        EndDialog(d, m.id);
        return true;
    }
    return false;
}

bool PageProc(Window p, Message& m) {
    if (m.kind == MessageKind::Create) {
        SetDlgItemText(p, kCtlReportText, L"line 1\r\nline 2");
        SetEditSelection(GetDlgItem(p, kCtlReportText), -1, -1);
        ReplaceEditSelection(GetDlgItem(p, kCtlReportText), L"\r\nend");
        return true;
    }
    if (m.kind == MessageKind::Command) {
        EndDialog(p, m.id);
        return true;
    }
    return false;
}

bool MainProc(Window w, Message& m) {
    switch (m.kind) {
        case MessageKind::Create:
            CreateSoftKeyBar(w, kMenuGraph);
            return true;
        case MessageKind::Paint: {
            Surface s = WindowSurface(w);
            FillRectColor(s, GetClientRect(w), Rgb(0, 0, 255));
            ++gPaints;
            return true;
        }
        case MessageKind::StylusDown:
            // Stored before the hold test, so a tap that opens the context menu is recorded too.
            gLastTap = m.x;
            if (RecognizeTapAndHold(w, Point{m.x, m.y})) {
                Menu menu = LoadMenu(kMenuGraphContext);
                const int c =
                    TrackPopupMenu(GetSubMenu(menu, 0), m.x, m.y, AlignCenter | AlignBottom, w);
                // The submenu comes from the loaded menu, so the menu is destroyed only after
                // TrackPopupMenu has returned the choice.
                DestroyMenu(menu);
                Log(L"context " + std::to_wstring(c));
            }
            return true;
        case MessageKind::StylusUp:
            Log(L"up " + std::to_wstring(m.x) + L" " + std::to_wstring(m.y));
            return true;
        case MessageKind::StylusMove:
            Log(L"move " + std::to_wstring(m.x));
            return true;
        case MessageKind::DoubleTap:
            Log(L"doubletap");
            return true;
        case MessageKind::KeyUp:
            Log(L"key " + std::to_wstring(m.key));
            return true;
        case MessageKind::Char:
            Log(std::wstring(L"char ") + m.ch);
            return true;
        case MessageKind::Timer:
            Log(L"timer " + std::to_wstring(m.id));
            return true;
        case MessageKind::InputPanel:
            Log(L"input panel " + std::to_wstring(m.code));
            return true;
        case MessageKind::SettingChange: {
            Log(L"setting " + std::to_wstring(m.code) + L" " +
                std::to_wstring(GetClientRect(w).Width()));
            return true;
        }
        case MessageKind::Command:
            Log(L"command " + std::to_wstring(m.id));
            // The dialog runs while the argument of Log is being built, so its own lines come
            // first: "command", then "save answer", then "factor closed 1".
            if (m.id == kCmdFactor)
                Log(L"factor closed " + std::to_wstring(DialogBox(kDlgFactor, w, FactorProc)));
            if (m.id == kCmdPicture) SetTimer(w, 2, 200);
            if (m.id == kCmdGraphAbout) SetWindowText(w, L"Demo about");
            if (m.id == kCmdGraphExit) PostQuitMessage(0);
            if (m.id == kCmdGraphOptions)
                Log(L"options closed " + std::to_wstring(DialogBox(kDlgOptions, w, OptionsProc)));
            if (m.id == kCmdTrace) {
                PropertySheet sheet;
                sheet.caption = L"Report";
                sheet.owner = w;
                sheet.softKeyMenu = kMenuOk;
                // Both pages share PageProc, which ends the sheet with the id of whatever command
                // arrives.
                sheet.pages = {{kDlgReportGeneral, L"", PageProc},
                               {kDlgReportRoots, L"", PageProc}};
                Log(L"sheet closed " + std::to_wstring(PropertySheetBox(sheet)));
            }
            return true;
        default:
            return false;
    }
}

void DumpState() {
    // Prints yes or no instead of the count, so extra repaints leave the line unchanged. The
    // lasttap value stays -1 until the first StylusDown.
    LogLine(L"state: paints=" + std::wstring(gPaints > 0 ? L"yes" : L"no") + L" lasttap=" +
            std::to_wstring(gLastTap));
}

int DemoMain() {
    SetStateDumper(DumpState);
    gMain = CreateMainWindow(L"DemoClass", L"Demo", MainProc);
    if (!gMain) return 1;
    return RunMessageLoop();
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, DemoMain); }
