// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window: creation, the paint by mode, the composition of the
// picture and the commands of its soft-key menus.
#include "app/graph_window.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <vector>

#include "app/controllers.h"
#include "app/device.h"
#include "app/dialogs.h"
#include "app/export_picture.h"
#include "app/file_checks.h"
#include "app/function_list.h"
#include "app/graph_play.h"
#include "app/graph_window_input.h"
#include "app/screens.h"
#include "app/store_messages.h"
#include "app/trace.h"
#include "control/commands.h"
#include "graph/decorations.h"
#include "graph/picture_export.h"
#include "graph/plot.h"
#include "graph/plot_row.h"
#include "graph/scene.h"
#include "graph/viewport.h"
#include "platform/app.h"
#include "platform/lock.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "platform/work.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"
#include "state/settings.h"

// Runs the graph window: the message handler routes keys, stylus, commands and timers, and a paint
// chooses by mode between composing a picture, copying the cached one and drawing the trace or box
// scene. A composition draws the selected rows into BackBuffer and polls for a stop; a stopped one
// puts the former picture, samples, pointer and view back. Menu commands go through the command
// table, which calls back through WindowScreen. Mode, samples and pointer live in Graph(), the
// rows and the view in Doc(), so an operation that borrows them must restore them.
plat::Window GraphWindow = nullptr;
plat::Surface BackBuffer = nullptr;
plat::Surface IDB_BALL = nullptr;
plat::Surface IDB_CURSOR = nullptr;
plat::Window MainMenuBar = nullptr;
plat::Window TraceMenuBar = nullptr;
plat::Window ErrorTip = nullptr;
plat::Window WorkMenuBar = nullptr;
// Filled while a picture is composed and emptied when the memory timer reports the rows.
std::vector<MemoryShortRow> MemoryShortRows;
bool FullScreen = false;
bool StylusDown = false;
plat::Point LastStylus;
int StripSize = 0;
int StripMarginRight = 0;
int StripMarginBottom = 0;
// Set when a setting change interrupts a trace: the next paint in Normal mode draws the picture
// and then goes back to Trace.
bool ResumeTrace = false;

