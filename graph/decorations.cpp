#include "graph/decorations.h"

#include <algorithm>
#include <cmath>

#include "graph/viewport.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"
#include "state/graph_view.h"

namespace {

constexpr plat::Color kGridColor = plat::Rgb(130, 130, 130);
constexpr plat::Color kBlack = plat::Rgb(0, 0, 0);
constexpr int kLabelFontPixels = 10;
constexpr int kTickLength = 2;
// How far outside the picture a label anchor may lie and still show a part of it.
constexpr double kXLabelSlack = 200;
constexpr double kYLabelSlack = 32;
// Pixel positions this far out are off the picture whatever is added to them.
constexpr double kFarPixel = 1e9;

int Pix(double v) { return SaturateToInt(std::clamp(v, -kFarPixel, kFarPixel)); }

bool Continues(double p, int direction, double limit) { return direction < 0 ? p > 0 : p < limit; }

// The last k whose position continues the walk, from an estimate.
double LastContinuing(double origin, double units, double scale, int direction, double limit,
                      double estimate, int first) {
    auto at = [&](double k) { return origin + direction * (k * units * scale); };
    double k = std::max<double>(estimate, first - 1);
    for (int i = 0; i < 4 && Continues(at(k + 1), direction, limit); ++i) ++k;
    for (int i = 0; i < 4 && k >= first && !Continues(at(k), direction, limit); ++i) --k;
    return k;
}

struct FontScope {
    plat::Surface surface;
    plat::Font font;
    plat::Font old;
    FontScope(plat::Surface s, int pixels)
        : surface(s), font(CreateGraphFont(pixels)), old(plat::SelectFont(s, font)) {}
    ~FontScope() {
        plat::SelectFont(surface, old);
        plat::DeleteFont(font);
    }
};

void DrawXLabel(plat::Surface s, const ViewWindow& v, double value, double p) {
    const std::wstring text = LabelText(value);
    const int width = plat::TextExtent(s, text).cx;
    const plat::Rect r{Pix(p) - width / 2, Pix(v.OriginY) + 1, ClientWidth, ClientHeight};
    plat::DrawText(s, text, r, plat::TextLeft);
}

void DrawYLabel(plat::Surface s, const ViewWindow& v, double value, double q) {
    const std::wstring text = LabelText(value);
    const int chars = static_cast<int>(text.size());
    const plat::Rect r{Pix(v.OriginX) - 4 * chars - 3, Pix(q) - 5, ClientWidth, ClientHeight};
    plat::DrawText(s, text, r, plat::TextLeft);
}

void Line(plat::Surface s, int x0, int y0, int x1, int y1) {
    plat::MoveTo(s, x0, y0);
    plat::LineTo(s, x1, y1);
}

}  // namespace

double LabelStep(double scale) { return std::floor(10 / scale) + 1; }

plat::Font CreateGraphFont(int pixelHeight) { return plat::CreateFont(pixelHeight, L""); }

std::wstring CurveName(const FunctionSlot& slot) {
    return slot.type == Polar ? WFormat(LoadStr(kStrNamePolar), slot.text)
                              : WFormat(LoadStr(kStrName), slot.text);
}

std::wstring LabelText(double value) {
    if (std::fabs(value) < 9e18)
        return WFormat(LoadStr(kStrFormatInt), static_cast<long long>(value));
    return WFormat(L"%.0f", value);
}

void WalkOutward(double origin, double units, double scale, int direction, int first, double limit,
                 double slack, bool inclusive,
                 const std::function<void(double k, double p)>& visit) {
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
    const long long cap = 4 * static_cast<long long>(limit + slack) + 16;
    long long visits = 0;
    for (double k = kStart; k <= kLast && visits < cap; ++visits) {
        visit(k, at(k));
        if (k == kLast) break;
        k = std::min(k + stride, kLast);
    }
    if (inclusive) {
        const double k = std::max<double>(kLast + 1, first);
        visit(k, at(k));
    }
}

