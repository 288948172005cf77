// SPDX-License-Identifier: GPL-3.0-or-later
// Trace mode in the graph window: entering it, its keys and stylus, and the paint
// it shares with the Box and ZoomCentre choices.
#include "app/trace.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "analysis/analysis.h"
#include "app/controllers.h"
#include "app/device.h"
#include "app/dialogs.h"
#include "app/graph_window.h"
#include "app/report_dialog.h"
#include "app/screens.h"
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

namespace {

constexpr plat::Color kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Color kWhite = plat::Rgb(255, 255, 255);
constexpr plat::Color kBoxGrey = plat::Rgb(220, 220, 220);
constexpr int kCursorSize = 17;
// The strips' colours under their white text: a dark green (5.1:1) and blue (8.6:1)
// that a finger's strip reads against in daylight.
constexpr plat::Color kStripGreen = plat::Rgb(0, 128, 0);
constexpr plat::Color kStripBlue = plat::Rgb(0, 0, 255);

// The read-out as last drawn, for the state lines.
std::wstring ShownReadout;

// The strips exist where there is a stylus to use them.
bool StripsShown() { return IsPocketPC(); }

StripGeometry Strips() {
    return StripGeometry{Graph().clientWidth, Graph().clientHeight, StripSize, StripMarginRight,
                         StripMarginBottom};
}

int CountTraceCandidates() {
    int n = 0;
    for (const FunctionSlot& s : Doc().Slots) n += TraceCandidate(s) ? 1 : 0;
    return n;
}

int CountSelected() {
    int n = 0;
    for (const FunctionSlot& s : Doc().Slots) n += s.selected ? 1 : 0;
    return n;
}

void Repaint(plat::Window window) { plat::InvalidateRect(window, false); }

// The pointer has nothing to point at on an undefined sample or one without a pixel.
bool SampleHasPointer(const RowSamples& row, int index) {
    const int i = ClampSampleIndex(row, index);
    if (i < 0) return false;
    const CurveSample& s = row.samples[i];
    if (std::isnan(s.y) || s.y >= 1e29) return false;
    return s.screenX != 0 || s.screenY != 0;
}

// Step 3 of the paint: the background of the mode.
void DrawBackground(plat::Surface surface, int W, int H) {
    if (!BackBuffer) return;
    if (Graph().mode != Box) {
        plat::BitBlt(surface, 0, 0, W, H, BackBuffer, 0, 0);
        return;
    }
    plat::Surface grey = plat::CreateCompatibleSurface(surface, W, H);
    plat::FillRectColor(grey, plat::Rect{0, 0, W, H}, kBoxGrey);
    plat::TransparentBlt(grey, 0, 0, W, H, BackBuffer, 0, 0, W, H, kWhite);
    if (Graph().firstCornerSet) {
        const int left = std::min(Graph().firstCorner.screenX, Graph().pointer.screenX);
        const int top = std::min(Graph().firstCorner.screenY, Graph().pointer.screenY);
        const int right = std::max(Graph().firstCorner.screenX, Graph().pointer.screenX);
        const int bottom = std::max(Graph().firstCorner.screenY, Graph().pointer.screenY);
        plat::BitBlt(grey, left, top, right - left, bottom - top, BackBuffer, left, top);
    }
    plat::BitBlt(surface, 0, 0, W, H, grey, 0, 0);
    plat::DestroySurface(grey);
    plat::SetBkColor(surface, kBoxGrey);
}

void DrawRubberBox(plat::Surface surface) {
    plat::Pen old = plat::SelectPen(surface, plat::StockBlackPen());
    plat::MoveTo(surface, Graph().firstCorner.screenX, Graph().firstCorner.screenY);
    plat::LineTo(surface, Graph().firstCorner.screenX, Graph().pointer.screenY);
    plat::LineTo(surface, Graph().pointer.screenX, Graph().pointer.screenY);
    plat::LineTo(surface, Graph().pointer.screenX, Graph().firstCorner.screenY);
    plat::LineTo(surface, Graph().firstCorner.screenX, Graph().firstCorner.screenY);
    plat::SelectPen(surface, old);
}

// The point trace reads out: the exact point of "Go to x", else the pointer's sample.
const CurveSample* TracedPoint() {
    if (Tracer().exactPointer) return &Tracer().exactPoint;
    const RowSamples& row = Graph().TracedSamples();
    const int i = ClampSampleIndex(row, Graph().pointer.index);
    return i < 0 ? nullptr : &row.samples[i];
}

int LineCount(const std::wstring& text) {
    return text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end(), L'\n'));
}