namespace {

constexpr plat::Color kBallTransparent = plat::Rgb(255, 0, 128);
constexpr plat::Color kWhite = plat::Rgb(255, 255, 255);
constexpr int kBallSize = 32;
constexpr plat::Color kProgressColor = plat::Rgb(0, 0, 128);
constexpr plat::Color kProgressTrack = plat::Rgb(192, 192, 192);
constexpr int kProgressHeight = 4;

// What a cancelled composition puts back: the picture, samples and pointer it
// was replacing, and the view that picture shows.
struct SceneBefore {
    plat::Surface picture = nullptr;
    RowSamples rows[SLOT_COUNT];
    PointerRec pointer;
    int traceSlot = 0;
};

ViewWindow DrawnView;                // the view BackBuffer shows
constexpr int kMemoryTimer = 34302;  // says which rows did not fit in memory, after the paint
bool KeepPicture = false;  // after a stop, paints the user did not ask for keep the picture
bool WorkBarShown = false;
// The visibility of the two bars from before the work bar replaced them; meaningful only while
// WorkBarShown is true.
bool MainBarWasShown = false;
bool TraceBarWasShown = false;

// Takes the picture out of BackBuffer, which is left null, but copies the samples, so the rows in
// Graph() stay as they were. The caller then owns the picture and must pass it on to RestoreScene
// or KeepSpare, or the surface is lost.
SceneBefore KeepScene() {
    SceneBefore before;
    before.picture = BackBuffer;
    BackBuffer = nullptr;
    std::copy(std::begin(Graph().rows), std::end(Graph().rows), std::begin(before.rows));
    before.pointer = Graph().pointer;
    before.traceSlot = Graph().traceSlot;
    return before;
}

// The picture before the last one, kept for the next composition of the same size.
plat::Surface SpareBuffer = nullptr;

// Takes over the surface and destroys the spare held until now, so a caller must not go on using
// what it handed in. With nullptr no spare is left.
void KeepSpare(plat::Surface s) {
    plat::DestroySurface(SpareBuffer);
    SpareBuffer = s;
}

// A back buffer of W x H with the pixels of `like` (nullptr: client pixels): the
// spare when it fits, else a new one.
plat::Surface TakeBuffer(plat::Surface like, int W, int H) {
    if (plat::RenewSurface(SpareBuffer, like, W, H)) {
        plat::Surface s = SpareBuffer;
        // The spare now belongs to the caller; were it still held here, a later KeepSpare would
        // destroy the surface being drawn on.
        SpareBuffer = nullptr;
        return s;
    }
    // The unsuitable spare goes before its replacement is created, so the two do not take memory
    // at the same time.
    KeepSpare(nullptr);
    return like ? plat::CreateCompatibleSurface(like, W, H) : plat::CreateSurface(W, H);
}

// Undoes KeepScene. The unfinished surface becomes the spare, and the samples are moved out of
// `before`, which therefore serves for one restore only.
void RestoreScene(SceneBefore& before) {
    KeepSpare(BackBuffer);
    BackBuffer = before.picture;
    std::move(std::begin(before.rows), std::end(before.rows), std::begin(Graph().rows));
    Graph().pointer = before.pointer;
    Graph().traceSlot = before.traceSlot;
    // The view must match the picture on the screen, or places on it would be read in the wrong
    // coordinates. Without an earlier picture there is nothing to match, and the current view
    // stays.
    if (BackBuffer != nullptr) Doc().ViewWindow = DrawnView;
}

void PlotSlot(int i, plat::Surface picture, plat::Surface screen);

// A row whose curve does not fit in memory is left without samples and said
// after the paint; the other rows still draw.
void PlotSlotInMemory(int i, plat::Surface picture, plat::Surface screen) {
    FunctionSlot& slot = Doc().Slots[i];
    try {
        PlotSlot(i, picture, screen);
    } catch (const std::bad_alloc&) {
        // Swapping with an empty vector gives the storage back at once; clear() would keep the
        // capacity and leave less memory for the rows still to be plotted.
        std::vector<CurveSample>().swap(Graph().rows[i].samples);
        Graph().rows[i].count = 0;
        // The size told to the user is the point count for a File row and the client width for
        // other kinds, so a curve in a window 240 pixels wide is reported with 240 points.
        const int points = slot.type == File ? slot.pointCount : Graph().clientWidth;
        MemoryShortRows.push_back({i, points});
    }
}

// The selected rows are plotted in turn, each its share of the progress; false
// when the user stopped the work.
bool PlotSelected(plat::Window window, plat::Surface screen) {
    int count = 0;
    for (const FunctionSlot& slot : Doc().Slots) count += slot.selected ? 1 : 0;
    plat::BeginLongWork(window, kCmdCancelWork, ShowWorkProgress);
    // Unless keepTrace holds the present choice, the first selected row that is not Implicit
    // becomes the traced one. If there is no such row, traceSlot keeps its value.
    bool traceChosen = Graph().keepTrace;
    int k = 0;
    for (int i = 0; i < SLOT_COUNT && !plat::PollLongWork(0); ++i) {
        const FunctionSlot& slot = Doc().Slots[i];
        if (!slot.selected) continue;
        if (!traceChosen && slot.type != Implicit) {
            Graph().traceSlot = i;
            traceChosen = true;
        }
        // Each row gets an equal part of the whole: with three selected rows the second has k = 1
        // and runs from 1/3 to 2/3. The division is sound because reaching this line means at
        // least one row was counted.
        plat::SetLongWorkPart(static_cast<double>(k) / count, (k + 1.0) / count);
        ++k;
        PlotSlotInMemory(i, BackBuffer, screen);
    }
    // The answer is taken while the long work is still open, before EndLongWork closes it.
    const bool cancelled = plat::LongWorkCancelled();
    plat::EndLongWork();
    HideWorkBar();
    // The message boxes are left to a timer, so they open from the message handler and not in the
    // middle of this paint.
    if (!MemoryShortRows.empty() && plat::IsWindow(window)) plat::SetTimer(window, kMemoryTimer, 0);
    return !cancelled;
}

// Drops the spare along with the picture. Until the next composition, ShowCachedPicture paints
// plain white.
void DeleteBackBuffer() {
    plat::DestroySurface(BackBuffer);
    BackBuffer = nullptr;
    KeepSpare(nullptr);
}

// Only the counts are reset; the sample vectors keep their storage.
void ClearSampleCounts() {
    for (RowSamples& row : Graph().rows) row.count = 0;
}

constexpr int kBarRows = 8;  // rows of an implicit scan between two updates of its bar

// An implicit scan's progress: the bar along the top edge of the screen, and the
// long work's poll, whose parts map the scan onto its share of the picture.
struct ImplicitBar {
    plat::Surface screen = nullptr;  // nullptr: no bar
    PictureSize size;
    int shown = 0;  // rows the bar shows
};

bool PollImplicit(void* context, double fraction) {
    ImplicitBar& bar = *static_cast<ImplicitBar*>(context);
    // Turns the scanned fraction into picture rows: 0.5 of a picture 320 rows high gives 160.
    const int done = static_cast<int>(std::lround(fraction * bar.size.height));
    // The bar grows from where it ended last time, and only when at least kBarRows more rows are
    // done: with 152 shown, 159 draws nothing and 160 does. The poll below runs at every call all
    // the same, so a stop need not wait for the bar.
    if (bar.screen && done - bar.shown >= kBarRows) {
        DrawImplicitProgress(bar.screen, bar.size, bar.shown, done);
        bar.shown = done;
    }
    return plat::PollLongWork(fraction);
}

// Scans one implicit row while its bar grows on the screen in the row's own colour. With a null
// screen there is neither pen nor bar, but the scan still polls through the same callback.
void PlotImplicitWithBar(int i, plat::Surface picture, plat::Surface screen) {
    ImplicitBar bar{screen, Graph().ClientSize()};
    const Progress progress{PollImplicit, &bar};
    plat::Pen pen = nullptr, old = nullptr;
    if (screen) {
        pen = plat::CreatePen(plat::PenStyle::Solid, 1, SlotColor(Doc().Slots[i]));
        old = plat::SelectPen(screen, pen);
    }
    const int rows = PlotImplicit(Graph(), Doc().ViewWindow, i, picture, progress);
    if (screen) {
        // Brings the bar up to the row count the scan returned, since PollImplicit leaves out a
        // last step of fewer than kBarRows rows.
        DrawImplicitProgress(screen, bar.size, bar.shown, rows);
        // The earlier pen goes back before the new one is deleted, so the screen never holds a
        // deleted pen.
        plat::SelectPen(screen, old);
        plat::DeletePen(pen);
    }
}

// Chooses the plotter by the row's type. The screen matters only to Implicit rows, for their bar,
// and may be null, as it is when a picture is composed off the window.
void PlotSlot(int i, plat::Surface picture, plat::Surface screen) {
    if (Doc().Slots[i].type == Implicit)
        PlotImplicitWithBar(i, picture, screen);
    else if (Doc().Slots[i].type == File)
        TellApproxFailure(
            DrawFileFunction(Graph(), Doc().ViewWindow, i, picture, LongWorkProgress()));
    else
        PlotRow(Graph(), Doc().ViewWindow, i, picture);
}

// --- creation ---
bool LoadPictures(plat::Window window) {
    // Both bitmaps are tried, each with its own message, so one failure does not hide the other. A
    // missing ball does not stop the drawing, which tests for it before each use.
    IDB_BALL = plat::LoadBitmapSurface(kBmpBall);
    if (IDB_BALL == nullptr)
        plat::MessageBox(window, LoadStr(kStrNoBall), LoadStr(kStrError), plat::MbIconExclamation);
    IDB_CURSOR = plat::LoadBitmapSurface(kBmpCursor);
    if (IDB_CURSOR == nullptr)
        plat::MessageBox(window, LoadStr(kStrNoCursor), LoadStr(kStrError),
                         plat::MbIconExclamation);
    return IDB_BALL != nullptr && IDB_CURSOR != nullptr;
}

// Sizes the strip as a tenth of the shorter side. A window of 240 x 320 at the left edge gets a
// strip of 24, a bottom margin of 24 and a right margin of 9 (9.6 cut off); one of 480 x 640 gets
// 48, with 19 for both margins.
void SetStripGeometry(const plat::Rect& r) {
    const int w = r.Width(), h = r.Height();
    StripSize = (w < h ? w : h) / 10;
    if (r.right == 240 || r.right == 320)
        StripMarginBottom = StripSize;
    else
        StripMarginBottom = static_cast<int>(StripSize * 0.4);
    StripMarginRight = static_cast<int>(StripSize * 0.4);
}

// The Menu's check items show the state the command table holds.
void ShowCheckedItems() {
    if (MainMenuBar == nullptr) return;
    plat::Menu menu = plat::GetSoftKeyMenu(MainMenuBar);
    // Commands without a `checked` test are passed over, so their menu items are left as they are.
    for (const control::Command& c : control::GraphCommands())
        if (c.checked) plat::CheckMenuItem(menu, c.id, c.checked(Graph()));
}

void OnCreate(plat::Window window) {
    GraphWindow = window;
    GraphPlayStart(window);  // a play asked for in "Parameters..." starts here
    TraceMenuBar = plat::CreateSoftKeyBar(window, IsPocketPC() ? kMenuTrace : kMenuTraceKeypad);
    // This bar must exist before UpdateTraceKey, ShowCheckedItems and MenuBarHeight are called
    // below: without it the first two do nothing and the last returns 0, which would leave the
    // window at full height.
    MainMenuBar = plat::CreateSoftKeyBar(window, kMenuGraph);
    WorkMenuBar = plat::CreateSoftKeyBar(window, kMenuCancelWork);
    if (TraceMenuBar != nullptr) plat::ShowWindow(TraceMenuBar, false);
    if (WorkMenuBar != nullptr) plat::ShowWindow(WorkMenuBar, false);
    SavePreviousView(Graph());
    UpdateTraceKey();
    ShowCheckedItems();
    const plat::Rect r = plat::GetWindowRect(window);
    // The strip is measured on the full window, before the bar's height is taken off.
    SetStripGeometry(r);
    // The window ends where the soft-key bar begins.
    plat::MoveWindow(window, r.left, r.top, r.Width(), r.Height() - MenuBarHeight());
}

// --- paint ---
void OnPaint(plat::Window window) {
    const plat::Rect client = plat::GetClientRect(window);
    // The scale follows the client size at every paint and before any mode draws, because the
    // drawing below takes its width and height from Graph().
    UpdateViewScale(Graph(), client.Width(), client.Height());
    plat::Surface screen = plat::WindowSurface(window);
    plat::SetBkColor(screen, kWhite);
    switch (Graph().mode) {
        case Normal:
            if (KeepPicture)
                ShowCachedPicture(screen);
            else
                DrawScene(window, screen);
            // The picture is drawn first in Normal mode; only then does the mode turn to Trace,
            // and the invalidation brings a second paint that draws the trace over it.
            if (ResumeTrace) {
                Graph().mode = Trace;
                ResumeTrace = false;
                ResumeTracedPlace(window);
                plat::InvalidateRect(window, true);
            }
            break;
        case Trace:
        case Box:
        case ZoomCentre:
            DrawTraceScene(screen, window);
            break;
        // The first paint after a menu closes copies the cached picture and then returns to
        // Normal. Going straight to Normal would compose the whole picture again each time a menu
        // closes.
        case MenuClosed:
            ShowCachedPicture(screen);
            Graph().mode = Normal;
            break;
        case MenuOpen:
            ShowCachedPicture(screen);
            break;
        default:
            break;
    }
    WheelZoomShown();
}

// --- commands ---
void Repaint(plat::Window window) { plat::InvalidateRect(window, false); }

void BackToFunctionList(plat::Window window) {
    if (FullScreen) ToggleFullScreen(window);
    Graph().mode = Normal;
    // The trace keys and title would otherwise greet the next "Draw".
    ApplyViewAction(window, EscapeChoice(Graph()));
    ClearSampleCounts();
    ReleaseDrawData();
    plat::SetForegroundWindow(Screens().MainDialog);
    Repaint(window);
}

void ExitFromGraph(plat::Window window) {
    ReleaseRowBrushes();
    // Saving has to come before ReleaseDrawData, which empties the rows' texts and frees their
    // data. A failed save is reported, but the exit goes on.
    if (!SaveAtExit()) ReportSaveFailure(window, plat::MbOk);
    plat::CloseInstanceLock(Screens().InstanceMutex);
    Screens().InstanceMutex = nullptr;
    ReleaseDrawData();
    plat::PostQuitMessage(0);
}

// The handheld window as the command table's screen.
class WindowScreen final : public control::GraphScreen {
public:
    explicit WindowScreen(plat::Window window) : window_(window) {}
    void RunDialog(Dialog dialog) override {
        switch (dialog) {
            case Dialog::Factor:
                return Run(ShowFactorDialog);
            case Dialog::ViewWindow:
                return Run(ShowViewWindowDialog);
            case Dialog::Options:
                return Run(ShowOptionsDialog);
            case Dialog::Calculator:
                return Run(ShowCalculatorDialog);
            case Dialog::Table:
                return Run(ShowTableDialog);
            case Dialog::Help:
                return Run(ShowHelp);
            case Dialog::About:
                return Run(ShowAbout);
        }
    }
    void ApplyView(const ViewAction& action) override { ApplyViewAction(window_, action); }
    // The leading :: reaches the free function or variable, which the member of the same name
    // would otherwise hide inside this class.
    void Repaint() override { ::Repaint(window_); }
    int ClientWidth() const override { return plat::GetClientRect(window_).Width(); }
    int ClientHeight() const override { return plat::GetClientRect(window_).Height(); }
    void BackToFunctionList() override { ::BackToFunctionList(window_); }
    bool FullScreen() const override { return ::FullScreen; }
    void ToggleFullScreen() override { ::ToggleFullScreen(window_); }
    void SavePicture() override { StartPictureTimer(window_); }
    void ExportPicture() override { ExportPictureCommand(window_); }
    void CopyPicture() override { CopyPictureCommand(window_); }
    void Exit() override { ExitFromGraph(window_); }
    void EnterTrace() override { EnterTraceMode(window_); }
    void LeaveExactPointer() override { ::LeaveExactPointer(); }
    void GoToX() override { ::GoToX(window_); }
    void CopyCoordinates() override { ::CopyCoordinates(); }
    void Analyze() override { AnalyzeAndReport(window_); }
    void ShowFitReport() override { ShowFitReportDialog(window_, Graph().TracedSlot()); }

private:
    // A settings dialog over the window, then the picture anew.
    void Run(void (*dialog)(plat::Window)) {
        dialog(window_);
        plat::SetFocus(window_);  // the keys come back to the graph
        ::Repaint(window_);
    }
    plat::Window window_;
};

void OnDestroy() {
    // The handles are cleared so that the null tests in MenuBarHeight, UpdateTraceKey and the bar
    // switching hold once the window is gone.
    MainMenuBar = TraceMenuBar = ErrorTip = WorkMenuBar = nullptr;
    GraphPlayEnd();
    GraphWindow = nullptr;
    DeleteBackBuffer();
    plat::PostQuitMessage(0);
}

void ShowMemoryShortRows(plat::Window window) {
    // The list is taken over before the first box opens: a message box runs a message loop of its
    // own, in which a new paint could add rows to MemoryShortRows while this loop walks through
    // it.
    const std::vector<MemoryShortRow> rows = std::move(MemoryShortRows);
    MemoryShortRows.clear();
    for (const MemoryShortRow& r : rows)
        plat::MessageBox(window, WFormat(LoadStr(kStrNoMemory), r.points), LoadStr(kStrError),
                         plat::MbIconStop);
}

// What the user does next asks for a new picture again.
bool AsksForPicture(plat::MessageKind kind) {
    using K = plat::MessageKind;
    return kind == K::Command || kind == K::KeyDown || kind == K::StylusDown ||
           kind == K::StylusMove || kind == K::TapAndHold;
}

bool GraphWindowProc(plat::Window window, plat::Message& msg) {
    // Cleared before the message is handled, so a paint caused by the user's action already
    // composes anew, even after a stopped one.
    if (AsksForPicture(msg.kind)) KeepPicture = false;
    switch (msg.kind) {
        case plat::MessageKind::Create:
            OnCreate(window);
            return true;
        case plat::MessageKind::Paint:
            OnPaint(window);
            return true;
        case plat::MessageKind::Command:
            return RunGraphCommand(window, msg.id);
        case plat::MessageKind::PopupOpening:
            if (Graph().mode != Trace) Graph().mode = MenuOpen;  // trace's own menus keep it
            if (Graph().mode == Trace)
                plat::EnableMenuItem(msg.menu, kCmdAnalyze,
                                     control::FindCommand(kCmdAnalyze)->enabled(Graph()));
            return true;
        case plat::MessageKind::MenuLoopEnd:
            // A menu leads from MenuOpen to MenuClosed here, and the paint requested below then
            // sets Normal. Trace is left alone, as it is when the popup opens.
            if (Graph().mode != Trace) Graph().mode = MenuClosed;
            Repaint(window);  // what the menu covered comes back from the cached picture
            return true;
        case plat::MessageKind::KeyDown:
            if (GraphPlayKey(window, msg.key)) return true;  // Back or Escape pauses a play
            return GraphKeyDown(window, msg.key);
        case plat::MessageKind::Char:
            if (Graph().mode == Trace && msg.ch == L'=')  // the value at a typed x
                return RunGraphCommand(window, kCmdGoToX);
            return GraphChar(window, msg.ch);
        case plat::MessageKind::Wheel:
            return GraphWheel(window, msg);
        case plat::MessageKind::Pinch:
            return GraphPinch(window, msg);
        case plat::MessageKind::StylusDown:
        case plat::MessageKind::StylusMove:
        case plat::MessageKind::StylusUp:
            return GraphStylus(window, msg);
        case plat::MessageKind::TapAndHold:
            if (Graph().mode == Normal) ShowContextMenu(window, msg.x, msg.y);
            if (Graph().mode == Trace) ShowTraceContextMenu(window, msg.x, msg.y);
            return true;
        case plat::MessageKind::Size:
            KeepChoiceAcrossResize(Graph(), msg.x, msg.y);  // the box chosen is the one seen
            PlaceLeaveFullScreen(window);
            return false;
        case plat::MessageKind::SettingChange:
            if (msg.code == 0x3002 && Graph().mode == Trace) {
                // The place is recorded while the trace is still on. Normal mode then makes the
                // next paint compose a new picture, and ResumeTrace tells that paint to take the
                // trace up again.
                KeepTracedPlace();
                Graph().mode = Normal;
                plat::InvalidateRect(window, true);
                ResumeTrace = true;
            }
            return true;
        case plat::MessageKind::Timer:
            if (msg.id == kPictureTimer) TellPictureSaved(window, OnPictureTimer(window));
            if (msg.id == kMemoryTimer) ShowMemoryShortRows(window);
            // Called for every timer; an id that is not the play's own is refused there without
            // effect, so the result is not needed.
            GraphPlayTimer(window, msg.id);
            return true;
        case plat::MessageKind::Close:  // the window system's close is "Exit"
            ExitFromGraph(window);
            return true;
        case plat::MessageKind::Destroy:
            OnDestroy();
            return true;
        default:
            return false;
    }
}

}  // namespace

