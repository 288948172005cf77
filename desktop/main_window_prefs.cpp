// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's File > Export Picture... and Export Table..., and the
// accessible names of the panel and the status bar's read-outs.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>

#include "desktop/exports.h"
#include "desktop/graph_widget.h"
#include "desktop/main_window.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace desktop {
namespace {

QString Q(int id) { return QString::fromStdWString(LoadStr(id)); }

}  // namespace

void MainWindow::BuildPreferenceMenus(QMenu* file, QAction* print, QMenu*) {
    auto* picture = new QAction(Q(kStrMenuExportPicture), file);
    picture->setIcon(QIcon::fromTheme(QStringLiteral("document-export")));
    connect(picture, &QAction::triggered, this, [this] {
        // The graph as it is shown, at its size in client pixels.
        ExportPictureCommand(doc_, graph_->width(), graph_->height());
        graph_->Redraw();
    });
    auto* table = new QAction(Q(kStrMenuExportTable), file);
    connect(table, &QAction::triggered, this, [this] { ExportTableCommand(controllers_.table); });
    file->insertAction(print, picture);
    file->insertAction(print, table);
    file->insertSeparator(print);

    // What a screen reader says of the panel and the status bar's read-outs.
    for (QScrollArea* panel : findChildren<QScrollArea*>())
        panel->setAccessibleName(Q(kStrFunctionListName));
    if (pointer_ != nullptr) pointer_->setAccessibleName(Q(kStrPointerName));
    if (readout_ != nullptr) readout_->setAccessibleName(Q(kStrReadoutName));
}

}  // namespace desktop
