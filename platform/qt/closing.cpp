// SPDX-License-Identifier: GPL-3.0-or-later
// Ending the program from outside: the window system's close of the screen and
// SIGTERM both act as "Exit" of the window the screen shows, so the same values
// are saved and the same messages shown as when the user chooses it.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/qt/runtime.h"

namespace plat {
namespace {

int gSignalPipe[2] = {-1, -1};
constexpr int kMaxUnwindTries = 200;  // polls while the dialogs above return

void OnTerminate(int) {
    const char byte = 1;
    (void)!write(gSignalPipe[1], &byte, 1);
}

// The window that "Exit" belongs to: the active one, or the topmost shown window
// that is not a dialog of another (the function list is a dialog of no owner).
WindowRec* ProgramWindow() {
    auto owned = [](WindowRec* r) { return r->kind != WinKind::Main && r->parent != nullptr; };
    WindowRec* active = GetTopLevel(GetActiveWindow());
    if (active && !owned(active)) return active;
    auto& list = TopLevels();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->alive && (*it)->widget && (*it)->widget->isVisible() && !owned(*it)) return *it;
    return nullptr;
}

void CloseProgramWindow() {
    WindowRec* w = ProgramWindow();
    Message m = Msg(MessageKind::Close);
    // Nothing that takes the close: the last window is gone all the same.
    if (!w || !Deliver(w, m)) PostQuitMessage(0);
}

void Terminate(int tries) {
    if (QuitPosted()) return;
    const auto& modal = ModalDialogs();
    if (modal.empty() || tries >= kMaxUnwindTries) {
        if (!modal.empty()) return PostQuitMessage(0);
        return CloseProgramWindow();
    }
    // Each dialog ends as if cancelled; its caller goes on before "Exit" runs.
    for (auto it = modal.rbegin(); it != modal.rend(); ++it) EndDialog(*it, IdCancel);
    QTimer::singleShot(10, Screen(), [tries] { Terminate(tries + 1); });
}

}  // namespace

void RequestProgramClose(bool terminate) {
    if (QuitPosted()) return;
    if (terminate) return Terminate(0);
    // A dialog is open: it has to be answered first, as everywhere else.
    if (WindowRec* d = ModalDialog()) {
        MessageBeep();
        Activate(d);
        return;
    }
    CloseProgramWindow();
}

void InstallTerminationHandler() {
    if (gSignalPipe[0] >= 0) return;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
    fcntl(gSignalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, Screen());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char buf[16];
        (void)!read(gSignalPipe[0], buf, sizeof buf);
        RequestProgramClose(true);
    });
    struct sigaction sa {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace plat
