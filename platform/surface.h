// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing surfaces: off-screen pictures and window screens, with the pens,
// brushes and fonts the graph needs. A surface has one selected pen, brush and
// font at a time, a text colour and a background mode, and a current position.
// Coordinates are pixels; row 0 is the top. Drawing outside the surface is clipped.
#pragma once
#include <string>

#include "platform/handles.h"

namespace plat {

// --- surfaces ---
// A new 24-bit off-screen surface filled with white.
Surface CreateSurface(int width, int height);
void DestroySurface(Surface s);
int SurfaceWidth(Surface s);
int SurfaceHeight(Surface s);
// The surface of a window's client area on screen: what is drawn on it shows at
// once (busy indicator, progress bar). Owned by the window; do not destroy.
Surface WindowSurface(Window w);
// A surface with the pixel ratio of `like` (a window's screen on a HiDPI display has
// more device pixels than client pixels), so that a picture composed on it is as
// sharp as the screen; sizes and coordinates stay in client pixels.
Surface CreateCompatibleSurface(Surface like, int width, int height);
// When `s` has the size and pixels CreateCompatibleSurface(like, width, height)
// would give (like nullptr: CreateSurface), resets its pen, brush, font, colours and
// position to a new surface's and returns true: it can be drawn on again instead
// (its pixels stay). False otherwise, and s is left alone.
bool RenewSurface(Surface s, Surface like, int width, int height);
// A vector picture written to `path` as SVG when it is destroyed (whole, beside
// the name and renamed over it, like every file the program writes); nullptr
// when it cannot be made. Lines, polylines, shapes and text stay vectors.
Surface CreateVectorSurface(const std::wstring& path, int width, int height,
                            const std::wstring& title);
// Destroys the surface; false when a vector picture could not be written whole.
bool DestroySurfaceChecked(Surface s);
// Smooth surfaces draw lines, shapes and text anti-aliased; others pixel-exact.
void SetSmooth(Surface s, bool on);
bool IsSmooth(Surface s);
// The picture as a PNG file, at its device pixels; false when it cannot be written.
bool SaveSurfacePng(Surface s, const std::wstring& path);
// The picture on the clipboard; false when there is none to put it on.
bool CopySurfaceToClipboard(Surface s);
// A bitmap of the program's resources (149 busy indicator, 174 pointer, 152
// picture) as a new surface; nullptr when there is none.
Surface LoadBitmapSurface(int id);

// --- pens, brushes, fonts ---
enum class PenStyle { Solid, Dash, Null };
Pen CreatePen(PenStyle style, int width, Color color);
Pen StockBlackPen();  // solid, one pixel; never deleted
void DeletePen(Pen p);
Pen SelectPen(Surface s, Pen p);  // returns the pen selected before

Brush CreateSolidBrush(Color color);
Brush StockNullBrush();  // hollow: shapes are outlined only
Brush StockWhiteBrush();
void DeleteBrush(Brush b);
Brush SelectBrush(Surface s, Brush b);

// A font of `pixelHeight` pixels in the given family ("" for the default face),
// rotated counter-clockwise by `escapement` tenths of a degree.
Font CreateFont(int pixelHeight, const std::wstring& face, int escapement = 0, bool bold = false);
Font StockDefaultFont();
void DeleteFont(Font f);
Font SelectFont(Surface s, Font f);

enum class BkMode { Opaque, Transparent };
Color SetTextColor(Surface s, Color c);  // returns the previous colour
Color SetBkColor(Surface s, Color c);
BkMode SetBkMode(Surface s, BkMode m);

// --- drawing with the selected pen and brush ---
void MoveTo(Surface s, int x, int y);
void LineTo(Surface s, int x, int y);  // from the current position; the end pixel is not drawn
void Polyline(Surface s, const Point* points, int count);
void Ellipse(Surface s, int left, int top, int right, int bottom);
// Ellipse at each box in turn: the same picture, drawn in one go.
void Ellipses(Surface s, const Rect* boxes, int count);
void RectangleShape(Surface s, int left, int top, int right, int bottom);
void FillRect(Surface s, const Rect& r, Brush b);
void FillRectColor(Surface s, const Rect& r, Color c);
// Round dots of `diameter` client pixels centred on the `count` points (x, y pairs
// in xy), filled as one shape so that where they overlap they read as one line.
void FillDots(Surface s, const double* xy, int count, double diameter, Color c);
// Covers the rectangle with the colour at an opacity of alpha / 255.
void FillRectBlend(Surface s, const Rect& r, Color c, int alpha);
void SetPixel(Surface s, int x, int y, Color c);
Color GetPixel(Surface s, int x, int y);  // 0xFFFFFFFF outside the surface

// --- text with the selected font, text colour and background mode ---
enum TextFormat : unsigned {
    TextLeft = 0x0,
    TextCenter = 0x1,
    TextRight = 0x2,
    TextVCenter = 0x4,
    TextBottom = 0x8,
    TextSingleLine = 0x20,
    TextNoClip = 0x100,
    TextWordBreak = 0x10,
};
void TextOut(Surface s, int x, int y, const std::wstring& text);
// Draws text in `r` with the TextFormat flags; returns the text height.
int DrawText(Surface s, const std::wstring& text, const Rect& r, unsigned format);
Size TextExtent(Surface s, const std::wstring& text);
struct TextMetrics {
    int height = 0;
    int averageCharWidth = 0;
    int ascent = 0;
};
TextMetrics GetTextMetrics(Surface s);

// --- copies between surfaces ---
enum class RasterOp { Copy, And };
void BitBlt(Surface dst, int x, int y, int width, int height, Surface src, int srcX, int srcY,
            RasterOp op = RasterOp::Copy);
// Copies, leaving destination pixels where the source has the transparent colour.
void TransparentBlt(Surface dst, int x, int y, int width, int height, Surface src, int srcX,
                    int srcY, int srcWidth, int srcHeight, Color transparent);

}  // namespace plat
