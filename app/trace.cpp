// SPDX-License-Identifier: GPL-3.0-or-later
// Trace mode in the graph window: entering it, its keys and stylus, and the paint
// it shares with the Box and ZoomCentre choices.
#include "app/trace.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "analysis/analysis.h"
#include "app/dialogs.h"
#include "app/graph_window.h"
#include "app/report_dialog.h"
#include "app/traced.h"
#include "control/commands.h"
#include "expr/eval.h"
#include "expr/numtext.h"
#include "graph/decorations.h"
#include "graph/trace_logic.h"
#include "graph/viewport.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/surface.h"
#include "platform/work.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"
#include "state/graph_view.h"

namespace {

constexpr plat::Color kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Color kWhite = plat::Rgb(255, 255, 255);
constexpr plat::Color kBoxGrey = plat::Rgb(220, 220, 220);
constexpr int kCursorSize = 17;

// After "Go to x" the pointer stands at that x itself, not at a pixel column, until
// a key or the stylus moves it.
bool ExactPointer = false;
CurveSample ExactPoint;
// The read-out as last drawn, for the state lines.
std::wstring ShownReadout;

FunctionSlot* TracedSlot() {
    if (TraceSlot < 0 || TraceSlot >= SLOT_COUNT) return nullptr;
    return &AppState.Slots[TraceSlot];
}

void CopyTracedSample() {
    if (FunctionSlot* slot = TracedSlot()) CopySampleToPointer(*slot, PointerPos.index);
}

// The strips exist where there is a stylus to use them.
bool StripsShown() { return IsPocketPC(); }

StripGeometry Strips() {
    return StripGeometry{ClientWidth, ClientHeight, StripSize, StripMarginRight, StripMarginBottom};
}

int CountTraceCandidates() {
    int n = 0;
    for (const FunctionSlot& s : AppState.Slots) n += TraceCandidate(s) ? 1 : 0;
    return n;
}

int CountSelected() {
    int n = 0;
    for (const FunctionSlot& s : AppState.Slots) n += s.selected ? 1 : 0;
    return n;
}

void Repaint(plat::Window window) { plat::InvalidateRect(window, false); }

void PointerToColumn(int column) {
    PointerPos.index = column;
    CopyTracedSample();
}

// The pointer has nothing to point at on an undefined sample or one without a pixel.
bool SampleHasPointer(const FunctionSlot& slot, int index) {
    const int i = ClampSampleIndex(slot, index);
    if (i < 0) return false;
    const CurveSample& s = slot.samples[i];
    if (std::isnan(s.y) || s.y >= 1e29) return false;
    return s.screenX != 0 || s.screenY != 0;
}

// Step 3 of the paint: the background of the mode.
void DrawBackground(plat::Surface surface, int W, int H) {
    if (!BackBuffer) return;
    if (GraphMode != Box) {
        plat::BitBlt(surface, 0, 0, W, H, BackBuffer, 0, 0);
        return;
    }
    plat::Surface grey = plat::CreateCompatibleSurface(surface, W, H);
    plat::FillRectColor(grey, plat::Rect{0, 0, W, H}, kBoxGrey);
    plat::TransparentBlt(grey, 0, 0, W, H, BackBuffer, 0, 0, W, H, kWhite);
    if (FirstCornerSet) {
        const int left = std::min(FirstCorner.screenX, PointerPos.screenX);
        const int top = std::min(FirstCorner.screenY, PointerPos.screenY);
        const int right = std::max(FirstCorner.screenX, PointerPos.screenX);
        const int bottom = std::max(FirstCorner.screenY, PointerPos.screenY);
        plat::BitBlt(grey, left, top, right - left, bottom - top, BackBuffer, left, top);
    }
    plat::BitBlt(surface, 0, 0, W, H, grey, 0, 0);
    plat::DestroySurface(grey);
    plat::SetBkColor(surface, kBoxGrey);
}

// Step 4: after a pan the pointer goes back to the traced x.
void RefindPointer(int W) {
    FunctionSlot* slot = TracedSlot();
    if (!slot) return;
    if (slot->type == Decart || slot->type == File) {
        PointerPos.index = RefindTracedIndex(*slot, W, TracedX, PointerPos.index);
        if (CopySampleToPointer(*slot, PointerPos.index)) TracedX = PointerPos.x;
    } else {
        CopySampleToPointer(*slot, PointerPos.index);
    }
}

void DrawRubberBox(plat::Surface surface) {
    plat::Pen old = plat::SelectPen(surface, plat::StockBlackPen());
    plat::MoveTo(surface, FirstCorner.screenX, FirstCorner.screenY);
    plat::LineTo(surface, FirstCorner.screenX, PointerPos.screenY);
    plat::LineTo(surface, PointerPos.screenX, PointerPos.screenY);
    plat::LineTo(surface, PointerPos.screenX, FirstCorner.screenY);
    plat::LineTo(surface, FirstCorner.screenX, FirstCorner.screenY);
    plat::SelectPen(surface, old);
}

// Steps 9 and 10: the values and their texts.
void DrawReadout(plat::Surface surface, int W, int H) {
    const FunctionSlot* slot = TracedSlot();
    TraceReadout r;
    if (GraphMode == Trace && slot && ExactPointer) {
        r = ExactReadout(*slot, ExactPoint, AppState.Diff);
    } else if (GraphMode == Trace) {
        if (slot) r = SampleReadout(*slot, PointerPos.index, AppState.Diff);
    } else {
        const WorldPoint p = ScreenToWorld(PointerPos.screenX, PointerPos.screenY);
        PointerPos.x = p.x;
        PointerPos.y = p.y;
        r = PointReadout(p.x, p.y, 0);
    }
    ShownReadout = ReadoutLines(r);
    plat::Font font = CreateGraphFont(static_cast<int>(AppState.TextSize));
    plat::Font oldFont = plat::SelectFont(surface, font);
    plat::SetTextColor(surface, kBlack);
    plat::SetBkMode(surface, plat::BkMode::Opaque);
    const plat::Rect rect{2, 0, W - 2, H - 2};
    const unsigned bottom = plat::TextBottom | plat::TextSingleLine;
    if (!r.t.empty()) plat::DrawText(surface, r.t, rect, plat::TextCenter | bottom);
    if (!r.x.empty()) plat::DrawText(surface, r.x, rect, plat::TextLeft | bottom);
    if (!r.derivatives.empty()) {
        plat::Rect d = rect;
        if (IsPocketPC() && CountSelected() > 1) d.right -= StripSize + StripMarginRight;
        plat::DrawText(surface, r.derivatives, d, plat::TextRight);
    }
    StripMarginBottom = static_cast<int>(1.2 * plat::GetTextMetrics(surface).height);
    if (ErrorTip) plat::RemoveToolTips(ErrorTip);
    if (!r.y.empty()) plat::DrawText(surface, r.y, rect, plat::TextRight | bottom);
    if (r.undefined && ErrorTip) {
        const int width = plat::TextExtent(surface, r.y).cx;
        plat::AddToolTip(ErrorTip,
                         plat::Rect{W - 2 - width, H - 2 - StripMarginBottom, W - 2, H - 2},
                         r.explanation);
    }
    plat::SelectFont(surface, oldFont);
    plat::DeleteFont(font);
}

int SlideFontHeight(int W) {
    if (W == 240) return 15;
    if (W == 320) return 12;
    return 26;
}

// Step 11: the strips, ANDed onto the picture so that their white lets it show.
void DrawStrips(plat::Surface surface, int W, int H) {
    plat::Surface strips = plat::CreateCompatibleSurface(surface, W, H);
    const StripGeometry g = Strips();
    const int bottomTop = H - g.marginBottom - g.size;
    plat::SetTextColor(strips, kWhite);
    if (CountTraceCandidates() > 1) {
        const plat::Rect right{W - g.marginRight - g.size + 1, 0, W - g.marginRight, bottomTop + 1};
        plat::FillRectColor(strips, right, plat::Rgb(0, 0, 255));
        plat::Font font = plat::CreateFont(SlideFontHeight(W), L"", 900);
        plat::Font old = plat::SelectFont(strips, font);
        plat::SetBkColor(strips, plat::Rgb(0, 0, 255));
        plat::DrawText(strips, LoadStr(kStrSlideStrip), right,
                       plat::TextLeft | plat::TextVCenter | plat::TextSingleLine);
        plat::SelectFont(strips, old);
        plat::DeleteFont(font);
    }
    const plat::Rect bottom{0, bottomTop + 1, W, H - g.marginBottom};
    plat::FillRectColor(strips, bottom, plat::Rgb(0, 255, 0));
    plat::SetBkColor(strips, plat::Rgb(0, 255, 0));
    plat::DrawText(strips, LoadStr(kStrTouchStrip), bottom,
                   plat::TextCenter | plat::TextVCenter | plat::TextSingleLine);
    plat::BitBlt(surface, 0, 0, W, H, strips, 0, 0, plat::RasterOp::And);
    plat::DestroySurface(strips);
}

// The pointer on the exact point, its pixel saturated onto the window's range.
void PlaceExactPointer() {
    PointerPos.x = ExactPoint.x;
    PointerPos.y = ExactPoint.y;
    PointerPos.error = ExactPoint.error;
    const bool defined = ExactPoint.error == 0 && std::isfinite(ExactPoint.x) &&
                         std::isfinite(ExactPoint.y) && ExactPoint.y != ERROR_VALUE &&
                         ExactPoint.x != ERROR_VALUE;
    if (!defined) return;
    const plat::Point p = WorldToScreen(ExactPoint.x, ExactPoint.y);
    PointerPos.screenX = p.x;
    PointerPos.screenY = p.y;
}

// The sample nearest to parameter or x `t`, for the keys that move on from it.
int NearestIndex(const FunctionSlot& slot, double t) {
    int best = PointerPos.index;
    double distance = HUGE_VAL;
    const int n = std::min<int>(slot.sampleCount, static_cast<int>(slot.samples.size()));
    const bool byParam = slot.type == Polar || slot.type == Parametric;
    for (int i = 0; i < n; ++i) {
        const double d = std::fabs((byParam ? slot.samples[i].param : slot.samples[i].x) - t);
        if (d < distance) distance = d, best = i;
    }
    return best;
}

// A view that shows (x, y): panned to centre it when it lies outside, same size.
bool PanToShow(double x, double y, bool bothAxes) {
    ViewWindow& v = AppState.ViewWindow;
    bool moved = false;
    if (std::isfinite(x) && (x < v.Xmin || x > v.Xmax)) {
        const double half = (v.Xmax - v.Xmin) / 2;
        v.Xmin = x - half, v.Xmax = x + half;
        moved = true;
    }
    if (bothAxes && std::isfinite(y) && y != ERROR_VALUE && (y < v.Ymin || y > v.Ymax)) {
        const double half = (v.Ymax - v.Ymin) / 2;
        v.Ymin = y - half, v.Ymax = y + half;
        moved = true;
    }
    if (moved) UpdateViewScale(ClientWidth, ClientHeight);
    return moved;
}

}  // namespace