int MenuBarHeight() {
    if (MainMenuBar == nullptr) return 0;
    return plat::GetWindowRect(MainMenuBar).Height();
}

// Relies on the command table holding kCmdTrace, since the entry found is used directly. The key
// follows that entry's enabled test, so call this after a change that may affect it.
void UpdateTraceKey() {
    if (MainMenuBar != nullptr)
        plat::ShowSoftKey(MainMenuBar, kCmdTrace,
                          control::FindCommand(kCmdTrace)->enabled(Graph()));
}

bool RunGraphCommand(plat::Window window, int id, int column, int row) {
    WindowScreen screen(window);
    control::CommandContext context{Graph(), screen, column, row};
    const bool ran = control::RunCommand(id, context);
    // The command may have changed a state shown as a check mark, so the menu is brought up to
    // date whenever one ran.
    if (ran) ShowCheckedItems();
    return ran;
}

// Carries out the set parts of an action in a fixed order: bars, title, error, repaint. BarMain
// and BarTrace show one bar and hide the other; another value leaves both as they are. The repaint
// comes last, after the error box.
void ApplyViewAction(plat::Window window, const ViewAction& action) {
    if (action.showBar == BarMain || action.showBar == BarTrace) {
        const bool trace = action.showBar == BarTrace;
        if (TraceMenuBar != nullptr) plat::ShowWindow(TraceMenuBar, trace);
        if (MainMenuBar != nullptr) plat::ShowWindow(MainMenuBar, !trace);
    }
    if (action.setTitle) plat::SetWindowText(window, action.title);
    if (action.error != 0)
        plat::MessageBox(window, LoadStr(action.error), LoadStr(kStrError), plat::MbIconStop);
    if (action.repaint) Repaint(window);
}

