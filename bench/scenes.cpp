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
#include "platform/window.h"
#include "state/app_state.h"

namespace {

// The view of the scan: a ring of radius 2 and the other curves fit.
constexpr double kXmin = -5, kXmax = 5, kYmin = -6.5, kYmax = 6.5;

void SetView(double xmin, double xmax, double ymin, double ymax, int width = kScreenWidth,
             int height = kScreenHeight) {
    ViewWindow& v = Doc().ViewWindow;
    v.Xmin = xmin, v.Xmax = xmax, v.Ymin = ymin, v.Ymax = ymax;
    UpdateViewScale(Graph(), width, height);
}

bool Quiet(plat::Window, plat::Message&) { return false; }

// The screen of a hidden window, for the display's device pixel ratio: the frames
// are shown into images of their own size made like it.
plat::Surface DisplayScreen() {
    static plat::Window window = [] {
        plat::Window w = plat::CreateMainWindow(L"BenchScreen", L"Kalvora", Quiet);
        if (w) plat::ShowWindow(w, false);
        return w;
    }();
    return window ? plat::WindowSurface(window) : nullptr;
}

// What the graph window keeps while its size stays: the back buffer and the image
// of its screen, window-sized at the display's device pixel ratio.
plat::Surface g_back = nullptr, g_screen = nullptr;
int g_width = 0, g_height = 0;

// The back buffer a frame starts from, as the window takes it: drawn on again
// when it fits, filled white.
plat::Surface BackBuffer(int width, int height, bool smooth) {
    ReserveFrame(width, height);
    plat::Surface like = smooth ? g_screen : nullptr;
    if (!plat::RenewSurface(g_back, like, width, height)) {
        plat::DestroySurface(g_back);
        g_back = like ? plat::CreateCompatibleSurface(like, width, height)
                      : plat::CreateSurface(width, height);
    }
    plat::SetSmooth(g_back, smooth);
    plat::FillRectColor(g_back, plat::Rect{0, 0, width, height}, plat::Rgb(255, 255, 255));
    return g_back;
}

// The composed picture shown: the window's one copy of it to its screen.
void Show(int width, int height) { plat::BitBlt(g_screen, 0, 0, width, height, g_back, 0, 0); }

}  // namespace

void RowByTree(const CompiledExpr* tree, const std::vector<double>& xs, double y,
               std::vector<EvalResult>& out) {
    out.resize(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) out[i] = EvaluateXYTree(xs[i], y, tree);
}

void RowByBlock(const CompiledExpr* tree, const std::vector<double>& xs, double y,
                std::vector<EvalResult>& out) {
    // EvaluateXYRow writes through a bare pointer, so out must already have one element for each
    // x.
    out.resize(xs.size());
    EvaluateXYRow(xs.data(), y, static_cast<int>(xs.size()), tree, out.data());
}

// Tests each pixel on a cross through its centre: the left and right edges at its own y, the top
// and bottom edges at its own x. Neighbouring pixels share edge samples, which keeps the cost near
// two evaluations per pixel instead of four.
int ScanImplicit(const CompiledExpr* tree, RowEvaluator row, int pan) {
    const int W = kScreenWidth, H = kScreenHeight;
    // W pixel centres lie W - 1 steps apart, so dx is 10/479 and the first and last columns fall
    // exactly on the bounds when pan is 0.
    const double dx = (kXmax - kXmin) / (W - 1), dy = (kYmax - kYmin) / (H - 1);
    const double xmin = kXmin + pan * dx;
    // Pixel i has its centre at columns[i] and its edges at between[i] and between[i + 1], hence
    // the one extra element.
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
            // A product of zero or less means a sign change or an exact zero on an edge. The ||
            // makes a pixel count once even when both directions cross, and a NaN compares false
            // and sets nothing.
            set += left * a <= 0 || previous[i].value * current[i].value <= 0;
            left = a;
        }
        // The bottom edge of row j is the top edge of row j + 1, so its samples are reused. The
        // swap also recycles both buffers without allocating.
        previous.swap(current);
    }
    return set;
}

CompiledExpr* CompileImplicit(const wchar_t* text) {
    return Parse(text, RowKind::Implicit).compiled.release();
}