// The tangent and the normal through the traced point, across the whole picture.
void DrawTouchLines(plat::Surface surface, const FunctionSlot& slot) {
    if (slot.type == File || slot.type == Implicit) return;
    if (!Graph().showTangent && !Graph().showNormal) return;
    const CurveSample* s = TracedPoint();
    if (!s) return;
    const CurveDirection d = DirectionAt(Doc(), slot, *s, Graph().clientWidth);
    plat::Pen pen = plat::CreatePen(plat::PenStyle::Solid, 1, SlotColor(slot));
    plat::Pen old = plat::SelectPen(surface, pen);
    for (const bool normal : {false, true}) {
        if (!(normal ? Graph().showNormal : Graph().showTangent)) continue;
        plat::Point from, to;
        if (TouchLinePixels(Doc().ViewWindow, Graph().ClientSize(),
                            TouchLineAt(s->x, s->y, d, normal), from, to)) {
            plat::MoveTo(surface, from.x, from.y);
            plat::LineTo(surface, to.x, to.y);
        }
    }
    plat::SelectPen(surface, old);
    plat::DeletePen(pen);
}

// Steps 9 and 10: the values and their texts.
void DrawReadout(plat::Surface surface, int W, int H) {
    const FunctionSlot* slot = Graph().TracedSlot();
    TraceReadout r;
    if (Graph().mode == Trace && slot && Tracer().exactPointer) {
        r = ExactReadout(Doc(), *slot, Tracer().exactPoint, Doc().traceDerivative,
                         Graph().clientWidth);
    } else if (Graph().mode == Trace) {
        if (slot)
            r = SampleReadout(Doc(), *slot, Graph().TracedSamples(), Graph().pointer.index,
                              Doc().traceDerivative, Graph().clientWidth);
    } else {
        const WorldPoint p =
            ScreenToWorld(Graph(), Graph().pointer.screenX, Graph().pointer.screenY);
        Graph().pointer.x = p.x;
        Graph().pointer.y = p.y;
        r = PointReadout(p.x, p.y, 0);
    }
    const CurveSample* traced = Graph().mode == Trace && slot ? TracedPoint() : nullptr;
    if (traced)
        r.lines = TouchLinesText(Doc(), *slot, *traced, Graph().clientWidth, Graph().showTangent,
                                 Graph().showNormal);
    ShownReadout = ReadoutLines(r);
    plat::Font font = CreateGraphFont(static_cast<int>(Doc().textSize));
    plat::Font oldFont = plat::SelectFont(surface, font);
    plat::SetTextColor(surface, kBlack);
    plat::SetBkMode(surface, plat::BkMode::Opaque);
    const plat::Rect rect{2, 0, W - 2, H - 2};
    const unsigned bottom = plat::TextBottom | plat::TextSingleLine;
    if (!r.t.empty()) plat::DrawText(surface, r.t, rect, plat::TextCenter | bottom);
    if (!r.x.empty()) plat::DrawText(surface, r.x, rect, plat::TextLeft | bottom);
    plat::Rect corner = rect;  // the derivatives, then the lines, clear of the right strip
    if (IsPocketPC() && CountSelected() > 1) corner.right -= StripSize + StripMarginRight;
    if (!r.derivatives.empty()) plat::DrawText(surface, r.derivatives, corner, plat::TextRight);
    if (!r.lines.empty()) {
        corner.top += LineCount(r.derivatives) * plat::GetTextMetrics(surface).height;
        plat::DrawText(surface, r.lines, corner, plat::TextRight);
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
        plat::FillRectColor(strips, right, kStripBlue);
        plat::Font font = plat::CreateFont(SlideFontHeight(W), L"", 900);
        plat::Font old = plat::SelectFont(strips, font);
        plat::SetBkColor(strips, kStripBlue);
        plat::DrawText(strips, LoadStr(kStrSlideStrip), right,
                       plat::TextLeft | plat::TextVCenter | plat::TextSingleLine);
        plat::SelectFont(strips, old);
        plat::DeleteFont(font);
    }
    const plat::Rect bottom{0, bottomTop + 1, W, H - g.marginBottom};
    plat::FillRectColor(strips, bottom, kStripGreen);
    plat::SetBkColor(strips, kStripGreen);
    plat::DrawText(strips, LoadStr(kStrTouchStrip), bottom,
                   plat::TextCenter | plat::TextVCenter | plat::TextSingleLine);
    plat::BitBlt(surface, 0, 0, W, H, strips, 0, 0, plat::RasterOp::And);
    plat::DestroySurface(strips);
}

}  // namespace

const std::wstring& TraceReadoutShown() { return ShownReadout; }

