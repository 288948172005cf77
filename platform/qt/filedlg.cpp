// SPDX-License-Identifier: GPL-3.0-or-later
// Open-file and save-file dialogs on QFileDialog; scripts give the answer.
#include "platform/filedlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "platform/app.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/qt/runtime.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace plat {
namespace {

// Both entry points take one route: Run gets a path from the script or from Qt, and Finish turns
// it into the result, so scripted and hand-picked names meet the same rules. Filters builds Qt's
// filter string and cuts a description at its first bracket, because the pattern is added back in
// brackets: "Text (*.txt)" with the pattern "*.txt;*.log" becomes "Text (*.txt *.log)". A false
// return leaves fileName as it was.
QString Filters(const FileDialog& d) {
    QStringList parts;
    for (const FileFilter& f : d.filters) {
        QString pattern = ToQ(f.pattern);
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString desc = ToQ(f.description);
        parts << (desc.contains(QLatin1Char('('))
                      ? desc.left(desc.indexOf(QLatin1Char('('))).trimmed()
                      : desc) +
                     QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return parts.join(QStringLiteral(";;"));
}

bool Finish(FileDialog& d, QString path, bool save) {
    if (path.isEmpty()) return false;
    if (save && !d.defaultExt.empty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ToQ(d.defaultExt);
    const std::wstring chosen = ToW(path);
    // The added extension counts towards the limit, and the length must stay below it: with
    // maxLength 260, a path of 259 characters is taken and one of 260 refused.
    d.tooLong = chosen.size() >= d.maxLength;
    if (d.tooLong) return false;
    d.fileName = chosen;
    return true;
}

// One showing of the dialog (under a script: one `file` answer), starting at `start`.
bool RunOnce(FileDialog& d, bool save, const QString& start) {
    if (Terminating()) return false;  // the program is ending: nothing asks
    if (ScriptMode()) {
        std::wstring path;
        bool cancel = false;
        if (!ScriptTakeFile(path, cancel) || cancel) return false;
        return Finish(d, ToQ(path), save);
    }
    QWidget* parent = d.owner && d.owner->widget ? d.owner->widget.data()
                      : Screen()                 ? Screen()
                                                 : DesktopWindow();
    const QString filters = Filters(d);
    const QStringList names = filters.split(QStringLiteral(";;"));
    // A dialog of our own rather than the static calls, so that SIGTERM can
    // cancel it; it may go with its parent while it runs.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, ToQ(d.title), start, filters);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!save) dialog->setFileMode(QFileDialog::ExistingFile);
    // The question of confirmReplace is asked below, of the name with its extension.
    if (d.confirmReplace) dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (d.filterIndex >= 0 && d.filterIndex < names.size())
        dialog->selectNameFilter(names[d.filterIndex]);
    int result;
    {
        const EndsOnTerminate ends(dialog);
        result = dialog->exec();
    }
    if (!dialog) return false;
    const QString path = result == QDialog::Accepted && !Terminating()
                             ? dialog->selectedFiles().value(0)
                             : QString();
    delete dialog;
    return Finish(d, path, save);
}

// Anything under the name counts, a dangling link too: the writer would replace it.
bool NameTaken(const std::wstring& path) {
    const QFileInfo info(ToQ(path));
    return info.exists() || info.isSymLink();
}

bool Run(FileDialog& d, bool save) {
    if (ChosenLayout() != Layout::Desktop) EnsureScreen();
    const QString dir = ToQ(d.initialDir.empty() ? DocumentsFolder() : MapDevicePath(d.initialDir));
    QString start = d.fileName.empty() ? dir : dir + QLatin1Char('/') + ToQ(d.fileName);
    for (;;) {
        if (!RunOnce(d, save, start)) return false;
        if (!save || !d.confirmReplace || !NameTaken(d.fileName)) return true;
        const int answer =
            MessageBox(d.owner, WFormat(LoadStr(kStrReplaceFile), d.fileName), LoadStr(kStrWarning),
                       MbYesNo | MbIconExclamation | MbDefButton2);
        if (answer == IdYes) return true;
        start = ToQ(d.fileName);
    }
}

}  // namespace

bool GetOpenFileName(FileDialog& d) { return Run(d, false); }
bool GetSaveFileName(FileDialog& d) { return Run(d, true); }

}  // namespace plat