void DrawGrid(ViewWindow v, plat::Surface s) {
    if (!ViewDrawable(v)) return;
    const int W = ClientWidth, H = ClientHeight;
    plat::Pen pen = plat::CreatePen(plat::PenStyle::Dash, 1, kGridColor);
    plat::Pen old = plat::SelectPen(s, pen);
    const double sx = LabelStep(v.ScaleX), sy = LabelStep(v.ScaleY);
    auto column = [&](double, double p) { Line(s, Pix(p), 0, Pix(p), H); };
    auto row = [&](double, double p) { Line(s, 0, Pix(p), W, Pix(p)); };
    WalkOutward(v.OriginX, sx, v.ScaleX, -1, 0, W, 0, false, column);
    WalkOutward(v.OriginX, sx, v.ScaleX, +1, 0, W, 0, false, column);
    WalkOutward(v.OriginY, sy, v.ScaleY, -1, 0, H, 0, false, row);
    WalkOutward(v.OriginY, sy, v.ScaleY, +1, 0, H, 0, false, row);
    plat::SelectPen(s, old);
    plat::DeletePen(pen);
}

void DrawAxes(ViewWindow v, plat::Surface s) {
    if (!ViewDrawable(v)) return;
    const int W = ClientWidth, H = ClientHeight;
    plat::SelectPen(s, plat::StockBlackPen());
    if (v.OriginX > 0) Line(s, Pix(v.OriginX), 0, Pix(v.OriginX), H);
    if (v.OriginY > 0) Line(s, 0, Pix(v.OriginY), W, Pix(v.OriginY));
    // Ticks at every unit; those of an axis off the picture cannot show and are skipped.
    const int axisRow = Pix(v.OriginY), tickTop = Pix(v.OriginY - kTickLength);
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

void DrawCoordinates(ViewWindow v, plat::Surface s) {
    if (!ViewDrawable(v)) return;
    const int W = ClientWidth, H = ClientHeight;
    FontScope font(s, kLabelFontPixels);
    plat::SetTextColor(s, kBlack);
    const double sx = LabelStep(v.ScaleX), sy = LabelStep(v.ScaleY);
    // x labels hang under the axis: nothing shows when that row is off the picture.
    const int top = Pix(v.OriginY) + 1;
    if (top < H && top > -2 * kLabelFontPixels) {
        auto left = [&](double k, double p) { DrawXLabel(s, v, -k * sx, p); };
        auto right = [&](double k, double p) { DrawXLabel(s, v, k * sx, p); };
        if (v.OriginX > 0) WalkOutward(v.OriginX, sx, v.ScaleX, -1, 1, W, kXLabelSlack, true, left);
        if (v.OriginX < W)
            WalkOutward(v.OriginX, sx, v.ScaleX, +1, 1, W, kXLabelSlack, true, right);
    }
    // y labels end left of the axis: nothing shows when it lies far left or right.
    if (v.OriginX > -kXLabelSlack && Pix(v.OriginX) - 3 < W) {
        auto up = [&](double k, double q) { DrawYLabel(s, v, k * sy, q); };
        auto down = [&](double k, double q) { DrawYLabel(s, v, -k * sy, q); };
        if (v.OriginY > 0) WalkOutward(v.OriginY, sy, v.ScaleY, -1, 1, H, kYLabelSlack, true, up);
        if (Pix(v.OriginY) < H)
            WalkOutward(v.OriginY, sy, v.ScaleY, +1, 1, H, kYLabelSlack, true, down);
    }
}

void DrawNames(plat::Surface s) {
    FontScope font(s, static_cast<int>(AppState.TextSize));
    plat::Rect r{5, 5, ClientWidth, ClientHeight};
    for (const FunctionSlot& slot : AppState.Slots) {
        if (!slot.selected) continue;
        plat::SetTextColor(s, SlotColor(slot));
        r.top += plat::DrawText(s, CurveName(slot), r, plat::TextLeft);
    }
}
