// SPDX-License-Identifier: GPL-3.0-or-later
// Opaque handles of the platform layer. The program's logic sees only these;
// platform/qt/ gives them their meaning.
#pragma once
#include <cstdint>

namespace plat {

struct WindowRec;
struct SurfaceRec;
struct PenRec;
struct BrushRec;
struct FontRec;
struct MenuRec;
struct LockRec;
struct InstanceRec;

using Window = WindowRec*;    // a top-level window, dialog or control
using Surface = SurfaceRec*;  // a drawing surface (off-screen picture or a window's screen)
using Pen = PenRec*;
using Brush = BrushRec*;
using Font = FontRec*;
using Menu = MenuRec*;
using Lock = LockRec*;          // the single-instance lock
using Instance = InstanceRec*;  // the program module, source of the resources

// Colours as 0x00BBGGRR (red in the low byte).
using Color = uint32_t;
constexpr Color Rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Color c) { return c & 0xFF; }
constexpr int GreenOf(Color c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(Color c) { return (c >> 16) & 0xFF; }

struct Point {
    int x = 0;
    int y = 0;
};

// left/top inclusive, right/bottom exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct Size {
    int cx = 0;
    int cy = 0;
};

}  // namespace plat
