// SPDX-License-Identifier: GPL-3.0-or-later
// "Export picture...": the graph as a PNG or SVG file of a size the user
// chooses; "Copy picture": the graph on the clipboard; "Picture": the numbered
// BMP, taken once the menu has gone.
#pragma once
#include <string>

#include "graph/picture_export.h"
#include "platform/handles.h"

// The kind of picture file a name asks for by its extension.
enum class PictureKind { None, Png, Svg };
PictureKind PictureKindOf(const std::wstring& path);

// Composes the graph at width x height into `path` (PNG or SVG by the extension);
// false when it was not written whole. The window's own picture, samples and
// pointer stay as they were.
bool ExportPicture(const std::wstring& path, int width, int height);

// The commands: the size dialog, the save dialog, the file and the saved box.
void ExportPictureCommand(plat::Window window);
void CopyPictureCommand(plat::Window window);

// The one-shot timer that delays the capture until the menu has closed.
constexpr int kPictureTimer = 2;
constexpr int kPictureDelayMs = 200;

void StartPictureTimer(plat::Window window);
// Captures the window and saves it under the first free number from the
// counter Screen on and stores the counter; the graph window tells the user.
PictureSaved OnPictureTimer(plat::Window window);

// The box after "Picture": it names the file; a picture that was not written is
// not reported as saved.
void TellPictureSaved(plat::Window window, const PictureSaved& picture);
