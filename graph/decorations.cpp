// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/decorations.h"

#include <algorithm>
#include <cmath>

#include "graph/viewport.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

// Draws what surrounds the curves: grid, axes with ticks, axis labels and the list of function
// names. DrawGrid, DrawAxes and DrawCoordinates each return early on a view that cannot be drawn,
// then split by surface. Smooth surfaces take their step from ReadableLabels, so grid lines, ticks
// and labels share the same multiples, while other surfaces step by LabelStep and walk from the
// origin with WalkOutward. Text is measured in the font selected on the surface, so a FontScope
// must be alive before anything is laid out or drawn.
constexpr plat::Color kGridColor = plat::Rgb(130, 130, 130);
constexpr plat::Color kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Color kWhite = plat::Rgb(255, 255, 255);
constexpr int kLabelFontPixels = 10;
constexpr int kTickLength = 2;
// How far outside the picture a label anchor may lie and still show a part of it.
constexpr double kXLabelSlack = 200;
// Smaller than the slack for x labels, because a y label reaches past its anchor only by its
// height, not by its width.
constexpr double kYLabelSlack = 32;
// Pixel positions this far out are off the picture whatever is added to them.
constexpr double kFarPixel = 1e9;

// Clamping to 1e9 before the conversion leaves room below the int limit of about 2.1e9, so callers
// can add or subtract label widths and small offsets without overflow.
int Pix(double v) { return SaturateToInt(std::clamp(v, -kFarPixel, kFarPixel)); }

// Both bounds are strict: a position exactly on 0 when going left or up, or exactly on the limit
// when going right or down, has already left the walk.
bool Continues(double p, int direction, double limit) { return direction < 0 ? p > 0 : p < limit; }

// The last k whose position continues the walk, from an estimate.
double LastContinuing(double origin, double units, double scale, int direction, double limit,
                      double estimate, int first) {
    // The position is computed from k each time instead of being accumulated, and in the same form
    // as in WalkOutward, so both round alike and agree on which k is the last.
    auto at = [&](double k) { return origin + direction * (k * units * scale); };
    // The estimate comes from a division and may be off by a step through rounding, so up to four
    // steps either way correct it. A result of first - 1 means that no position lies inside the
    // walk.
    double k = std::max<double>(estimate, first - 1);
    for (int i = 0; i < 4 && Continues(at(k + 1), direction, limit); ++i) ++k;
    for (int i = 0; i < 4 && k >= first && !Continues(at(k), direction, limit); ++i) --k;
    return k;
}

// Selects a graph font for the length of a block. The members are initialised in the order they
// are declared, so `font` must stay before `old`, whose initialiser selects it.
struct FontScope {
    plat::Surface surface;
    plat::Font font;
    plat::Font old;
    FontScope(plat::Surface s, int pixels)
        : surface(s), font(CreateGraphFont(pixels)), old(plat::SelectFont(s, font)) {}
    ~FontScope() {
        // The old font goes back first, so that the font being deleted is no longer selected on
        // the surface.
        plat::SelectFont(surface, old);
        plat::DeleteFont(font);
    }
};

void DrawXLabel(plat::Surface s, const ViewWindow& v, PictureSize size, double value, double p) {
    const std::wstring text = LabelText(value);
    const int width = plat::TextExtent(s, text).cx;
    // Centred on the tick and one pixel below the axis. The rectangle runs on to the picture's far
    // corner, so its right and bottom sides do not fit the text.
    const plat::Rect r{Pix(p) - width / 2, Pix(v.OriginY) + 1, size.width, size.height};
    plat::DrawText(s, text, r, plat::TextLeft);
}

void DrawYLabel(plat::Surface s, const ViewWindow& v, PictureSize size, double value, double q) {
    const std::wstring text = LabelText(value);
    const int chars = static_cast<int>(text.size());
    // The text is not measured here: four pixels are allowed for each character and three for the
    // gap, so "10" starts 11 pixels left of the axis. The 5 is half of kLabelFontPixels and
    // centres the label on its tick.
    const plat::Rect r{Pix(v.OriginX) - 4 * chars - 3, Pix(q) - 5, size.width, size.height};
    plat::DrawText(s, text, r, plat::TextLeft);
}

