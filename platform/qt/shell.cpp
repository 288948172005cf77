// SPDX-License-Identifier: GPL-3.0-or-later
// Shell services: platform type, full-screen mode, the input panel and screen changes.
#include "platform/shell.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethod>
#include <cstdlib>

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/qt/runtime.h"

namespace plat {
namespace {

// Stays null until ShowInputPanel first runs with a screen, so each use tests it first. It is a
// child of Screen().
QWidget* gPanel = nullptr;  // the emulated input panel
bool gPanelButton = true;

// A quarter of the screen's height, or 160 while there is no screen.
int PanelHeight() { return Screen() ? Screen()->height() / 4 : 160; }

// The panel rests on top of the soft key bar: on a 480x640 screen with a bar of 40 it is 160 high
// and spans rows 440 to 599. Screen() must exist already.
QRect PanelRect() {
    const QSize s = Screen()->size();
    const int bottom = s.height() - SoftKeyBarHeight();
    return QRect(0, bottom - PanelHeight(), s.width(), PanelHeight());
}

}  // namespace

// The command line wins over the environment; an unset or empty variable falls through to the
// default.
std::wstring PlatformType() {
    std::wstring t = CommandLineOption("platform-type");
    if (t.empty())
        if (const char* env = std::getenv("KALVORA_PLATFORM_TYPE"))
            t = QString::fromLocal8Bit(env).toStdWString();
    return t.empty() ? L"PocketPC" : t;
}

// 48 logical pixels: some 7-9 mm under a fingertip at a phone's scale.
int TouchTarget() { return PlatformType() == L"PocketPC" ? 48 : 0; }

// When a hide flag and its show flag come together, the show flag wins because it is tested last.
// A null window changes nothing.
bool SetFullScreen(Window w, unsigned flags) {
    if (!w) return false;
    if (flags & HideSipButton) gPanelButton = false;
    if (flags & ShowSipButton) gPanelButton = true;
    // On a desktop the program's window itself covers the whole screen; a device
    // screen of a size given by --screen keeps that size.
    if (EnsureScreen() && CommandLineOption("screen").empty()) {
        if (flags & HideTaskBar) Screen()->showFullScreen();
        if (flags & ShowTaskBar) Screen()->showNormal();
    }
    return true;
}

Size ScreenSize() {
    EnsureScreen();
    return Size{Screen()->width(), Screen()->height()};
}
Rect ScreenRect() {
    Size s = ScreenSize();
    return Rect{0, 0, s.cx, s.cy};
}
Rect WorkArea() { return ScreenRect(); }

// Unlike WorkArea, this leaves out the soft key bar.
QRect ScreenArea() {
    const QSize s = Screen()->size();
    return QRect(0, 0, s.width(), s.height() - SoftKeyBarHeight());
}

bool GetInputPanelInfo(InputPanelInfo& info) {
    if (!EnsureScreen()) return false;
    info.visible = gPanel && gPanel->isVisible();
    const QRect p = PanelRect();
    // QRect's right() and bottom() name the last pixel inside, while Rect's edges lie one past it,
    // hence the + 1.
    info.panel = info.visible ? Rect{p.left(), p.top(), p.right() + 1, p.bottom() + 1} : Rect{};
    info.visibleDesktop = WorkArea();
    // The desktop ends at the panel's top, which also cuts off the soft key bar below the panel.
    if (info.visible) info.visibleDesktop.bottom = p.top();
    return true;
}

void RaiseInputPanel() {
    if (gPanel && gPanel->isVisible()) gPanel->raise();
}

void ShowInputPanel(bool show) {
    if (!EnsureScreen()) return;
    if (!gPanel) {
        gPanel = new QWidget(Screen());
        gPanel->setAutoFillBackground(true);
        QPalette pal = gPanel->palette();
        pal.setColor(QPalette::Window, QColor(160, 160, 168));
        gPanel->setPalette(pal);
        // An explicit hide keeps Qt from showing this child along with its parent when the parent
        // is next shown.
        gPanel->hide();
    }
    // The system's input method is asked on every call, even when the emulated panel is already in
    // the wanted state.
    if (show)
        QGuiApplication::inputMethod()->show();
    else
        QGuiApplication::inputMethod()->hide();
    // A repeated call ends here, so InputPanel is broadcast only when the visibility changes.
    if (gPanel->isVisible() == show) return;
    // Placed anew at each change, since ScreenResized moves the panel only while it is visible.
    gPanel->setGeometry(PanelRect());
    gPanel->setVisible(show);
    RaiseInputPanel();
    BroadcastTopLevel(Msg(MessageKind::InputPanel, 0, show ? 1 : 0));
}

void ShowInputPanelButton(bool show) { gPanelButton = show; }

void SetClipboardText(const std::wstring& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdWString(text));
}

std::wstring GetClipboardText() { return QGuiApplication::clipboard()->text().toStdWString(); }

void LayoutBars() {
    const QSize s = Screen()->size();
    const int h = SoftKeyBarHeight();
    // Bars of zero height are left as they are.
    for (WindowRec* r : AllRecs())
        if (r->alive && r->kind == WinKind::SoftKeyBar && r->widget && r->widget->height() > 0)
            r->widget->setGeometry(0, s.height() - h, s.width(), h);
}

// A rotation or resolution change: windows keep their distance to the screen's
// bottom edge, full-screen dialogs fill the new screen, then everyone is told.
void ScreenResized(QSize oldSize, QSize newSize) {
    if (!oldSize.isValid()) return;
    LayoutBars();
    if (gPanel && gPanel->isVisible()) gPanel->setGeometry(PanelRect());
    // Walks a copy, so the list may change while windows are moved and resized.
    for (WindowRec* r : std::vector<WindowRec*>(TopLevels())) {
        if (!r->alive || !r->widget) continue;
        if (r->kind == WinKind::Dialog && !r->fullScreen) {
            Window owner = r->parent;
            Rect o = owner ? GetWindowRect(owner) : ScreenRect();
            Point p = SmallDialogPosition(o, Size{r->widget->width(), r->widget->height()},
                                          PlatformType() == L"PocketPC");
            r->widget->move(p.x, p.y);
            continue;
        }
        if (r->kind == WinKind::Dialog || r->kind == WinKind::Sheet) {
            FitDialogToScreen(r);
            continue;
        }
        // From 480x640 to 640x480, a window at 0,0 of 480x600 has bottom() 599 and so a gap of 40;
        // it spanned the old width, so it becomes 640x440. A narrower window keeps its width, and
        // the height never goes below zero.
        QRect g = r->widget->geometry();
        const int gap = oldSize.height() - g.bottom() - 1;
        const int width = g.width() == oldSize.width() ? newSize.width() : g.width();
        r->widget->setGeometry(g.x(), g.y(), width, std::max(0, newSize.height() - gap - g.y()));
    }
    BroadcastTopLevel(Msg(MessageKind::SettingChange, 0, 0x3002));
}

}  // namespace plat
