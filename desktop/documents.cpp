// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/documents.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSplitter>
#include <QUrl>

#include "desktop/function_row.h"
#include "desktop/main_window.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/document_file.h"

namespace desktop {
namespace {

QString Q(const std::wstring& s) { return QString::fromStdWString(s); }
QString Q(int id) { return QString::fromStdWString(LoadStr(id)); }
// In Qt's menu texts '&' marks the shortcut letter; a step's name is shown without it.
std::wstring Plain(int id) { return Q(id).remove(QLatin1Char('&')).toStdWString(); }

std::wstring FileName(const std::wstring& path) {
    return QFileInfo(Q(path)).fileName().toStdWString();
}

bool IsDocumentPath(const QString& path) {
    return path.endsWith(QString::fromWCharArray(kDocumentExtension), Qt::CaseInsensitive);
}

// The first local file a drag carries.
QString DraggedFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

// Without the program's own: Qt's boxes and dialogs.
UnsavedAnswer AskWithQt(QWidget* parent, const std::wstring& text) {
    const auto answer = QMessageBox::question(
        parent, Q(kStrUnsavedCaption), Q(text),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // Whatever is neither Save nor Discard counts as Cancel, so dismissing the box with Escape
    // keeps the changes.
    return answer == QMessageBox::Save      ? UnsavedAnswer::Save
           : answer == QMessageBox::Discard ? UnsavedAnswer::Discard
                                            : UnsavedAnswer::Cancel;
}

bool ChooseWithQt(QWidget* parent, bool save, std::wstring& path) {
    const QString filter = Q(kStrDocumentFilter);
    const QString chosen =
        save ? QFileDialog::getSaveFileName(parent, Q(kStrSaveDocumentTitle), Q(path), filter)
             : QFileDialog::getOpenFileName(parent, Q(kStrOpenDocumentTitle), Q(path), filter);
    // Qt returns an empty name when the dialog is cancelled; `path` then keeps what the caller put
    // in.
    if (chosen.isEmpty()) return false;
    path = chosen.toStdWString();
    return true;
}

}  // namespace

// Sets the Qt prompts first, as defaults the owner may replace later through the public member.
// MayClose calls `ending` without testing it, so it needs a function here even though it only says
// false.
Documents::Documents(MainWindow& window, QMenu* file) : window_(window) {
    prompts.askUnsaved = [this](const std::wstring& text) { return AskWithQt(&window_, text); };
    prompts.chooseFile = [this](bool save, std::wstring& path) {
        return ChooseWithQt(&window_, save, path);
    };
    prompts.tell = [this](const std::wstring& text) {
        QMessageBox::warning(&window_, Q(kStrError), Q(text));
    };
    prompts.ending = [] { return false; };

    // The menu's first item before anything is added. Each insertion goes in front of it, so the
    // new items end up in the order of the calls below, followed by the separator and the old
    // items. In an empty menu it is null, and Qt then appends.
    QAction* first = file->actions().value(0);
    auto add = [&](int textId, QKeySequence::StandardKey key, const char* icon, auto slot) {
        auto* a = new QAction(Q(textId), file);
        a->setShortcuts(key);
        a->setIcon(QIcon::fromTheme(QLatin1String(icon)));
        connect(a, &QAction::triggered, this, slot);
        file->insertAction(first, a);
        return a;
    };
    add(kStrMenuNew, QKeySequence::New, "document-new", [this] { New(); });
    add(kStrMenuOpen, QKeySequence::Open, "document-open", [this] { Open(); });
    recentMenu_ = new QMenu(Q(kStrMenuOpenRecent), file);
    recentMenu_->setIcon(QIcon::fromTheme(QStringLiteral("document-open-recent")));
    file->insertMenu(first, recentMenu_);
    FillRecent();
    add(kStrMenuSave, QKeySequence::Save, "document-save", [this] { Save(); });
    add(kStrMenuSaveAs, QKeySequence::SaveAs, "document-save-as", [this] { SaveAs(); });
    file->insertSeparator(first);

    window_.setAcceptDrops(true);
    window_.installEventFilter(this);
    for (int i = 0; i < kRowCount; ++i) {
        window_.Row(i)->setAcceptDrops(true);
        window_.Row(i)->installEventFilter(this);
        // The editor is a widget of its own and gets drag events itself, so it is watched beside
        // its row; RowAt maps both to the same index.
        window_.Row(i)->Editor()->installEventFilter(this);
    }
    unchanged_ = window_.Current();
    UpdateTitle();
}

// Kept filled rather than filled as it opens: a script's search goes through it unopened.
void Documents::FillRecent() {
    recentMenu_->clear();
    for (const std::wstring& path : settings_.recent) {
        // The path is captured by value, because opening it changes the list the loop variable
        // refers to. OpenPath does not ask about unsaved changes, so MayClose has to come first
        // here.
        recentMenu_->addAction(Q(path), this, [this, path] {
            if (MayClose()) OpenPath(path);
        });
    }
    if (settings_.recent.empty()) recentMenu_->addAction(Q(kStrNoRecentFiles))->setEnabled(false);
}

// Compares whole documents rather than keeping a flag, so changing something and then changing it
// back counts as unmodified.
bool Documents::Modified() const { return !(window_.Current() == unchanged_); }

void Documents::MarkUnchanged() {
    unchanged_ = window_.Current();
    UpdateTitle();
}

// "name.kalvora* - Kalvora"; the program's name alone for an untouched untitled one.
void Documents::UpdateTitle() {
    const bool modified = Modified();
    QString title = Q(kStrTitle);
    if (!path_.empty() || modified)
        title = Q(WFormat(LoadStr(kStrDocumentWindowTitle),
                          path_.empty() ? LoadStr(kStrUntitled) : FileName(path_),
                          std::wstring(modified ? L"*" : L"")));
    if (window_.windowTitle() != title) window_.setWindowTitle(title);
}

// Every path that replaces or closes the document passes through here first. With Save chosen the
// answer is that of Save itself: a cancelled file dialog or a failed write gives false, and the
// caller must then leave the document alone.
bool Documents::MayClose() {
    if (prompts.ending() || !Modified()) return true;
    const std::wstring name = path_.empty() ? LoadStr(kStrUntitled) : FileName(path_);
    switch (prompts.askUnsaved(WFormat(LoadStr(kStrUnsavedChanges), name))) {
        case UnsavedAnswer::Save:
            return Save();
        case UnsavedAnswer::Discard:
            return true;
        default:
            return false;
    }
}

bool Documents::New() {
    if (!MayClose()) return false;
    // Starts from the current document so that whatever is not reset below carries over.
    Document doc = window_.Current();
    // The rows of a first start without its examples; the options stay.
    for (int i = 0; i < kRowCount; ++i) {
        Row row;
        row.kind = GraphKind::Cartesian;
        row.color = static_cast<uint32_t>(i + 1);
        row.approximation = ApproximationMethod::SplineCubic;
        row.settings.real1 = 1.0;
        doc.rows[i] = row;
    }
    doc.view = View{-10, 10, -10, 10, 2, 2};
    doc.parameters.clear();
    // Cleared before MarkUnchanged, which builds the title from path_; the next Save then asks for
    // a file name.
    path_.clear();
    window_.LoadAsStep(doc, Plain(kStrStepNew));
    MarkUnchanged();
    return true;
}

bool Documents::Open() {
    if (!MayClose()) return false;
    // A copy, so that cancelling leaves path_ as it was; the dialog starts from the current file.
    std::wstring path = path_;
    if (!prompts.chooseFile(false, path)) return false;
    return OpenPath(path);
}

// Reads the file before touching any state, so a failure leaves the path, the recent list and the
// shown document as they were. Callers must have had a true answer from MayClose.
bool Documents::OpenPath(const std::wstring& path) {
    const DocumentRead read = OpenDocumentFile(path);
    if (!read.ok()) {
        prompts.tell(DocumentErrorMessage(DocumentAction::Open, path, read.error));
        return false;
    }
    // Made absolute so that the path still holds if the working directory changes, and so that a
    // relative and an absolute spelling of it don't both enter the recent list.
    const std::wstring whole = QFileInfo(Q(path)).absoluteFilePath().toStdWString();
    path_ = whole;
    AddRecentFile(settings_.recent, whole);
    FillRecent();
    window_.LoadAsStep(read.document, WFormat(LoadStr(kStrStepOpen), FileName(whole)));
    // Comes after the load, since it takes what the window shows as the unchanged document; before
    // it, the opened file would count as modified.
    MarkUnchanged();
    return true;
}

// Shared by Save and SaveAs. The path, the recent list and the unchanged document move on only
// once the write has succeeded, so after a failure the changes still count as unsaved.
bool Documents::SaveTo(const std::wstring& path) {
    const DocumentError error = SaveDocumentFile(path, window_.Current());
    if (!error.ok()) {
        prompts.tell(DocumentErrorMessage(DocumentAction::Save, path, error));
        return false;
    }
    path_ = QFileInfo(Q(path)).absoluteFilePath().toStdWString();
    AddRecentFile(settings_.recent, path_);
    FillRecent();
    MarkUnchanged();
    return true;
}

bool Documents::Save() { return path_.empty() ? SaveAs() : SaveTo(path_); }

bool Documents::SaveAs() {
    std::wstring path = path_;
    if (!prompts.chooseFile(true, path)) return false;
    // Only a name without a suffix gets the extension: "plot" is extended, "plot.txt" is saved as
    // typed.
    if (QFileInfo(Q(path)).suffix().isEmpty()) path += kDocumentExtension;
    return SaveTo(path);
}

// The document stays the same one with a single row changed, so there is no question about unsaved
// changes, and path_ and unchanged_ are left alone: the drop counts as a modification. The step's
// text numbers rows from 1, so row 0 is named as 1.
void Documents::DropDataFile(int row, const std::wstring& path) {
    Document doc = window_.Current();
    doc.rows[row].kind = GraphKind::DataFile;
    doc.rows[row].text = path;
    doc.rows[row].shown = true;
    window_.LoadAsStep(doc, WFormat(LoadStr(kStrStepDataFile), row + 1));
}

// Gives -1 for the window itself, which is watched too but belongs to no row.
int Documents::RowAt(QObject* watched) const {
    for (int i = 0; i < kRowCount; ++i)
        if (watched == window_.Row(i) || watched == window_.Row(i)->Editor()) return i;
    return -1;
}

// Returning true consumes the event, so the watched widget never sees it; false passes it on. An
// editor thus keeps its own handling of drags that carry no local file, such as plain text.
bool Documents::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Close) {
        // Cancelled: the window stays, and so does the program.
        if (!MayClose()) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // Qt derives the drag enter and move events from QDropEvent, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        const QString file = DraggedFile(drag->mimeData());
        if (file.isEmpty()) return false;
        // A document anywhere; a data file only on a row.
        if (IsDocumentPath(file) || RowAt(watched) >= 0) {
            drag->acceptProposedAction();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = DraggedFile(drop->mimeData());
        if (file.isEmpty()) return false;
        const int row = RowAt(watched);
        if (IsDocumentPath(file)) {
            // Accepted before the question is asked: the drop is consumed even if the user then
            // cancels.
            drop->acceptProposedAction();
            if (MayClose()) OpenPath(file.toStdWString());
            return true;
        }
        if (row >= 0) {
            drop->acceptProposedAction();
            DropDataFile(row, file.toStdWString());
            return true;
        }
    }
    return false;
}

// MarkUnchanged ends both ways out, so that what is shown after the start, restored check boxes
// included, is not taken for a change by the user.
void Documents::Restore(const std::optional<DesktopSettings>& settings) {
    if (!settings) {
        MarkUnchanged();
        return;
    }
    settings_ = *settings;
    FillRecent();
    if (!settings->geometry.empty() && !window_.isFullScreen())
        window_.restoreGeometry(
            QByteArray::fromBase64(QByteArray::fromStdString(settings->geometry)));
    if (settings->panelWidth > 0) {
        QSplitter* splitter = window_.Splitter();
        const QList<int> sizes = splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // The graph keeps at least half.
        const int panel = std::min(settings->panelWidth, total / 2);
        if (total > 0 && panel > 0) splitter->setSizes({panel, total - panel});
    }
    if (settings->shown) {
        Document doc = window_.Current();
        for (int i = 0; i < kRowCount; ++i) doc.rows[i].shown = (*settings->shown)[i];
        window_.ShowAsStart(doc);
    }
    MarkUnchanged();
}

DesktopSettings Documents::Settings() const {
    // The copy carries over the recent files and the theme, which live only in settings_; the rest
    // is read fresh from the window.
    DesktopSettings s = settings_;
    std::array<bool, kRowCount> shown{};
    const Document doc = window_.Current();
    for (int i = 0; i < kRowCount; ++i) shown[i] = doc.rows[i].shown;
    s.shown = shown;
    s.geometry = window_.saveGeometry().toBase64().toStdString();
    s.panelWidth = window_.Splitter()->sizes().value(0);
    return s;
}

}  // namespace desktop
