// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "control/row_links.h"
#include "control/state_lines.h"
#include "desktop/documents.h"
#include "desktop/function_row.h"
#include "desktop/graph_widget.h"
#include "desktop/parameter_panel.h"
#include "desktop/print.h"
#include "model/store.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/document_state.h"

namespace desktop {
namespace {

QString Q(const std::wstring& s) { return QString::fromStdWString(s); }
QString Q(int id) { return QString::fromStdWString(LoadStr(id)); }
// A menu text without its mnemonic: the name of a step.
std::wstring Plain(int id) { return Q(id).remove(QLatin1Char('&')).toStdWString(); }

// Six significant digits: what a pointer's position can mean on a screen.
std::wstring Short(double v) { return QString::number(v, 'g', 6).toStdWString(); }

}  // namespace

MainWindow::MainWindow(AppStateRec& doc, QWidget* parent)
    : QMainWindow(parent), doc_(doc), controllers_(doc) {
    setProperty("kalvoraMainWindow", true);
    setWindowTitle(Q(kStrTitle));

    auto* list = new QWidget;
    list->setAccessibleName(Q(kStrPanelName));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        rows_[i] = new FunctionRow(i, doc_.Slots[i], list);
        rows_[i]->onChanged = [this](int) { redraw_.start(); };
        rows_[i]->onEdited = [this](int row) {
            Step(WFormat(LoadStr(kStrStepEditRow), row + 1), row);
            // Rows that call this one take its new form: their messages follow.
            bool redraw = false;
            for (const auto& [dependant, check] : control::RecheckDependants(doc_, row + 1)) {
                rows_[dependant - 1]->ShowCheck(check);
                redraw = redraw || check.changed;
            }
            if (redraw) redraw_.start();
        };
        rows_[i]->onEditEnded = [this](int) {
            history_.EndRowEdit();
            editedRow_ = -1;
        };
        rows_[i]->onSettingChanged = [this](int row) {
            Step(WFormat(LoadStr(kStrStepChangeRow), row + 1));
        };
        column->addWidget(rows_[i]);
    }
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(240);