void GoToX(plat::Window window) {
    if (!Graph().TracedSlot() || Graph().mode != Trace) return;
    // The field shows where the pointer is.
    double t = Tracer().GoToXStart();
    if (!AskGoToX(window, t)) return plat::SetFocus(window);
    plat::SetFocus(window);
    Tracer().GoToX(t, Graph().clientWidth, Graph().clientHeight);
    Repaint(window);
}

namespace {

double KeptParam = 0;  // the pointer's place across a rotation
bool KeptPlace = false;

}  // namespace

void KeepTracedPlace() {
    const FunctionSlot* slot = Graph().TracedSlot();
    KeptPlace = slot != nullptr;
    if (slot) KeptParam = Tracer().GoToXStart();
}

void ResumeTracedPlace(plat::Window window) {
    const FunctionSlot* slot = Graph().TracedSlot();
    if (!KeptPlace || !slot) return;
    KeptPlace = false;
    Tracer().GoToX(KeptParam, Graph().clientWidth, Graph().clientHeight, false);
    Repaint(window);
}

void CopyCoordinates() {
    if (Graph().mode != Trace) return;
    plat::SetClipboardText(Tracer().CoordinatesText());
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
    if (id == kCmdGoToX || id == kCmdCopyCoordinates || id == kCmdFitReport)
        RunGraphCommand(window, id);
}

void LeaveExactPointer() { Tracer().exactPointer = false; }

void UpdateTracedFunction(plat::Window window) {
    const FunctionSlot* slot = Graph().TracedSlot();
    if (!slot) return;
    CopySampleToPointer(Graph().TracedSamples(), Graph().pointer.index, Graph().pointer);
    plat::SetWindowText(window, slot->text);
    if (TraceMenuBar)
        plat::ShowSoftKey(TraceMenuBar, kCmdAnalyze,
                          control::FindCommand(kCmdAnalyze)->enabled(Graph()));
}

void EnterTraceMode(plat::Window window) {
    // A pan kept Graph().traceSlot; if that row has been unselected since, the first
    // traceable row takes its place, as a new picture would choose.
    const FunctionSlot* kept = Graph().TracedSlot();
    if (!kept || !TraceCandidate(*kept))
        for (int i = 0; i < SLOT_COUNT; ++i)
            if (TraceCandidate(Doc().Slots[i])) {
                Graph().traceSlot = i;
                break;
            }
    if (MainMenuBar) plat::ShowWindow(MainMenuBar, false);
    if (TraceMenuBar) plat::ShowWindow(TraceMenuBar, true);
    Graph().mode = Trace;
    Tracer().CopyTracedSample();
    Repaint(window);
    UpdateTracedFunction(window);
}

bool TraceKey(plat::Window window, int key) {
    Graph().keepTrace = false;
    if (key == plat::KeyLeft || key == plat::KeyRight || key == plat::KeyUp || key == plat::KeyDown)
        Tracer().exactPointer = false;
    switch (key) {
        case plat::KeyLeft:
            Tracer().StepLeft();
            break;
        case plat::KeyRight:
            Tracer().StepRight();
            break;
        case plat::KeyUp:
            Tracer().SelectAbove();
            UpdateTracedFunction(window);
            break;
        case plat::KeyDown:
            Tracer().SelectBelow();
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
            Tracer().exactPointer = false;
            LastStylus = plat::Point{msg.x, msg.y};
            StylusDown = true;
            // A tap on the strip moves the pointer also right after a pan: the
            // panned picture has been composed, so the pointer need not be re-found.
            if (strips && InBottomStrip(g, msg.y)) {
                Graph().keepTrace = false;
                Tracer().PointerToColumn(msg.x);
                Repaint(window);
                return true;
            }
            // On the graph itself a finger held still asks for the menu; one
            // lifted at once is a tap (below).
            if ((!strips || InDragArea(g, msg.x, msg.y)) &&
                plat::RecognizeTapAndHold(window, LastStylus) && StylusDown) {
                StylusDown = false;
                ShowTraceContextMenu(window, LastStylus.x, LastStylus.y);
            }
            return true;
        case plat::MessageKind::StylusMove:
            Graph().keepTrace = false;
            if (strips && InBottomStrip(g, msg.y)) {
                Tracer().PointerToColumn(msg.x);
                Repaint(window);
            }
            if (!strips || InDragArea(g, msg.x, msg.y)) {
                Graph().keepTrace = true;
                StylusDown = false;
                PanByDrag(Doc().ViewWindow, LastStylus.x, LastStylus.y, msg.x, msg.y);
                LastStylus = plat::Point{msg.x, msg.y};
                Repaint(window);
            }
            if (strips && InRightStrip(g, msg.x)) {
                const int t = SlideThreshold(g.H);
                const int moved = msg.y - LastStylus.y;
                if (moved > t || -moved > t) {
                    if (moved > t)
                        Tracer().SelectBelow();
                    else
                        Tracer().SelectAbove();
                    LastStylus.y = msg.y;
                    UpdateTracedFunction(window);
                    Repaint(window);
                }
            }
            return true;
        case plat::MessageKind::StylusUp:
            // A tap on the graph puts the pointer on the curve at that column.
            if (StylusDown && (!strips || InDragArea(g, msg.x, msg.y))) {
                Graph().keepTrace = false;
                Tracer().PointerToColumn(msg.x);
                Repaint(window);
            }
            StylusDown = false;
            return true;
        default:
            return false;
    }
}