namespace {

// The view of the implicit frames moved right by `pan` columns: the same world at
// every size, in square pixels.
void SetImplicitView(int pan, int width, int height) {
    const double ymax = (kXmax - kXmin) / width * height / 2;
    const double dx = (kXmax - kXmin) / (width - 1);
    SetView(kXmin + pan * dx, kXmax + pan * dx, -ymax, ymax, width, height);
}

}  // namespace

void DrawImplicitFrame(const CompiledExpr* tree, int pan, int width, int height, bool oneThread) {
    SetImplicitView(pan, width, height);
    FunctionSlot row;
    row.type = Implicit;
    row.color = 1;
    plat::Surface s = BackBuffer(width, height, false);
    const ViewWindow& view = Doc().ViewWindow;
    const ImplicitSamples curve =
        SampleImplicit(tree, view, {width, height}, {false, oneThread}, kNoProgress);
    DrawImplicit(s, curve, row, Doc().lineWidth, view);
    Show(width, height);
}

// The back buffer comes along, made for a pixel-exact frame; a smooth one on a
// display of another ratio makes its own at its first frame.
void ReserveFrame(int width, int height) {
    if (g_screen && width == g_width && height == g_height) return;
    plat::DestroySurface(g_screen);
    plat::Surface display = DisplayScreen();
    g_screen = display ? plat::CreateCompatibleSurface(display, width, height)
                       : plat::CreateSurface(width, height);
    g_width = width, g_height = height;
    BackBuffer(width, height, false);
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

void UseSetupSettings(bool smooth) {
    Doc().showAxes = Doc().coloredTexts = Doc().traceDerivative = true;
    Doc().showCoordinates = Doc().showGrid = Doc().showNames = true;
    Doc().smooth = smooth;
    Doc().textSize = 12;
    Doc().interpolation = 0;
    Doc().lineWidth = 1;
    Doc().polarTurns = 1;
    Graph().keepTrace = false;
}

bool PrepareRepaint(bool smooth, bool parameter) {
    UseSetupSettings(smooth);
    SetView(-10, 10, -10, 10);
    if (parameter) {
        control::ParameterController& params = HandheldControllers().parameters;
        if (params.Find(L"a") == nullptr && params.Add(L"a") != ParameterProblem::None)
            return false;
        if (params.Set(L"a", 1) != ParameterProblem::None) return false;
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        FunctionSlot& slot = Doc().Slots[i];
        ReleaseSlotData(slot);
        slot.text = parameter ? L"a*(" + std::wstring(kRepaintCurves[i]) + L")"
                              : std::wstring(kRepaintCurves[i]);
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

bool PrepareImplicitRow(const wchar_t* text, bool smooth) {
    UseSetupSettings(smooth);
    for (FunctionSlot& slot : Doc().Slots) {
        ReleaseSlotData(slot);
        slot.selected = 0;
    }
    FunctionSlot& slot = Doc().Slots[0];
    slot.text = text;
    ParsedText parsed = Parse(slot.text, RowKind::Implicit);
    if (!parsed.accepted()) return false;
    slot.expr = parsed.normalized;
    slot.tree = parsed.compiled.release();
    slot.type = Implicit;
    slot.color = 1;
    slot.selected = 1;
    return true;
}

void ComposeRepaint(int width, int height) {
    if (width != Graph().clientWidth || height != Graph().clientHeight) {
        const ViewWindow& v = Doc().ViewWindow;
        SetView(v.Xmin, v.Xmax, v.Ymin, v.Ymax, width, height);
    }
    plat::Surface s = BackBuffer(width, height, Doc().smooth);
    const ViewWindow& view = Doc().ViewWindow;
    if (Doc().showGrid) DrawGrid(view, Graph().ClientSize(), s, Doc().textSize);
    if (Doc().showAxes) DrawAxes(view, Graph().ClientSize(), s, Doc().textSize);
    if (Doc().showCoordinates) DrawCoordinates(view, Graph().ClientSize(), s, Doc().textSize);
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (Doc().Slots[i].selected) PlotRow(Graph(), view, i, s);
    if (Doc().showNames) DrawNames(Doc(), Graph().ClientSize(), s);
    Show(width, height);
}

void ComposeImplicitFrame(int pan, int width, int height) {
    SetImplicitView(pan, width, height);
    ComposeRepaint(width, height);
}