    graph_ = new GraphWidget(controllers_.graph, controllers_.trace);
    graph_->onPointer = [this](double x, double y) { ShowPointer(x, y); };
    // The wheel and a drag are no step: Previous View goes back over them.
    graph_->onViewChanged = [this] {
        history_.Update(Shown());
        if (documents_) documents_->UpdateTitle();
    };
    graph_->onBoxZoomed = [this] {
        const control::Command* box = control::FindCommand(kCmdBox);
        Step(box != nullptr ? box->text : L"");
    };
    graph_->onContextMenu = [this](QPoint at) { ShowGraphMenu(at); };

    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->addWidget(scroll);
    splitter_->addWidget(graph_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setChildrenCollapsible(false);
    setCentralWidget(splitter_);
    splitter_->installEventFilter(this);
    BuildParameterPanel();  // desktop/main_window_parameters.cpp

    pointer_ = new QLabel;
    statusBar()->addPermanentWidget(pointer_);

    redraw_.setSingleShot(true);
    redraw_.setInterval(kRedrawDelayMs);
    connect(&redraw_, &QTimer::timeout, this, [this] { graph_->Redraw(); });

    BuildMenus();
    documents_ = std::make_unique<Documents>(*this, menuBar()->actions().value(0)->menu());
    resize(1280, 800);
}

// The graph keeps at least half of the width as the window shrinks (full screen
// on a small screen); the panel keeps its width otherwise.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == splitter_ && event->type() == QEvent::Resize && panelSized_) {
        // Once the splitter has shared out its new width.
        QTimer::singleShot(0, this, [this] {
            const QList<int> sizes = splitter_->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            if (total > 0 && sizes.value(0) > total / 2)
                splitter_->setSizes({total / 2, total - total / 2});
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (panelSized_) return;
    panelSized_ = true;
    // About a third for the list: rows wide enough to read, the graph at least half.
    const int total = splitter_->width();
    const int panel = std::clamp(total * 32 / 100, 300, std::max(total / 2, 300));
    splitter_->setSizes({panel, std::max(total - panel, 1)});
}

MainWindow::~MainWindow() {
    removeEventFilter(documents_.get());
    documents_.reset();
    // The rows and the graph outlive this part of the window (they go with the
    // widget): a focus lost on the way must not call back into it.
    for (FunctionRow* row : rows_) {
        row->onChanged = row->onEdited = row->onEditEnded = row->onSettingChanged = nullptr;
    }
    graph_->onPointer = nullptr;
    graph_->onViewChanged = graph_->onBoxZoomed = nullptr;
    graph_->onContextMenu = nullptr;
    graph_->onTraceChanged = nullptr;
    for (FunctionSlot& slot : doc_.Slots) ReleaseSlotData(slot);
}

QAction* MainWindow::AddCommand(QMenu* menu, int textId, int commandId,
                                const QList<QKeySequence>& keys) {
    QAction* a = menu->addAction(
        Q(textId), this, [this, commandId, textId] { RunGraphCommand(commandId, Plain(textId)); });
    a->setShortcuts(keys);
    return a;
}

QAction* MainWindow::AddOption(QMenu* menu, int textId, bool AppStateRec::*option) {
    QAction* a = menu->addAction(Q(textId));
    a->setCheckable(true);
    a->setChecked(doc_.*option);
    connect(a, &QAction::toggled, this, [this, option, textId](bool on) {
        doc_.*option = on;
        Step(Plain(textId));
        graph_->Redraw();
    });
    return a;
}

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(Q(kStrMenuFile));
    QAction* print = file->addAction(Q(kStrMenuPrint), this, [this] { Print(); });
    print->setShortcuts(QKeySequence::Print);
    file->addAction(Q(kStrMenuPrintPreview), this, [this] { PrintPreview(); });
    file->addSeparator();
    AddCommand(file, kStrMenuQuit, kCmdGraphExit, QKeySequence::keyBindings(QKeySequence::Quit));

    QMenu* edit = menuBar()->addMenu(Q(kStrMenuEdit));
    undo_ = edit->addAction(Q(kStrMenuUndo), this, [this] { Undo(); });
    undo_->setShortcuts(QKeySequence::Undo);
    redo_ = edit->addAction(Q(kStrMenuRedo), this, [this] { Redo(); });
    redo_->setShortcuts(QKeySequence::Redo);
    // A script names them by their fixed text, whatever step they name.
    undo_->setProperty("kalvoraCommandText", Q(Plain(kStrMenuUndo)));
    redo_->setProperty("kalvoraCommandText", Q(Plain(kStrMenuRedo)));
    edit->addSeparator();
    // The command table's own text: the handheld's menu says it so too.
    const control::Command* copy = control::FindCommand(kCmdCopyPicture);
    edit->addAction(QString::fromWCharArray(copy->text), this, [this] {
        control::CommandContext context{controllers_.graph, *this};
        control::RunCommand(kCmdCopyPicture, context);  // no step: nothing changes
    });
    UpdateUndoActions();

    QMenu* view = menuBar()->addMenu(Q(kStrMenuView));
    QAction* zoomIn = AddCommand(view, kStrMenuZoomIn, kCmdCtxZoomIn,
                                 QKeySequence::keyBindings(QKeySequence::ZoomIn));
    QAction* zoomOut = AddCommand(view, kStrMenuZoomOut, kCmdCtxZoomOut,
                                  QKeySequence::keyBindings(QKeySequence::ZoomOut));
    QAction* standard = AddCommand(view, kStrMenuStandardView, kCmdQuickStandard,
                                   {QKeySequence(Qt::CTRL | Qt::Key_0)});
    QAction* previous = AddCommand(view, kStrMenuPreviousView, kCmdPre,
                                   QKeySequence::keyBindings(QKeySequence::Back));
    // The icon theme's pictures where it has them; the texts otherwise.
    zoomIn->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in")));
    zoomOut->setIcon(QIcon::fromTheme(QStringLiteral("zoom-out")));
    standard->setIcon(QIcon::fromTheme(QStringLiteral("zoom-original")));
    previous->setIcon(QIcon::fromTheme(QStringLiteral("go-previous"),
                                       style()->standardIcon(QStyle::SP_ArrowBack)));
    QToolBar* tools = addToolBar(Q(kStrMenuView).remove(QLatin1Char('&')));
    tools->setObjectName(QStringLiteral("view"));
    tools->setMovable(false);
    tools->addActions({zoomIn, zoomOut, standard, previous});
    view->addSeparator();
    QAction* grid = AddOption(view, kStrMenuGrid, &AppStateRec::showGrid);
    QAction* axes = AddOption(view, kStrMenuAxes, &AppStateRec::showAxes);
    QAction* labels = AddOption(view, kStrMenuLabels, &AppStateRec::showCoordinates);
    connect(view, &QMenu::aboutToShow, this, [this, grid, axes, labels] {
        const QSignalBlocker g(grid), a(axes), l(labels);
        grid->setChecked(doc_.showGrid);
        axes->setChecked(doc_.showAxes);
        labels->setChecked(doc_.showCoordinates);
    });
    view->addSeparator();
    QAction* full =
        AddCommand(view, kStrMenuFullScreen, kCmdCtxFullScreen, {QKeySequence(Qt::Key_F11)});
    full->setCheckable(true);

    BuildToolMenus(edit, view);  // trace and the tool windows: main_window_tools.cpp
    // --- exports and preferences: main_window_prefs.cpp ---
    BuildPreferenceMenus(file, print, edit);

    QMenu* help = menuBar()->addMenu(Q(kStrMenuHelp));
    AddCommand(help, kStrMenuContents, kCmdGraphHelp,
               QKeySequence::keyBindings(QKeySequence::HelpContents));
    AddCommand(help, kStrMenuAbout, kCmdGraphAbout, {});
}

void MainWindow::RunGraphCommand(int id) {
    const control::Command* command = control::FindCommand(id);
    RunGraphCommand(id, command != nullptr && command->text != nullptr ? command->text : L"");
}

void MainWindow::RunGraphCommand(int id, const std::wstring& name) {
    // Commands that act at a point take the middle of the graph.
    RunGraphCommandAt(id, name, QPoint(graph_->width() / 2, graph_->height() / 2));
}

void MainWindow::RunGraphCommandAt(int id, const std::wstring& name, QPoint at) {
    control::CommandContext context{controllers_.graph, *this, at.x(), at.y()};
    UpdateViewScale(controllers_.graph, graph_->width(), graph_->height());
    control::RunCommand(id, context);
    // A zoom, a preset or Previous View is one step.
    Step(name);
}

void MainWindow::Step(const std::wstring& name, int row) {
    const Document now = Shown();
    // The same row's session goes on: its step keeps its name.
    const bool joins = row >= 0 && row == editedRow_;
    const bool newStep = !joins && !(now == history_.present());
    const size_t before = history_.undoSteps();
    if (row >= 0)
        history_.EditRow(row, now);
    else
        history_.Record(now);
    // Any other change ends the session, as the history's own does.
    editedRow_ = (joins || newStep) && row >= 0 ? row : -1;
    if (newStep) {
        // The oldest step went when the history was full.
        if (history_.undoSteps() == before && !stepNames_.empty())
            stepNames_.erase(stepNames_.begin());
        stepNames_.resize(history_.undoSteps() - 1);
        stepNames_.push_back(name);
    }
    UpdateUndoActions();
}

Document MainWindow::Shown() const {
    Document doc = StateDocument(doc_);
    for (int i = 0; i < SLOT_COUNT; ++i) doc.rows[i].text = rows_[i]->Text();
    return doc;
}

void MainWindow::ShowDocument(const Document& doc) {
    ApplyDocument(doc, doc_);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        // A text refused now has no earlier form to keep.
        ReleaseSlotData(doc_.Slots[i]);
        doc_.Slots[i].text.clear();
        rows_[i]->SetText(doc.rows[i].text);
        rows_[i]->ShowSlot();
    }
    if (parameters_) parameters_->Refresh();  // the document's own parameters
    redraw_.stop();
    graph_->Redraw();
    UpdateUndoActions();
}

