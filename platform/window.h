// SPDX-License-Identifier: GPL-3.0-or-later
// Windows and their messages. Every window, dialog and control has a handler
// function; input and notifications reach it as Message records, one at a time,
// on the one user-interface thread.
#pragma once
#include <string>

#include "platform/handles.h"
#include "platform/surface.h"

namespace plat {

enum class MessageKind {
    Create,      // after the window exists; dialogs: their controls exist too (initialisation)
    Paint,       // draw on WindowSurface(window); what it holds is shown when the handler returns
    Command,     // id: menu, soft-key or button command; control: the sender (nullptr for menus)
    StylusDown,  // x, y: client pixels
    StylusMove,
    StylusUp,
    DoubleTap,
    KeyDown,  // key: a Key value
    KeyUp,
    Char,           // ch: the typed character ('\b' for backspace, '\r' for Enter)
    Timer,          // id: the timer (one-shot timers are stopped before this arrives)
    Size,           // x, y: the new client width and height (orientation or resolution change)
    SettingChange,  // code: 0x3002 for a screen rotation or resolution change
    InputPanel,     // code: 1 when the input panel is now shown, 0 hidden
    Activate,       // code: 1 activated, 0 deactivated; other: the window on the other side
    PopupOpening,   // menu: the popup about to open; code: 1 for a top-level popup
    MenuLoopEnd,    // a popup menu has closed
    Notify,         // id/control: the control; code: a NotifyCode
    ColorRequest,   // control (nullptr: the dialog itself); answer textColor, bkColor, brush
    VScroll,        // code: a ScrollCode; x: the thumb position for ThumbTrack/ThumbPosition
    TapAndHold,     // x, y: the stylus was held still for the tap-and-hold delay (or right click)
    Close,          // the user asks the window to close (a dialog: as Escape)
    Wheel,          // x, y: the pointer; code: notches turned, away from the user positive (merged)
    Pinch,          // x, y: the middle of the fingers; factor: their spread now / at the last Pinch
    Destroy,
};

enum Key : int {
    KeyNone = 0,
    KeyBack = 0x08,
    KeyTab = 0x09,
    KeyEnter = 0x0D,
    KeyShift = 0x10,
    KeyEscape = 0x1B,
    KeyLeft = 0x25,
    KeyUp = 0x26,
    KeyRight = 0x27,
    KeyDown = 0x28,
    KeyDelete = 0x2E,
    KeyHash = 120,       // the "#" key, as the device reports it
    KeySoftLeft = 0x70,  // the soft keys
    KeySoftRight = 0x71,
    KeyTalk = 0x72,
    KeyVolumeUp = 0x75,
};

enum Modifier : unsigned { ModShift = 1, ModControl = 2 };

enum NotifyCode : int {
    NotifySelChange = 1,  // list or drop-down selection changed by the user
    NotifyDropDownClosed = 2,
    NotifySetFocus = 3,   // other: the window that had the focus
    NotifyKillFocus = 4,  // other: the window that gets the focus
    NotifyChange = 5,     // an edit's text changed
    NotifyClicked = 6,    // a button or check box was pressed
    NotifyMaxText = 7,    // a paste or drop into an edit was refused whole: x is the edit's limit
};

enum ScrollCode : int {
    ScrollLineUp = 0,
    ScrollLineDown = 1,
    ScrollPageUp = 2,
    ScrollPageDown = 3,
    ScrollThumbPosition = 4,
    ScrollThumbTrack = 5,
    ScrollEnd = 8
};

struct Message {
    MessageKind kind = MessageKind::Create;
    int id = 0;  // command, timer or control id
    int code = 0;
    int x = 0, y = 0;
    int key = 0;
    wchar_t ch = 0;
    Window control = nullptr;  // the control a notification or colour request concerns
    Window other = nullptr;    // the other window of a focus or activation change
    Menu menu = nullptr;       // PopupOpening
    unsigned modifiers = 0;    // stylus and keys: Modifier bits held down
    double factor = 1.0;       // Pinch
    // Answers of a ColorRequest handler that returns true.
    Color textColor = 0;
    Color bkColor = 0xFFFFFF;
    bool transparentBk = false;
    Brush brush = nullptr;
};

// Returns true when the message was handled; false lets the default behaviour run
// (for a control handler: the control's own editing, list selection, ...).
using WindowProc = bool (*)(Window w, Message& msg);
using DialogProc = WindowProc;

// --- top-level windows ---
// A top-level window on the device screen (full screen, under its soft-key bar),
// shown and active; receives Create before this returns. nullptr on failure.
Window CreateMainWindow(const std::wstring& className, const std::wstring& title, WindowProc proc);
void DestroyWindow(Window w);  // sends Destroy, then removes it (controls: with their children)
bool IsWindow(Window w);       // false once destroyed
// The top-level window of `className` ("Dialog" for dialogs) titled `title`.
Window FindWindow(const std::wstring& className, const std::wstring& title);
void SetForegroundWindow(Window w);  // raises and activates it (and its dialogs above it)
Window GetActiveWindow();            // the window or dialog taking the user's input
Window GetParent(Window w);          // a control's dialog/window; a dialog's owner
Window GetTopLevel(Window w);        // the window or dialog a control belongs to

std::wstring GetWindowText(Window w);
void SetWindowText(Window w, const std::wstring& text);
std::wstring GetClassName(Window w);
int GetControlId(Window w);

void ShowWindow(Window w, bool show);
bool IsWindowVisible(Window w);
void EnableWindow(Window w, bool enable);
bool IsWindowEnabled(Window w);
// Position relative to the parent's client area (top-level windows: the screen).
void MoveWindow(Window w, int x, int y, int width, int height);
Rect GetWindowRect(Window w);  // in screen coordinates
Rect GetClientRect(Window w);  // left = top = 0
Point ClientToScreen(Window w, Point p);
Point ScreenToClient(Window w, Point p);
// Moves every child control by (dx, dy).
void ScrollChildren(Window w, int dx, int dy);

// Asks for a Paint soon; with erase the client area is first filled with white.
void InvalidateRect(Window w, bool erase);
void UpdateWindow(Window w);  // paints now if a paint is pending

// Delivers a message now to the window's handler (and default behaviour).
bool SendMessage(Window w, Message& msg);
// Queues a message for the window, delivered from the message loop.
void PostMessage(Window w, const Message& msg);

// --- timers (one-shot: the timer stops when it fires) ---
void SetTimer(Window w, int id, int milliseconds);
void KillTimer(Window w, int id);

// --- focus ---
void SetFocus(Window w);
Window GetFocus();

// --- system colours and metrics ---
enum class SysColor {
    MenuText,
    ScrollBar,
    Window,
    WindowText,
    Highlight,
    HighlightText,
    ButtonFace
};
Color GetSysColor(SysColor which);
enum class SysMetric { ScreenWidth, ScreenHeight, VScrollArrowHeight, VScrollWidth, HScrollHeight };
int GetSystemMetric(SysMetric which);

// --- scroll bar of a window or dialog ---
struct ScrollInfo {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
};
// A range with min == max removes the scroll bar.
void SetScrollInfo(Window w, const ScrollInfo& info);
ScrollInfo GetScrollInfo(Window w);
void SetScrollPos(Window w, int pos);

// --- text measurement in a window's font ---
Size MeasureText(Window w, const std::wstring& text);
TextMetrics GetWindowTextMetrics(Window w);

// --- tap-and-hold ---
// The tap-and-hold delay in milliseconds.
int TapAndHoldDelay();
// Called on StylusDown: waits until the stylus is lifted or moved (false) or held
// still for the delay (true). A right-button press is a hold at once.
bool RecognizeTapAndHold(Window w, Point p);

// --- tooltip window: texts shown when the stylus touches (or hovers) their rectangle ---
Window CreateToolTip(Window owner);
void AddToolTip(Window tip, const Rect& clientRect, const std::wstring& text);
void RemoveToolTips(Window tip);

}  // namespace plat
