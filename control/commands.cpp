// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/commands.h"

#include "resources/ids.h"
#include "state/app_state.h"

namespace control {

namespace {

using Dialog = GraphScreen::Dialog;

// Ties each menu id to its text, its enabling test and the small function that carries it out, in
// one table for the graph window and one for the function list. RunCommand and RunListCommand find
// the table row by id and call its function with a context holding the controller and the screen.
// The functions change the controller's state and have the screen show the result. The enabling
// tests are for whoever shows the commands; running one does not consult them.
bool Always(const GraphController&) { return true; }
bool AnyTraceable(const GraphController& g) { return g.AnyTraceable(); }
bool TracedAnalysable(const GraphController& g) { return g.TracedAnalysable(); }
bool InTrace(const GraphController& g) { return g.mode == Trace; }

// A settings dialog; those that change the view leave a pending choice first.
template <Dialog D, bool ToNormal>
void RunDialog(CommandContext& c) {
    // The mode changes before the dialog opens. Factor, View Window and Options are entered in the
    // table with true; Calculator, Table, Help and About with false, so these four leave a trace
    // or a pending choice as it was.
    if (ToNormal) c.graph.mode = Normal;
    c.screen.RunDialog(D);
}

// The preset is a template argument because the table holds plain function pointers, which cannot
// carry a value; each preset so gets a function of its own.
template <int Preset>
void Quick(CommandContext& c) {
    c.screen.ApplyView(QuickPreset(c.graph, Preset));
}

void Table(CommandContext& c) { c.screen.BackToFunctionList(); }
// As in the other view commands, the operation works on the controller and hands back a
// ViewAction, which the screen carries out; dropping it would lose the bars, title, error box and
// repaint it asks for.
void Box(CommandContext& c) { c.screen.ApplyView(BeginBoxZoom(c.graph)); }
// The flag is the direction: false zooms in, true zooms out.
void ZoomIn(CommandContext& c) { c.screen.ApplyView(BeginZoomCentre(c.graph, false)); }
void ZoomOut(CommandContext& c) { c.screen.ApplyView(BeginZoomCentre(c.graph, true)); }
void Auto(CommandContext& c) { c.screen.ApplyView(AutoZoom(c.graph)); }
void Equal(CommandContext& c) {
    // The client size is read from the screen when the command runs, so the scale fits the window
    // as it is now.
    c.screen.ApplyView(EqualScale(c.graph, c.screen.ClientWidth(), c.screen.ClientHeight()));
}
// No ViewAction is passed on here, so the repaint has to be asked for directly.
void Pre(CommandContext& c) {
    RestorePreviousView(c.graph);
    c.screen.Repaint();
}
void FullScreen(CommandContext& c) {
    c.graph.mode = Normal;
    c.screen.ToggleFullScreen();
}
// The screen offers only a toggle, so the state is tested first; without the test this command
// would switch full screen on in an ordinary window. The mode becomes Normal in both cases.
void LeaveFullScreen(CommandContext& c) {
    c.graph.mode = Normal;
    if (c.screen.FullScreen()) c.screen.ToggleFullScreen();
}
void Picture(CommandContext& c) { c.screen.SavePicture(); }
// Leaves trace or a pending choice before exporting, then repaints because the mode may have
// changed. Picture and Copy do neither.
void Export(CommandContext& c) {
    c.graph.mode = Normal;
    c.screen.ExportPicture();
    c.screen.Repaint();
}
void Copy(CommandContext& c) { c.screen.CopyPicture(); }
void Exit(CommandContext& c) { c.screen.Exit(); }
// The exact pointer is left first, here and in Escape, so that the mode change starts without it.
void EnterTrace(CommandContext& c) {
    c.screen.LeaveExactPointer();
    c.screen.EnterTrace();
}
void Escape(CommandContext& c) {
    c.screen.LeaveExactPointer();
    c.screen.ApplyView(EscapeChoice(c.graph));
}
void GoTo(CommandContext& c) { c.screen.GoToX(); }
void CopyXY(CommandContext& c) { c.screen.CopyCoordinates(); }
void Analyze(CommandContext& c) { c.screen.Analyze(); }
void FitReportOfTraced(CommandContext& c) { c.screen.ShowFitReport(); }
// The caller must have put the held pixel into the context: column and row default to 0, so an
// unfilled context would zoom at pixel 0, 0.
void AtHeldPoint(CommandContext& c, bool zoomOut) {
    c.screen.ApplyView(ZoomAtPoint(c.graph, c.column, c.row, zoomOut));
}
void HeldZoomIn(CommandContext& c) { AtHeldPoint(c, false); }
void HeldZoomOut(CommandContext& c) { AtHeldPoint(c, true); }
// The member pointer is a template argument, so one body serves both lines and still gives the
// table a plain function.
template <bool GraphController::*Line>
void ToggleLine(CommandContext& c) {
    c.graph.*Line = !(c.graph.*Line);
    c.screen.Repaint();
}
// The check mark reads the very member that ToggleLine flips, so a table row must name the same
// member in both.
template <bool GraphController::*Line>
bool LineShown(const GraphController& g) {
    return g.*Line;
}

// clang-format off
constexpr Command kGraphCommands[] = {
    {kCmdGraphTable, L"Graph Table", 0, nullptr, Always, Table},
    {kCmdBox, L"Box", 0, nullptr, Always, Box},
    {kCmdFactor, L" Factor", 0, nullptr, Always, RunDialog<Dialog::Factor, true>},
    {kCmdZoomIn, L"Zoom In", 0, nullptr, Always, ZoomIn},
    {kCmdZoomOut, L"Zoom Out", 0, nullptr, Always, ZoomOut},
    {kCmdAuto, L"Auto", 0, nullptr, Always, Auto},
    {kCmdPre, L"Pre", 0, nullptr, Always, Pre},
    {kCmdEqualScale, L"Equal scale", 0, nullptr, Always, Equal},
    {kCmdQuickInit, L"Init", 0, nullptr, Always, Quick<PresetInit>},
    {kCmdQuickTrig, L"Trig", 0, nullptr, Always, Quick<PresetTrig>},
    {kCmdQuickLog, L"Log(X)", 0, nullptr, Always, Quick<PresetLog>},
    {kCmdQuickExp, L"exp(X)", 0, nullptr, Always, Quick<PresetExp>},
    {kCmdQuickSquare, L"X^2", 0, nullptr, Always, Quick<PresetSquare>},
    {kCmdQuickNegSquare, L"-X^2", 0, nullptr, Always, Quick<PresetMinusSquare>},
    {kCmdQuickStandard, L"Standart", 0, nullptr, Always, Quick<PresetStandard>},
    {kCmdFullScreen, L"Full Screen (#)", 0, L"#", Always, FullScreen},
    {kCmdViewWindow, L"View Window", 0, nullptr, Always, RunDialog<Dialog::ViewWindow, true>},
    {kCmdGraphOptions, L"Options", 0, nullptr, Always, RunDialog<Dialog::Options, true>},
    {kCmdCalculator, L"Calculator", 0, nullptr, Always, RunDialog<Dialog::Calculator, false>},
    {kCmdTable, L"Table", 0, nullptr, Always, RunDialog<Dialog::Table, false>},
    {kCmdPicture, L"Picture", 0, nullptr, Always, Picture},
    {kCmdExportPicture, L"Export picture...", 0, nullptr, Always, Export},
    {kCmdCopyPicture, L"Copy picture", 0, nullptr, Always, Copy},
    {kCmdGraphHelp, L"Help", 0, nullptr, Always, RunDialog<Dialog::Help, false>},
    {kCmdGraphAbout, L"About", 0, nullptr, Always, RunDialog<Dialog::About, false>},
    {kCmdGraphExit, L"Exit", 0, nullptr, Always, Exit},
    {kCmdTrace, L"Trace", 0, L"F2", AnyTraceable, EnterTrace},
    {kCtlLeaveFullScreen, nullptr, kStrLeaveFullScreen, L"Escape", Always, LeaveFullScreen},
    // Trace mode's soft keys and its tap-and-hold menu.
    {kCmdEscape, L"Escape", 0, L"F1", Always, Escape},
    {kCmdAnalyze, L"Analyze", 0, L"F2", TracedAnalysable, Analyze},
    {kCmdGoToX, L"Go to x...", 0, L"=", InTrace, GoTo},
    {kCmdCopyCoordinates, L"Copy coordinates", 0, nullptr, InTrace, CopyXY},
    {kCmdFitReport, nullptr, kStrFitReportMenu, nullptr, InTrace, FitReportOfTraced},
    // The graph's tap-and-hold menu: they act at the held pixel.
    {kCmdCtxFullScreen, L"Full Screen", 0, nullptr, Always, FullScreen},
    {kCmdCtxZoomIn, L"Zoom In", 0, nullptr, Always, HeldZoomIn},
    {kCmdCtxZoomOut, L"Zoom Out", 0, nullptr, Always, HeldZoomOut},
    {kCmdCtxHelp, L"Help", 0, nullptr, Always, RunDialog<Dialog::Help, false>},
    // Check items after the Menu's own: the lines trace draws through its point.
    {kCmdTangent, nullptr, kStrTangentMenu, nullptr, Always, ToggleLine<&GraphController::showTangent>, LineShown<&GraphController::showTangent>},
    {kCmdNormal, nullptr, kStrNormalMenu, nullptr, Always, ToggleLine<&GraphController::showNormal>, LineShown<&GraphController::showNormal>},
};
// clang-format on

}  // namespace

// The table is a constant with static storage, so the span and the pointers from FindCommand stay
// valid for the whole run.
std::span<const Command> GraphCommands() { return kGraphCommands; }

// A linear search in which the first match wins: a second table row with the same id would never
// be reached.
const Command* FindCommand(int id) {
    for (const Command& c : kGraphCommands)
        if (c.id == id) return &c;
    return nullptr;
}

// True means that the command was found and called, not that it succeeded, as run returns nothing.
bool RunCommand(int id, CommandContext& context) {
    const Command* command = FindCommand(id);
    if (command == nullptr) return false;
    command->run(context);
    return true;
}

namespace {

using ListDialog = FunctionListScreen::Dialog;

bool ListAlways(const ListCommandContext&) { return true; }
// The row is tested first so that -1, for no current row, does not reach the screen.
bool RowHasText(const ListCommandContext& c) { return c.row >= 0 && c.screen.RowHasText(c.row); }
bool AnyRowSelected(const ListCommandContext& c) { return c.list.AnySelected(); }
bool PicksFiles(const ListCommandContext& c) { return c.screen.PicksFiles(); }

// The table does not mark this command as needing a row, so -1 can arrive here; ToggleSelection
// then returns false and nothing is repainted.
void Select(ListCommandContext& c) {
    if (c.list.ToggleSelection(c.row)) c.screen.RepaintRow(c.row);
}
void UnselectAll(ListCommandContext& c) {
    c.list.UnselectAll();
    // Which rows were selected is no longer known at this point, so all of them are repainted.
    for (int i = 0; i < SLOT_COUNT; ++i) c.screen.RepaintRow(i);
}
// Empties the field with the focus and does not read the context's row, though the enabling test
// does.
void Delete(ListCommandContext& c) { c.screen.ClearFocusedField(); }
template <ListDialog D>
void ListDialogCommand(ListCommandContext& c) {
    c.screen.RunDialog(D);
}
void ListExit(ListCommandContext& c) { c.screen.Exit(); }
void Draw(ListCommandContext& c) { c.screen.Draw(); }

template <int Id>
void Colour(ListCommandContext& c) {
    // The ids count up from a base, so the difference is the colour number: the id kCmdColourBase
    // + 3 stores 3. A new colour id must keep to this numbering.
    c.list.SetColour(c.row, static_cast<uint32_t>(Id - kCmdColourBase));
    c.screen.RepaintRow(c.row);
}
template <int32_t K>
void Kind(ListCommandContext& c) {
    // The kind is stored before the label is refreshed, since the label shows the prefix of the
    // row's kind. For File the file dialog comes last, when the row already is a File row.
    c.list.SetKind(c.row, K);
    c.screen.ShowRowKind(c.row);
    if (K == File) c.screen.ChooseDataFile(c.row);
}
template <int Id>
void Method(ListCommandContext& c) {
    // The method code is the id's distance from kCmdApproxBase, so these ids must stay in step
    // with the ApproximationMethod values.
    c.list.SetMethod(c.row, static_cast<uint32_t>(Id - kCmdApproxBase));
    // Three of the thirteen methods in the table have an options dialog; for the other ten the
    // screen is still called, with 0.
    c.screen.EditApproxOptions(c.row, Id == kCmdLeastSquares  ? kDlgLeastSquares
                                      : Id == kCmdBetaSplines ? kDlgBetaSpline
                                      : Id == kCmdSplineCubic ? kDlgCubicSpline
                                                              : 0);
}

// Not marked as needing a row either, so the screen may be given -1.
void ShowFit(ListCommandContext& c) { c.screen.ShowFitReport(c.row); }

// clang-format off
constexpr ListCommand kListCommands[] = {
    {kCmdSelect, L"Select", nullptr, false, ListAlways, Select},
    {kCmdUnselectAll, L"Unselect All", nullptr, false, AnyRowSelected, UnselectAll},
    {kCmdDelete, L"Delete", nullptr, false, RowHasText, Delete},
    {kCmdOptions, L"Options", nullptr, false, ListAlways, ListDialogCommand<ListDialog::Options>},
    {kCmdParameters, L"Parameters...", nullptr, false, ListAlways,
     ListDialogCommand<ListDialog::Parameters>},
    {kCmdFitReport, L"Fit report...", nullptr, false, ListAlways, ShowFit},
    {kCmdHelp, L"Help", nullptr, false, ListAlways, ListDialogCommand<ListDialog::Help>},
    {kCmdAbout, L"About", nullptr, false, ListAlways, ListDialogCommand<ListDialog::About>},
    {kCmdExit, L"Exit", nullptr, false, ListAlways, ListExit},
    {kCmdDraw, L"Draw", L"F2", false, ListAlways, Draw},
    // The row menu: "Colour", "Equ. type" (also a label's tap) and "Approx. type".
    {kCmdRed, L"Red", nullptr, true, ListAlways, Colour<kCmdRed>},
    {kCmdOrange, L"Orange", nullptr, true, ListAlways, Colour<kCmdOrange>},
    {kCmdViolet, L"Violet", nullptr, true, ListAlways, Colour<kCmdViolet>},
    {kCmdGreen, L"Green", nullptr, true, ListAlways, Colour<kCmdGreen>},
    {kCmdBlue, L"Blue", nullptr, true, ListAlways, Colour<kCmdBlue>},
    {kCmdMagenta, L"Magenta", nullptr, true, ListAlways, Colour<kCmdMagenta>},
    {kCmdCyan, L"Cyan", nullptr, true, ListAlways, Colour<kCmdCyan>},
    {kCmdBlack, L"Black", nullptr, true, ListAlways, Colour<kCmdBlack>},
    {kCmdGrey, L"Great", nullptr, true, ListAlways, Colour<kCmdGrey>},
    {kCmdPolar, L"Polar", nullptr, true, ListAlways, Kind<Polar>},
    {kCmdCartesian, L"Decart", nullptr, true, ListAlways, Kind<Cartesian>},
    {kCmdParametric, L"Parametric", nullptr, true, ListAlways, Kind<Parametric>},
    {kCmdFile, L"File", nullptr, true, PicksFiles, Kind<File>},
    {kCmdImplicit, L"Implicit", nullptr, true, ListAlways, Kind<Implicit>},
    {kCmdLeastSquares, L"Least squares polyn.", nullptr, true, ListAlways, Method<kCmdLeastSquares>},
    {kCmdDividedDiff, L"Divided differ. polyn.", nullptr, true, ListAlways, Method<kCmdDividedDiff>},
    {kCmdBSplines, L"B splines", nullptr, true, ListAlways, Method<kCmdBSplines>},
    {kCmdBetaSplines, L"Beta splines", nullptr, true, ListAlways, Method<kCmdBetaSplines>},
    {kCmdOverhauserNonuniform, L"nonuniform spline", nullptr, true, ListAlways, Method<kCmdOverhauserNonuniform>},
    {kCmdOverhauserUniform, L"uniform spline", nullptr, true, ListAlways, Method<kCmdOverhauserUniform>},
    {kCmdOverhauser, L"Overhauser spline", nullptr, true, ListAlways, Method<kCmdOverhauser>},
    {kCmdSplineConstant, L"constant spline", nullptr, true, ListAlways, Method<kCmdSplineConstant>},
    {kCmdSplineLinear, L"linear spline", nullptr, true, ListAlways, Method<kCmdSplineLinear>},
    {kCmdSplineQuadratic, L"quadratic spline", nullptr, true, ListAlways, Method<kCmdSplineQuadratic>},
    {kCmdSplineCubic, L"cubic spline", nullptr, true, ListAlways, Method<kCmdSplineCubic>},
    {kCmdCubicHermite, L"cubic Hermite", nullptr, true, ListAlways, Method<kCmdCubicHermite>},
    {kCmdLagrange, L"Largange", nullptr, true, ListAlways, Method<kCmdLagrange>},
};
// clang-format on

}  // namespace

std::span<const ListCommand> FunctionListCommands() { return kListCommands; }

// Searches only the list's table. Ids such as kCmdFitReport stand in both tables, with a different
// action in each, so the two lookups cannot replace each other.
const ListCommand* FindListCommand(int id) {
    for (const ListCommand& c : kListCommands)
        if (c.id == id) return &c;
    return nullptr;
}

bool RunListCommand(int id, ListCommandContext& context) {
    const ListCommand* command = FindListCommand(id);
    if (command == nullptr) return false;
    // Colour, Kind and Method index the document's rows without a check of their own, so this test
    // is what keeps them in range: with row -1 "Red" is refused, while "Unselect All" still runs.
    // A new command that uses the row unchecked must set onRow in the table.
    if (command->onRow && (context.row < 0 || context.row >= SLOT_COUNT)) return false;
    command->run(context);
    return true;
}

}  // namespace control
