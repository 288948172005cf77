// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing surfaces: exact pixels of lines, copies and text boxes.
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QString>
#include <iterator>
#include <memory>

#include "platform/qt/surface_rec.h"

using namespace plat;

namespace {

// The top byte is zero, so the 0xFFFFFFFF read outside a surface can't be mistaken for white.
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kRed = Rgb(255, 0, 0);

// Hands the surface back through DestroySurface instead of delete. As the owner is a local object,
// this also happens when an ASSERT leaves a test early. Pens, brushes and fonts have no such owner
// and are deleted by hand.
struct SurfaceDeleter {
    void operator()(SurfaceRec* s) const { DestroySurface(s); }
};
using SurfacePtr = std::unique_ptr<SurfaceRec, SurfaceDeleter>;

SurfacePtr NewSurface(int w, int h) { return SurfacePtr(CreateSurface(w, h)); }

// Counts exact matches, each comparison adding 0 or 1. Blended pixels of smooth drawing match
// neither colour, so tests that draw smoothly compare against white instead.
int CountColor(Surface s, Color c) {
    int n = 0;
    for (int y = 0; y < SurfaceHeight(s); ++y)
        for (int x = 0; x < SurfaceWidth(s); ++x) n += GetPixel(s, x, y) == c;
    return n;
}

}  // namespace