void MainWindow::Undo() {
    editedRow_ = -1;
    if (history_.canUndo()) ShowDocument(history_.Undo());
}

void MainWindow::Redo() {
    editedRow_ = -1;
    if (history_.canRedo()) ShowDocument(history_.Redo());
}

// The items name the step they take back or redo ("Undo Edit Row 2").
void MainWindow::UpdateUndoActions() {
    if (undo_ == nullptr || redo_ == nullptr) return;
    const size_t at = history_.undoSteps();
    undo_->setEnabled(history_.canUndo());
    redo_->setEnabled(history_.canRedo());
    undo_->setText(history_.canUndo() && at <= stepNames_.size()
                       ? Q(WFormat(LoadStr(kStrMenuUndoStep), stepNames_[at - 1]))
                       : Q(kStrMenuUndo));
    redo_->setText(history_.canRedo() && at < stepNames_.size()
                       ? Q(WFormat(LoadStr(kStrMenuRedoStep), stepNames_[at]))
                       : Q(kStrMenuRedo));
    if (documents_) documents_->UpdateTitle();  // the modified mark follows every step
}

void MainWindow::ShowLoaded(const SettingsLoaded& loaded) {
    for (const RowFieldText& t : loaded.rowTexts) rows_[t.row]->SetText(t.text);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        doc_.Slots[i].selected = rows_[i]->Text().empty() ? 0 : 1;
        rows_[i]->ShowSlot();
    }
    // A value the store lacks keeps the start document's; the desktop says nothing
    // of reinstalling (a first start there is to make the store).
    if (loaded.writeBack == StoreWriteBack::Foreign) statusBar()->showMessage(Q(kStrForeignStore));
    if (loaded.writeBack == StoreWriteBack::ReadOnly)
        statusBar()->showMessage(Q(kStrReadOnlyStore));
    parameters_->Refresh();  // the store's parameters
    // What was loaded is where undo stops.
    history_ = History(Shown());
    stepNames_.clear();
    editedRow_ = -1;
    UpdateUndoActions();
    graph_->Redraw();
}

