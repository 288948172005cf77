// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing surfaces in memory: 24-bit pixels in a vector, thin lines and dashes
// rasterised as on the Qt surfaces, wide pens as round stamps along the line,
// ellipses by their equation, and text as one block per character of a fixed-pitch
// face (half as wide as high), so that measures are the same on every machine.
#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace plat {

// Draws into a plain array of pixels that GetPixel can read back. A caller creates a surface,
// selects pens, brushes and fonts into it and then draws; where nothing is selected, the PenOf,
// BrushOf and FontOf helpers supply a stock object. Lines run from Segment through Stamp to Put,
// which drops pixels off the surface, while rectangles and text blocks end in FillRectColor, which
// clips the whole box first. The current position and the dash phase live in the surface and carry
// over from one LineTo to the next. Selected objects are borrowed: the surface never frees them,
// so they must outlive their selection.
struct PenRec {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Color color = 0;
    // Set on the static objects below, which DeletePen must not pass to delete.
    bool stock = false;
};
struct BrushRec {
    // A hollow brush paints nothing, so what lies under the shape stays visible.
    bool hollow = false;
    Color color = 0xFFFFFF;
    bool stock = false;
};
struct FontRec {
    int pixelHeight = 16;
    int escapement = 0;
    bool bold = false;
    bool stock = false;
};
struct SurfaceRec {
    int width = 1;
    int height = 1;
    // Row by row, width * height entries: pixel (x, y) is at y * width + x. The top byte is kept
    // zero, so colours can be compared directly.
    std::vector<Color> pixels;
    // Null in any of these three means the stock object, not "draw nothing"; that takes
    // PenStyle::Null or a hollow brush.
    Pen pen = nullptr;
    Brush brush = nullptr;
    Font font = nullptr;
    Color textColor = 0;
    Color bkColor = 0xFFFFFF;
    BkMode bkMode = BkMode::Opaque;
    int curX = 0, curY = 0;
    // Pixels walked since the dash pattern last restarted; taken modulo kDashCycle it tells
    // whether the next pixel is in a dash or a gap.
    int dashPhase = 0;
    bool smooth = false;
};

namespace {

constexpr int kDashOn = 6;
constexpr int kDashCycle = 10;
constexpr int kDefaultFontPixels = 16;

PenRec gBlackPen{PenStyle::Solid, 1, 0, true};
BrushRec gNullBrush{true, 0, true};
BrushRec gWhiteBrush{false, 0xFFFFFF, true};
FontRec gDefaultFont{kDefaultFontPixels, 0, false, true};

bool Inside(const SurfaceRec* s, int x, int y) {
    return x >= 0 && y >= 0 && x < s->width && y < s->height;
}
void Put(Surface s, int x, int y, Color c) {
    if (Inside(s, x, y)) s->pixels[static_cast<size_t>(y) * s->width + x] = c & 0xFFFFFF;
}
Pen PenOf(Surface s) { return s->pen ? s->pen : &gBlackPen; }
Brush BrushOf(Surface s) { return s->brush ? s->brush : &gWhiteBrush; }
Font FontOf(Surface s) { return s->font ? s->font : &gDefaultFont; }

// A disc of the pen's width centred on the pixel.
void Stamp(Surface s, int x, int y, int width, Color c) {
    // Past a width of 1 the disc is tested against the squared radius: width 2 gives r = 1 and a
    // plus of 5 pixels, width 3 gives r = 1.5 and a full 3 by 3 block.
    if (width <= 1) return Put(s, x, y, c);
    const double r = width / 2.0;
    const int reach = (width + 1) / 2;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (dx * dx + dy * dy <= r * r) Put(s, x + dx, y + dy, c);
}

// From (x0, y0) towards (x1, y1), the end pixel excluded; dashes of 6 on, 4 off.
void Segment(Surface s, int x0, int y0, int x1, int y1) {
    // Integer line stepping with one error term, dy being held negative. From (0, 0) to (4, 2),
    // err starts at 4 - 2 = 2 and the pixels are (0, 0), (1, 1), (2, 1) and (3, 2). As the end is
    // left out, joined segments don't paint their common point twice, and a segment of no length
    // paints nothing.
    const PenRec& pen = *PenOf(s);
    if (pen.style == PenStyle::Null) return;
    // Wider than int, so that the differences of far-apart coordinates can't overflow.
    long long ax = x0, ay = y0, bx = x1, by = y1;
    const long long dx = std::llabs(bx - ax), dy = -std::llabs(by - ay);
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    long long err = dx + dy;
    long long x = ax, y = ay;
    long long steps = 0;
    // A line takes as many steps as its longer side; the count is only a backstop to the test for
    // the end point.
    const long long maxSteps = std::max(dx, -dy);
    while ((x != bx || y != by) && steps++ <= maxSteps) {
        const bool on = pen.style != PenStyle::Dash || s->dashPhase % kDashCycle < kDashOn;
        // A centre off the surface can still reach it with a wide pen, hence the margin of one pen
        // width. Beyond that the stamp is skipped, but the walk goes on.
        if (on && x >= -pen.width && y >= -pen.width && x < s->width + pen.width &&
            y < s->height + pen.width)
            Stamp(s, static_cast<int>(x), static_cast<int>(y), pen.width, pen.color);
        // Counted for gaps and unseen pixels too, so the dashes fall in the same places however
        // much of the line is clipped.
        ++s->dashPhase;
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Half the height rounded up: 16 gives 8, 15 also gives 8, and 1 gives 1.
int CharWidth(Font f) { return std::max(1, (f->pixelHeight + 1) / 2); }

// One block per character that is not a blank, a pixel in from each side.
void Glyphs(Surface s, int x, int y, const std::wstring& line) {
    const Font f = FontOf(s);
    const int w = CharWidth(f), h = f->pixelHeight;
    // The background spans the full cells, blanks included, and must come first or it would cover
    // the blocks.
    if (s->bkMode == BkMode::Opaque)
        FillRectColor(s, Rect{x, y, x + w * static_cast<int>(line.size()), y + h}, s->bkColor);
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == L' ') continue;
        const int left = x + static_cast<int>(i) * w;
        FillRectColor(s, Rect{left + 1, y + 1, left + w - 1, y + h - 1}, s->textColor);
    }
}

std::vector<std::wstring> Lines(const std::wstring& text) {
    // Starts with one line, so empty text still counts as one, and a closing newline adds an empty
    // line. Carriage returns are dropped, which makes "a\r\nb" two clean lines.
    std::vector<std::wstring> lines(1);
    for (wchar_t c : text) {
        if (c == L'\n')
            lines.emplace_back();
        else if (c != L'\r')
            lines.back() += c;
    }
    return lines;
}

}  // namespace