void Line(plat::Surface s, int x0, int y0, int x1, int y1) {
    plat::MoveTo(s, x0, y0);
    plat::LineTo(s, x1, y1);
}

// --- smooth pictures ---
constexpr int kLabelGap = 8;                // pixels between neighbouring labels
constexpr int kLabelBackAlpha = 170;        // label boxes let what is under them show
constexpr double kMaxLabelMantissa = 9e15;  // beyond, n x step is no longer exact

// A picture drawn at device pixels asks for up to four times the largest size.
int SmoothLabelPixels(uint32_t t) {
    // A size out of range falls back to 10 pixels instead of being clamped: 116 is kept, 117 gives
    // 10, and so does 0.
    return t >= 8 && t <= 4 * 29 ? static_cast<int>(t) : kLabelFontPixels;
}

struct PlacedLabel {
    plat::Rect box;
    std::wstring text;
};

bool Overlaps(const plat::Rect& a, const plat::Rect& b) {
    // Side by side, labels need two clear pixels: a box ending at 50 collides with one starting at
    // 51 but not at 52. One above the other, they may touch.
    return a.left < b.right + 2 && b.left < a.right + 2 && a.top < b.bottom && b.top < a.bottom;
}

// Labels along both axes, placed whole inside the picture; one that would cover
// an earlier one is left out.
std::vector<PlacedLabel> LayoutCoordinates(const ViewWindow& v, PictureSize size, plat::Surface s) {
    const int W = size.width, H = size.height;
    const int height = plat::TextExtent(s, L"0").cy;
    auto width = [&](const std::wstring& t) { return plat::TextExtent(s, t).cx; };
    // Labels on the y axis are stacked, so their height takes the place of the width in the
    // spacing test and the text does not matter.
    auto tall = [&](const std::wstring&) { return height; };
    // Labels pushed in from an edge yield to those that sit where their value is.
    struct Candidate {
        PlacedLabel label;
        double shift;
    };
    std::vector<Candidate> all;
    for (const AxisLabel& l : ReadableLabels(v.Xmin, v.Xmax, v.ScaleX, +1, kLabelGap, width)) {
        const plat::Rect box = PlaceLabel(l.pixel, width(l.text), height, true, v.OriginY, W, H);
        // The shift is measured along the axis only. Rounding alone moves a centre by at most half
        // a pixel, so a shift above 1 means that PlaceLabel pushed the label in from an edge.
        all.push_back({{box, l.text}, std::fabs((box.left + box.right) / 2.0 - l.pixel)});
    }
    for (const AxisLabel& l : ReadableLabels(v.Ymin, v.Ymax, v.ScaleY, -1, kLabelGap / 2, tall)) {
        const plat::Rect box = PlaceLabel(l.pixel, width(l.text), height, false, v.OriginX, W, H);
        all.push_back({{box, l.text}, std::fabs((box.top + box.bottom) / 2.0 - l.pixel)});
    }
    // The sort must be stable: within each group the x labels stay ahead of the y labels, and as
    // the first to claim a spot wins, an x label beats a y label where the two meet.
    std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
        return (a.shift > 1) < (b.shift > 1);
    });
    std::vector<PlacedLabel> out;
    for (const Candidate& c : all) {
        bool free = true;
        for (const PlacedLabel& p : out) free = free && !Overlaps(p.box, c.label.box);
        if (free) out.push_back(c.label);
    }
    return out;
}

void DrawSmoothCoordinates(const ViewWindow& v, PictureSize size, plat::Surface s,
                           uint32_t textSize) {
    // Selected before the layout, which measures with it. CoordinateLabelBoxes picks the same
    // size, so the boxes it reports are those the text is drawn in.
    FontScope font(s, SmoothLabelPixels(textSize));
    plat::SetTextColor(s, kBlack);
    const plat::BkMode oldMode = plat::SetBkMode(s, plat::BkMode::Transparent);
    for (const PlacedLabel& l : LayoutCoordinates(v, size, s)) {
        const plat::Rect& b = l.box;
        plat::FillRectBlend(s, plat::Rect{b.left - 1, b.top, b.right + 1, b.bottom}, kWhite,
                            kLabelBackAlpha);
        plat::DrawText(s, l.text, plat::Rect{b.left, b.top, b.right + 4, b.bottom},
                       plat::TextLeft | plat::TextSingleLine | plat::TextNoClip);
    }
    plat::SetBkMode(s, oldMode);
}