bool MainWindow::SaveAtExit() {
    if (saved_) return savedOk_;
    saved_ = true;
    Document doc = StateDocument(doc_);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const std::wstring typed = rows_[i]->Text();
        doc.rows[i].text = typed;                 // one too long is not stored
        if (!EquationFitsStore(typed)) continue;  // and the stored text stays
    }
    savedOk_ = SaveDocumentAtExit(doc);
    return savedOk_;
}

std::vector<std::wstring> MainWindow::StateLines() const {
    std::wstring texts[SLOT_COUNT];
    Rejection errors[SLOT_COUNT];
    for (int i = 0; i < SLOT_COUNT; ++i) {
        texts[i] = rows_[i]->Text();
        errors[i] = rows_[i]->LastRejection();
    }
    std::vector<std::wstring> lines = control::DocumentStateLines(
        controllers_.graph, texts, errors,
        parameters_->Player().Playing() ? parameters_->Player().Name() : std::wstring());
    if (controllers_.graph.mode == Trace) lines.push_back(L"state: readout=" + ReadoutShown());
    // The window in front: this one, a tool window, or a window of its own such as the help.
    const QWidget* active = QApplication::activeWindow();
    // A popup menu that has just closed is no window in front.
    if (active == nullptr || !active->isVisible() || active->windowType() == Qt::Popup)
        active = this;
    const QString tool = active->property("kalvoraToolWindow").toString();
    const std::wstring activeClass =
        active == this    ? std::wstring(L"MainWindow")
        : !tool.isEmpty() ? tool.toStdWString()
                          : QString::fromLatin1(active->metaObject()->className()).toStdWString();
    lines.push_back(control::WindowStateLine(activeClass, L"desktop",
                                             active->windowTitle().toStdWString(), graph_->width(),
                                             graph_->height(), isFullScreen()));
    return lines;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    CloseToolWindows();
    if (!SaveAtExit()) statusBar()->showMessage(Q(kStrSaveRegistryError));
    event->accept();
    if (onClosed) onClosed();
}

