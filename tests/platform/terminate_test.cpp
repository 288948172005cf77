// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM while something of a person's waits for an answer (no script): the
// message box, file dialog, popup menu or dialog ends as cancelled, and what is
// asked afterwards is not shown. Each case in a child of its own, as the signal
// ends the program; an alarm ends a child that would wait for ever.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QTimer>
#include <cstdlib>

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/filedlg.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/qt/runtime.h"
#include "resources/ids.h"

using namespace plat;

namespace {

bool Quiet(Window, Message&) { return false; }

// Shows what `ask` shows, with SIGTERM 300 ms later; exits 0 when `ask` gave
// `cancelled` and a second `ask` did too without waiting.
template <class Ask>
void AskAndTerminate(Ask ask, int cancelled) {
    alarm(30);
    InstallTerminationHandler();
    Window owner = CreateMainWindow(L"TestClass", L"Test", Quiet);
    QTimer::singleShot(300, [] { kill(getpid(), SIGTERM); });
    const int first = ask(owner);
    if (!EndingFromOutside()) std::_Exit(3);
    const int second = ask(owner);  // the alarm would end it, were it shown
    std::_Exit(first == cancelled && second == cancelled ? 0 : 4);
}

int YesNoBox(Window owner) {
    return MessageBox(owner, L"Go on?", L"Question", MbYesNo | MbIconQuestion);
}
int OkBox(Window owner) { return MessageBox(owner, L"Look.", L"Warning!", MbOk); }
int OpenFile(Window owner) {
    FileDialog d;
    d.owner = owner;
    d.title = L"Open";
    d.filters = {{L"All files", L"*"}};
    return GetOpenFileName(d) ? 1 : 0;
}
int Popup(Window owner) {
    Menu m = LoadMenu(kMenuGraph);
    const int chosen = TrackPopupMenu(GetSubMenu(m, 0), 10, 10, 0, owner);
    DestroyMenu(m);
    return chosen;
}
int Dialog(Window owner) { return DialogBox(kDlgCalculator, owner, Quiet); }

}  // namespace

TEST(Terminate, EndsWhatWaitsForAnAnswerAsCancelled) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 3: the signal was not seen, 4: not cancelled; SIGALRM: it waited.
    EXPECT_EXIT(AskAndTerminate(YesNoBox, IdNo), testing::ExitedWithCode(0), "") << "Yes/No box";
    EXPECT_EXIT(AskAndTerminate(OkBox, IdOk), testing::ExitedWithCode(0), "") << "OK box";
    EXPECT_EXIT(AskAndTerminate(OpenFile, 0), testing::ExitedWithCode(0), "") << "file dialog";
    EXPECT_EXIT(AskAndTerminate(Popup, 0), testing::ExitedWithCode(0), "") << "popup menu";
    EXPECT_EXIT(AskAndTerminate(Dialog, IdCancel), testing::ExitedWithCode(0), "") << "dialog";
}
