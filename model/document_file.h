// SPDX-License-Identifier: GPL-3.0-or-later
// The document file (".kalvora"): the document as versioned JSON, to and from
// bytes, and the reasons a file cannot be opened or saved. The reading and
// writing of the file itself is state/document_file.h.
//
// The shape, version 1 (every member required; numbers as JSON numbers, each
// written in its shortest exact form, or "NaN", "Infinity", "-Infinity"):
//   {"format": "kalvora", "version": 1,
//    "rows": [nine of {"text": "...", "kind": 2, "color": 1, "shown": true,
//             "approximation": {"method": 0, "whole1": 0, "whole2": 0,
//                               "real1": 0, "real2": 0}}],
//    "view": {"xMin", "xMax", "yMin", "yMax", "xFactor", "yFactor"},
//    "options": {"showNames", "traceDerivative", "showAxes", "showGrid",
//                "coloredTexts", "showCoordinates", "smooth" (true/false),
//                "lineWidth", "textSize", "interpolation" (whole numbers),
//                "polarTurns", "parameterMin", "parameterMax"},
//    "parameters": [{"name", "value", "min", "max", "step"}, ...]}
// "parameters" is there only when the document has some (older readers skip it).
// kind, color and method are the store's codes (kind 0 to 5, colour 0 to 9,
// method 0 to 12, interpolation 0 or 1). A data-file row's text is its file's
// path, written relative to the document's folder (with "/") when the file lies
// inside it, and made whole again on reading.
//
// Later parameters: members this version does not know are skipped on reading,
// at any depth, and not kept (the document has no place for them); a saved file
// holds only what the document holds. A change that a reader of version 1 would
// misread takes a new version, which version 1 refuses as made by a newer Kalvora.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "model/document.h"

inline constexpr char kDocumentFormat[] = "kalvora";
inline constexpr int kDocumentVersion = 1;
inline constexpr wchar_t kDocumentExtension[] = L".kalvora";
// Nine rows of 254 characters, escaped, stay far below this; a longer file is
// not a document and is not read whole.
inline constexpr size_t kDocumentMaxBytes = 1 << 20;

enum class DocumentProblem {
    None,
    // The bytes: a damaged document.
    NotJson,       // offset: where the text stops being JSON
    WrongType,     // field: a member of another type, or a number that is not whole
    MissingField,  // field
    RowCount,      // count: the rows it holds, other than nine
    OutOfRange,    // field: a code or number the document cannot hold
    RowTooLong,    // row: more characters than the store keeps
    // The bytes: not a document of this program.
    Foreign,
    NewerVersion,  // count: the file's version
    // The file system.
    NotFound,      // the file, or the folder it is to go in
    NotAFile,      // a folder or a special file at the name
    NoPermission,  // the file or its folder may not be read or written
    DiskFull,
    SystemError,  // systemError says which
};

struct DocumentError {
    DocumentProblem problem = DocumentProblem::None;
    int row = -1;       // 0 to 8 when the fault lies in a row
    std::string field;  // the member at fault, "view.xMin", or within the row "kind"
    size_t offset = 0;  // from 0
    long long count = 0;
    int systemError = 0;  // the system's error number of a failed read or write
    bool ok() const { return problem == DocumentProblem::None; }
};

// A document read, or why it could not be: `document` is meaningful only when ok.
struct DocumentRead {
    Document document;
    DocumentError error;
    bool ok() const { return error.ok(); }
};

// The file's bytes for `doc`. `folder` is the absolute folder the file goes in
// (empty: data paths are written as they are). Codes no screen can set (a
// colour past 9, a kind past 5, a method past 12, an interpolation past 1, as a
// hand-edited store may hold) are written as what they draw: colour 0, the
// Cartesian kind, least squares, linear. A text ends at its first zero, as the
// store keeps it. Texts too long for the store are written whole: see
// CheckDocumentForFile.
std::string DocumentToJson(const Document& doc, const std::wstring& folder);

// The document in `bytes`, read from a file in the absolute folder `folder`
// (empty: relative data paths stay relative). The first fault found stops the
// reading.
DocumentRead DocumentFromJson(std::string_view bytes, const std::wstring& folder);

// RowTooLong for the first row whose text the store could not keep whole, so
// that no file is written that would not open again; ok otherwise.
DocumentError CheckDocumentForFile(const Document& doc);

enum class DocumentAction { Open, Save };
// The message the screens show for a failed open or save of the file `path`:
// it names the file and the reason.
std::wstring DocumentErrorMessage(DocumentAction action, const std::wstring& path,
                                  const DocumentError& error);