bool CreateGraphWindow(plat::Instance, int) {
    // 1. An existing window comes to the front instead.
    const std::wstring title = LoadStr(kStrTitle);
    const std::wstring className = LoadStr(kStrGraphClass);
    plat::Window existing = plat::FindWindow(className, title);
    // The search goes by class and title, and ApplyViewAction can change the title, so a window
    // that is open may not be found that way. The stored handle is then the second try.
    if (existing == nullptr && plat::IsWindow(GraphWindow)) existing = GraphWindow;
    // A picture kept after a stopped composition must not answer a new "Draw".
    KeepPicture = false;
    if (existing != nullptr) {
        // "Draw" prepared the rows anew: a pending trace or choice would show the old curves.
        if (Graph().mode == Trace || Graph().mode == Box || Graph().mode == ZoomCentre)
            ApplyViewAction(existing, EscapeChoice(Graph()));
        UpdateTraceKey();
        plat::SetForegroundWindow(existing);
        Repaint(existing);
        plat::UpdateWindow(existing);
        // False here means that no new window was made, not that the call failed; a failed
        // creation returns false as well.
        return false;
    }
    // 2. and 3. The window; its creation message sets up the bars and the geometry.
    plat::Window window = plat::CreateMainWindow(className, title, GraphWindowProc);
    if (window == nullptr) return false;
    // 4. to 6.
    DeleteBackBuffer();
    ClearSampleCounts();
    // The bitmaps are loaded before the window is shown, because UpdateWindow paints at once and
    // that paint already uses the ball.
    LoadPictures(window);
    plat::ShowWindow(window, true);
    plat::UpdateWindow(window);
    // 7.
    ErrorTip = plat::CreateToolTip(window);
    return true;
}

