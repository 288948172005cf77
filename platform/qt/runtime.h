// SPDX-License-Identifier: GPL-3.0-or-later
// Shared state of the Qt implementation: the application, the screen and the script.
#pragma once
#include <QPoint>
#include <QSize>
#include <string>
#include <vector>

#include "platform/qt/window_rec.h"

class QObject;
class QWidget;

namespace plat {

bool EnsureApplication();
bool EnsureScreen();
// What the platform's own timers and notifiers live on: the device screen, or the
// application in the desktop layout, which has none.
QObject* EventContext();
// The desktop layout's main window (the top-level widget whose "kalvoraMainWindow"
// property is set), nullptr in the handheld layout.
QWidget* DesktopWindow();
void SetCommandLineOption(const std::string& name, const std::wstring& value);
void InitResources();

std::vector<WindowRec*>& AllRecs();
WindowRec* NewRec(WinKind kind);
void ActivateTopmost();
void UpdateScreenTitle();
void RaiseInputPanel();
void ShowToolTipAt(WindowRec* w, QPoint p);
void SetControlText(WindowRec* control, const std::wstring& text);
void CloseBarsOf(WindowRec* w);
void ScreenResized(QSize oldSize, QSize newSize);
bool RunStateDumper();
bool RunParameterSetter(const std::wstring& name, double value, std::wstring& why);
// Long work: true when `msg` is held back, dropped or turned into a stop request.
bool HoldForLongWork(WindowRec* rec, const Message& msg);
// The command that stops the running long work (0 when there is none).
int LongWorkCancelCommand();

// The least height of what a finger touches on the touch type (0 with a keypad).
int TouchTarget();
// On the touch type, rows of menus, drop-downs and lists, tabs and push buttons
// of at least TouchTarget() (touch.cpp).
void InstallTouchStyle();

// A popup menu of plain items with ids 1, 2, ... (menu.cpp), item `checked` checked.
Menu MakeListMenu(const std::vector<std::wstring>& texts, int checked);

// Modal dialogs (dialog.cpp): every running dialog that has an owner, outermost
// first; the last one takes all input of the screen while it runs.
const std::vector<WindowRec*>& ModalDialogs();
WindowRec* ModalDialog();
void InstallModalFilter();

// Ending the program from outside (closing.cpp): the window system's close of
// the screen (close button, Alt+F4, the script's `close`) acts as "Exit" of the
// window it shows; `terminate` (SIGTERM) first cancels the dialogs, message
// boxes, file dialogs, popup menus and long work that hold the program.
void RequestProgramClose(bool terminate);
void InstallTerminationHandler();
// True from SIGTERM on: dialogs, message boxes, file dialogs and popup menus
// asked for then are not shown and answer as cancelled.
bool Terminating();
// While one lives, SIGTERM ends `widget` as cancelled (reject for a dialog,
// close otherwise): a window of Qt's own that runs its loop (exec).
struct EndsOnTerminate {
    explicit EndsOnTerminate(QWidget* w);
    ~EndsOnTerminate();
    EndsOnTerminate(const EndsOnTerminate&) = delete;
    EndsOnTerminate& operator=(const EndsOnTerminate&) = delete;
    QWidget* widget;
};
// Stops the running long work as Escape does (SIGTERM).
void CancelLongWork();

}  // namespace plat