// Grid lines at the labels' step, through the axes.
double SmoothStep(plat::Surface s, double lo, double hi, double scale, int direction,
                  uint32_t textSize) {
    FontScope font(s, SmoothLabelPixels(textSize));
    const int height = plat::TextExtent(s, L"0").cy;
    double step = 0;
    // Only the step is wanted and the labels are dropped. Font size and gaps must match those in
    // LayoutCoordinates, or grid lines and ticks would fall on other multiples than the labels.
    // The step stays 0 when no labels fit.
    if (direction > 0)
        ReadableLabels(
            lo, hi, scale, direction, kLabelGap,
            [&](const std::wstring& t) { return plat::TextExtent(s, t).cx; }, &step);
    else
        ReadableLabels(
            lo, hi, scale, direction, kLabelGap / 2, [&](const std::wstring&) { return height; },
            &step);
    return step;
}

template <typename Visit>
void EachMultiple(double lo, double hi, double step, Visit visit) {
    // Written as a negation so that a NaN step is refused along with 0, the value SmoothStep gives
    // when it found no step. Nothing is visited then.
    if (!(step > 0)) return;
    // The 1e-9 keeps a multiple that lies on the edge: 0.3 / 0.1 comes out just below 3 in
    // doubles, and a plain floor would lose the line at 0.3. Zero is visited too when it is in
    // range.
    const double first = std::ceil(lo / step - 1e-9), last = std::floor(hi / step + 1e-9);
    if (!(last - first < 4096)) return;
    for (double n = first; n <= last; ++n) visit(n * step);
}

void DrawSmoothGrid(const ViewWindow& v, PictureSize size, plat::Surface s, uint32_t textSize) {
    const int W = size.width, H = size.height;
    // Both steps are found before the pen is made, since finding them selects a font and measures
    // text.
    const double sx = SmoothStep(s, v.Xmin, v.Xmax, v.ScaleX, +1, textSize);
    const double sy = SmoothStep(s, v.Ymin, v.Ymax, v.ScaleY, -1, textSize);
    plat::Pen pen = plat::CreatePen(plat::PenStyle::Dash, 1, plat::Rgb(200, 200, 200));
    plat::Pen old = plat::SelectPen(s, pen);
    EachMultiple(v.Xmin, v.Xmax, sx, [&](double x) {
        const int c = Pix((x - v.Xmin) * v.ScaleX);
        Line(s, c, 0, c, H);
    });
    EachMultiple(v.Ymin, v.Ymax, sy, [&](double y) {
        // Pixel rows grow downwards, so y is measured from the top of the view while x is measured
        // from its left.
        const int r = Pix((v.Ymax - y) * v.ScaleY);
        Line(s, 0, r, W, r);
    });
    plat::SelectPen(s, old);
    plat::DeletePen(pen);
}

void DrawSmoothAxes(const ViewWindow& v, PictureSize size, plat::Surface s, uint32_t textSize) {
    const int W = size.width, H = size.height;
    plat::SelectPen(s, plat::StockBlackPen());
    // Column 0 counts as inside and column W as outside. An axis off the picture gets neither line
    // nor ticks, though its labels still appear along the nearest edge.
    const bool yAxis = v.OriginX >= 0 && v.OriginX < W, xAxis = v.OriginY >= 0 && v.OriginY < H;
    const int col = Pix(v.OriginX), row = Pix(v.OriginY);
    if (yAxis) Line(s, col, 0, col, H);
    if (xAxis) Line(s, 0, row, W, row);
    // Ticks where the labels are, so they never run together.
    if (xAxis)
        EachMultiple(v.Xmin, v.Xmax, SmoothStep(s, v.Xmin, v.Xmax, v.ScaleX, +1, textSize),
                     [&](double x) {
                         const int c = Pix((x - v.Xmin) * v.ScaleX);
                         Line(s, c, row - 3, c, row + 3);
                     });
    if (yAxis)
        EachMultiple(v.Ymin, v.Ymax, SmoothStep(s, v.Ymin, v.Ymax, v.ScaleY, -1, textSize),
                     [&](double y) {
                         const int r = Pix((v.Ymax - y) * v.ScaleY);
                         Line(s, col - 3, r, col + 3, r);
                     });
}

}  // namespace