TEST(PlatformSurface, NewSurfaceIsWhiteAndOutsideReadsInvalid) {
    auto s = NewSurface(7, 5);
    EXPECT_EQ(SurfaceWidth(s.get()), 7);
    EXPECT_EQ(SurfaceHeight(s.get()), 5);
    EXPECT_EQ(CountColor(s.get(), kWhite), 35);
    EXPECT_EQ(GetPixel(s.get(), -1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetPixel(s.get(), 7, 0), 0xFFFFFFFFu);
    SetPixel(s.get(), 3, 2, Rgb(1, 2, 3));
    EXPECT_EQ(GetPixel(s.get(), 3, 2), Rgb(1, 2, 3));
}

// A line has as many pixels as its longer side has steps: (2, 9) to (2, 3) gives 6, the diagonal
// to (5, 5) gives 5, and a line that ends where it starts gives none.
TEST(PlatformSurface, LineToLeavesOutTheEndPixel) {
    struct Case {
        int x0, y0, x1, y1, pixels;
    } cases[] = {{1, 1, 8, 1, 7}, {2, 9, 2, 3, 6}, {0, 0, 5, 5, 5}, {4, 4, 4, 4, 0}};
    for (const Case& c : cases) {
        // Each case gets a surface of its own, so the red counts don't add up over the cases.
        auto s = NewSurface(12, 12);
        Pen pen = CreatePen(PenStyle::Solid, 1, kRed);
        SelectPen(s.get(), pen);
        MoveTo(s.get(), c.x0, c.y0);
        LineTo(s.get(), c.x1, c.y1);
        EXPECT_EQ(CountColor(s.get(), kRed), c.pixels) << c.x0 << "," << c.y0;
        // In the case without pixels the start is also the left-out end, so it has to stay white.
        EXPECT_EQ(GetPixel(s.get(), c.x0, c.y0), c.pixels ? kRed : kWhite);
        EXPECT_EQ(GetPixel(s.get(), c.x1, c.y1), kWhite);
        DeletePen(pen);
    }
}

TEST(PlatformSurface, LinesClipAtTheEdgesAndMoveTheCurrentPosition) {
    auto s = NewSurface(10, 10);
    MoveTo(s.get(), -100, 5);
    LineTo(s.get(), 100, 5);  // stock black pen by default
    // This line goes on from (100, 5), where the last one ended beyond the right edge. It lies
    // wholly outside, so the count stays at the ten pixels of row 5.
    LineTo(s.get(), 100, 100);
    EXPECT_EQ(CountColor(s.get(), 0), 10);
}

TEST(PlatformSurface, DashedPenLeavesGapsAndKeepsItsPhaseAlongAPolyline) {
    auto s = NewSurface(100, 3);
    Pen pen = CreatePen(PenStyle::Dash, 1, Rgb(130, 130, 130));
    SelectPen(s.get(), pen);
    MoveTo(s.get(), 0, 1);
    LineTo(s.get(), 100, 1);
    const int drawn = CountColor(s.get(), Rgb(130, 130, 130));
    EXPECT_GT(drawn, 30);
    EXPECT_LT(drawn, 100);

    // The same line as many short segments gives the same pattern.
    auto joined = NewSurface(100, 3);
    SelectPen(joined.get(), pen);
    Point pts[21];
    // The 21 points make 20 segments of five pixels, from x = 0 to x = 100. A pattern begun anew
    // at every joint would not match the single line, so the phase has to carry over from one
    // segment to the next.
    for (int i = 0; i <= 20; ++i) pts[i] = Point{i * 5, 1};
    Polyline(joined.get(), pts, 21);
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(GetPixel(joined.get(), x, 1), GetPixel(s.get(), x, 1)) << x;
    DeletePen(pen);
}

TEST(PlatformSurface, NullPenDrawsNothing) {
    auto s = NewSurface(10, 10);
    Pen pen = CreatePen(PenStyle::Null, 1, kRed);
    SelectPen(s.get(), pen);
    // The rectangle is also filled with the selected brush, so the brush must be null too for the
    // surface to stay wholly white.
    SelectBrush(s.get(), StockNullBrush());
    MoveTo(s.get(), 0, 0);
    LineTo(s.get(), 9, 9);
    RectangleShape(s.get(), 1, 1, 8, 8);
    EXPECT_EQ(CountColor(s.get(), kWhite), 100);
    DeletePen(pen);
}

TEST(PlatformSurface, RectangleOutlinesInsideItsBoundsAndFillsWithTheBrush) {
    auto s = NewSurface(10, 10);
    Brush blue = CreateSolidBrush(Rgb(0, 0, 255));
    SelectBrush(s.get(), blue);
    // Right and bottom are left out: the shape covers columns 2 to 6 and rows 2 to 5. Its outline,
    // in the default black pen, has 2 * 5 + 2 * 4 - 4 = 14 pixels, the corners being counted once.
    RectangleShape(s.get(), 2, 2, 7, 6);
    EXPECT_EQ(GetPixel(s.get(), 2, 2), 0u);
    EXPECT_EQ(GetPixel(s.get(), 6, 5), 0u);
    EXPECT_EQ(GetPixel(s.get(), 7, 6), kWhite);
    EXPECT_EQ(GetPixel(s.get(), 4, 4), Rgb(0, 0, 255));
    EXPECT_EQ(CountColor(s.get(), 0), 14);  // perimeter of 5 x 4
    // The rectangle starts outside the surface at -5; the part inside must still be filled.
    FillRect(s.get(), Rect{-5, -5, 3, 3}, blue);
    EXPECT_EQ(GetPixel(s.get(), 0, 0), Rgb(0, 0, 255));
    DeleteBrush(blue);
}

TEST(PlatformSurface, EllipseStaysInsideItsBox) {
    auto s = NewSurface(20, 20);
    SelectBrush(s.get(), StockNullBrush());
    Ellipse(s.get(), 5, 5, 15, 15);
    int inside = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (GetPixel(s.get(), x, y) == 0) {
                EXPECT_TRUE(x >= 5 && x < 15 && y >= 5 && y < 15) << x << "," << y;
                ++inside;
            }
    // Guards against an ellipse that draws nothing, which would pass the box check above without
    // testing a pixel.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(GetPixel(s.get(), 10, 10), kWhite);  // hollow
}

// Many markers in one go give the picture of one call each: smooth or not, with
// boxes repeated, overlapping, astride the edge and wholly outside.
TEST(PlatformSurface, EllipsesDrawAsEllipseAtEachBoxInTurn) {
    // The order counts, because the white fill of a later ellipse covers outlines drawn before it.
    // The box at (4, 4) comes again after the one at (6, 5), so skipping it as already drawn would
    // leave a different picture.
    const Rect boxes[] = {{4, 4, 11, 11},   {4, 4, 11, 11},       {6, 5, 13, 12},
                          {4, 4, 11, 11},   {-3, 10, 4, 17},      {26, -2, 33, 5},
                          {40, 40, 47, 47}, {-20, -20, -13, -13}, {12, 12, 19, 19},
                          {12, 12, 19, 19}, {-5, 18, 2, 25}};
    Pen pen = CreatePen(PenStyle::Solid, 1, kRed);
    for (bool smooth : {false, true}) {
        auto one = NewSurface(30, 24), all = NewSurface(30, 24);
        for (Surface s : {one.get(), all.get()}) {
            SetSmooth(s, smooth);
            SelectPen(s, pen);
            SelectBrush(s, StockWhiteBrush());
        }
        for (const Rect& b : boxes) Ellipse(one.get(), b.left, b.top, b.right, b.bottom);
        Ellipses(all.get(), boxes, static_cast<int>(std::size(boxes)));
        int red = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 30; ++x) {
                ASSERT_EQ(GetPixel(all.get(), x, y), GetPixel(one.get(), x, y))
                    << x << "," << y << (smooth ? " smooth" : "");
                // Anything but white counts, so the blended shades of the smooth round are
                // included.
                red += GetPixel(one.get(), x, y) != kWhite;
            }
        // Two blank surfaces would also be equal; this makes sure that something was drawn.
        EXPECT_GT(red, 40);
        for (Surface s : {one.get(), all.get()}) SelectPen(s, StockBlackPen());
    }
    DeletePen(pen);
}