// --- surfaces ---
Surface CreateSurface(int width, int height) {
    auto* s = new SurfaceRec;
    // At least 1 by 1, whatever was asked, so the pixel array is never empty.
    s->width = std::max(1, width);
    s->height = std::max(1, height);
    s->pixels.assign(static_cast<size_t>(s->width) * s->height, 0xFFFFFF);
    return s;
}
void DestroySurface(Surface s) { delete s; }
bool DestroySurfaceChecked(Surface s) {
    delete s;
    return s != nullptr;
}
int SurfaceWidth(Surface s) { return s ? s->width : 0; }
int SurfaceHeight(Surface s) { return s ? s->height : 0; }
Surface WindowSurface(Window) { return nullptr; }
Surface CreateCompatibleSurface(Surface, int width, int height) {
    return CreateSurface(width, height);
}
Surface CreateVectorSurface(const std::wstring&, int, int, const std::wstring&) { return nullptr; }
void SetSmooth(Surface s, bool on) {
    if (s) s->smooth = on;
}
bool IsSmooth(Surface s) { return s && s->smooth; }
bool SaveSurfacePng(Surface, const std::wstring&) { return false; }
bool CopySurfaceToClipboard(Surface) { return false; }
Surface LoadBitmapSurface(int) { return nullptr; }

// --- pens, brushes, fonts ---
Pen CreatePen(PenStyle style, int width, Color color) {
    return new PenRec{style, std::max(1, width), color & 0xFFFFFF, false};
}
Pen StockBlackPen() { return &gBlackPen; }
void DeletePen(Pen p) {
    if (p && !p->stock) delete p;
}
// Returns the earlier pen, or the stock one if none was selected, so the result can always be
// selected back. Selecting null returns the surface to the stock pen. SelectBrush and SelectFont
// work the same way.
Pen SelectPen(Surface s, Pen p) { return std::exchange(s->pen, p) ?: &gBlackPen; }

Brush CreateSolidBrush(Color color) { return new BrushRec{false, color & 0xFFFFFF, false}; }
Brush StockNullBrush() { return &gNullBrush; }
Brush StockWhiteBrush() { return &gWhiteBrush; }
void DeleteBrush(Brush b) {
    if (b && !b->stock) delete b;
}
Brush SelectBrush(Surface s, Brush b) { return std::exchange(s->brush, b) ?: &gWhiteBrush; }

Font CreateFont(int pixelHeight, const std::wstring&, int escapement, bool bold) {
    return new FontRec{std::max(1, pixelHeight), escapement, bold, false};
}
Font StockDefaultFont() { return &gDefaultFont; }
void DeleteFont(Font f) {
    if (f && !f->stock) delete f;
}
Font SelectFont(Surface s, Font f) { return std::exchange(s->font, f) ?: &gDefaultFont; }

