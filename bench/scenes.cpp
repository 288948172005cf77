// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/scenes.h"

#include <string>

#include "app/controllers.h"
#include "app/screens.h"
#include "expr/compiler.h"
#include "graph/decorations.h"
#include "graph/plot.h"
#include "graph/plot_row.h"
#include "graph/sampling.h"
#include "graph/viewport.h"
#include "model/parse.h"
#include "platform/surface.h"
#include "state/app_state.h"

namespace {

// The view of the scan: a ring of radius 2 and the other curves fit.
constexpr double kXmin = -5, kXmax = 5, kYmin = -6.5, kYmax = 6.5;

plat::Surface g_picture = nullptr;

int g_width = 0, g_height = 0;

void SetView(double xmin, double xmax, double ymin, double ymax, int width = kScreenWidth,
             int height = kScreenHeight) {
    ViewWindow& v = Doc().ViewWindow;
    v.Xmin = xmin, v.Xmax = xmax, v.Ymin = ymin, v.Ymax = ymax;
    UpdateViewScale(Graph(), width, height);
}

// The back buffer, kept while the size stays, filled white as a frame begins.
plat::Surface Picture(int width, int height) {
    if (!g_picture || width != g_width || height != g_height) {
        plat::DestroySurface(g_picture);
        g_picture = plat::CreateSurface(width, height);
        g_width = width, g_height = height;
    }
    plat::FillRectColor(g_picture, plat::Rect{0, 0, width, height}, plat::Rgb(255, 255, 255));
    return g_picture;
}

}  // namespace

void RowByTree(const CompiledExpr* tree, const std::vector<double>& xs, double y,
               std::vector<EvalResult>& out) {
    out.resize(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) out[i] = EvaluateXYTree(xs[i], y, tree);
}

void RowByBlock(const CompiledExpr* tree, const std::vector<double>& xs, double y,
                std::vector<EvalResult>& out) {
    out.resize(xs.size());
    EvaluateXYRow(xs.data(), y, static_cast<int>(xs.size()), tree, out.data());
}

int ScanImplicit(const CompiledExpr* tree, RowEvaluator row, int pan) {
    const int W = kScreenWidth, H = kScreenHeight;
    const double dx = (kXmax - kXmin) / (W - 1), dy = (kYmax - kYmin) / (H - 1);
    const double xmin = kXmin + pan * dx;
    std::vector<double> columns(W), between(W + 1);
    between[0] = xmin - dx / 2;
    for (int i = 0; i < W; ++i) {
        columns[i] = xmin + i * dx;
        between[i + 1] = columns[i] + dx / 2;
    }
    std::vector<EvalResult> previous, current, across;
    row(tree, columns, kYmax + dy / 2, previous);
    int set = 0;
    for (int j = 0; j < H; ++j) {
        const double y = kYmax - j * dy;
        row(tree, between, y, across);
        row(tree, columns, y - dy / 2, current);
        double left = across[0].value;
        for (int i = 0; i < W; ++i) {
            const double a = across[i + 1].value;
            set += left * a <= 0 || previous[i].value * current[i].value <= 0;
            left = a;
        }
        previous.swap(current);
    }
    return set;
}

CompiledExpr* CompileImplicit(const wchar_t* text) {
    return Parse(text, RowKind::Implicit).compiled.release();
}

void DrawImplicitFrame(const CompiledExpr* tree, int pan, int width, int height, bool oneThread) {
    // The same world at every size, in square pixels.
    const double ymax = (kXmax - kXmin) / width * height / 2;
    const double dx = (kXmax - kXmin) / (width - 1);
    SetView(kXmin + pan * dx, kXmax + pan * dx, -ymax, ymax, width, height);
    FunctionSlot row;
    row.type = Implicit;
    row.color = 1;
    plat::Surface s = Picture(width, height);
    const ViewWindow& view = Doc().ViewWindow;
    const ImplicitSamples curve =
        SampleImplicit(tree, view, {width, height}, {plat::IsSmooth(s), oneThread}, kNoProgress);
    DrawImplicit(s, curve, row, Doc().lineWidth, view);
}

namespace {

// Nine curves of the kinds people draw: trigonometric, polynomial, poles, domains.
const wchar_t* const kRepaintCurves[] = {L"sin(x)",
                                         L"x^2/4",
                                         L"exp(0-x*x/2)*3",
                                         L"ln(x)",
                                         L"1/x",
                                         L"tg(x)",
                                         L"x*cos(x)/2",
                                         L"((3*x-2)*x+1)*x/20",
                                         L"sin(cos(sin(x)))+2"};

}  // namespace

bool PrepareRepaint() {
    Doc().lineWidth = 1;
    Doc().textSize = 12;
    Doc().showGrid = Doc().showAxes = Doc().showCoordinates = Doc().showNames = true;
    Graph().keepTrace = false;
    SetView(-10, 10, -10, 10);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        FunctionSlot& slot = Doc().Slots[i];
        ReleaseSlotData(slot);
        slot.text = kRepaintCurves[i];
        ParsedText parsed = Parse(slot.text, RowKind::Cartesian);
        if (!parsed.accepted()) return false;
        slot.expr = parsed.normalized;
        slot.tree = parsed.compiled.release();
        slot.type = Cartesian;
        slot.color = static_cast<uint32_t>(i + 1);
        slot.selected = 1;
    }
    return true;
}

void ComposeRepaint(int width, int height) {
    if (width != Graph().clientWidth || height != Graph().clientHeight) {
        const ViewWindow& v = Doc().ViewWindow;
        SetView(v.Xmin, v.Xmax, v.Ymin, v.Ymax, width, height);
    }
    plat::Surface s = Picture(width, height);
    const ViewWindow& view = Doc().ViewWindow;
    if (Doc().showGrid) DrawGrid(view, Graph().ClientSize(), s, Doc().textSize);
    if (Doc().showAxes) DrawAxes(view, Graph().ClientSize(), s, Doc().textSize);
    if (Doc().showCoordinates) DrawCoordinates(view, Graph().ClientSize(), s, Doc().textSize);
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (Doc().Slots[i].selected) PlotCartesian(Graph(), view, i, s);
    if (Doc().showNames) DrawNames(Doc(), Graph().ClientSize(), s);
}
