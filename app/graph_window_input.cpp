// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window's keys and stylus by mode, full screen and the
// tap-and-hold menu.
#include "app/graph_window_input.h"

#include "app/controllers.h"
#include "app/dialogs.h"
#include "app/graph_window.h"
#include "app/screens.h"
#include "app/trace.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/shell.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

// The main bar's place before full screen, and the screen it was taken on.
plat::Rect SavedBarRect;
// BarRectNow compares this with the size at leaving time; a difference means SavedBarRect no
// longer fits the screen.
plat::Size SavedScreen;
plat::Window LeaveButton = nullptr;  // shown while the window is full screen
// GraphWheel sets it after each zoom and WheelZoomShown clears it, so a burst of notches counts as
// one view change.
bool WheelZoomPending = false;       // a wheel zoom not painted yet: more notches join it

// Pan steps and scale follow the bounds as they are now, even before the next paint.
void RefreshViewScale(plat::Window window);

bool ZoomsNow() { return Graph().mode == Normal || Graph().mode == MenuClosed; }

// One view change of the wheel, the keys or a pinch, about a pixel of the window.
void ZoomView(plat::Window window, int column, int row, int notches, double scale, bool newChange) {
    RefreshViewScale(window);
    if (newChange) SavePreviousView(Graph());
    Graph().mode = Normal;
    Graph().keepTrace = false;
    if (notches != 0)
        ZoomByNotches(Graph(), column, row, notches);
    else
        ZoomAboutPixel(Graph(), column, row, scale, scale);
    plat::InvalidateRect(window, false);
}

// On false `out` is left unset, so the caller must test the result before using it.
bool ChoiceKeyOf(int key, ChoiceKey& out) {
    switch (key) {
        case plat::KeyLeft:
            out = ChoiceKey::Left;
            return true;
        case plat::KeyRight:
            out = ChoiceKey::Right;
            return true;
        case plat::KeyUp:
            out = ChoiceKey::Up;
            return true;
        case plat::KeyDown:
            out = ChoiceKey::Down;
            return true;
        case plat::KeyEnter:
            out = ChoiceKey::Enter;
            return true;
        default:
            return false;
    }
}

// Unlike ChoiceKeyOf it does not know Enter, which therefore stays unhandled in normal mode. `out`
// is set only when the result is true.
bool PanKeyOf(int key, PanDirection& out) {
    switch (key) {
        case plat::KeyLeft:
            out = PanDirection::Left;
            return true;
        case plat::KeyRight:
            out = PanDirection::Right;
            return true;
        case plat::KeyUp:
            out = PanDirection::Up;
            return true;
        case plat::KeyDown:
            out = PanDirection::Down;
            return true;
        default:
            return false;
    }
}

void RefreshViewScale(plat::Window window) {
    const plat::Rect client = plat::GetClientRect(window);
    UpdateViewScale(Graph(), client.Width(), client.Height());
}

bool NormalKeyDown(plat::Window window, int key) {
    PanDirection direction;
    if (PanKeyOf(key, direction)) {
        RefreshViewScale(window);
        PanByKey(Doc().ViewWindow, direction);
        plat::InvalidateRect(window, false);
        return true;
    }
    if (key == plat::KeyHash || (key == plat::KeyEscape && FullScreen)) {
        ToggleFullScreen(window);
        return true;
    }
    return false;
}

void NormalStylus(plat::Window window, const plat::Message& msg) {
    const plat::Point p{msg.x, msg.y};
    switch (msg.kind) {
        case plat::MessageKind::StylusDown:
            // Ctrl+drag: a box zoom in one stroke.
            if (msg.modifiers & plat::ModControl) {
                StylusDown = false;
                ApplyViewAction(window, BeginBoxZoom(Graph()));
                ApplyViewAction(window, ChoiceStylusDown(Graph(), p.x, p.y));
                break;
            }
            LastStylus = p;
            StylusDown = true;
            if (plat::RecognizeTapAndHold(window, p) && StylusDown)
                ShowContextMenu(window, LastStylus.x, LastStylus.y);
            break;
        case plat::MessageKind::StylusMove:
            StylusDown = false;
            RefreshViewScale(window);
            PanByDrag(Doc().ViewWindow, LastStylus.x, LastStylus.y, p.x, p.y);
            LastStylus = p;
            plat::InvalidateRect(window, false);
            break;
        default:
            StylusDown = false;
            break;
    }
}

