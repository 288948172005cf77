// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving a document file (model/document_file.h has its format).
// Saves are atomic, like the store's: the new file is written and flushed
// beside the old one and renamed over it, so a failed save leaves the old file
// whole. A failed open or save says why and changes nothing.
#pragma once
#include <string>

#include "model/document_file.h"

// The document in the file `path`, or why it cannot be opened.
DocumentRead OpenDocumentFile(const std::wstring& path);

// Writes `doc` as the file `path`; ok, or why not. A data path that is
// relative is taken from the working folder, as the data reader does.
DocumentError SaveDocumentFile(const std::wstring& path, const Document& doc);

// The absolute folder of the file `path` (the working folder's for a bare name).
std::wstring DocumentFolder(const std::wstring& path);