const std::wstring& TraceReadoutShown() { return ShownReadout; }

void GoToX(plat::Window window) {
    FunctionSlot* slot = TracedSlot();
    if (!slot || GraphMode != Trace) return;
    // The field shows where the pointer is.
    double t = PointerPos.x;
    if (ExactPointer) {
        t = ExactPoint.param;
    } else if (slot->type == Polar || slot->type == Parametric) {
        const int i = ClampSampleIndex(*slot, PointerPos.index);
        t = i < 0 ? 0 : slot->samples[i].param;
    }
    if (!AskGoToX(window, t)) return plat::SetFocus(window);
    plat::SetFocus(window);
    CurveSample point;
    const bool exact = ExactSample(*slot, t, point);
    if (!exact) {  // data curves: the nearest sample, the view panned to it
        point.x = t;
        point.param = t;
    }
    const bool panned =
        PanToShow(point.x, point.y, slot->type == Polar || slot->type == Parametric);
    TracedX = point.x;
    PointerPos.index = NearestIndex(*slot, t);
    CopyTracedSample();
    ExactPointer = exact;
    ExactPoint = point;
    // After a pan the paint composes the new view and finds the column of TracedX.
    KeepTrace = panned;
    Repaint(window);
}

void CopyCoordinates() {
    if (GraphMode != Trace) return;
    const double x = ExactPointer ? ExactPoint.x : PointerPos.x;
    const double y = ExactPointer ? ExactPoint.y : PointerPos.y;
    const int error = ExactPointer ? ExactPoint.error : PointerPos.error;
    const std::wstring yText =
        error != 0 || y == ERROR_VALUE ? DescribeEvalError(error).title : ShortestNumber(y);
    plat::SetClipboardText(ShortestNumber(x) + L"\t" + yText);
}