ViewAction ChoiceStylus(const plat::Message& msg) {
    switch (msg.kind) {
        case plat::MessageKind::StylusDown:
            return ChoiceStylusDown(Graph(), msg.x, msg.y);
        case plat::MessageKind::StylusMove:
            return ChoiceStylusMove(Graph(), msg.x, msg.y);
        default:
            return ChoiceStylusUp(Graph(), msg.x, msg.y);
    }
}

// The two bars share one rectangle, and either may be missing.
void MoveBars(const plat::Rect& r) {
    if (MainMenuBar != nullptr) plat::MoveWindow(MainMenuBar, r.left, r.top, r.Width(), r.Height());
    if (TraceMenuBar != nullptr)
        plat::MoveWindow(TraceMenuBar, r.left, r.top, r.Width(), r.Height());
}

// Where the bars go back to: their old place, or the bottom of a screen that turned since.
plat::Rect BarRectNow() {
    const plat::Size s = plat::ScreenSize();
    // Example: a bar 26 high saved on a 240 x 320 screen that is now 320 x 240 goes to left 0, top
    // 214, right 320, bottom 240. Only its height is kept, or the standard height if the saved one
    // was empty.
    if (s.cx == SavedScreen.cx && s.cy == SavedScreen.cy) return SavedBarRect;
    const int h = SavedBarRect.Height() > 0 ? SavedBarRect.Height() : plat::SoftKeyBarHeight();
    return plat::Rect{0, s.cy - h, s.cx, s.cy};
}

void ShowLeaveFullScreen(plat::Window window, bool show) {
    if (!show) {
        if (LeaveButton != nullptr) plat::DestroyWindow(LeaveButton);
        // Clearing the handle lets the button be created again next time and makes
        // PlaceLeaveFullScreen do nothing meanwhile.
        LeaveButton = nullptr;
        return;
    }
    // The 1 x 1 size is a placeholder; PlaceLeaveFullScreen below gives the real size and corner.
    // An existing button is reused.
    if (LeaveButton == nullptr)
        LeaveButton = plat::CreateControl(window, ControlKind::Button, kCtlLeaveFullScreen,
                                          LoadStr(kStrLeaveFullScreen), 0, 0, 1, 1);
    PlaceLeaveFullScreen(window);
    plat::SetFocus(window);  // the keys stay with the graph
}

void FullScreenOn(plat::Window window) {
    // Must be read before MoveBars shrinks the bar to nothing at the end of this function, or
    // there would be no place to go back to.
    SavedBarRect = plat::GetWindowRect(MainMenuBar);
    SavedScreen = plat::ScreenSize();
    plat::SetFullScreen(window, plat::HideTaskBar | plat::HideSipButton | plat::HideStartIcon);
    const plat::Rect screen = plat::ScreenRect();
    plat::MoveWindow(window, 0, 0, screen.Width(), screen.Height());
    FullScreen = true;
    if (TraceMenuBar != nullptr) plat::ShowWindow(TraceMenuBar, false);
    // The soft keys are out of reach; the context menu and "#" bring the window back.
    MoveBars(
        plat::Rect{SavedBarRect.left, SavedBarRect.bottom, SavedBarRect.left, SavedBarRect.bottom});
    // In their place a control in the corner leads back (and Escape, and "#").
    ShowLeaveFullScreen(window, true);
}

void FullScreenOff(plat::Window window) {
    ShowLeaveFullScreen(window, false);
    plat::SetFullScreen(window, plat::ShowTaskBar | plat::ShowSipButton | plat::ShowStartIcon);
    // Read after the task bar has been asked back, not before.
    const plat::Rect work = plat::WorkArea();
    FullScreen = false;
    // One rectangle serves both the bars and the window height below, so the two agree even if the
    // screen was turned during full screen.
    const plat::Rect bar = BarRectNow();
    MoveBars(bar);
    // The work area less the bar's height: the window ends where the bar begins.
    plat::MoveWindow(window, work.left, work.top, work.Width(), work.Height() - bar.Height());
    if (MainMenuBar != nullptr) plat::ShowWindow(MainMenuBar, true);
}

}  // namespace