Color SetTextColor(Surface s, Color c) { return std::exchange(s->textColor, c & 0xFFFFFF); }
Color SetBkColor(Surface s, Color c) { return std::exchange(s->bkColor, c & 0xFFFFFF); }
BkMode SetBkMode(Surface s, BkMode m) { return std::exchange(s->bkMode, m); }

// --- drawing ---
void MoveTo(Surface s, int x, int y) {
    s->curX = x;
    s->curY = y;
    s->dashPhase = 0;
}
void LineTo(Surface s, int x, int y) {
    // The dash phase is left alone here, so a dashed path made of several LineTo calls keeps its
    // rhythm round the corners; MoveTo restarts it.
    Segment(s, s->curX, s->curY, x, y);
    s->curX = x;
    s->curY = y;
}
void Polyline(Surface s, const Point* points, int count) {
    // Restarts the dashes once for the whole chain, not at each point. The current position is
    // neither used nor moved.
    s->dashPhase = 0;
    for (int i = 1; i < count; ++i)
        Segment(s, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
}

void Ellipse(Surface s, int left, int top, int right, int bottom) {
    // Right and bottom are exclusive, so a box from 0 to 5 has its centre at 2 and a half-axis of
    // 2; the 0.5 added below takes in the whole edge pixels.
    const double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
    const double rx = (right - left - 1) / 2.0, ry = (bottom - top - 1) / 2.0;
    if (rx < 0 || ry < 0) return;
    const Brush b = BrushOf(s);
    const Pen p = PenOf(s);
    auto inside = [&](double x, double y, double ax, double ay) {
        // A pen as thick as the half-axis leaves no inner ellipse. This branch avoids dividing by
        // zero, and with a negative axis nothing counts as inside, so all of the shape becomes
        // rim.
        if (ax <= 0 || ay <= 0) return std::fabs(x - cx) <= ax && std::fabs(y - cy) <= ay;
        const double u = (x - cx) / ax, v = (y - cy) / ay;
        // The small allowance keeps rounding from dropping pixels that lie exactly on the edge.
        return u * u + v * v <= 1.0 + 1e-9;
    };
    const double inner = p->style == PenStyle::Null ? 0 : p->width;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (!inside(x, y, rx + 0.5, ry + 0.5)) continue;
            // Rim is what lies in the outer ellipse but not in the one smaller by the pen width.
            // For the box 0 to 5 and a pen of 1, the middle row has x = 0 as rim (2 / 1.5 > 1) and
            // x = 1 as fill.
            const bool rim = !inside(x, y, rx + 0.5 - inner, ry + 0.5 - inner);
            if (rim && p->style != PenStyle::Null)
                Put(s, x, y, p->color);
            else if (!b->hollow)
                Put(s, x, y, b->color);
        }
}

void Ellipses(Surface s, const Rect* boxes, int count) {
    for (int k = 0; k < count; ++k)
        Ellipse(s, boxes[k].left, boxes[k].top, boxes[k].right, boxes[k].bottom);
}

void RectangleShape(Surface s, int left, int top, int right, int bottom) {
    const Brush b = BrushOf(s);
    // Filled before the outline, which then covers the edge pixels.
    if (!b->hollow) FillRectColor(s, Rect{left, top, right, bottom}, b->color);
    const int r = right - 1, btm = bottom - 1;
    s->dashPhase = 0;
    // Each side leaves out its last pixel and the next side starts on it, so every corner of a
    // larger box is painted once by a thin pen. The dashes run on round the box.
    Segment(s, left, top, r, top);
    Segment(s, r, top, r, btm);
    Segment(s, r, btm, left, btm);
    Segment(s, left, btm, left, top);
}