void ShowTraceContextMenu(plat::Window window, int column, int row) {
    plat::Menu resource = plat::LoadMenu(kMenuTraceContext);
    if (resource == nullptr) return;
    plat::Menu menu = plat::GetSubMenu(resource, 0);
    const int id =
        menu != nullptr
            ? plat::TrackPopupMenu(menu, column, row, plat::AlignCenter | plat::AlignBottom, window)
            : 0;
    plat::DestroyMenu(resource);
    if (id == kCmdGoToX || id == kCmdCopyCoordinates) RunGraphCommand(window, id);
}

void LeaveExactPointer() { ExactPointer = false; }

void UpdateTracedFunction(plat::Window window) {
    const FunctionSlot* slot = TracedSlot();
    if (!slot) return;
    CopySampleToPointer(*slot, PointerPos.index);
    plat::SetWindowText(window, slot->text);
    if (TraceMenuBar)
        plat::ShowSoftKey(TraceMenuBar, kCmdAnalyze, control::FindCommand(kCmdAnalyze)->enabled());
}

void EnterTraceMode(plat::Window window) {
    // A pan kept TraceSlot; if that row has been unselected since, the first
    // traceable row takes its place, as a new picture would choose.
    const FunctionSlot* kept = TracedSlot();
    if (!kept || !TraceCandidate(*kept))
        for (int i = 0; i < SLOT_COUNT; ++i)
            if (TraceCandidate(AppState.Slots[i])) {
                TraceSlot = i;
                break;
            }
    if (MainMenuBar) plat::ShowWindow(MainMenuBar, false);
    if (TraceMenuBar) plat::ShowWindow(TraceMenuBar, true);
    GraphMode = Trace;
    CopyTracedSample();
    Repaint(window);
    UpdateTracedFunction(window);
}

