// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's document files and its own settings: File > New, Open...,
// Open Recent, Save and Save As..., the title with the file's name and the
// modified mark, the question before unsaved changes are lost, files dropped on
// the window, and the desktop's value in the store (desktop/desktop_settings.h).
#pragma once
#include <QObject>
#include <functional>
#include <string>

#include "desktop/desktop_settings.h"
#include "model/document.h"

class QMenu;

namespace desktop {

class MainWindow;

enum class UnsavedAnswer { Save, Discard, Cancel };

// How the window asks and tells; the program hands in the platform's boxes and
// file dialogs (which a script answers), tests their own.
struct DocumentPrompts {
    // The question before unsaved changes are lost; `text` names the document.
    std::function<UnsavedAnswer(const std::wstring& text)> askUnsaved;
    // A document's file to open (`save` false) or to save as; false: cancelled.
    std::function<bool(bool save, std::wstring& path)> chooseFile;
    // A failed open or save.
    std::function<void(const std::wstring& text)> tell;
    // True while the program is being ended from outside: nothing is asked then.
    std::function<bool()> ending;
};

class Documents final : public QObject {
public:
    // Adds its items at the head of `fileMenu`, and watches `window` for its
    // close and for files dropped on it.
    Documents(MainWindow& window, QMenu* fileMenu);

    DocumentPrompts prompts;

    // The file of the document shown; empty for one never saved.
    const std::wstring& Path() const { return path_; }
    // The document shown differs from the one last opened, saved or started.
    bool Modified() const;
    // What is shown now is the unchanged document (the start's resumed state).
    void MarkUnchanged();
    void UpdateTitle();

    // File > New: the rows of a first start, after the question. False when cancelled.
    bool New();
    // File > Open...: the dialog, then OpenPath.
    bool Open();
    // The document of `path` as one step; a failed open says why and changes nothing.
    bool OpenPath(const std::wstring& path);
    bool Save();
    bool SaveAs();
    // Before the window closes: the question when there are unsaved changes;
    // false when the user cancelled (or a save failed).
    bool MayClose();

    // The desktop's own value: applied once the store's document is shown, and
    // kept at exit (the window's geometry, the panel's width, the shown rows).
    void Restore(const std::optional<DesktopSettings>& settings);
    DesktopSettings Settings() const;
    const std::vector<std::wstring>& Recent() const { return settings_.recent; }
    // Edit > Preferences...' theme, kept with the settings.
    Theme CurrentTheme() const { return settings_.theme; }
    void SetTheme(Theme theme) { settings_.theme = theme; }
    QMenu* RecentMenu() const { return recentMenu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool SaveTo(const std::wstring& path);
    // The Open Recent submenu from the list, whenever the list changes.
    void FillRecent();
    // A data file dropped on row `row` makes it a File row.
    void DropDataFile(int row, const std::wstring& path);
    int RowAt(QObject* watched) const;

    MainWindow& window_;
    QMenu* recentMenu_ = nullptr;
    std::wstring path_;
    Document unchanged_;
    DesktopSettings settings_;
};

}  // namespace desktop
