// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop layout's main window over one document: the function list panel
// beside the graph, the menu bar from the command table, the status bar.
#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/commands.h"
#include "control/controllers.h"
#include "model/history.h"
#include "state/app_state.h"
#include "state/settings.h"

class QAction;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QSplitter;

namespace desktop {

class Documents;
class FunctionRow;
class GraphWidget;
class ParameterPanel;

class MainWindow final : public QMainWindow, private control::GraphScreen {
public:
    // Over `doc`, which outlives the window.
    explicit MainWindow(AppStateRec& doc, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The rows' texts from a load of the store: every row with text is shown.
    void ShowLoaded(const SettingsLoaded& loaded);
    // What Quit keeps in the store (the rows as typed, their settings, the view);
    // false when it could not be written. Once per window: later calls return the first result.
    bool SaveAtExit();
    // The automation's `state` lines.
    std::vector<std::wstring> StateLines() const;

    FunctionRow* Row(int i) const { return rows_[i]; }
    GraphWidget* Graph() const { return graph_; }
    // Pauses after the last key of a valid edit before the graph is drawn anew.
    static constexpr int kRedrawDelayMs = 150;
    bool RedrawPending() const { return redraw_.isActive(); }
    // The command table's command `id`, as its menu item runs it.
    void RunGraphCommand(int id);
    void RunGraphCommand(int id, const std::wstring& stepName);
    // The graph's context menu at a point of the graph widget (shown, not waited for).
    QMenu* ShowGraphMenu(QPoint at);
    // File > Print... and Print Preview...: the graph on one page (desktop/print.h).
    void Print();
    void PrintPreview();
    // Help > Contents: the help page's window, shown.
    QWidget* ShowHelp();
    // The Edit menu's items as they are now.
    QAction* UndoAction() const { return undo_; }
    QAction* RedoAction() const { return redo_; }
    // Edit > Undo and Redo: the document steps back or forth, rows, view and options.
    void Undo();
    void Redo();
    bool CanUndo() const { return history_.canUndo(); }
    bool CanRedo() const { return history_.canRedo(); }

    // --- trace, the context menu and the tool windows (main_window_tools.cpp) ---
    // The trace read-out as the status bar shows it, its lines joined by " | ";
    // empty outside trace.
    std::wstring ReadoutShown() const;
    // The tool window in front (analysis, table of values, calculator, Go to x,
    // view window), nullptr when the main window is.
    QWidget* ActiveToolWindow() const;
    // The tool windows open now, for `close`.
    void CloseToolWindows();

    // What Help > About says: the program's name and version.
    std::wstring aboutText;
    // Told once the window has closed (Quit, its close button): the program ends.
    std::function<void()> onClosed;

    // --- documents and the desktop's own settings (desktop/documents.h) ---
    Documents& Files() const { return *documents_; }
    // The document as shown: the rows' texts as typed.
    Document Current() const { return Shown(); }
    // `doc` shown as one step named `name` (a document opened: undo takes it back).
    void LoadAsStep(const Document& doc, const std::wstring& name);
    // `doc` shown as where undo stops (the start's rows as last shown).
    void ShowAsStart(const Document& doc);
    QSplitter* Splitter() const { return splitter_; }

    // --- the parameter panel (main_window_parameters.cpp) ---
    ParameterPanel* Parameters() const { return parameters_; }
    // The automation's `param`: as the end of a slider drag; false with the reason.
    bool SetParameter(const std::wstring& name, double value, std::wstring& why);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // control::GraphScreen
    void RunDialog(Dialog dialog) override;
    void ApplyView(const ViewAction& action) override;
    void Repaint() override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void BackToFunctionList() override;
    bool FullScreen() const override;
    void ToggleFullScreen() override;
    void SavePicture() override {}
    void ExportPicture() override {}
    void CopyPicture() override;
    void Exit() override;
    void EnterTrace() override;
    void LeaveExactPointer() override;
    void GoToX() override;
    void CopyCoordinates() override;
    void Analyze() override;

    void BuildMenus();
    // --- trace, the context menu and the tool windows (main_window_tools.cpp) ---
    void BuildToolMenus(QMenu* edit, QMenu* view);
    // --- exports and preferences (main_window_prefs.cpp) ---
    // Export Picture... and Export Table... before `print`, Preferences... in `edit`.
    void BuildPreferenceMenus(QMenu* file, QAction* print, QMenu* edit);
    // Edit > Preferences...: the theme and the handheld Options' drawing settings.
    void ShowPreferences();
    QPointer<QDialog> preferences_;
    // The window of a tool, made once and shown beside the graph, not modal.
    QDialog* ToolWindow(QPointer<QDialog>& window, const wchar_t* className, const QString& title);
    // Dialogs of the command table shown as tool windows; false for the others.
    bool RunToolDialog(Dialog dialog);
    void ShowTrace();
    void ShowTable();
    void ShowCalculator();
    void ShowViewWindow();
    // The menu item of command `commandId`; the first of `keys` is the one it shows.
    QAction* AddCommand(QMenu* menu, int textId, int commandId, const QList<QKeySequence>& keys);
    QAction* AddOption(QMenu* menu, int textId, bool AppStateRec::*option);
    void ShowPointer(double x, double y);
    void RunGraphCommandAt(int id, const std::wstring& stepName, QPoint at);
    // The document as the window shows it: the rows' texts as typed.
    Document Shown() const;
    void ShowDocument(const Document& doc);
    void UpdateUndoActions();
    // The document as shown becomes a step named `name` (a row's text: its edit
    // session, which later changes of the same row join).
    void Step(const std::wstring& name, int row = -1);

    AppStateRec& doc_;
    control::Controllers controllers_;
    FunctionRow* rows_[SLOT_COUNT] = {};
    GraphWidget* graph_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QLabel* pointer_ = nullptr;
    QTimer redraw_;
    History history_;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QWidget* help_ = nullptr;
    // --- trace and the tool windows ---
    QLabel* readout_ = nullptr;
    QPointer<QDialog> goTo_, analysis_, table_, calculator_, viewWindow_;
    std::vector<std::wstring> stepNames_;  // of the steps in the history, oldest first
    int editedRow_ = -1;                   // the row whose edit session is the last step
    bool panelSized_ = false;
    bool saved_ = false;
    bool savedOk_ = true;
    std::unique_ptr<Documents> documents_;
    // --- the parameter panel ---
    void BuildParameterPanel();
    ParameterPanel* parameters_ = nullptr;
};

}  // namespace desktop
