#include "bench/scenes.h"

#include <string>

#include "expr/checker.h"
#include "expr/compiler.h"
#include "graph/decorations.h"
#include "graph/plot.h"
#include "graph/viewport.h"
#include "platform/surface.h"
#include "state/app_state.h"
#include "state/graph_view.h"

namespace {

// The view of the scan: a ring of radius 2 and the other curves fit.
constexpr double kXmin = -5, kXmax = 5, kYmin = -6.5, kYmax = 6.5;

plat::Surface g_picture = nullptr;

void SetView(double xmin, double xmax, double ymin, double ymax) {
    ViewWindow& v = AppState.ViewWindow;
    v.Xmin = xmin, v.Xmax = xmax, v.Ymin = ymin, v.Ymax = ymax;
    UpdateViewScale(kScreenWidth, kScreenHeight);
}

plat::Surface Picture() {
    if (!g_picture) g_picture = plat::CreateSurface(kScreenWidth, kScreenHeight);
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
            previous[i] = current[i];
            left = a;
        }
    }
    return set;
}

CompiledExpr* CompileImplicit(const wchar_t* text) {
    std::wstring t = text;
    NormalizeImplicit(t);
    if (CheckExpression(t, CheckMode::Implicit).code != 0) return nullptr;
    return CompileExpression(t);
}

void DrawImplicitFrame(const CompiledExpr* tree, int pan) {
    const double dx = (kXmax - kXmin) / (kScreenWidth - 1);
    SetView(kXmin + pan * dx, kXmax + pan * dx, kYmin, kYmax);
    FunctionSlot& slot = AppState.Slots[0];
    const FunctionSlot kept = slot;
    slot.type = Implicit;
    slot.color = 1;
    slot.tree = const_cast<CompiledExpr*>(tree);
    PlotImplicit(AppState.ViewWindow, 0, Picture(), nullptr);
    slot = kept;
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
    FillColorTable();
    AppState.Wight = 1;
    AppState.TextSize = 12;
    AppState.Setka = AppState.Axex = AppState.Coord = AppState.Label = true;
    KeepTrace = false;
    SetView(-10, 10, -10, 10);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        FunctionSlot& slot = AppState.Slots[i];
        ReleaseSlotData(slot);
        std::wstring text = kRepaintCurves[i];
        slot.text = text;
        NormalizeExplicit(text);
        if (CheckExpression(text, CheckMode::Explicit).code != 0) return false;
        slot.expr = text;
        slot.tree = CompileExpression(text);
        slot.type = Decart;
        slot.color = static_cast<uint32_t>(i + 1);
        slot.selected = 1;
    }
    return true;
}

void ComposeRepaint() {
    plat::Surface s = Picture();
    plat::FillRectColor(s, plat::Rect{0, 0, kScreenWidth, kScreenHeight}, plat::Rgb(255, 255, 255));
    const ViewWindow& view = AppState.ViewWindow;
    if (AppState.Setka) DrawGrid(view, s);
    if (AppState.Axex) DrawAxes(view, s);
    if (AppState.Coord) DrawCoordinates(view, s);
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (AppState.Slots[i].selected) PlotDecart(view, i, s);
    if (AppState.Label) DrawNames(s);
}