TEST(PlatformSurface, CopyAndAndCombineClippedBlocks) {
    auto src = NewSurface(4, 4);
    FillRectColor(src.get(), Rect{0, 0, 4, 4}, Rgb(0x0F, 0xF0, 0x33));
    auto dst = NewSurface(6, 6);
    FillRectColor(dst.get(), Rect{0, 0, 6, 6}, Rgb(0xFF, 0x0F, 0x30));
    BitBlt(dst.get(), 4, 4, 4, 4, src.get(), 0, 0, RasterOp::Copy);  // clipped to 2 x 2
    EXPECT_EQ(GetPixel(dst.get(), 5, 5), Rgb(0x0F, 0xF0, 0x33));
    EXPECT_EQ(GetPixel(dst.get(), 3, 3), Rgb(0xFF, 0x0F, 0x30));
    // The block starts at -1, so only columns and rows 0 and 1 land on the surface and (2, 2)
    // keeps its colour. Each channel is combined by itself: 0xFF & 0x0F = 0x0F, 0x0F & 0xF0 = 0x00
    // and 0x30 & 0x33 = 0x30.
    BitBlt(dst.get(), -1, -1, 3, 3, src.get(), 0, 0, RasterOp::And);
    EXPECT_EQ(GetPixel(dst.get(), 0, 0), Rgb(0x0F, 0x00, 0x30));
    EXPECT_EQ(GetPixel(dst.get(), 1, 1), Rgb(0x0F, 0x00, 0x30));
    EXPECT_EQ(GetPixel(dst.get(), 2, 2), Rgb(0xFF, 0x0F, 0x30));
    // A source offset reads from inside the source only.
    BitBlt(dst.get(), 0, 0, 6, 6, src.get(), 3, 3, RasterOp::Copy);
    // From (3, 3) the 4 x 4 source has a single pixel left, so although 6 x 6 are asked for, only
    // (0, 0) changes and (1, 1) keeps the result of the And.
    EXPECT_EQ(GetPixel(dst.get(), 0, 0), Rgb(0x0F, 0xF0, 0x33));
    EXPECT_EQ(GetPixel(dst.get(), 1, 1), Rgb(0x0F, 0x00, 0x30));
}

TEST(PlatformSurface, TransparentCopyKeepsTheDestinationUnderTheKeyColour) {
    auto src = NewSurface(2, 1);
    SetPixel(src.get(), 0, 0, Rgb(255, 0, 255));
    SetPixel(src.get(), 1, 0, Rgb(0, 128, 0));
    auto dst = NewSurface(4, 2);
    FillRectColor(dst.get(), Rect{0, 0, 4, 2}, kRed);
    // Each source pixel grows to a 2 x 2 block. The left one has the key colour, so columns 0 and
    // 1 stay red; the right one turns columns 2 and 3 green.
    TransparentBlt(dst.get(), 0, 0, 4, 2, src.get(), 0, 0, 2, 1, Rgb(255, 0, 255));  // stretched
    EXPECT_EQ(GetPixel(dst.get(), 0, 0), kRed);
    EXPECT_EQ(GetPixel(dst.get(), 1, 1), kRed);
    EXPECT_EQ(GetPixel(dst.get(), 2, 0), Rgb(0, 128, 0));
    EXPECT_EQ(GetPixel(dst.get(), 3, 1), Rgb(0, 128, 0));
}