// Empties all rows, selected or not, and drops the samples and both surfaces. Whatever still needs
// the rows' texts, such as saving, must be done before this call.
void ReleaseDrawData() {
    for (FunctionSlot& slot : Doc().Slots) {
        slot.text.clear();
        slot.expr.clear();
        // Trees of rows selected in an earlier "Draw" go as well: nothing else frees them.
        ReleaseSlotData(slot);
    }
    Graph().ClearSamples();
    DeleteBackBuffer();
    KeepPicture = false;
}

// Composes the picture at another size by lending the shared Graph() and Doc() state to it for a
// while. What is changed here has to be put back at the end, so a return added in between would
// leave the window with the wrong size, samples and view. BackBuffer is not touched.
void ComposeOffWindow(plat::Surface picture, int width, int height) {
    // What the window's own picture rests on, put back afterwards.
    const int oldWidth = Graph().clientWidth, oldHeight = Graph().clientHeight;
    const ViewWindow view = Doc().ViewWindow;
    RowSamples rows[SLOT_COUNT];
    // Plotting overwrites the samples in Graph(), and the window's trace still needs those that
    // belong to its own width.
    std::copy(std::begin(Graph().rows), std::end(Graph().rows), std::begin(rows));
    const PointerRec pointer = Graph().pointer;
    const int traceSlot = Graph().traceSlot;
    const bool keepTrace = Graph().keepTrace;
    Graph().keepTrace = true;  // the pointer and the traced curve are the window's
    UpdateViewScale(Graph(), width, height);
    plat::FillRectColor(picture, plat::Rect{0, 0, width, height}, kWhite);
    // Read after UpdateViewScale, so the decorations get the view as scaled for this size; `view`
    // above still holds the window's own.
    const ViewWindow scaled = Doc().ViewWindow;
    DrawDecorations(Doc(), scaled, Graph().ClientSize(), picture);
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (Doc().Slots[i].selected) PlotSlot(i, picture, nullptr);
    if (Doc().showNames) DrawNames(Doc(), Graph().ClientSize(), picture);
    UpdateViewScale(Graph(), oldWidth, oldHeight);
    // The saved view is written after the scale has been set back, so whatever UpdateViewScale
    // does to the view, the window ends with exactly the one it had.
    Doc().ViewWindow = view;
    std::move(std::begin(rows), std::end(rows), std::begin(Graph().rows));
    Graph().pointer = pointer;
    Graph().traceSlot = traceSlot;
    Graph().keepTrace = keepTrace;
}