// Writes mantissa x 10^exponent from its decimal digits, without going through a double, so a
// label such as 0.3 shows no rounding noise.
std::wstring ShortNumber(long long mantissa, int exponent) {
    if (mantissa == 0) return L"0";
    const bool negative = mantissa < 0;
    // Negating after the conversion to unsigned also works for the smallest long long, whose
    // magnitude does not fit the signed type.
    std::wstring digits = std::to_wstring(negative ? -static_cast<unsigned long long>(mantissa)
                                                   : static_cast<unsigned long long>(mantissa));
    // Trailing zeros move into the exponent: 1500 with exponent -2 becomes 15 with exponent 0. The
    // size test keeps one digit.
    while (digits.size() > 1 && digits.back() == L'0') {
        digits.pop_back();
        ++exponent;
    }
    const int n = static_cast<int>(digits.size());
    const int lead = n - 1 + exponent;  // the power of ten of the first digit
    std::wstring text;
    // Plain notation covers first digits from 10^-5 to 10^9. Thus 25 with exponent -1 gives "2.5"
    // and 5 with exponent -3 gives "0.005", while 12 with exponent 9 has lead 10 and becomes
    // "1.2e10".
    if (lead >= -5 && lead < 10) {
        if (exponent >= 0)
            text = digits + std::wstring(exponent, L'0');
        else if (n + exponent > 0)
            text = digits.substr(0, n + exponent) + L"." + digits.substr(n + exponent);
        else
            text = L"0." + std::wstring(-(n + exponent), L'0') + digits;
    } else {
        text = digits.substr(0, 1);
        if (n > 1) text += L"." + digits.substr(1);
        text += L"e" + std::to_wstring(lead);
    }
    return negative ? L"-" + text : text;
}

std::vector<AxisLabel> ReadableLabels(double lo, double hi, double scale, int direction, int gap,
                                      const std::function<int(const std::wstring&)>& size,
                                      double* stepOut) {
    // Cleared before any return, so that 0 tells the caller that no step was found. Only an
    // accepted step overwrites it.
    if (stepOut) *stepOut = 0;
    if (!(hi > lo) || !(scale > 0) || !std::isfinite(lo) || !std::isfinite(hi) ||
        !std::isfinite(scale))
        return {};
    // The labels of one step m x 10^e; false when they would run together.
    std::vector<AxisLabel> labels;
    auto tryStep = [&](double m, int e, bool needTwo) {
        const double step = m * std::pow(10.0, e);
        if (!(step > 0) || !std::isfinite(step)) return false;
        // A multiple on the edge counts as inside though lo / step rounds past it.
        const double first = std::ceil(lo / step - 1e-9), last = std::floor(hi / step + 1e-9);
        // The negated comparison also refuses NaN. The mantissa bound is tested before the loop
        // because k * m is converted to long long there and must still be an exact whole number.
        if (!(last - first < 4096) || std::fabs(first) * m > kMaxLabelMantissa ||
            std::fabs(last) * m > kMaxLabelMantissa)
            return false;
        labels.clear();
        int widest = 0;
        for (double k = first; k <= last; ++k) {
            if (k == 0) continue;  // the other axis passes there
            const double value = k * step;
            const double pixel = direction > 0 ? (value - lo) * scale : (hi - value) * scale;
            AxisLabel l{pixel, ShortNumber(static_cast<long long>(k * m), e)};
            widest = std::max(widest, size(l.text));
            labels.push_back(std::move(l));
        }
        // Zero counts here although it gets no label. In a view from -0.1 to 0.1 the step 1 has
        // only the multiple 0 and is refused, which leads on to the finer steps.
        if (needTwo && last - first < 1) return false;
        // The widest label decides for all of them: at 40 pixels a step and a gap of 8, labels up
        // to 32 pixels wide pass.
        if (step * scale < widest + gap) return false;
        if (stepOut) *stepOut = step;
        return true;
    };
    // The whole-unit step of pixel-exact pictures, where it serves.
    const double integral = LabelStep(scale);
    if (integral < kMaxLabelMantissa && tryStep(integral, 0, true)) return labels;
    // Else the densest 1, 2, 5 x 10^k that keeps labels apart, from a spacing of 4 pixels.
    int e = static_cast<int>(std::floor(std::log10(4 / scale)));
    for (int tries = 0; tries < 700; ++e, tries += 3)
        for (double m : {1.0, 2.0, 5.0})
            if (tryStep(m, e, false)) return labels;
    return {};
}

