// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/exports.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>
#include <QStringList>
#include <cwctype>

#include "graph/picture.h"
#include "graph/scene.h"
#include "graph/viewport.h"
#include "platform/surface.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace desktop {
namespace {

using Filters = std::vector<std::pair<std::wstring, std::wstring>>;

// Qt's save dialog over the same filters.
bool ChooseWithQt(const std::wstring& title, const Filters& filters, const std::wstring&,
                  std::wstring& path) {
    QStringList names;
    // Only the first text of each pair is used; Qt takes the filters as one string separated by
    // ";;".
    for (const auto& f : filters) names << QString::fromStdWString(f.first);
    const QString chosen = QFileDialog::getSaveFileName(nullptr, QString::fromStdWString(title),
                                                        QString::fromStdWString(path),
                                                        names.join(QStringLiteral(";;")));
    if (chosen.isEmpty()) return false;
    path = chosen.toStdWString();
    return true;
}

void TellWithQt(const std::wstring& text, bool error) {
    if (error)
        QMessageBox::warning(nullptr, QString::fromStdWString(LoadStr(kStrError)),
                             QString::fromStdWString(text));
    else
        QMessageBox::information(nullptr, QString::fromStdWString(LoadStr(kStrInfo)),
                                 QString::fromStdWString(text));
}

// `path` goes in as the default name and comes back as the chosen one. False means cancelled, and
// the commands then end without a message.
bool AskPath(int title, const Filters& filters, int defaultName, const wchar_t* ext,
             std::wstring& path) {
    path = LoadStr(defaultName);
    return ExportAsks().chooseFile(LoadStr(title), filters, ext, path);
}

// `failure` is the id of the text for a failed write; both texts take the path.
void Tell(bool written, const std::wstring& path, int failure) {
    if (written)
        ExportAsks().tell(WFormat(LoadStr(kStrPictureSavedAs), path), false);
    else
        ExportAsks().tell(WFormat(LoadStr(failure), path), true);
}

}  // namespace

// One shared object, made at the first call with the Qt dialogs. It is returned by reference so
// that a caller can put its own functions in place, which the commands below then use.
ExportPrompts& ExportAsks() {
    static ExportPrompts prompts{ChooseWithQt, TellWithQt};
    return prompts;
}

// Goes by the extension alone, in upper or lower case. A dot before the last slash belongs to a
// directory: in "/a.b/plot" the dot is at 2 and the slash at 4, so the answer is None.
// "/a/Plot.PNG" gives Png, and a name ending in a dot gives None.
PictureFormat PictureFormatOf(const std::wstring& path) {
    const size_t dot = path.find_last_of(L'.');
    const size_t slash = path.find_last_of(L'/');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return PictureFormat::None;
    std::wstring ext = path.substr(dot + 1);
    for (wchar_t& c : ext) c = static_cast<wchar_t>(std::towlower(c));
    if (ext == L"png") return PictureFormat::Png;
    if (ext == L"svg") return PictureFormat::Svg;
    if (ext == L"bmp") return PictureFormat::Bmp;
    return PictureFormat::None;
}

// Draws the graph afresh at the wanted size instead of copying the screen. The document is not
// const because its view window is changed during the drawing and then put back.
bool ExportGraphPicture(AppStateRec& doc, const std::wstring& path, int width, int height) {
    const PictureFormat kind = PictureFormatOf(path);
    if (kind == PictureFormat::None || width <= 0 || height <= 0) return false;
    // An SVG surface is given its path when it is made, while the other two kinds are drawn in
    // memory and written to the file afterwards.
    plat::Surface picture = kind == PictureFormat::Svg
                                ? plat::CreateVectorSurface(path, width, height, LoadStr(kStrTitle))
                                : plat::CreateSurface(width, height);
    if (picture == nullptr) return false;
    // A BMP keeps the pixel-exact look its format had on the handheld.
    if (kind == PictureFormat::Png) plat::SetSmooth(picture, doc.smooth);
    // A window of its own, so the graph's samples and trace stay; the view's scale
    // is put back for the graph's size.
    const ViewWindow kept = doc.ViewWindow;
    GraphViewState g = ViewOf(doc);
    UpdateViewScale(g, width, height);
    ComposePicture(g, picture);
    // Put back before any of the returns below, so a failed write does not leave the document with
    // the picture's scale.
    doc.ViewWindow = kept;
    // There is no separate save for SVG: whether the file was written is the answer of the checked
    // destruction. The other kinds are saved first and destroyed after, since saving needs the
    // surface.
    if (kind == PictureFormat::Svg) return plat::DestroySurfaceChecked(picture);
    const bool written =
        kind == PictureFormat::Png ? plat::SaveSurfacePng(picture, path) : WriteBmp(path, picture);
    plat::DestroySurface(picture);
    return written;
}

bool ExportTableCsv(control::TableController& table, const std::wstring& path) {
    // A table without columns is refused before the file is opened, so an existing file stays as
    // it is.
    if (table.Columns().empty()) return false;
    const std::string csv = table.Csv();
    // Written whole or not at all, as the store is.
    QSaveFile file(QString::fromStdWString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    // A short write counts as a failure. Leaving without commit makes QSaveFile drop its temporary
    // file, and the old file at `path` is kept.
    if (file.write(csv.data(), static_cast<qint64>(csv.size())) != static_cast<qint64>(csv.size()))
        return false;
    // Only here does the new content take the place of the target; this step can fail too, so its
    // result is the answer.
    return file.commit();
}

void ExportPictureCommand(AppStateRec& doc, int width, int height) {
    std::wstring path;
    if (!AskPath(kStrExportTitle,
                 {{LoadStr(kStrFilterPng), LoadStr(kStrPatternPng)},
                  {LoadStr(kStrFilterSvg), LoadStr(kStrPatternSvg)},
                  {LoadStr(kStrFilterBmp), LoadStr(kStrPatternBmp)}},
                 kStrExportDefaultName, L"png", path))
        return;
    // ExportGraphPicture would refuse such a name as well, but only with false; testing it here
    // lets the user hear that the file kind is the trouble and not the writing.
    if (PictureFormatOf(path) == PictureFormat::None) {
        ExportAsks().tell(WFormat(LoadStr(kStrExportKindDesktop), path), true);
        return;
    }
    Tell(ExportGraphPicture(doc, path, width, height), path, kStrPictureNotSaved);
}

void ExportTableCommand(control::TableController& table) {
    // Tried before the file dialog, so the user is not asked for a name when there is no table to
    // write.
    if (!table.Open()) {
        ExportAsks().tell(LoadStr(kStrTableNoRows), true);
        return;
    }
    std::wstring path;
    if (!AskPath(kStrExportTableTitle, {{LoadStr(kStrFilterCsv), LoadStr(kStrPatternCsv)}},
                 kStrExportTableDefault, L"csv", path))
        return;
    Tell(ExportTableCsv(table, path), path, kStrTableNotSaved);
}

}  // namespace desktop