// Composes in BackBuffer and copies the whole to the screen at the end. The former picture is
// owned by `before` meanwhile, and both ways out must hand it on: a stop to RestoreScene, success
// to KeepSpare.
void DrawScene(plat::Window window, plat::Surface screen) {
    const int W = Graph().clientWidth, H = Graph().clientHeight;
    // 1. The previous picture is kept until the new one is whole: a stopped
    // composition puts it back.
    SceneBefore before = KeepScene();
    // 2. The busy indicator shows while the picture is composed.
    if (IDB_BALL != nullptr)
        plat::TransparentBlt(screen, W - kBallSize, 0, kBallSize, kBallSize, IDB_BALL, 0, 0,
                             kBallSize, kBallSize, kBallTransparent);
    // 3. Smooth pictures have the screen's device pixels; pixel-exact ones its client pixels.
    BackBuffer = TakeBuffer(Doc().smooth ? screen : nullptr, W, H);
    plat::SetSmooth(BackBuffer, Doc().smooth);
    plat::FillRectColor(BackBuffer, plat::Rect{0, 0, W, H}, kWhite);
    // 4.
    const ViewWindow view = Doc().ViewWindow;
    DrawDecorations(Doc(), view, Graph().ClientSize(), BackBuffer);
    // 5.
    if (!PlotSelected(window, screen)) {
        // KeepPicture makes the paints that follow copy the restored picture; without it the next
        // one would start the very work the user has just stopped.
        RestoreScene(before);
        ShowCachedPicture(screen);
        KeepPicture = true;
        return;
    }
    // The replaced picture becomes the spare, so at an unchanged size two surfaces can take turns
    // from one composition to the next.
    KeepSpare(before.picture);
    // Recorded only for a completed picture, because RestoreScene gives this view back to the
    // document together with that picture.
    DrawnView = view;
    // 6.
    if (Doc().showNames) DrawNames(Doc(), Graph().ClientSize(), BackBuffer);
    // 7. One copy to the screen.
    plat::BitBlt(screen, 0, 0, W, H, BackBuffer, 0, 0);
}