bool GraphKeyDown(plat::Window window, int key) {
    if (Graph().mode == Trace) return TraceKey(window, key);
    Graph().keepTrace = false;
    if (Graph().mode == Box || Graph().mode == ZoomCentre) {
        ChoiceKey choice;
        if (!ChoiceKeyOf(key, choice)) return false;
        ApplyViewAction(window, ChoiceKeyDown(Graph(), choice));
        return true;
    }
    if (Graph().mode == Normal || Graph().mode == MenuClosed) return NormalKeyDown(window, key);
    return false;
}

bool GraphChar(plat::Window window, wchar_t ch) {
    if ((ch != L'+' && ch != L'-') || !ZoomsNow()) return false;
    const plat::Rect client = plat::GetClientRect(window);
    // In a client area of 240 x 268 the zoom is about pixel (120, 134). Each key press is a view
    // change of its own, hence the final true.
    ZoomView(window, client.Width() / 2, client.Height() / 2, ch == L'+' ? 1 : -1, 1, true);
    return true;
}

bool GraphWheel(plat::Window window, const plat::Message& msg) {
    if (!ZoomsNow() || msg.code == 0) return false;
    // Three notches before one paint pass true, false, false: only the first saves the previous
    // view. The flag is therefore set after the call.
    ZoomView(window, msg.x, msg.y, msg.code, 1, !WheelZoomPending);
    WheelZoomPending = true;
    return true;
}

bool GraphPinch(plat::Window window, const plat::Message& msg) {
    if (Graph().mode == Trace) {
        // The view zooms under the fingers and the pointer stays at its x, as after a pan.
        RefreshViewScale(window);
        if (msg.code == 1) SavePreviousView(Graph());
        ZoomAboutPixel(Graph(), msg.x, msg.y, msg.factor, msg.factor);
        Graph().keepTrace = true;
        plat::InvalidateRect(window, false);
        return true;
    }
    if (!ZoomsNow()) return false;
    // A gesture is one view change, however many moves it reports.
    ZoomView(window, msg.x, msg.y, 0, msg.factor, msg.code == 1);
    return true;
}

void WheelZoomShown() { WheelZoomPending = false; }

void PlaceLeaveFullScreen(plat::Window window) {
    // Callers need not know whether the button exists.
    if (LeaveButton == nullptr || !plat::IsWindow(LeaveButton)) return;
    const std::wstring text = LoadStr(kStrLeaveFullScreen);
    const plat::TextMetrics tm = plat::GetWindowTextMetrics(window);
    const plat::Rect client = plat::GetClientRect(window);
    // With text 60 wide, an average character of 6 and a height of 14, the button is 78 x 26. In a
    // 240 x 320 client area it lands at (158, 290), 4 pixels from both edges.
    const int w = plat::MeasureText(window, text).cx + 3 * tm.averageCharWidth;
    const int h = tm.height + 12;
    plat::MoveWindow(LeaveButton, client.right - w - 4, client.bottom - h - 4, w, h);
}

bool GraphStylus(plat::Window window, const plat::Message& msg) {
    if (Graph().mode == Trace) return TraceStylus(window, msg);
    if (Graph().mode == Box || Graph().mode == ZoomCentre) {
        ApplyViewAction(window, ChoiceStylus(msg));
        return true;
    }
    NormalStylus(window, msg);
    return true;
}

void ToggleFullScreen(plat::Window window) {
    if (FullScreen)
        FullScreenOff(window);
    else
        FullScreenOn(window);
    plat::InvalidateRect(window, false);
}

void ShowContextMenu(plat::Window window, int column, int row) {
    plat::Menu resource = plat::LoadMenu(kMenuGraphContext);
    if (resource == nullptr) return;
    plat::Menu menu = plat::GetSubMenu(resource, 0);
    int id = 0;
    if (menu != nullptr) {
        plat::CheckMenuItem(menu, kCmdCtxFullScreen, FullScreen);
        id = plat::TrackPopupMenu(menu, column, row, plat::AlignCenter | plat::AlignBottom, window);
    }
    plat::DestroyMenu(resource);
    RunGraphCommand(window, id, column, row);
}
