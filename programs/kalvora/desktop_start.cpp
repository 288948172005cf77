// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/kalvora/desktop_start.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/startup.h"
#include "desktop/main_window.h"
#include "platform/app.h"
#include "platform/lock.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace {

desktop::MainWindow* Shown = nullptr;  // the window of this run, for the platform's callbacks

void DumpDesktopState() {
    if (Shown == nullptr) return;
    for (const std::wstring& line : Shown->StateLines()) plat::LogLine(line);
}

void RaiseDesktopWindow() {
    if (Shown == nullptr) return;
    Shown->showNormal();
    Shown->raise();
    Shown->activateWindow();
}

// --screen WxH, else most of the screen up to 1280 x 800.
QSize StartSize() {
    int w = 0, h = 0;
    if (plat::CommandLineScreenSize(w, h)) return QSize(w, h);
    QSize size(1280, 800);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    return size;
}

}  // namespace

int DesktopProgramMain() {
    plat::Lock lock = nullptr;
    const int ended = LockSettingsStore(lock);
    if (ended >= 0) return ended;
    AppStateRec doc;
    int code = 0;
    {
        desktop::MainWindow window(doc);
        Shown = &window;
        window.aboutText = plat::ProgramVersion();
        window.onClosed = [] { plat::PostQuitMessage(0); };
        plat::SetStateDumper(DumpDesktopState);
        plat::SetRaiseHandler(RaiseDesktopWindow);
        window.resize(StartSize());
        window.show();
        window.activateWindow();
        window.ShowLoaded(ReadSettings(doc));
        code = plat::RunMessageLoop();
        // An end from outside (SIGTERM) leaves the loop without a close.
        window.SaveAtExit();
        plat::SetRaiseHandler(nullptr);
        plat::SetStateDumper(nullptr);
        Shown = nullptr;
    }
    plat::CloseInstanceLock(lock);
    return code;
}