plat::Rect PlaceLabel(double anchor, int width, int height, bool horizontalAxis, double axisPixel,
                      int W, int H) {
    auto fit = [](long long v, int lo, int hi) {
        // A label larger than the picture makes hi smaller than lo, which std::clamp does not
        // allow. Raising hi to lo pins such a label to the left or top instead.
        return static_cast<int>(std::clamp<long long>(v, lo, std::max(lo, hi)));
    };
    int left, top;
    if (horizontalAxis) {
        left = fit(std::llround(anchor - width / 2.0), 1, W - width - 1);
        if (axisPixel >= 0 && axisPixel < H) {
            top = Pix(axisPixel) + 3;
            // With H = 200, a height of 12 and the axis at 195, the label would end at 210, so its
            // top moves to 180.
            if (top + height > H) top = Pix(axisPixel) - 3 - height;  // above an axis at the bottom
        } else {
            top = axisPixel < 0 ? 1 : H - height - 1;  // along the edge the axis left by
        }
        top = fit(top, 0, H - height);
    } else {
        top = fit(std::llround(anchor - height / 2.0), 0, H - height);
        if (axisPixel >= 0 && axisPixel < W) {
            left = Pix(axisPixel) - 4 - width;
            // With the axis at 10 and a width of 20 the label would start at -14, so it starts at
            // 15, on the other side of the axis.
            if (left < 1) left = Pix(axisPixel) + 5;  // right of an axis at the left edge
        } else {
            left = axisPixel < 0 ? 2 : W - width - 2;
        }
        left = fit(left, 1, W - width - 1);
    }
    return plat::Rect{left, top, left + width, top + height};
}

std::vector<plat::Rect> CoordinateLabelBoxes(ViewWindow view, PictureSize size,
                                             plat::Surface surface, uint32_t textSize) {
    std::vector<plat::Rect> boxes;
    if (!ViewDrawable(view)) return boxes;
    FontScope font(surface, SmoothLabelPixels(textSize));
    for (const PlacedLabel& l : LayoutCoordinates(view, size, surface)) boxes.push_back(l.box);
    return boxes;
}

// The smallest whole number of units that spans more than 10 pixels: 1 at a scale of 40, 4 at a
// scale of 3, and 2 at a scale of exactly 10.
double LabelStep(double scale) { return std::floor(10 / scale) + 1; }

plat::Font CreateGraphFont(int pixelHeight) { return plat::CreateFont(pixelHeight, L""); }

std::wstring CurveName(const FunctionSlot& slot) {
    return slot.type == Polar ? WFormat(LoadStr(kStrNamePolar), slot.text)
                              : WFormat(LoadStr(kStrName), slot.text);
}

std::wstring LabelText(double value) {
    // Labels here are whole multiples of LabelStep, so the cast loses nothing. The bound stays
    // under the long long maximum of about 9.22e18, past which the conversion would be undefined.
    if (std::fabs(value) < 9e18)
        return WFormat(LoadStr(kStrFormatInt), static_cast<long long>(value));
    return WFormat(L"%.0f", value);
}

