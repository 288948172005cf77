// SPDX-License-Identifier: GPL-3.0-or-later
// The record behind a Window handle and the shared state of the Qt implementation.
#pragma once
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/surface_rec.h"
#include "platform/window.h"
#include "resources/templates.h"

namespace plat {

enum class WinKind { Main, Dialog, Sheet, Page, Control, SoftKeyBar, ToolTip };

struct WindowRec {
    WinKind kind = WinKind::Main;
    QPointer<QWidget> widget;
    WindowProc proc = nullptr;  // windows and dialogs: their handler; controls: the hook
    std::wstring className;
    std::wstring title;
    int id = 0;  // control id; dialog template id
    ControlKind control = ControlKind::Static;
    unsigned style = 0;
    WindowRec* parent = nullptr;  // control: its container; dialog: its owner
    std::vector<WindowRec*> children;
    std::vector<WindowRec*> bars;  // soft-key bars of a window or dialog
    bool alive = true;
    QPointer<QWidget> lastFocus;  // the control that had the keyboard focus when it was left

    QImage screen;
    SurfaceRec* surface = nullptr;
    bool inPaint = false;
    bool erasePending = false;
    bool paintQueued = false;  // a Paint is due from the message loop
    bool liveShow = false;     // the paint runs outside Qt's paint event and may show progress
    bool freshPaint = false;   // painted just now: Qt's paint that follows only shows it
    QSize paintedSize;         // a top-level's: the size of its last whole paint by the handler
    QElapsedTimer shownAt;     // when that paint last showed the screen
    QRect unshown;             // drawn on the screen buffer since it was last shown
    bool unshownAll = false;   // ... somewhere not tracked: show it all
    std::map<int, QTimer*> timers;

    // dialogs
    QEventLoop* loop = nullptr;
    bool ended = false;
    int endCode = 0;
    bool fullScreen = false;
    bool ownerWasEnabled = true;
    std::vector<WindowRec*> pages;  // property sheet
    QWidget* tabs = nullptr;
    ScrollInfo scroll;
    QWidget* vbar = nullptr;

    // controls
    bool numeric = false;
    bool crlf = false;  // multi-line text set with CR LF reads back with CR LF
    // A one-line edit without the focus is parked: it shows the start of its text,
    // and its selection waits here for the focus to come back.
    bool parked = false;
    int parkStart = 0, parkEnd = 0;
    int limit = 0;     // the most characters a one-line edit takes from the user; 0: none
    std::wstring tip;  // the part after "~~"

    // soft-key bars
    Menu menu = nullptr;
    WindowRec* owner = nullptr;

    // tooltip windows
    std::vector<std::pair<Rect, std::wstring>> tools;
};

WindowRec* RecOf(const QWidget* w);
void Bind(WindowRec* rec, QWidget* w);
// Delivers msg to the record's handler; false when there is none or it declined.
bool Deliver(WindowRec* rec, Message& msg);
Message Msg(MessageKind kind, int id = 0, int code = 0);

// The device screen and its top-level windows in stacking order (last on top).
QWidget* Screen();
std::vector<WindowRec*>& TopLevels();
void Activate(WindowRec* rec);
void RaiseWithBars(WindowRec* rec);
void LayoutBars();
void BroadcastTopLevel(Message msg);
QRect ScreenArea();  // the area for full-screen windows: the screen above the bars

// Event loops: the innermost quits first; a quit or a finished script ends them all.
bool QuitPosted();
int RunLoop(QEventLoop& loop);

// Automation hooks (script.cpp).
bool ScriptMode();
void ScriptLog(const std::wstring& line);
// A text on one log line: its line breaks and tabs written as \n, \r and \t.
std::wstring EscapeLogText(const std::wstring& text);
bool ScriptTakePopupChoice(int& id, std::wstring& text, bool& cancel);
bool ScriptTakeAnswer(std::wstring& answer);
bool ScriptTakeFile(std::wstring& path, bool& cancel);
void ScriptFail(const std::wstring& why);
bool ScriptHoldPending();
// A long paint shows its screen: a due capture (or wait) of the script runs now.
void ScriptDuringPaint();
// Before Qt brings the screen up to date: the paints that top-level windows asked
// for run first, outside Qt's paint event, so that they can show their progress.
void RunQueuedPaints();
void EndQueuedPaints();

// Controls (controls.cpp).
WindowRec* MakeControl(WindowRec* parent, QWidget* container, const ControlTemplate& t);
void TypeChar(WindowRec* control, wchar_t ch);
void UserSelect(WindowRec* control, int index);
std::wstring ReadControl(WindowRec* control);
bool IsBarReporting(WindowRec* top, int key);

std::wstring ToW(const QString& s);
QString ToQ(const std::wstring& s);

}  // namespace plat
