// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's File > Export Picture... and Export Table..., and the
// accessible names of the panel and the status bar's read-outs.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>

#include "desktop/documents.h"
#include "desktop/exports.h"
#include "desktop/graph_widget.h"
#include "desktop/main_window.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "resources/templates.h"

namespace desktop {
namespace {

QString Q(int id) { return QString::fromStdWString(LoadStr(id)); }

// A control's text in the handheld Options dialog, without its tooltip.
QString OptionText(int controlId) {
    const DialogTemplate* t = LoadDialogTemplate(kDlgOptions);
    // A control's text carries its tooltip after "~~", so "Grid~~Shows lines" gives "Grid".
    // Without the mark find returns npos and substr keeps the whole text. A missing template or an
    // unknown id gives an empty string.
    if (t != nullptr)
        for (const ControlTemplate& c : t->controls)
            if (c.id == controlId) {
                const std::wstring text = c.text;
                return QString::fromStdWString(text.substr(0, text.find(L"~~")));
            }
    return {};
}

// Tags the widget with its control id as a dynamic property and hands the same pointer back with
// its own type, so a control can be made and tagged in one expression.
template <typename W>
W* Named(W* widget, int id) {
    widget->setProperty("kalvoraControlId", id);
    return widget;
}

QPalette DarkPalette() {
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(61, 122, 204));
    p.setColor(QPalette::HighlightedText, Qt::white);
    // setColor without a group writes all the colour groups, so the Disabled greys must come after
    // the general Text and ButtonText colours or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
    return p;
}

}  // namespace

// The starting palette is captured on the first call, before any branch replaces it, so going to
// Dark and back to the system theme restores it. A palette set elsewhere before that first call
// would be captured instead.
void ApplyTheme(Theme theme) {
    // The palette the program started with is the system's.
    static const QPalette system = QApplication::palette();
    if (theme == Theme::Dark)
        QApplication::setPalette(DarkPalette());
    else if (theme == Theme::Light)
        QApplication::setPalette(QApplication::style()->standardPalette());
    else
        QApplication::setPalette(system);
}

// `print` must already be in `file`, as the export items are placed relative to it.
void MainWindow::BuildPreferenceMenus(QMenu* file, QAction* print, QMenu* edit) {
    auto* picture = new QAction(Q(kStrMenuExportPicture), file);
    picture->setIcon(QIcon::fromTheme(QStringLiteral("document-export")));
    connect(picture, &QAction::triggered, this, [this] {
        // The graph as it is shown, at its size in client pixels.
        ExportPictureCommand(doc_, graph_->width(), graph_->height());
        graph_->Redraw();
    });
    auto* table = new QAction(Q(kStrMenuExportTable), file);
    connect(table, &QAction::triggered, this, [this] { ExportTableCommand(controllers_.table); });
    // Each insertion lands directly before `print`, so the calls' order is the menu's order:
    // picture, table, separator, print.
    file->insertAction(print, picture);
    file->insertAction(print, table);
    file->insertSeparator(print);

    auto* preferences =
        edit->addAction(Q(kStrMenuPreferences), this, [this] { ShowPreferences(); });
    preferences->setShortcuts(QKeySequence::Preferences);
    // On macOS this role moves the item into the application menu.
    preferences->setMenuRole(QAction::PreferencesRole);

    // What a screen reader says of the panel and the status bar's read-outs.
    for (QScrollArea* panel : findChildren<QScrollArea*>())
        panel->setAccessibleName(Q(kStrFunctionListName));
    // A label still null here is skipped and gets no name later, so the status bar's labels have
    // to be made before this call.
    if (pointer_ != nullptr) pointer_->setAccessibleName(Q(kStrPointerName));
    if (readout_ != nullptr) readout_->setAccessibleName(Q(kStrReadoutName));
}

// Each change is drawn and is a step of its own; the theme changes the widgets'
// palette only, the graph and its files keep the document's colours.
void MainWindow::ShowPreferences() {
    QDialog* w = ToolWindow(preferences_, L"PreferencesWindow",
                            Q(kStrMenuPreferences).remove(QStringLiteral("...")));
    // The dialog is reused but its contents are rebuilt on every call, so the controls start from
    // the present theme and document. The old layout has to go first, since a widget takes only
    // one.
    delete w->layout();
    // Deleting a layout leaves its widgets alive, hence this loop. Only direct children are
    // listed: each deletes its own children, and a recursive list would then hold dangling
    // pointers.
    for (QWidget* old : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete old;
    auto* form = new QFormLayout(w);

    auto* theme = new QComboBox;
    theme->addItems({Q(kStrThemeSystem), Q(kStrThemeLight), Q(kStrThemeDark)});
    theme->setAccessibleName(Q(kStrThemeSystem).section(QLatin1Char(':'), 0, 0));
    // The index is cast to Theme and back, so the entries must stay in the enum's order.
    theme->setCurrentIndex(static_cast<int>(Files().CurrentTheme()));
    // Connected after the current index is set, so filling the box does not store or apply a
    // theme. No Step follows a change here, unlike the options below.
    connect(theme, &QComboBox::currentIndexChanged, this, [this](int i) {
        Files().SetTheme(static_cast<Theme>(i));
        ApplyTheme(static_cast<Theme>(i));
    });
    // Adding the row makes the dialog the box's parent, so the next rebuild finds and deletes it,
    // along with its connection.
    form->addRow(theme);

    const struct {
        int id;
        bool AppStateRec::*option;
    } checks[] = {{kCtlGrid, &AppStateRec::showGrid},
                  {kCtlAxes, &AppStateRec::showAxes},
                  {kCtlCoord, &AppStateRec::showCoordinates},
                  {kCtlLabel, &AppStateRec::showNames},
                  {kCtlSmooth, &AppStateRec::smooth}};
    for (const auto& c : checks) {
        auto* box = Named(new QCheckBox(OptionText(c.id)), c.id);
        box->setAccessibleName(box->text());
        box->setChecked(doc_.*c.option);
        // The member pointer is copied into the lambda because `checks` is gone once this method
        // returns. The box's text names the undo step.
        connect(box, &QCheckBox::toggled, this, [this, box, option = c.option](bool on) {
            doc_.*option = on;
            graph_->Redraw();
            Step(box->text().toStdWString());
        });
        form->addRow(box);
    }
    const struct {
        int label, id, low, high;
        uint32_t AppStateRec::*option;
    } numbers[] = {{kCtlLineWidthLabel, kCtlLineWidth, 1, 2, &AppStateRec::lineWidth},
                   {kCtlTextSizeLabel, kCtlTextSize, 8, 29, &AppStateRec::textSize}};
    for (const auto& n : numbers) {
        auto* spin = Named(new QSpinBox, n.id);
        const QString label = OptionText(n.label).remove(QLatin1Char(':'));
        spin->setRange(n.low, n.high);
        // Only the number shown is clamped: a stored text size of 40 appears as 29, yet the
        // document keeps 40 until the user changes the value, as the signal is connected
        // afterwards.
        spin->setValue(std::clamp(static_cast<int>(doc_.*n.option), n.low, n.high));
        spin->setAccessibleName(label);
        connect(spin, &QSpinBox::valueChanged, this, [this, label, option = n.option](int v) {
            doc_.*option = static_cast<uint32_t>(v);
            graph_->Redraw();
            Step(label.toStdWString());
        });
        form->addRow(new QLabel(label), spin);
    }
    w->show();
    // The window may already be open behind others, where show alone would not bring it forward.
    w->raise();
    w->activateWindow();
    theme->setFocus(Qt::OtherFocusReason);
}

}  // namespace desktop