void WalkOutward(double origin, double units, double scale, int direction, int first, double limit,
                 double slack, bool inclusive,
                 const std::function<void(double k, double p)>& visit) {
    // Visits origin + direction * k * step for rising k. The start is computed, not walked to:
    // with origin -1000, step 30, limit 400, direction +1 and no slack, the visits run from k = 33
    // at -10 to k = 46 at 380, and an inclusive walk adds k = 47 at 410.
    const double step = units * scale;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(origin)) return;
    auto at = [&](double k) { return origin + direction * (k * units * scale); };
    // k of the first position near the picture, and of the last one inside the walk.
    const double near =
        direction < 0 ? (origin - limit - slack) / step : (-1 - slack - origin) / step;
    const double far = direction < 0 ? origin / step : (limit - origin) / step;
    const double kStart = std::max<double>(first, std::floor(near));
    const double kLast =
        LastContinuing(origin, units, scale, direction, limit, std::ceil(far) - 1, first);
    if (!std::isfinite(kStart) || !std::isfinite(kLast)) return;
    // Below a pixel per step, jump ahead by at most one pixel.
    const double stride = step < 1 ? std::floor(1 / step) : 1;
    // The cap ends the loop where k is so large that adding the stride no longer changes it. A
    // normal walk stays well below it, as each stride covers more than half a pixel.
    const long long cap = 4 * static_cast<long long>(limit + slack) + 16;
    long long visits = 0;
    for (double k = kStart; k <= kLast && visits < cap; ++visits) {
        visit(k, at(k));
        if (k == kLast) break;
        // The last position is visited even if the stride would jump over it, and the break above
        // ends the loop once k has reached it.
        k = std::min(k + stride, kLast);
    }
    if (inclusive) {
        // One position past the edge, for labels that still reach into the picture from there. It
        // is visited even when the loop found nothing inside.
        const double k = std::max<double>(kLast + 1, first);
        visit(k, at(k));
    }
}

void DrawGrid(ViewWindow v, PictureSize size, plat::Surface s, uint32_t textSize) {
    if (!ViewDrawable(v)) return;
    if (plat::IsSmooth(s)) return DrawSmoothGrid(v, size, s, textSize);
    const int W = size.width, H = size.height;
    plat::Pen pen = plat::CreatePen(plat::PenStyle::Dash, 1, kGridColor);
    plat::Pen old = plat::SelectPen(s, pen);
    const double sx = LabelStep(v.ScaleX), sy = LabelStep(v.ScaleY);
    auto column = [&](double, double p) { Line(s, Pix(p), 0, Pix(p), H); };
    auto row = [&](double, double p) { Line(s, 0, Pix(p), W, Pix(p)); };
    // Two walks per axis, one to each side of the origin, starting at k = 0 so that the origin has
    // its grid line too. For rows, direction -1 is upwards.
    WalkOutward(v.OriginX, sx, v.ScaleX, -1, 0, W, 0, false, column);
    WalkOutward(v.OriginX, sx, v.ScaleX, +1, 0, W, 0, false, column);
    WalkOutward(v.OriginY, sy, v.ScaleY, -1, 0, H, 0, false, row);
    WalkOutward(v.OriginY, sy, v.ScaleY, +1, 0, H, 0, false, row);
    plat::SelectPen(s, old);
    plat::DeletePen(pen);
}

void DrawAxes(ViewWindow v, PictureSize size, plat::Surface s, uint32_t textSize) {
    if (!ViewDrawable(v)) return;
    if (plat::IsSmooth(s)) return DrawSmoothAxes(v, size, s, textSize);
    const int W = size.width, H = size.height;
    plat::SelectPen(s, plat::StockBlackPen());
    if (v.OriginX > 0) Line(s, Pix(v.OriginX), 0, Pix(v.OriginX), H);
    if (v.OriginY > 0) Line(s, 0, Pix(v.OriginY), W, Pix(v.OriginY));
    // Ticks at every unit; those of an axis off the picture cannot show and are skipped.
    const int axisRow = Pix(v.OriginY), tickTop = Pix(v.OriginY - kTickLength);
    // A tick spans the rows from tickTop to axisRow, so the whole walk is skipped only when that
    // span lies above or below the picture.
    if (axisRow >= 0 && tickTop < H) {
        auto tick = [&](double, double p) { Line(s, Pix(p), axisRow, Pix(p), tickTop); };
        WalkOutward(v.OriginX, 1, v.ScaleX, -1, 1, W, 0, false, tick);
        WalkOutward(v.OriginX, 1, v.ScaleX, +1, 1, W, 0, false, tick);
    }
    const int axisCol = Pix(v.OriginX), tickEnd = Pix(v.OriginX + kTickLength);
    if (tickEnd >= 0 && axisCol < W) {
        auto tick = [&](double, double p) { Line(s, axisCol, Pix(p), tickEnd, Pix(p)); };
        WalkOutward(v.OriginY, 1, v.ScaleY, -1, 1, H, 0, false, tick);
        WalkOutward(v.OriginY, 1, v.ScaleY, +1, 1, H, 0, false, tick);
    }
}

