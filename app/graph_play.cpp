// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_play.h"

#include <chrono>

#include "app/controllers.h"
#include "app/graph_window.h"
#include "control/parameter_play.h"

namespace {

// Plays a parameter in the graph window: a timer tick advances the value in the shared player,
// stores it through the parameter controller and asks for a new picture. A play asked for before
// the window exists waits in the player until GraphPlayStart arms the timer. Each tick arms the
// next one, so pausing must stop both player and timer.
constexpr int kPlayTimer = 34310;
constexpr int kPlayTickMs = 40;

control::ParameterPlayer Player;
plat::Window Shown = nullptr;  // the graph window while it is there

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void PlayParameterInGraph(const std::wstring& name) {
    Player.Play(name, Now());
    if (Shown != nullptr) plat::SetTimer(Shown, kPlayTimer, kPlayTickMs);
}

void PauseParameterInGraph() {
    Player.Pause();
    if (Shown != nullptr) plat::KillTimer(Shown, kPlayTimer);
}

void ForgetUnstartedPlay() {
    if (Shown == nullptr) Player.Pause();
}

const std::wstring& PlayingParameter() {
    static const std::wstring none;
    return Player.Playing() ? Player.Name() : none;
}

void GraphPlayStart(plat::Window window) {
    Shown = window;
    // Playing anew gives the player a fresh start time as well as arming the timer.
    if (Player.Playing()) PlayParameterInGraph(Player.Name());
}

bool GraphPlayTimer(plat::Window window, int id) {
    if (id != kPlayTimer) return false;
    if (!Player.Playing()) return true;
    plat::SetTimer(window, kPlayTimer, kPlayTickMs);  // the platform's timers fire once
    control::ParameterController& parameters = HandheldControllers().parameters;
    const Parameter* found = parameters.Find(Player.Name());
    if (found == nullptr) {
        PauseParameterInGraph();
        return true;
    }
    Parameter p = *found;
    // The step is made on a copy, and only Set changes the stored value. A result of 0 skips the
    // store and the repaint, while the timer armed above keeps the play going.
    if (Player.Advance(p, Now()) == 0) return true;
    if (parameters.Set(p.name, p.value) != ParameterProblem::None) {
        PauseParameterInGraph();
        return true;
    }
    RedrawForNewValues();
    return true;
}

bool GraphPlayKey(plat::Window, int key) {
    if (!Player.Playing() || (key != plat::KeyBack && key != plat::KeyEscape)) return false;
    PauseParameterInGraph();
    return true;
}

void GraphPlayEnd() {
    PauseParameterInGraph();
    Shown = nullptr;
}
