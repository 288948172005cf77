// SPDX-License-Identifier: GPL-3.0-or-later
// Open-file and save-file dialogs.
#pragma once
#include <string>
#include <vector>

#include "platform/handles.h"

namespace plat {

struct FileFilter {
    std::wstring description;  // "txt (*.txt)"
    std::wstring pattern;      // "*.txt"; several separated by ";"
};

struct FileDialog {
    Window owner = nullptr;
    std::wstring title;
    std::vector<FileFilter> filters;
    int filterIndex = 0;      // the filter shown first
    std::wstring fileName;    // in: the initial name; out: the chosen full path
    std::wstring defaultExt;  // appended (with ".") to a saved name without extension
    std::wstring initialDir;  // "" for the documents folder
    size_t maxLength = 260;   // longer chosen paths are refused
    bool tooLong = false;     // out: the chosen path was refused for its length
    // Save only: a name that exists is taken once the user agrees to replace it
    // (Yes/No, No by default; No opens the dialog again on that name).
    bool confirmReplace = false;
};

// The longest path the file system takes.
constexpr size_t kMaxPathLength = 4095;

// True with `fileName` set when the user chose a file; false on cancel.
bool GetOpenFileName(FileDialog& dlg);
bool GetSaveFileName(FileDialog& dlg);

}  // namespace plat