void DrawCoordinates(ViewWindow v, PictureSize size, plat::Surface s, uint32_t textSize) {
    if (!ViewDrawable(v)) return;
    if (plat::IsSmooth(s)) return DrawSmoothCoordinates(v, size, s, textSize);
    const int W = size.width, H = size.height;
    FontScope font(s, kLabelFontPixels);
    plat::SetTextColor(s, kBlack);
    const double sx = LabelStep(v.ScaleX), sy = LabelStep(v.ScaleY);
    // x labels hang under the axis: nothing shows when that row is off the picture.
    const int top = Pix(v.OriginY) + 1;
    if (top < H && top > -2 * kLabelFontPixels) {
        // The walk counts k outward from the origin, so the sign of the value comes from the side.
        // It starts at 1, which leaves zero without a label.
        auto left = [&](double k, double p) { DrawXLabel(s, v, size, -k * sx, p); };
        auto right = [&](double k, double p) { DrawXLabel(s, v, size, k * sx, p); };
        // The guard is needed because an inclusive walk makes its extra visit even when the origin
        // is already past the edge it walks towards.
        if (v.OriginX > 0) WalkOutward(v.OriginX, sx, v.ScaleX, -1, 1, W, kXLabelSlack, true, left);
        if (v.OriginX < W)
            WalkOutward(v.OriginX, sx, v.ScaleX, +1, 1, W, kXLabelSlack, true, right);
    }
    // y labels end left of the axis: nothing shows when it lies far left or right.
    if (v.OriginX > -kXLabelSlack && Pix(v.OriginX) - 3 < W) {
        auto up = [&](double k, double q) { DrawYLabel(s, v, size, k * sy, q); };
        auto down = [&](double k, double q) { DrawYLabel(s, v, size, -k * sy, q); };
        if (v.OriginY > 0) WalkOutward(v.OriginY, sy, v.ScaleY, -1, 1, H, kYLabelSlack, true, up);
        if (Pix(v.OriginY) < H)
            WalkOutward(v.OriginY, sy, v.ScaleY, +1, 1, H, kYLabelSlack, true, down);
    }
}

void DrawNames(const AppStateRec& doc, PictureSize size, plat::Surface s) {
    FontScope font(s, static_cast<int>(doc.textSize));
    plat::Rect r{5, 5, size.width, size.height};
    const bool smooth = plat::IsSmooth(s);
    // Smooth pictures put the list on a translucent box: curves under it stay visible.
    const plat::BkMode oldMode =
        plat::SetBkMode(s, smooth ? plat::BkMode::Transparent : plat::BkMode::Opaque);
    for (const FunctionSlot& slot : doc.Slots) {
        if (!slot.selected) continue;
        const std::wstring name = CurveName(slot);
        if (smooth) {
            // Measured in the font selected above, so that the box fits the name. It must be
            // filled before the text is drawn, or it would cover it.
            const plat::Size e = plat::TextExtent(s, name);
            plat::FillRectBlend(s, plat::Rect{r.left - 2, r.top, r.left + e.cx + 2, r.top + e.cy},
                                kWhite, kLabelBackAlpha);
        }
        plat::SetTextColor(s, SlotColor(slot));
        // Each name moves the top down by the height DrawText returns, so slots that are not
        // selected leave no gap in the list.
        r.top += plat::DrawText(s, name, r, plat::TextLeft);
    }
    plat::SetBkMode(s, oldMode);
}