bool TraceKey(plat::Window window, int key) {
    KeepTrace = false;
    if (key == plat::KeyLeft || key == plat::KeyRight || key == plat::KeyUp || key == plat::KeyDown)
        ExactPointer = false;
    const FunctionSlot* slot = TracedSlot();
    const int count = slot ? slot->sampleCount : 0;
    switch (key) {
        case plat::KeyLeft:
            if (PointerPos.index < 6) {
                KeepTrace = true;
                PanByKey(PanDirection::Left);
            } else {
                PointerToColumn(PointerPos.index - 5);
            }
            break;
        case plat::KeyRight:
            if (PointerPos.index >= count - 5) {
                KeepTrace = true;
                PanByKey(PanDirection::Right);
            } else {
                PointerToColumn(PointerPos.index + 5);
            }
            break;
        case plat::KeyUp:
            SelectCurveAbove();
            UpdateTracedFunction(window);
            break;
        case plat::KeyDown:
            SelectCurveBelow();
            UpdateTracedFunction(window);
            break;
        default:
            return false;
    }
    Repaint(window);
    return true;
}

bool TraceStylus(plat::Window window, const plat::Message& msg) {
    const StripGeometry g = Strips();
    const bool strips = StripsShown();
    switch (msg.kind) {
        case plat::MessageKind::StylusDown:
            ExactPointer = false;
            LastStylus = plat::Point{msg.x, msg.y};
            StylusDown = true;
            // A tap on the strip moves the pointer also right after a pan: the
            // panned picture has been composed, so the pointer need not be re-found.
            if (strips && InBottomStrip(g, msg.y)) {
                KeepTrace = false;
                PointerToColumn(msg.x);
                Repaint(window);
            }
            return true;
        case plat::MessageKind::StylusMove:
            KeepTrace = false;
            if (strips && InBottomStrip(g, msg.y)) {
                PointerToColumn(msg.x);
                Repaint(window);
            }
            if (!strips || InDragArea(g, msg.x, msg.y)) {
                KeepTrace = true;
                StylusDown = false;
                PanByDrag(LastStylus.x, LastStylus.y, msg.x, msg.y);
                LastStylus = plat::Point{msg.x, msg.y};
                Repaint(window);
            }
            if (strips && InRightStrip(g, msg.x)) {
                const int t = SlideThreshold(g.H);
                const int moved = msg.y - LastStylus.y;
                if (moved > t || -moved > t) {
                    if (moved > t)
                        SelectCurveBelow();
                    else
                        SelectCurveAbove();
                    LastStylus.y = msg.y;
                    UpdateTracedFunction(window);
                    Repaint(window);
                }
            }
            return true;
        case plat::MessageKind::StylusUp:
            StylusDown = false;
            return true;
        default:
            return false;
    }
}

