// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's parameter panel: docked under the rows and the graph, its values
// redraw the graph at once (the compiled rows read them), and a row's unknown
// name becomes a parameter from the button under the row.
#include <QDockWidget>

#include "desktop/function_row.h"
#include "desktop/graph_widget.h"
#include "desktop/main_window.h"
#include "desktop/parameter_panel.h"

namespace desktop {

void MainWindow::BuildParameterPanel() {
    parameters_ = new ParameterPanel(controllers_.parameters, this);
    addDockWidget(Qt::BottomDockWidgetArea, parameters_);
    // No parse and no pause: a drag redraws as it moves.
    parameters_->onValueChanged = [this](bool) {
        graph_->Redraw();
        history_.Update(Shown());
    };
    for (int i = 0; i < SLOT_COUNT; ++i)
        rows_[i]->onAddParameter = [this](int, const std::wstring& name) {
            if (controllers_.parameters.Add(name) != ParameterProblem::None) return;
            parameters_->Refresh();
            // Every row refused for that name takes it now, not only the one pressed.
            for (FunctionRow* row : rows_)
                if (row->LastRejection().name == name) row->Recheck();
        };
}

bool MainWindow::SetParameter(const std::wstring& name, double value, std::wstring& why) {
    const ParameterProblem problem = controllers_.parameters.Set(name, value);
    if (problem != ParameterProblem::None) {
        why = ParameterMessage(problem, name);
        return false;
    }
    parameters_->Refresh();
    graph_->Redraw();
    return true;
}

}  // namespace desktop