void FillRect(Surface s, const Rect& r, Brush b) {
    if (b && !b->hollow) FillRectColor(s, r, b->color);
}
void FillRectColor(Surface s, const Rect& r, Color c) {
    const int x0 = std::max(r.left, 0), x1 = std::min(r.right, s->width);
    const int y0 = std::max(r.top, 0), y1 = std::min(r.bottom, s->height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            s->pixels[static_cast<size_t>(y) * s->width + x] = c & 0xFFFFFF;
}
void FillRectBlend(Surface s, const Rect& r, Color c, int alpha) {
    const int a = std::clamp(alpha, 0, 255);
    // Rounded to the nearest value: black over white at alpha 128 gives (255 * 127 + 127) / 255 =
    // 127. Alpha 0 leaves the pixel as it was and 255 replaces it.
    auto mix = [a](int under, int over) { return (over * a + under * (255 - a) + 127) / 255; };
    const int x0 = std::max(r.left, 0), x1 = std::min(r.right, s->width);
    const int y0 = std::max(r.top, 0), y1 = std::min(r.bottom, s->height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color& p = s->pixels[static_cast<size_t>(y) * s->width + x];
            p = Rgb(mix(RedOf(p), RedOf(c)), mix(GreenOf(p), GreenOf(c)),
                    mix(BlueOf(p), BlueOf(c)));
        }
}
// Each dot covers the pixels whose centres lie within it (at least its own pixel).
void FillDots(Surface s, const double* xy, int count, double diameter, Color c) {
    const double r = std::max(diameter / 2, 0.5);
    for (int k = 0; k < count; ++k) {
        const double cx = xy[2 * k], cy = xy[2 * k + 1];
        // Converting NaN or infinity to int is undefined, so such a point is skipped.
        if (!std::isfinite(cx) || !std::isfinite(cy)) continue;
        const int x0 = static_cast<int>(std::floor(cx - r)),
                  x1 = static_cast<int>(std::ceil(cx + r));
        const int y0 = static_cast<int>(std::floor(cy - r)),
                  y1 = static_cast<int>(std::ceil(cy + r));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Pixel centres lie at half coordinates: a dot at (2.5, 2.5) with diameter 3
                // covers pixels 1 to 3 both ways.
                const double ex = x + 0.5 - cx, ey = y + 0.5 - cy;
                if (ex * ex + ey * ey <= r * r) Put(s, x, y, c);
            }
    }
}
void SetPixel(Surface s, int x, int y, Color c) { Put(s, x, y, c); }
Color GetPixel(Surface s, int x, int y) {
    // The value for a point outside has its top byte set, so it can't be mistaken for a stored
    // colour.
    return Inside(s, x, y) ? s->pixels[static_cast<size_t>(y) * s->width + x] : 0xFFFFFFFF;
}

// --- text ---
void TextOut(Surface s, int x, int y, const std::wstring& text) { Glyphs(s, x, y, text); }

int DrawText(Surface s, const std::wstring& text, const Rect& r, unsigned format) {
    const Font f = FontOf(s);
    const std::vector<std::wstring> lines =
        format & TextSingleLine ? std::vector<std::wstring>{text} : Lines(text);
    const int h = f->pixelHeight;
    const int total = h * static_cast<int>(lines.size());
    int y = r.top;
    // Vertical placing applies to single lines only, and bottom wins over centre when both are
    // asked.
    if (format & TextSingleLine) {
        if (format & TextVCenter) y = r.top + (r.Height() - h) / 2;
        if (format & TextBottom) y = r.bottom - h;
    }
    for (const std::wstring& line : lines) {
        const int w = CharWidth(f) * static_cast<int>(line.size());
        int x = r.left;
        // Three characters of 8 pixels in a box 100 wide start at (100 - 24) / 2 = 38. Right wins
        // over centre. Text wider than the box runs out of it, as only the surface clips.
        if (format & TextCenter) x = r.left + (r.Width() - w) / 2;
        if (format & TextRight) x = r.right - w;
        Glyphs(s, x, y, line);
        y += h;
    }
    return total;
}

Size TextExtent(Surface s, const std::wstring& text) {
    const Font f = FontOf(s);
    return Size{CharWidth(f) * static_cast<int>(text.size()), f->pixelHeight};
}

TextMetrics GetTextMetrics(Surface s) {
    const Font f = FontOf(s);
    return TextMetrics{f->pixelHeight, CharWidth(f), f->pixelHeight * 4 / 5};
}

// --- copies ---
void BitBlt(Surface dst, int x, int y, int width, int height, Surface src, int srcX, int srcY,
            RasterOp op) {
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            // Checked pixel by pixel on both sides, so a copy that hangs over either edge moves
            // just the common part.
            if (!Inside(src, srcX + i, srcY + j) || !Inside(dst, x + i, y + j)) continue;
            const Color c = src->pixels[static_cast<size_t>(srcY + j) * src->width + srcX + i];
            Color& d = dst->pixels[static_cast<size_t>(y + j) * dst->width + x + i];
            // With And, white in the source keeps the target pixel and black clears it, which is
            // how a mask is applied.
            d = op == RasterOp::And ? (d & c) : c;
        }
}

void TransparentBlt(Surface dst, int x, int y, int width, int height, Surface src, int srcX,
                    int srcY, int srcWidth, int srcHeight, Color transparent) {
    // Rules out a division by zero below; negative sizes draw nothing rather than a mirrored
    // picture.
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            // Takes the nearest source pixel without blending, so the transparent colour still
            // matches exactly. Stretching 2 columns to 4 reads 0, 0, 1, 1; shrinking 4 to 2 reads
            // 0 and 2.
            const int sx = srcX + i * srcWidth / width, sy = srcY + j * srcHeight / height;
            if (!Inside(src, sx, sy)) continue;
            const Color c = src->pixels[static_cast<size_t>(sy) * src->width + sx];
            if (c != (transparent & 0xFFFFFF)) Put(dst, x + i, y + j, c);
        }
}

}  // namespace plat
