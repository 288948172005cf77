// SPDX-License-Identifier: GPL-3.0-or-later
// Long work on the user-interface thread: polls that keep the screen and the
// script alive and let Escape, Back or a "Cancel" command stop the work.
#include "platform/work.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "platform/qt/runtime.h"
#include "platform/qt/script.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollEveryMs = 20;
constexpr int kProgressAfterMs = 300;

struct Work {
    int depth = 0;
    bool inPoll = false;
    Window window = nullptr;
    int cancelCommand = 0;
    ProgressPainter painter = nullptr;
    double from = 0, to = 1;
    double fraction = 0;  // the last one given
    Clock::time_point start, lastPoll;
    std::vector<std::pair<Window, int>> heldTimers;
    std::vector<Window> skippedPaints;
};

Work gWork;
// Read by work on other threads too.
std::atomic<bool> gCancelled = false;
std::thread::id gWorkThread;  // the thread that runs the work and its polls

int MsSince(Clock::time_point t) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

template <class T>
void AddOnce(std::vector<T>& list, const T& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

void BeginLongWork(Window window, int cancelCommand, ProgressPainter showProgress) {
    if (gWork.depth++ > 0) return;
    gWork = Work{};
    gCancelled = false;
    gWorkThread = std::this_thread::get_id();
    gWork.depth = 1;
    gWork.window = window;
    gWork.cancelCommand = cancelCommand;
    gWork.painter = showProgress;
    gWork.start = gWork.lastPoll = Clock::now();
}

void SetLongWorkPart(double from, double to) {
    gWork.from = from;
    gWork.to = to;
}

bool PollLongWork(double fraction) {
    // Work on other threads (bands of a picture) only learns of a stop.
    if (std::this_thread::get_id() != gWorkThread) return gCancelled;
    if (gWork.depth == 0 || gWork.inPoll) return gCancelled;
    if (gCancelled || MsSince(gWork.lastPoll) < kPollEveryMs) return gCancelled;
    gWork.inPoll = true;
    if (gWork.painter && MsSince(gWork.start) >= kProgressAfterMs && IsWindow(gWork.window)) {
        if (fraction >= 0) gWork.fraction = std::min(fraction, 1.0);
        const double f = gWork.fraction;
        gWork.painter(gWork.window, gWork.from + (gWork.to - gWork.from) * f);
        if (gWork.window->widget) gWork.window->widget->update();
    }
    // The script goes on meanwhile, as it does inside the program's own loops.
    const bool busy = ScriptBusy();
    SetScriptBusy(false);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    SetScriptBusy(busy);
    gWork.lastPoll = Clock::now();
    gWork.inPoll = false;
    return gCancelled;
}

void CancelLongWork() {
    if (gWork.depth > 0) gCancelled = true;
}

int LongWorkCancelCommand() { return gWork.depth > 0 ? gWork.cancelCommand : 0; }

bool LongWorkCancelled() { return gWork.depth > 0 && gCancelled; }
bool LongWorkRunning() { return gWork.depth > 0; }
int LongWorkElapsedMs() { return gWork.depth > 0 ? MsSince(gWork.start) : 0; }

void EndLongWork() {
    if (gWork.depth == 0 || --gWork.depth > 0) return;
    Work done = std::move(gWork);
    gWork = Work{};
    gCancelled = false;
    for (const auto& [w, id] : done.heldTimers) SetTimer(w, id, 0);
    for (Window w : done.skippedPaints) InvalidateRect(w, false);
}

// While work runs, what reaches the handlers: a stop request sets the flag,
// other input is dropped, timers are held back and paints skipped.
bool HoldForLongWork(WindowRec* rec, const Message& msg) {
    if (gWork.depth == 0) return false;
    switch (msg.kind) {
        case MessageKind::KeyDown:
            if (msg.key == KeyEscape || msg.key == KeyBack) gCancelled = true;
            return true;
        case MessageKind::Command:
            if (gWork.cancelCommand != 0 && msg.id == gWork.cancelCommand) gCancelled = true;
            return true;
        case MessageKind::Timer:
            AddOnce(gWork.heldTimers, std::make_pair(rec, msg.id));
            return true;
        case MessageKind::Paint:
            if (rec != gWork.window) AddOnce(gWork.skippedPaints, rec);
            return true;
        case MessageKind::StylusDown:
        case MessageKind::StylusMove:
        case MessageKind::StylusUp:
        case MessageKind::DoubleTap:
        case MessageKind::KeyUp:
        case MessageKind::Char:
        case MessageKind::VScroll:
        case MessageKind::TapAndHold:
        case MessageKind::Close:
        case MessageKind::PopupOpening:
            return true;
        default:
            return false;
    }
}

}  // namespace plat