// Copies the last picture without plotting anything, or fills the client area with white when
// there is none.
void ShowCachedPicture(plat::Surface screen) {
    if (BackBuffer == nullptr) {
        plat::FillRectColor(screen, plat::Rect{0, 0, Graph().clientWidth, Graph().clientHeight},
                            kWhite);
        return;
    }
    plat::BitBlt(screen, 0, 0, Graph().clientWidth, Graph().clientHeight, BackBuffer, 0, 0);
}

void ShowWorkProgress(plat::Window window, double fraction) {
    // Only the first call of a long work swaps the bars. A second pass would find both already
    // hidden and remember that as the state to restore.
    if (!WorkBarShown && WorkMenuBar != nullptr) {
        MainBarWasShown = MainMenuBar != nullptr && plat::IsWindowVisible(MainMenuBar);
        TraceBarWasShown = TraceMenuBar != nullptr && plat::IsWindowVisible(TraceMenuBar);
        if (MainMenuBar != nullptr) plat::ShowWindow(MainMenuBar, false);
        if (TraceMenuBar != nullptr) plat::ShowWindow(TraceMenuBar, false);
        plat::ShowWindow(WorkMenuBar, true);
        WorkBarShown = true;
    }
    plat::Surface screen = plat::WindowSurface(window);
    const int left = Graph().clientWidth - kBallSize, top = kBallSize;
    if (IDB_BALL != nullptr)
        plat::TransparentBlt(screen, left, 0, kBallSize, kBallSize, IDB_BALL, 0, 0, kBallSize,
                             kBallSize, kBallTransparent);
    // The bar lies just under the ball and is as wide: at a fraction of 0.5 it fills 16 of 32
    // pixels. The track is painted first over the full width, then the finished part over it.
    const int done = static_cast<int>(kBallSize * fraction);
    plat::FillRectColor(screen, plat::Rect{left, top, Graph().clientWidth, top + kProgressHeight},
                        kProgressTrack);
    plat::FillRectColor(screen, plat::Rect{left, top, left + done, top + kProgressHeight},
                        kProgressColor);
}

void HideWorkBar() {
    // PlotSelected calls this after every composition, including those that never showed progress;
    // the bars must then stay untouched, since the remembered visibility is from an earlier work.
    if (!WorkBarShown) return;
    WorkBarShown = false;
    plat::ShowWindow(WorkMenuBar, false);
    if (MainMenuBar != nullptr) plat::ShowWindow(MainMenuBar, MainBarWasShown);
    if (TraceMenuBar != nullptr) plat::ShowWindow(TraceMenuBar, TraceBarWasShown);
}

void RedrawForNewValues() {
    // Without this a picture kept after a stop would be copied again, and the new values would not
    // show.
    KeepPicture = false;
    if (Graph().mode == Trace) Graph().keepTrace = true;  // the traced curve is sampled anew
    // This only marks the window for painting, so value changes in quick succession can end in a
    // single paint.
    if (GraphWindow != nullptr) Repaint(GraphWindow);
}