TEST(PlatformSurface, TextExtentFollowsLengthAndPixelHeight) {
    auto s = NewSurface(200, 100);
    Font small = CreateFont(10, L"");
    Font big = CreateFont(26, L"");
    SelectFont(s.get(), small);
    const Size a = TextExtent(s.get(), L"123");
    const Size b = TextExtent(s.get(), L"123456");
    EXPECT_GT(a.cx, 0);
    EXPECT_GT(b.cx, a.cx);
    // The height belongs to the font, not to the text: a longer text is wider but no taller.
    EXPECT_EQ(a.cy, b.cy);
    EXPECT_EQ(TextExtent(s.get(), L"").cx, 0);
    SelectFont(s.get(), big);
    EXPECT_GT(TextExtent(s.get(), L"123").cy, a.cy);
    EXPECT_EQ(GetTextMetrics(s.get()).height, TextExtent(s.get(), L"x").cy);
    EXPECT_GT(GetTextMetrics(s.get()).averageCharWidth, 0);
    // The stock font takes the place of big before that is deleted, so the surface doesn't keep a
    // deleted font.
    SelectFont(s.get(), StockDefaultFont());
    DeleteFont(small);
    DeleteFont(big);
}

// Measures are kept by font: over fonts made again and again, of other sizes,
// weights and faces, and smooth or not, each text measures as the font does.
TEST(PlatformSurface, TextMeasuresAreTheFontsOwnWhateverWasMeasuredBefore) {
    // The plain 12 pixel font comes back after others of another size, weight and face, so a
    // measure kept under too coarse a key would show up as a wrong width or height.
    const struct {
        int pixels;
        const wchar_t* face;
        bool bold;
    } fonts[] = {{12, L"", false},          {13, L"", false}, {12, L"", true},
                 {12, L"Monospace", false}, {12, L"", false}, {29, L"Serif", true}};
    const wchar_t* texts[] = {L"-10", L"0.25", L"1e-6", L"y = sin(x)", L"", L"-10"};
    // The second round makes all the fonts again. A new font can get the address of a deleted one,
    // so measures kept by address alone could be those of another font.
    for (int round = 0; round < 2; ++round)
        for (bool smooth : {false, true}) {
            auto s = NewSurface(120, 60);
            SetSmooth(s.get(), smooth);
            for (const auto& f : fonts) {
                Font font = CreateFont(f.pixels, f.face, 0, f.bold);
                SelectFont(s.get(), font);
                // The expected values come straight from Qt, by way of the QFont inside the font's
                // record, and so don't pass through the measures under test.
                const QFontMetrics fm(font->font);
                for (const wchar_t* t : texts) {
                    const Size e = TextExtent(s.get(), t);
                    EXPECT_EQ(e.cx, fm.horizontalAdvance(QString::fromWCharArray(t)))
                        << f.pixels << " " << f.bold << " " << round;
                    EXPECT_EQ(e.cy, fm.height());
                    // For a single line DrawText returns the line's height, not that of the 60
                    // pixel box it draws in.
                    EXPECT_EQ(DrawText(s.get(), t, Rect{0, 0, 120, 60}, TextSingleLine),
                              fm.height());
                }
                const TextMetrics m = GetTextMetrics(s.get());
                EXPECT_EQ(m.height, fm.height());
                EXPECT_EQ(m.averageCharWidth, fm.averageCharWidth());
                EXPECT_EQ(m.ascent, fm.ascent());
                SelectFont(s.get(), StockDefaultFont());
                DeleteFont(font);
            }
        }
}

TEST(PlatformSurface, TextBackgroundIsFilledOnlyWhenOpaque) {
    for (BkMode mode : {BkMode::Opaque, BkMode::Transparent}) {
        auto s = NewSurface(100, 40);
        SetBkColor(s.get(), Rgb(0, 255, 0));
        SetTextColor(s.get(), Rgb(0, 0, 255));
        SetBkMode(s.get(), mode);
        TextOut(s.get(), 5, 5, L"Wm");
        const Size e = TextExtent(s.get(), L"Wm");
        EXPECT_GT(CountColor(s.get(), Rgb(0, 0, 255)), 0);
        const int green = CountColor(s.get(), Rgb(0, 255, 0));
        if (mode == BkMode::Opaque) {
            // The glyphs cover part of the filled box, so only a third of its area is asked for as
            // pure background.
            EXPECT_GT(green, e.cx * e.cy / 3);
            // The box starts at x = 5 and is e.cx wide, which makes 5 + e.cx the first column it
            // must leave alone.
            EXPECT_EQ(GetPixel(s.get(), 5 + e.cx, 5), kWhite);  // box ends at the extent
        } else {
            EXPECT_EQ(green, 0);
        }
    }
}

