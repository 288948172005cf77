// SPDX-License-Identifier: GPL-3.0-or-later
// A parameter played: its value moves by its step at a speed in steps per
// second, back to the minimum at the end (loop) or reversing there (bounce).
// The clock is the caller's, so that a test can drive it.
#pragma once
#include <string>

#include "model/parameters.h"

namespace control {

enum class PlayMode { Loop, Bounce };

// The value one step on from p.value; `direction` (+1 or -1) turns at the ends
// when bouncing. Always within [p.min, p.max].
double NextPlayValue(const Parameter& p, PlayMode mode, int& direction);

class ParameterPlayer {
public:
    // Starts playing `name` at time `now` (seconds).
    void Play(const std::wstring& name, double now);
    void Pause() { name_.clear(); }
    bool Playing() const { return !name_.empty(); }
    const std::wstring& Name() const { return name_; }

    double speed = 10;  // steps per second
    PlayMode mode = PlayMode::Loop;

    // The steps due by `now`: each moves p.value once. Returns how many were taken.
    int Advance(Parameter& p, double now);

private:
    std::wstring name_;
    double last_ = 0;
    double carry_ = 0;  // a part of a step not yet due
    int direction_ = 1;
};

}  // namespace control
