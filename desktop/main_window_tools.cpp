// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's trace, the graph's context menu and the tool windows: the
// analysis report, the table of values and "Go to x" open beside the graph, not
// modal, with the handheld dialogs' contents, and stay readable while the user
// works on.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/report.h"
#include "control/calculation.h"
#include "control/row_links.h"
#include "control/traced_analysis.h"
#include "desktop/function_row.h"
#include "desktop/graph_widget.h"
#include "desktop/main_window.h"
#include "expr/calcformat.h"
#include "expr/numtext.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "resources/templates.h"

namespace desktop {
namespace {

// Puts the command table's actions into the Tools, Edit and graph menus, shows the trace read-out
// in the status bar and runs the tool windows. Each tool window sits behind a QPointer that
// ToolWindow fills on demand and Qt clears once the closed dialog is deleted, so a null pointer
// means the window must be made. The analysis, table and view windows rebuild their contents at
// every opening, while "Go to x" and the calculator keep theirs. Button handlers work on the
// shared controllers and document, then ask the graph to redraw. Closing a window also ends its
// work: the table's controller is closed and the calculator's history saved.
QString Q(const std::wstring& s) { return QString::fromStdWString(s); }
QString Q(int id) { return QString::fromStdWString(LoadStr(id)); }
// Every '&' goes, so a menu text with a mnemonic can serve as plain wording: "&Trace" gives
// "Trace".
std::wstring Plain(int id) { return Q(id).remove(QLatin1Char('&')).toStdWString(); }

// The handheld dialog's own words: its title, or the text of one of its controls.
QString TemplateTitle(int dialogId) {
    const DialogTemplate* t = LoadDialogTemplate(dialogId);
    return t != nullptr ? Q(t->title) : QString();
}
// The text of item `id` of a menu resource (a soft-key bar's keys).
QString MenuItemText(int menuId, int id) {
    // The first item with the id wins; an absent menu or item gives an empty string, so a key made
    // from it has no caption.
    const MenuTemplate* m = LoadMenuTemplate(menuId);
    if (m != nullptr)
        for (const MenuItemTemplate& item : m->items)
            if (item.id == id) return Q(item.text);
    return {};
}
QString TemplateText(int dialogId, int controlId) {
    const DialogTemplate* t = LoadDialogTemplate(dialogId);
    if (t != nullptr)
        for (const ControlTemplate& c : t->controls)
            if (c.id == controlId) return Q(c.text);
    return {};
}

// A control the automation names by the handheld dialog's id.
template <typename W>
W* Named(W* widget, int id) {
    // Only a dynamic property is set, and the same pointer comes back with its own type, so the
    // call can wrap a `new` expression.
    widget->setProperty("kalvoraControlId", id);
    return widget;
}

// A report page or the cells: read-only text that keeps its lines.
// Up and Down in the calculator's field walk its history, as in a terminal.
class HistoryKeys : public QObject {
public:
    // `walk` gets -1 for Up and 1 for Down. The parent owns the filter, so giving it the watched
    // field makes both end together.
    HistoryKeys(QObject* parent, std::function<void(int step)> walk)
        : QObject(parent), walk_(std::move(walk)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                walk_(key == Qt::Key_Up ? -1 : 1);
                // The key is used up here, so the field itself doesn't see it; other keys go on to
                // the field as usual.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int step)> walk_;
};

// The widget comes back without a parent: the layout or tab widget it is added to takes ownership.
// Wrapping is off so that a long row of cells stays on one line.
QPlainTextEdit* ReadOnlyText(const std::wstring& text, int id) {
    auto* edit = Named(new QPlainTextEdit, id);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setPlainText(Q(text));
    return edit;
}

}  // namespace

void MainWindow::BuildToolMenus(QMenu* edit, QMenu* view) {
    // Edit: the traced point's coordinates.
    QAction* copy = AddCommand(edit, kStrMenuCopyCoordinates, kCmdCopyCoordinates, {});
    // View: the handheld's view window.
    view->addSeparator();
    AddCommand(view, kStrMenuViewWindow, kCmdViewWindow, {});

    QMenu* tools = menuBar()->addMenu(Q(kStrMenuTools));
    QAction* trace = AddCommand(tools, kStrMenuTrace, kCmdTrace, {});
    QAction* analysis = AddCommand(tools, kStrMenuAnalysis, kCmdAnalyze, {});
    AddCommand(tools, kStrMenuTableOfValues, kCmdTable, {});
    AddCommand(tools, kStrMenuCalculator, kCmdCalculator, {});
    QAction* goTo = AddCommand(tools, kStrMenuGoToX, kCmdGoToX, {});
    // Trace's tangent and normal through the traced point, as the handheld's check items.
    tools->addSeparator();
    // The two checkable actions are kept with their ids, so that `enable` can set their ticks
    // later.
    std::vector<std::pair<QAction*, int>> lines;
    for (const int id : {kCmdTangent, kCmdNormal}) {
        // The entry is read straight away, so both ids must be in the command table.
        const control::Command* c = control::FindCommand(id);
        QAction* a = tools->addAction(Q(c->textId), this, [this, id] {
            control::CommandContext context{controllers_.graph, *this};
            control::RunCommand(id, context);  // no step: the document is as it was
        });
        a->setCheckable(true);
        lines.emplace_back(a, id);
    }
    // Enabled as the command table says, as the handheld's soft keys show them.
    const auto enable = [this, copy, trace, analysis, goTo, lines] {
        const control::GraphController& g = controllers_.graph;
        const auto on = [&g](int id) {
            const control::Command* c = control::FindCommand(id);
            // An id without a table entry counts as disabled.
            return c != nullptr && c->enabled(g);
        };
        trace->setEnabled(on(kCmdTrace));
        analysis->setEnabled(on(kCmdAnalyze));
        goTo->setEnabled(on(kCmdGoToX));
        copy->setEnabled(on(kCmdCopyCoordinates));
        for (const auto& [a, id] : lines) {
            // Setting the tick from the controller's state is not a user's choice, so the action
            // stays silent while it is done.
            const QSignalBlocker quiet(a);
            a->setChecked(control::FindCommand(id)->checked(g));
        }
    };
    // Asked again just before a menu opens, so changes that trace did not announce, such as an
    // edited row, are seen too.
    connect(tools, &QMenu::aboutToShow, this, enable);
    connect(edit, &QMenu::aboutToShow, this, enable);
    // Trace changes refresh the actions even while no menu is open, so their state doesn't wait
    // for the next opening.
    graph_->onTraceChanged = [this, enable] {
        ShowTrace();
        enable();
    };
    enable();

    readout_ = new QLabel;
    readout_->setAccessibleName(Q(kStrTraceReadoutName));
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The stretch of 1 gives the label the bar's free width. A temporary message, such as the one
    // for nothing traced, covers the read-out until it times out.
    statusBar()->addWidget(readout_, 1);
}

// `at` is in the graph widget's coordinates. The menu is shown without waiting for a choice and
// deletes itself on closing, so the returned pointer is good only while it is open.
QMenu* MainWindow::ShowGraphMenu(QPoint at) {
    auto* menu = new QMenu(graph_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const control::GraphController& g = controllers_.graph;
    // Trace here is offered where some curve has been drawn to be found.
    bool anyCurve = false;
    for (int k = 0; k < SLOT_COUNT; ++k) anyCurve = anyCurve || g.rows[k].Used() > 0;
    // The point is captured by value, since the choice is made after this function has returned.
    QAction* here = menu->addAction(Q(kStrCtxTraceHere), this, [this, at] {
        if (!graph_->TraceAt(at)) statusBar()->showMessage(Q(kStrNothingTraced), 4000);
    });
    here->setEnabled(anyCurve && g.AnyTraceable());
    const struct {
        int textId, commandId;
    } items[] = {{kStrCtxGoToX, kCmdGoToX},
                 {kStrCtxCopyCoordinates, kCmdCopyCoordinates},
                 {kStrCtxAnalysis, kCmdAnalyze},
                 {kStrCtxTableOfValues, kCmdTable},
                 {0, 0},
                 {kStrCtxZoomIn, kCmdCtxZoomIn},
                 {kStrCtxZoomOut, kCmdCtxZoomOut},
                 {kStrCtxStandardView, kCmdQuickStandard},
                 {kStrMenuFullScreen, kCmdCtxFullScreen}};
    for (const auto& item : items) {
        // A command id of 0 stands for a separator, so the list alone fixes the menu's order and
        // grouping.
        if (item.commandId == 0) {
            menu->addSeparator();
            continue;
        }
        const int id = item.commandId, textId = item.textId;
        // The clicked point goes with the command, so that one which depends on a place acts where
        // the menu was opened.
        QAction* a = menu->addAction(
            Q(textId), this, [this, id, textId, at] { RunGraphCommandAt(id, Plain(textId), at); });
        const control::Command* c = control::FindCommand(id);
        // Evaluated once, as the menu is built afresh for each opening.
        a->setEnabled(c != nullptr && c->enabled(g));
    }
    menu->popup(graph_->mapToGlobal(at));
    return menu;
}

// --- trace ---
void MainWindow::EnterTrace() {
    // The focus moves to the graph even when nothing could be traced.
    if (!graph_->BeginTrace()) statusBar()->showMessage(Q(kStrNothingTraced), 4000);
    graph_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::LeaveExactPointer() { controllers_.trace.exactPointer = false; }

// Outside trace the text is empty, and ShowTrace then blanks the label with it. The graph's
// present width is passed in, so the text must be asked for again after a resize.
std::wstring MainWindow::ReadoutShown() const {
    if (controllers_.graph.mode != Trace) return {};
    return controllers_.trace.ReadoutText(graph_->width());
}

// The read-out in the status bar, the traced row's text beside it for a screen reader.
void MainWindow::ShowTrace() {
    // Trace may be reported before BuildToolMenus has made the label.
    if (readout_ == nullptr) return;
    const std::wstring text = ReadoutShown();
    readout_->setText(Q(text));
    const FunctionSlot* slot = controllers_.graph.TracedSlot();
    // Cleared outside trace, so a screen reader doesn't go on naming a row that is no longer
    // followed.
    readout_->setAccessibleDescription(
        controllers_.graph.mode == Trace && slot != nullptr ? Q(slot->text) : QString());
}

void MainWindow::CopyCoordinates() {
    // Outside trace the clipboard keeps what it had.
    if (controllers_.graph.mode != Trace) return;
    QGuiApplication::clipboard()->setText(Q(controllers_.trace.CoordinatesText()));
}

// --- tool windows ---
QDialog* MainWindow::ToolWindow(QPointer<QDialog>& window, const wchar_t* className,
                                const QString& title) {
    // Title, place and attributes are set only when the window is made, so one that is already
    // open stays where the user put it. A caller whose title varies must set it again, as Analyze
    // does.
    if (window == nullptr) {
        window = new QDialog(this, Qt::Tool);
        // Deletion comes through the event loop after closing. Until then the QPointer still
        // points to the hidden dialog.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setModal(false);
        window->setProperty("kalvoraToolWindow", Q(className));
        window->setWindowTitle(title);
        window->setAccessibleName(title);
        // Over the list panel's free part below the rows, where it hides no curve.
        QWidget* panel = splitter_->widget(0);
        const QWidget* last = rows_[SLOT_COUNT - 1];
        const QPoint top(panel->mapToGlobal(QPoint(0, 0)).x(),
                         last->mapToGlobal(QPoint(0, last->height())).y());
        // The room from the last row's bottom to the panel's, at least 200. With the rows ending
        // at 500 and the panel at 900 it is 400; with the panel ending at 550 it is raised from 50
        // to 200.
        const int height =
            std::max(panel->mapToGlobal(QPoint(0, panel->height())).y() - top.y(), 200);
        // A room of 400 gives a height of 352, and 480 is the most. A panel 300 wide would leave
        // 284, so the width becomes 320 and the window reaches past the panel.
        window->setGeometry(top.x() + 8, top.y() + 40, std::max(panel->width() - 16, 320),
                            std::min(height - 48, 480));
    }
    return window;
}

QWidget* MainWindow::ActiveToolWindow() const {
    QWidget* active = QApplication::activeWindow();
    // A closed window can still be set here while it waits for deletion, hence the visibility
    // test.
    for (const QPointer<QDialog>& w : {goTo_, analysis_, table_, calculator_, viewWindow_})
        if (w != nullptr && w == active && w->isVisible()) return w;
    return nullptr;
}

void MainWindow::CloseToolWindows() {
    // References, not copies, are listed. Closing a visible dialog emits finished, which is what
    // closes the table's controller and saves the calculator's history.
    for (QPointer<QDialog>& w : {std::ref(goTo_), std::ref(analysis_), std::ref(table_),
                                 std::ref(calculator_), std::ref(viewWindow_)})
        if (w.get() != nullptr) w.get()->close();
}

// True means the dialog was opened here; for other values the read-out is still refreshed, and
// false leaves the dialog to the caller.
bool MainWindow::RunToolDialog(Dialog dialog) {
    ShowTrace();  // the command may have left trace
    if (dialog == Dialog::Table) ShowTable();
    if (dialog == Dialog::Calculator) ShowCalculator();
    if (dialog == Dialog::ViewWindow) ShowViewWindow();
    return dialog == Dialog::Table || dialog == Dialog::Calculator || dialog == Dialog::ViewWindow;
}

// "Go to x": the handheld dialog's field and buttons; the pointer moves when it is
// confirmed, and the window closes.
void MainWindow::GoToX() {
    if (controllers_.graph.mode != Trace || controllers_.graph.TracedSlot() == nullptr) return;
    // Must be read before ToolWindow, which fills goTo_ and would make every window look like an
    // old one.
    const bool made = goTo_ == nullptr;
    QDialog* w = ToolWindow(goTo_, L"GoToXWindow", TemplateTitle(kDlgGoToX));
    // An open window is reused, and its single line edit is found by type; a second one added to
    // the window would make this lookup ambiguous.
    auto* field = made ? Named(new QLineEdit, kCtlGoToField) : w->findChild<QLineEdit*>();
    if (made) {
        field->setMaxLength(99);  // as the handheld's field takes
        auto* ok = Named(new QPushButton(TemplateText(kDlgGoToX, kCtlGoToOk)), kCtlGoToOk);
        auto* cancel =
            Named(new QPushButton(TemplateText(kDlgGoToX, kCtlGoToCancel)), kCtlGoToCancel);
        // Enter in the field presses this button.
        ok->setDefault(true);
        // What is wrong with the typed x, under the field: the window stays open.
        auto* fault = new QLabel;
        fault->setObjectName(QStringLiteral("fault"));
        fault->setWordWrap(true);
        fault->hide();
        auto* grid = new QGridLayout(w);
        grid->addWidget(field, 0, 0, 1, 2);
        grid->addWidget(fault, 1, 0, 1, 2);
        grid->addWidget(ok, 2, 0);
        grid->addWidget(cancel, 2, 1);
        connect(cancel, &QPushButton::clicked, w, &QDialog::close);
        connect(ok, &QPushButton::clicked, this, [this, field, fault, w] {
            double t = 0;
            std::wstring why;
            const std::wstring typed = field->text().toStdWString();
            // On success `t` holds the value; otherwise `why` holds the reason, which is shown
            // together with the typed text.
            if (!control::ReadGoToX(typed, t, why)) {
                fault->setText(Q(WFormat(LoadStr(kStrGoToNotANumber), typed, why)));
                fault->show();
                field->setAccessibleDescription(fault->text());
                return;
            }
            fault->hide();
            // Closing only schedules the deletion, so this handler can run to its end.
            w->close();
            // The window is not modal, so trace may have been left while it was open.
            if (controllers_.graph.mode != Trace) return;
            // The graph may have been resized or its range changed meanwhile, so the scale is
            // brought up to date before the pointer is placed by it.
            UpdateViewScale(controllers_.graph, graph_->width(), graph_->height());
            // True asks for a redraw and hands the present state to the history; false needs only
            // a repaint for the moved pointer.
            if (controllers_.trace.GoToX(t, graph_->width(), graph_->height())) {
                graph_->Redraw();
                history_.Update(Shown());
            } else {
                graph_->update();
            }
            if (controllers_.trace.exactPointer) controllers_.trace.PlaceExactPointer();
            ShowTrace();
            // The main window is activated first, so that the graph's focus takes effect and the
            // keys go on moving the pointer.
            activateWindow();
            graph_->setFocus(Qt::OtherFocusReason);
        });
    }
    // Refilled at every call, also when the window was already open, so earlier typing is
    // replaced. The selection lets the first key overwrite the number.
    field->setText(Q(ShortestNumber(controllers_.trace.GoToXStart())));
    field->selectAll();
    w->show();
    w->raise();
    w->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
}

// "Analyze": the report's pages as the handheld's tabbed sheet shows them, in a
// window of its own; a new analysis replaces the last one's pages.
void MainWindow::Analyze() {
    const control::GraphController& g = controllers_.graph;
    const FunctionSlot* slot = g.TracedSlot();
    if (slot == nullptr || !g.TracedAnalysable()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    control::TracedAnalysisHooks hooks;
    // The kind of failure is not used: one message serves them all.
    hooks.failed = [this](ApproxFailure) { statusBar()->showMessage(Q(kStrError), 4000); };
    const std::optional<AnalysisResultRec> result = control::AnalyzeTraced(g, hooks);
    // Override cursors stack, so this must pair with the call above on every path, before the
    // early return below.
    QApplication::restoreOverrideCursor();
    // Without a result an open window keeps the report it had.
    if (!result) return;
    const std::wstring title = WFormat(LoadStr(kStrAnalysisWindow), slot->text);
    QDialog* w = ToolWindow(analysis_, L"AnalysisWindow", Q(title));
    // ToolWindow titles only a new window; a reused one still names the row analysed before.
    w->setWindowTitle(Q(title));
    // The old layout has to go before a new one can be set, and deleting it leaves its widgets
    // alive.
    delete w->layout();
    // Direct children only: deleting one takes its own children along, so a recursive list would
    // hold pointers already freed.
    for (QWidget* old : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete old;
    auto* tabs = new QTabWidget;
    // The page id supplies the tab's title and the accessible name, so only the text has to be
    // made here.
    const struct {
        int page;
        std::wstring text;
    } pages[] = {
        {kDlgReportGeneral, ReportGeneralText(*result, *slot)},
        {kDlgReportRoots, ReportRootsText(*result, *slot)},
        {kDlgReportMaximums, ReportMaximumsText(*result, *slot)},
        {kDlgReportMinimums, ReportMinimumsText(*result, *slot)},
        {kDlgReportIntersections, ReportIntersectionsText(doc_, *result, *slot)},
    };
    for (const auto& p : pages) {
        // The pages' texts have CR LF line ends.
        std::wstring text;
        // "a\r\nb" becomes "a\nb".
        for (wchar_t c : p.text)
            if (c != L'\r') text += c;
        QPlainTextEdit* edit = ReadOnlyText(text, kCtlReportText);
        edit->setAccessibleName(TemplateTitle(p.page));
        tabs->addTab(edit, TemplateTitle(p.page));
    }
    auto* column = new QVBoxLayout(w);
    column->addWidget(tabs);
    w->show();
    w->raise();
    w->activateWindow();
}

// The table of values: start, step and count, Update, the headings and the cells,
// Copy; the handheld dialog's controls and ids.
void MainWindow::ShowTable() {
    control::TableController& table = controllers_.table;
    // When it fails, a table window that is already open is left alone.
    if (!table.Open()) {
        statusBar()->showMessage(Q(kStrTableNoRows), 4000);
        return;
    }
    QDialog* w = ToolWindow(table_, L"TableWindow", TemplateTitle(kDlgTable));
    delete w->layout();
    for (QWidget* old : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete old;
    auto* grid = new QGridLayout(w);
    // A label goes into `col` and its field into `col + 1`: start takes columns 0 and 1 of row 0,
    // step columns 2 and 3.
    const auto field = [&](int labelId, int id, int row, int col) {
        grid->addWidget(new QLabel(TemplateText(kDlgTable, labelId)), row, col);
        auto* edit = Named(new QLineEdit, id);
        edit->setMaxLength(255);
        grid->addWidget(edit, row, col + 1);
        return edit;
    };
    QLineEdit* start = field(kCtlTableStartLabel, kCtlTableStart, 0, 0);
    QLineEdit* step = field(kCtlTableStepLabel, kCtlTableStep, 0, 2);
    QLineEdit* count = field(kCtlTableCountLabel, kCtlTableCount, 1, 0);
    auto* update =
        Named(new QPushButton(TemplateText(kDlgTable, kCtlTableUpdate)), kCtlTableUpdate);
    grid->addWidget(update, 1, 2, 1, 2);
    auto* headings = Named(new QLabel, kCtlTableHeadings);
    grid->addWidget(headings, 2, 0, 1, 4);
    QPlainTextEdit* cells = ReadOnlyText(L"", kCtlTableCells);
    // A tab stop is eight digits wide: with digits of 7 pixels, 24 * 7 / 3 = 56. Multiplying first
    // keeps the division exact.
    cells->setTabStopDistance(24 * cells->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 3);
    grid->addWidget(cells, 3, 0, 1, 4);
    auto* copy = Named(new QPushButton(TemplateText(kDlgTable, kCtlTableCopy)), kCtlTableCopy);
    grid->addWidget(copy, 4, 0, 1, 2);
    // The fields are filled from the controller's range, not from the typed text, so they show
    // what the table really uses. `table` refers to the controller member, so it outlives this
    // function.
    const auto show = [&table, start, step, count, headings, cells] {
        const TableRange& range = table.Range();
        start->setText(Q(ShortestNumber(range.start)));
        step->setText(Q(ShortestNumber(range.step)));
        count->setText(Q(WFormat(L"%d", range.count)));
        headings->setText(Q(table.Headings()));
        cells->setPlainText(Q(table.Text()));
    };
    show();
    auto* fault = new QLabel;
    fault->hide();
    grid->addWidget(fault, 5, 0, 1, 4);
    connect(update, &QPushButton::clicked, w, [fault, &table, start, step, count, show] {
        // An empty or unreadable field is undefined, as the handheld's reads it.
        const auto number = [](QLineEdit* e) {
            bool ok = false;
            const double v = e->text().trimmed().toDouble(&ok);
            return ok ? v : std::nan("");
        };
        // A refused update leaves both the old cells and the typed text in place, with the message
        // below them.
        const bool updated = table.Update(number(start), number(step), number(count));
        fault->setText(updated ? QString() : Q(kStrTableStepZero));
        fault->setVisible(!updated);
        if (updated) show();
    });
    connect(copy, &QPushButton::clicked, w,
            [&table] { QGuiApplication::clipboard()->setText(Q(table.ClipboardText())); });
    // Closed by the user or by Quit; a window deleted with the main window's children
    // comes after the controllers and tells nothing.
    connect(w, &QDialog::finished, w, [this] { controllers_.table.Close(); });
    w->show();
    w->raise();
    w->activateWindow();
}

// The calculator: the handheld dialog's field, Calc, Copy and history; the
// history read from the store when it opens and written back when it closes.
void MainWindow::ShowCalculator() {
    // An open calculator is only brought to the front: a rebuild would lose the typed text and
    // read the history again without the entries not yet saved.
    if (calculator_ != nullptr) {
        calculator_->show();
        calculator_->raise();
        calculator_->activateWindow();
        return;
    }
    QDialog* w = ToolWindow(calculator_, L"CalculatorWindow", Q(kStrCalculatorTitle));
    // The button handlers share one session through a shared_ptr, and it is freed when the last of
    // them goes with the window. The history is loaded as the session is constructed.
    struct Session {
        std::vector<HistoryEntry> history = LoadHistory();
        EvalResult last;
        bool hasResult = false;
        bool changed = false;
        // The history line last recalled, or -1 when the user is not walking the history.
        int recalled = -1;
    };
    auto session = std::make_shared<Session>();
    auto* field = Named(new QLineEdit, kCtlCalcField);
    field->setMaxLength(99);
    field->setPlaceholderText(Q(kStrCalcPrompt));
    auto* calc =
        Named(new QPushButton(TemplateText(kDlgCalculator, kCtlCalcButton)), kCtlCalcButton);
    auto* copy = Named(new QPushButton(TemplateText(kDlgCalculator, kCtlCalcCopy)), kCtlCalcCopy);
    auto* cancel =
        Named(new QPushButton(TemplateText(kDlgCalculator, kCtlCalcCancel)), kCtlCalcCancel);
    auto* list = Named(new QListWidget, kCtlCalcHistory);
    auto* fault = new QLabel;
    fault->setWordWrap(true);
    fault->hide();
    calc->setDefault(true);
    auto* grid = new QGridLayout(w);
    grid->addWidget(field, 0, 0, 1, 3);
    grid->addWidget(fault, 1, 0, 1, 3);
    grid->addWidget(calc, 2, 0);
    grid->addWidget(copy, 2, 1);
    grid->addWidget(cancel, 2, 2);
    grid->addWidget(list, 3, 0, 1, 3);
    const auto show = [session, list] {
        list->clear();
        for (const HistoryEntry& e : session->history)
            list->addItem(Q(control::CalculatorHistoryLine(e)));
        // The newest entry is last, and selecting it scrolls it into view. This emits no click, so
        // nothing is recalled into the field.
        if (list->count() > 0) list->setCurrentRow(list->count() - 1);
    };
    show();
    const auto recall = [session, field, list](int index) {
        if (index < 0 || index >= static_cast<int>(session->history.size())) return;
        // A clicked line is remembered too, so the arrow keys go on from there.
        session->recalled = index;
        field->setText(Q(session->history[index].expression));
        field->end(false);
        list->setCurrentRow(index);
    };
    field->installEventFilter(new HistoryKeys(field, [session, recall](int step) {
        const int n = static_cast<int>(session->history.size());
        if (n == 0) return;
        // Not walking counts as one past the newest. With three entries the first Up gives 3 - 1 =
        // 2, the newest, and the next gives 1; at either end the clamp keeps the line.
        const int at = session->recalled < 0 ? n : session->recalled;
        recall(std::clamp(at + step, 0, n - 1));
    }));
    connect(list, &QListWidget::itemClicked, w,
            [recall, list](QListWidgetItem* item) { recall(list->row(item)); });
    connect(calc, &QPushButton::clicked, this, [this, session, field, fault, show] {
        const std::wstring typed = field->text().toStdWString();
        // Has to come before Calculate, which evaluates those calls.
        control::UseRowsOf(doc_);  // row calls read the rows as they are drawn
        const control::Calculation c = control::Calculate(typed, controllers_.parameters);
        fault->setText(Q(c.error));
        // A calculation that ends without a result and without a message shows nothing.
        fault->setVisible(!c.done && !c.error.empty());
        field->setAccessibleDescription(fault->text());
        if (!c.done) {
            // A negative position means the error has no place in the text. The length is raised
            // to at least 1, so an error at position 3 with length 0 still marks one character.
            if (c.place.position >= 0)
                field->setSelection(c.place.position, std::max(c.place.length, 1));
            return;
        }
        session->last = c.result;
        session->hasResult = true;
        // The result replaces the typed text, ready to be calculated with further; the history
        // keeps the expression with its exact value.
        field->setText(Q(FormatCalculatorValue(c.result)));
        session->history.push_back({typed, FormatExactValue(c.result)});
        // Entries run from oldest to newest, so the front one is dropped. One is added at a time,
        // so one removal is enough.
        if (session->history.size() > kHistoryEntries)
            session->history.erase(session->history.begin());
        session->changed = true;
        // The next Up starts at the entry just added.
        session->recalled = -1;
        show();
        // A parameter set by "a=2" redraws the curves that read it.
        graph_->Redraw();
    });
    connect(copy, &QPushButton::clicked, w, [session] {
        // Copies the last good result in its exact form, not the field's text; a later failed
        // calculation doesn't change it.
        if (session->hasResult)
            QGuiApplication::clipboard()->setText(Q(FormatExactValue(session->last)));
    });
    connect(cancel, &QPushButton::clicked, w, &QDialog::close);
    connect(w, &QDialog::finished, w, [this, session] {
        // Nothing is written when no calculation succeeded. Clearing the flag keeps a repeated
        // signal from saving twice.
        if (!session->changed) return;
        session->changed = false;
        // Opened before SaveHistory so that its writes belong to the transaction; End reports
        // whether they were kept.
        StoreTransaction writes;  // one write for the session's new entries
        SaveHistory(session->history);
        if (!writes.End()) statusBar()->showMessage(Q(kStrSaveRegistryError), 4000);
    });
    w->show();
    w->raise();
    w->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
}

// View > View Window...: the handheld dialog's four fields of the visible range;
// Save takes a range that gives the graph a scale, as one step of the history.
void MainWindow::ShowViewWindow() {
    QDialog* w = ToolWindow(viewWindow_, L"ViewWindow", Q(kStrViewWindowTitle));
    // Reopening fills the fields from the document again, so unsaved typing is dropped.
    delete w->layout();
    for (QWidget* old : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete old;
    auto* grid = new QGridLayout(w);
    const ViewWindow& v = doc_.ViewWindow;
    const struct {
        int label, id;
        double value;
    } fields[] = {{kCtlXminLabel, kCtlXmin, v.Xmin},
                  {kCtlXmaxLabel, kCtlXmax, v.Xmax},
                  {kCtlYminLabel, kCtlYmin, v.Ymin},
                  {kCtlYmaxLabel, kCtlYmax, v.Ymax}};
    // Kept in the order Xmin, Xmax, Ymin, Ymax, which the Save handler relies on when it reads
    // them by index.
    std::vector<QLineEdit*> edits;
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(TemplateText(kDlgViewWindow, fields[i].label)), i, 0);
        auto* edit = Named(new QLineEdit(Q(ShortestNumber(fields[i].value))), fields[i].id);
        edit->setMaxLength(255);
        grid->addWidget(edit, i, 1);
        edits.push_back(edit);
    }
    auto* fault = new QLabel;
    fault->hide();
    grid->addWidget(fault, 4, 0, 1, 2);
    // The captions come from the soft-key bar's menu resource, so the buttons carry command ids
    // rather than control ids.
    auto* save = Named(new QPushButton(MenuItemText(kMenuViewWindow, kCmdViewSave)), kCmdViewSave);
    auto* cancel =
        Named(new QPushButton(MenuItemText(kMenuViewWindow, kCmdViewCancel)), kCmdViewCancel);
    save->setDefault(true);
    grid->addWidget(save, 5, 0);
    grid->addWidget(cancel, 5, 1);
    connect(cancel, &QPushButton::clicked, w, &QDialog::close);
    connect(save, &QPushButton::clicked, this, [this, w, edits, fault] {
        double f[4];
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            f[i] = edits[i]->text().trimmed().toDouble(&ok);
            // NaN fails every comparison, so an unreadable field ends up as a range error without
            // a check of its own.
            if (!ok) f[i] = std::nan("");
        }
        // A reversed or empty range would leave the graph without a scale.
        int error = 0;
        // The negated test catches NaN as well as a reversed or empty range. The width must be
        // finite too: -1e308 to 1e308 is in order but overflows to infinity. When both axes are
        // wrong, X is reported.
        if (!(f[0] < f[1]) || !std::isfinite(f[1] - f[0]))
            error = kStrXRangeError;
        else if (!(f[2] < f[3]) || !std::isfinite(f[3] - f[2]))
            error = kStrYRangeError;
        fault->setText(error != 0 ? Q(error) : QString());
        fault->setVisible(error != 0);
        if (error != 0) return;
        ViewWindow& view = doc_.ViewWindow;
        // Written only once all four values have passed, so a refused entry leaves the document's
        // range whole.
        view.Xmin = f[0], view.Xmax = f[1], view.Ymin = f[2], view.Ymax = f[3];
        w->close();
        graph_->Redraw();
        // Comes after the range is stored, so that the history's step has the new one.
        Step(Plain(kStrMenuViewWindow));
    });
    w->show();
    w->raise();
    w->activateWindow();
    edits[0]->setFocus(Qt::OtherFocusReason);
}

}  // namespace desktop