void MainWindow::ShowPointer(double x, double y) {
    pointer_->setText(Q(WFormat(LoadStr(kStrPointerAt), Short(x), Short(y))));
}

// --- the command table's screen ---
void MainWindow::RunDialog(Dialog dialog) {
    if (RunToolDialog(dialog)) return;
    if (dialog == Dialog::Help) {
        ShowHelp();
        return;
    }
    if (dialog != Dialog::About) return;
    // Not modal: the graph and the list stay at hand.
    auto* box = new QMessageBox(QMessageBox::Information, Q(kStrTitle), Q(aboutText),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

// Neither dialog holds the program in a loop of its own: the graph stays at hand,
// and an end from outside closes them with the window.
void MainWindow::Print() {
    auto* printer = new QPrinter(QPrinter::HighResolution);
    auto* dialog = new QPrintDialog(printer, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, printer] { PrintGraph(doc_, graph_->size(), *printer); });
    connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    dialog->open();
}

void MainWindow::PrintPreview() {
    auto* printer = new QPrinter(QPrinter::HighResolution);
    auto* preview = new QPrintPreviewDialog(printer, this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { PrintGraph(doc_, graph_->size(), *p); });
    connect(preview, &QObject::destroyed, [printer] { delete printer; });
    preview->open();
}

// The handheld's help page, in a window of its own beside the main window.
QWidget* MainWindow::ShowHelp() {
    if (help_ == nullptr) {
        auto* browser = new QTextBrowser(this);
        browser->setWindowFlag(Qt::Window);
        browser->setWindowTitle(Q(kStrTitle));
        browser->setSource(QUrl(QStringLiteral("qrc:/kalvora/html/172.html")));
        browser->resize(640, 720);
        help_ = browser;
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
    return help_;
}

void MainWindow::ApplyView(const ViewAction& action) {
    if (action.error != 0) statusBar()->showMessage(Q(action.error));
    if (action.repaint) graph_->Redraw();
}

void MainWindow::Repaint() { graph_->Redraw(); }
// The picture as shown, in device pixels, as the handheld's "Copy picture" puts it.
void MainWindow::CopyPicture() { QGuiApplication::clipboard()->setImage(graph_->Picture()); }
int MainWindow::ClientWidth() const { return graph_->width(); }
int MainWindow::ClientHeight() const { return graph_->height(); }
void MainWindow::BackToFunctionList() { rows_[0]->Editor()->setFocus(); }
bool MainWindow::FullScreen() const { return isFullScreen(); }
void MainWindow::ToggleFullScreen() {
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}
void MainWindow::Exit() { close(); }

// --- documents and the desktop's own settings ---
void MainWindow::LoadAsStep(const Document& doc, const std::wstring& name) {
    editedRow_ = -1;
    history_.EndRowEdit();
    ShowDocument(doc);
    Step(name);
}

void MainWindow::ShowAsStart(const Document& doc) {
    ShowDocument(doc);
    history_ = History(Shown());
    stepNames_.clear();
    editedRow_ = -1;
    UpdateUndoActions();
}

}  // namespace desktop