TEST(PlatformSurface, RotatedTextRunsUpwards) {
    auto s = NewSurface(60, 200);
    Font up = CreateFont(15, L"", 900);
    SelectFont(s.get(), up);
    SetBkMode(s.get(), BkMode::Transparent);
    DrawText(s.get(), L"<< Slide to select >>", Rect{10, 0, 40, 200}, TextSingleLine | TextLeft);
    // The limits start the wrong way round, so the first drawn pixel sets all four. If nothing is
    // drawn, maxX stays -1 and the ASSERT below stops the test before the limits are compared.
    int minX = 60, maxX = -1, minY = 200, maxY = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 60; ++x)
            if (GetPixel(s.get(), x, y) != kWhite) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0);
    EXPECT_GT(maxY - minY, 3 * (maxX - minX));  // tall, narrow
    // The rectangle covers columns 10 to 39, and the turned text has to keep within them.
    EXPECT_GE(minX, 10);
    EXPECT_LT(maxX, 40);
    EXPECT_GT(maxY, 150);  // starts at the bottom of the strip
    DeleteFont(up);
}

TEST(PlatformSurface, DrawTextCentresAndReportsItsHeight) {
    auto s = NewSurface(100, 30);
    SetBkMode(s.get(), BkMode::Transparent);
    const int h =
        DrawText(s.get(), L"ab", Rect{0, 0, 100, 30}, TextCenter | TextVCenter | TextSingleLine);
    // The result is the height of the text line, although centring places it in a box 30 pixels
    // high.
    EXPECT_EQ(h, GetTextMetrics(s.get()).height);
    int minX = 100, maxX = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            if (GetPixel(s.get(), x, y) != kWhite)
                minX = std::min(minX, x), maxX = std::max(maxX, x);
    // The middle of the drawn pixels is compared with the middle of the box. Four pixels are
    // allowed because glyphs needn't fill their advance evenly on both sides.
    EXPECT_NEAR((minX + maxX) / 2.0, 50.0, 4.0);
}

TEST(PlatformSurface, BitmapsComeFromTheProgramResources) {
    auto ball = SurfacePtr(LoadBitmapSurface(149));
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(SurfaceWidth(ball.get()), 32);
    EXPECT_EQ(SurfaceHeight(ball.get()), 32);
    // An unknown number gives null, so there is no surface here to own or destroy.
    EXPECT_EQ(LoadBitmapSurface(9999), nullptr);
}

TEST(PlatformSurface, RenewedSurfaceDrawsAsANewOneOfItsSize) {
    auto s = NewSurface(20, 10);
    Pen red = CreatePen(PenStyle::Dash, 3, kRed);
    SelectPen(s.get(), red);
    SetBkMode(s.get(), BkMode::Transparent);
    SetTextColor(s.get(), kRed);
    MoveTo(s.get(), 5, 5);
    EXPECT_FALSE(RenewSurface(s.get(), nullptr, 21, 10));  // another size: left alone
    // SelectPen returns the pen selected until now. Getting red back shows that the refused
    // renewal left the surface's state alone.
    EXPECT_EQ(SelectPen(s.get(), red), red);
    EXPECT_FALSE(RenewSurface(nullptr, nullptr, 20, 10));
    ASSERT_TRUE(RenewSurface(s.get(), nullptr, 20, 10));
    // The pen can go now, since the renewal has put the default pen in its place.
    DeletePen(red);
    // The default pen, text colour and position again: a line from (0, 0) in black.
    auto fresh = NewSurface(20, 10);
    for (Surface t : {s.get(), fresh.get()}) {
        // Both surfaces are filled first, so the comparison is about pen, position and text
        // settings and says nothing of the pixels a renewal leaves behind.
        FillRectColor(t, Rect{0, 0, 20, 10}, kWhite);
        // No MoveTo comes before this on purpose: a position left at (5, 5) would give a slanted
        // line, unlike that of the new surface.
        LineTo(t, 10, 0);
        TextOut(t, 2, 2, L"8");
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(GetPixel(s.get(), x, y), GetPixel(fresh.get(), x, y)) << x << "," << y;
    EXPECT_EQ(SurfaceWidth(s.get()), 20);
}
