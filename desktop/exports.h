// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export Picture... and Export Table...: the graph as a PNG, SVG or BMP
// file at the graph's size, in the document's own colours whatever the theme,
// and the table of values as comma-separated values.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "control/table_controller.h"
#include "state/app_state.h"

namespace desktop {

// The kind of picture file a name asks for by its extension.
enum class PictureFormat { None, Png, Svg, Bmp };
PictureFormat PictureFormatOf(const std::wstring& path);

// Composes `doc`'s graph at width x height into `path` (by its extension); false
// when it was not written whole. The view is left as it was.
bool ExportGraphPicture(AppStateRec& doc, const std::wstring& path, int width, int height);

// The table's comma-separated values written to `path`; false when the table
// has no column or the file was not written whole.
bool ExportTableCsv(control::TableController& table, const std::wstring& path);

// How an export asks and tells; the program hands in the platform's save dialog
// and boxes (which a script answers), Qt's otherwise.
struct ExportPrompts {
    // A file to save: the dialog's title, its filters (description, pattern), the
    // extension of a name without one; `path` the name offered and the one chosen.
    // False: cancelled.
    std::function<bool(const std::wstring& title,
                       const std::vector<std::pair<std::wstring, std::wstring>>& filters,
                       const std::wstring& defaultExt, std::wstring& path)>
        chooseFile;
    // A file written (`error` false) or a failure.
    std::function<void(const std::wstring& text, bool error)> tell;
};
ExportPrompts& ExportAsks();

// The commands as the menu runs them: the save dialog, the file, the box.
void ExportPictureCommand(AppStateRec& doc, int width, int height);
void ExportTableCommand(control::TableController& table);

// The widgets' palette for Edit > Preferences...' theme: the system's, a light
// or a dark one.
enum class Theme;
void ApplyTheme(Theme theme);

}  // namespace desktop
