// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/parameter_play.h"

#include <algorithm>
#include <cmath>

namespace control {

double NextPlayValue(const Parameter& p, PlayMode mode, int& direction) {
    // A value within a thousandth of a step of an end is at it: repeated
    // additions of 0.1 do not land on 10 exactly.
    const double tol = p.step * 1e-3;
    if (direction >= 0) {
        if (p.value >= p.max - tol) {
            if (mode == PlayMode::Loop) return p.min;
            direction = -1;
            return std::max(p.max - p.step, p.min);
        }
        return std::min(p.value + p.step, p.max);
    }
    if (p.value <= p.min + tol) {
        direction = 1;
        return std::min(p.min + p.step, p.max);
    }
    return std::max(p.value - p.step, p.min);
}

void ParameterPlayer::Play(const std::wstring& name, double now) {
    if (name_ != name) direction_ = 1;
    name_ = name;
    last_ = now;
    carry_ = 0;
}

int ParameterPlayer::Advance(Parameter& p, double now) {
    if (!Playing() || !(speed > 0) || now <= last_) return 0;
    carry_ += (now - last_) * speed;
    last_ = now;
    // A stalled clock (a sleep) does not run the value round many times.
    const int due = static_cast<int>(std::min(std::floor(carry_), 1000.0));
    carry_ -= std::floor(carry_);
    for (int i = 0; i < due; ++i) p.value = NextPlayValue(p, mode, direction_);
    return due;
}

}  // namespace control
