// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/document_file.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "resources/utf8.h"

namespace {

namespace fs = std::filesystem;

// The same UTF-8 bytes the platform opens the name by.
fs::path PathOf(const std::wstring& text) { return fs::path(EncodeUtf8(text)); }

// Turns the platform's file status into the document's error. The system's own code is copied
// whatever the outcome, and None leaves the problem at its default, which is how SaveDocumentFile
// reports a save that worked.
DocumentError FromFile(const plat::FileStatus& status) {
    DocumentError e;
    e.systemError = status.systemError;
    switch (status.error) {
        case plat::FileError::None:
            break;
        case plat::FileError::NotFound:
            e.problem = DocumentProblem::NotFound;
            break;
        case plat::FileError::NotAFile:
            e.problem = DocumentProblem::NotAFile;
            break;
        case plat::FileError::NoPermission:
            e.problem = DocumentProblem::NoPermission;
            break;
        case plat::FileError::NoSpace:
            e.problem = DocumentProblem::DiskFull;
            break;
        case plat::FileError::TooLarge:  // nothing this program writes is that long
            e.problem = DocumentProblem::Foreign;
            break;
        case plat::FileError::Other:
            e.problem = DocumentProblem::SystemError;
            break;
    }
    return e;
}

}  // namespace

std::wstring DocumentFolder(const std::wstring& path) {
    std::error_code ec;
    fs::path file = fs::absolute(PathOf(path), ec);
    // Without an absolute form the path is used as it was given.
    if (ec) file = PathOf(path);
    // Normalising works on the text alone: "/a/b/../c" gives the folder "/a".
    return DecodeUtf8(file.lexically_normal().parent_path().string());
}

DocumentRead OpenDocumentFile(const std::wstring& path) {
    std::string bytes;
    const plat::FileStatus status = plat::ReadFileWhole(path, kDocumentMaxBytes, bytes);
    if (!status.ok()) {
        DocumentRead result;
        result.error = FromFile(status);
        return result;
    }
    return DocumentFromJson(bytes, DocumentFolder(path));
}

DocumentError SaveDocumentFile(const std::wstring& path, const Document& doc) {
    // Checked before the disk is touched, so a document that does not fit leaves the existing file
    // alone.
    DocumentError fits = CheckDocumentForFile(doc);
    if (!fits.ok()) return fits;
    // The paths are changed in a copy; the caller's document keeps them as typed.
    Document saved = doc;
    for (Row& row : saved.rows) {
        if (row.kind != GraphKind::DataFile || row.text.empty()) continue;
        std::error_code ec;
        const fs::path data = PathOf(row.text);
        if (data.is_relative()) {
            // With the working folder "/home/u", "data/a.txt" becomes "/home/u/data/a.txt". If
            // that fails, the row keeps its relative text and the save goes on.
            const fs::path whole = fs::absolute(data, ec);
            if (!ec) row.text = DecodeUtf8(whole.lexically_normal().string());
        }
    }
    return FromFile(plat::SaveFileWhole(path, DocumentToJson(saved, DocumentFolder(path))));
}
