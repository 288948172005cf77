// SPDX-License-Identifier: GPL-3.0-or-later
// Ending the program from outside: the window system's close of the screen and
// SIGTERM both act as "Exit" of the window the screen shows, so the same values
// are saved as when the user chooses it. SIGTERM first cancels whatever holds
// the program (dialogs, message boxes, file dialogs, popup menus, long work) and
// from then on nothing asks anything: the program ends within a moment.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/qt/runtime.h"
#include "platform/work.h"

namespace plat {
namespace {

int gSignalPipe[2] = {-1, -1};
constexpr int kUnwindPollMs = 10;
constexpr int kMaxUnwindTries = 80;  // polls while what holds the program returns
bool gTerminating = false;
bool gCloseSent = false;
std::vector<QPointer<QWidget>> gOwnLoops;  // Qt's windows running a loop of their own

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

// Ends, as cancelled, everything that holds the program in a loop of its own,
// then delivers the close to the program's window once nothing is left; polls
// until the quit is posted, and posts it itself when that takes too long.
void Terminate(int tries) {
    if (QuitPosted()) return;
    gTerminating = true;
    CancelLongWork();
    const auto& modal = ModalDialogs();
    bool holding = !modal.empty() || LongWorkRunning();
    const std::vector<QPointer<QWidget>> loops = gOwnLoops;  // innermost last
    for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
        QWidget* w = *it;
        if (!w) continue;
        holding = true;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }
    // Each dialog ends as if cancelled; its caller goes on before "Exit" runs.
    for (auto it = modal.rbegin(); it != modal.rend(); ++it) EndDialog(*it, IdCancel);
    if (!holding && !gCloseSent) {
        gCloseSent = true;
        CloseProgramWindow();
    }
    if (QuitPosted()) return;
    if (tries >= kMaxUnwindTries) return PostQuitMessage(0);
    QTimer::singleShot(kUnwindPollMs, EventContext(), [tries] { Terminate(tries + 1); });
}

}  // namespace

bool Terminating() { return gTerminating; }
bool EndingFromOutside() { return gTerminating; }

EndsOnTerminate::EndsOnTerminate(QWidget* w) : widget(w) { gOwnLoops.emplace_back(w); }

EndsOnTerminate::~EndsOnTerminate() {
    gOwnLoops.erase(std::remove_if(gOwnLoops.begin(), gOwnLoops.end(),
                                   [this](const QPointer<QWidget>& p) {
                                       return p.isNull() || p.data() == widget;
                                   }),
                    gOwnLoops.end());
}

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
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, EventContext());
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