void DrawTraceScene(plat::Surface screen, plat::Window window) {
    const int W = ClientWidth, H = ClientHeight;
    if (W <= 0 || H <= 0) return;
    // 1. and 2. An off-screen picture; after a pan the scene is composed anew.
    plat::Surface surface = plat::CreateCompatibleSurface(screen, W, H);
    plat::SetSmooth(surface, AppState.Smooth);
    if (KeepTrace) DrawScene(window, surface);
    plat::SetBkColor(surface, kWhite);
    // 3. Background.
    DrawBackground(surface, W, H);
    // 4. and 5. Where the pointer is, and the x kept for the next pan.
    const FunctionSlot* slot = TracedSlot();
    if (GraphMode == Trace && KeepTrace) RefindPointer(W);
    if (!KeepTrace) {
        const int i = slot ? ClampSampleIndex(*slot, PointerPos.index) : -1;
        TracedX = (i < 0 || slot->type == Implicit) ? 0 : slot->samples[i].x;
    }
    if (GraphMode == Trace && ExactPointer) PlaceExactPointer();
    // 6. The pointer.
    const bool pointer = GraphMode != Trace || (ExactPointer && PointerPos.error == 0) ||
                         (slot && SampleHasPointer(*slot, PointerPos.index));
    if (pointer && IDB_CURSOR)
        plat::TransparentBlt(surface, AddSaturated(PointerPos.screenX, -7),
                             AddSaturated(PointerPos.screenY, -8), kCursorSize, kCursorSize,
                             IDB_CURSOR, 0, 0, kCursorSize, kCursorSize, kWhite);
    // 7. The rubber box.
    if (GraphMode == Box && FirstCornerSet) DrawRubberBox(surface);
    // 8. to 10. The read-out.
    DrawReadout(surface, W, H);
    // 11. The strips.
    if (GraphMode == Trace && StripsShown()) DrawStrips(surface, W, H);
    // 12. On screen in one copy.
    plat::BitBlt(screen, 0, 0, W, H, surface, 0, 0);
    plat::DestroySurface(surface);
}

void AnalyzeAndReport(plat::Window window) {
    const FunctionSlot* slot = TracedSlot();
    // Only what the analysis can read: sampled Cartesian and data curves.
    if (!slot || (slot->type != Decart && slot->type != File)) return;
    // A slow function or a large file: past 300 ms the analysis shows its
    // progress, and a stop leaves trace mode as it was, without a report.
    plat::BeginLongWork(window, kCmdCancelWork, ShowWorkProgress);
    bool analyzed = false, memory = true;
    try {
        analyzed = AnalyzeTracedFunction();
    } catch (const std::bad_alloc&) {
        memory = false;  // a large file's method set up once more for the analysis
    }
    const bool stopped = plat::LongWorkCancelled();
    plat::EndLongWork();
    HideWorkBar();
    if (!memory) {
        ReleaseAnalysis();
        const int points = slot->type == File ? slot->pointCount : slot->sampleCount;
        plat::MessageBox(window, WFormat(LoadStr(kStrNoMemory), points), LoadStr(kStrError),
                         plat::MbIconStop);
        return;
    }
    if (!analyzed) return;
    if (stopped) {
        ReleaseAnalysis();
        Repaint(window);
        return;
    }
    ShowAnalysisReport(window);
    ReleaseAnalysis();
    // The keys move the pointer again, not a control of the closed report.
    plat::SetFocus(window);
    Repaint(window);
}
