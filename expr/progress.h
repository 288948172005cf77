// SPDX-License-Identifier: GPL-3.0-or-later
// How long numerics (a picture's composition, an approximation, an analysis)
// tell how far they are and learn whether to stop, without knowing any window:
// the screens hand one in and wire it to the busy indicator and the Cancel key.
#pragma once

struct Progress {
    // Told the fraction done, 0 to 1 (negative: unknown, keep the last); answers
    // true once the work should stop. Null: the work runs to its end.
    bool (*poll)(void* context, double fraction) = nullptr;
    void* context = nullptr;

    bool Poll(double fraction) const { return poll && poll(context, fraction); }
};

// The progress of work nobody watches.
inline constexpr Progress kNoProgress{};