void DrawTraceScene(plat::Surface screen, plat::Window window) {
    const int W = Graph().clientWidth, H = Graph().clientHeight;
    if (W <= 0 || H <= 0) return;
    // 1. and 2. An off-screen picture; after a pan the scene is composed anew.
    plat::Surface surface = plat::CreateCompatibleSurface(screen, W, H);
    plat::SetSmooth(surface, Doc().smooth);
    if (Graph().keepTrace) DrawScene(window, surface);
    plat::SetBkColor(surface, kWhite);
    // 3. Background.
    DrawBackground(surface, W, H);
    // 4. and 5. Where the pointer is, and the x kept for the next pan.
    const FunctionSlot* slot = Graph().TracedSlot();
    if (Graph().mode == Trace && Graph().keepTrace) Tracer().RefindPointer(W);
    if (!Graph().keepTrace) {
        const int i = slot ? ClampSampleIndex(Graph().TracedSamples(), Graph().pointer.index) : -1;
        Graph().tracedX =
            (i < 0 || slot->type == Implicit) ? 0 : Graph().TracedSamples().samples[i].x;
    }
    if (Graph().mode == Trace && Tracer().exactPointer) Tracer().PlaceExactPointer();
    if (Graph().mode == Trace && slot) DrawTouchLines(surface, *slot);
    // 6. The pointer.
    const bool pointer = Graph().mode != Trace ||
                         (Tracer().exactPointer && Graph().pointer.error == 0) ||
                         (slot && SampleHasPointer(Graph().TracedSamples(), Graph().pointer.index));
    if (pointer && IDB_CURSOR)
        plat::TransparentBlt(surface, AddSaturated(Graph().pointer.screenX, -7),
                             AddSaturated(Graph().pointer.screenY, -8), kCursorSize, kCursorSize,
                             IDB_CURSOR, 0, 0, kCursorSize, kCursorSize, kWhite);
    // 7. The rubber box.
    if (Graph().mode == Box && Graph().firstCornerSet) DrawRubberBox(surface);
    // 8. to 10. The read-out.
    DrawReadout(surface, W, H);
    // 11. The strips.
    if (Graph().mode == Trace && StripsShown()) DrawStrips(surface, W, H);
    // 12. On screen in one copy.
    plat::BitBlt(screen, 0, 0, W, H, surface, 0, 0);
    plat::DestroySurface(surface);
}

void AnalyzeAndReport(plat::Window window) {
    const FunctionSlot* slot = Graph().TracedSlot();
    // Only what the analysis can read: sampled Cartesian and data curves.
    if (!slot || (slot->type != Cartesian && slot->type != File)) return;
    // A slow function or a large file: past 300 ms the analysis shows its
    // progress, and a stop leaves trace mode as it was, without a report.
    plat::BeginLongWork(window, kCmdCancelWork, ShowWorkProgress);
    std::optional<AnalysisResultRec> analyzed;  // the report's, until it closes
    bool memory = true;
    try {
        analyzed = AnalyzeTracedFunction();
    } catch (const std::bad_alloc&) {
        memory = false;  // a large file's method set up once more for the analysis
    }
    const bool stopped = plat::LongWorkCancelled();
    plat::EndLongWork();
    HideWorkBar();
    if (!memory) {
        const int points = slot->type == File ? slot->pointCount : Graph().TracedSamples().count;
        plat::MessageBox(window, WFormat(LoadStr(kStrNoMemory), points), LoadStr(kStrError),
                         plat::MbIconStop);
        return;
    }
    if (!analyzed) return;
    if (stopped) {
        analyzed.reset();
        Repaint(window);
        return;
    }
    ShowAnalysisReport(window, *analyzed);
    analyzed.reset();
    // The keys move the pointer again, not a control of the closed report.
    plat::SetFocus(window);
    Repaint(window);
}
