// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/export_picture.h"

#include <cmath>
#include <cwctype>

#include "app/controllers.h"
#include "app/dialog_common.h"
#include "app/graph_window.h"
#include "app/screens.h"
#include "app/store_messages.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedlg.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace {

// Exports the graph as a PNG or SVG file, copies it to the clipboard, and takes numbered pictures
// after a delay. An export asks for the size, then the path, and then draws the graph anew on a
// surface of that size, so the file need not match the window. The size dialog hands its numbers
// over through the file-level Chosen. The delayed picture runs from StartPictureTimer to
// OnPictureTimer, which returns an outcome that TellPictureSaved can put into words.
constexpr int kMinExportSide = 16;
constexpr int kMaxExportSide = 8000;

struct ExportSize {
    int width = 0;
    int height = 0;
};
// Carries the size both ways: AskSize puts the proposal in, OnSizeInit shows it, OnSizeSave
// replaces it, and AskSize reads it back only after IdOk.
ExportSize Chosen;
plat::Brush SizeBrush = nullptr;

// Accepts 16 and 8000 themselves but not 640.5, whose floor is 640. A NaN fails the comparisons,
// so the casts to int in OnSizeSave get only whole numbers in range.
bool WholeSide(double v) {
    return v >= kMinExportSide && v <= kMaxExportSide && std::floor(v) == v;
}

bool OnSizeInit(plat::Window dialog) {
    SizeBrush = dlg::CreateBackgroundBrush();
    if (!dlg::InitSmallDialog(dialog)) return false;
    plat::SetDlgItemText(dialog, kCtlExportWidth, std::to_wstring(Chosen.width));
    plat::SetDlgItemText(dialog, kCtlExportHeight, std::to_wstring(Chosen.height));
    dlg::LimitNumberFields(dialog, {kCtlExportWidth, kCtlExportHeight});
    return true;
}

void OnSizeSave(plat::Window dialog) {
    const double w = dlg::FieldNumber(dialog, kCtlExportWidth);
    const double h = dlg::FieldNumber(dialog, kCtlExportHeight);
    if (!WholeSide(w) || !WholeSide(h)) {
        plat::MessageBox(dialog, LoadStr(kStrExportSizeError), LoadStr(kStrError),
                         plat::MbIconStop);
        // The dialog stays open with the typed text, and Chosen keeps its earlier value.
        return;
    }
    Chosen = {static_cast<int>(w), static_cast<int>(h)};
    plat::EndDialog(dialog, plat::IdOk);
}

bool SizeProc(plat::Window dialog, plat::Message& msg) {
    switch (msg.kind) {
        case plat::MessageKind::Create:
            return OnSizeInit(dialog);
        case plat::MessageKind::Command:
            if (msg.id == kCtlExportSave) OnSizeSave(dialog);
            if (msg.id == kCtlExportCancel || msg.id == plat::IdCancel)
                plat::EndDialog(dialog, plat::IdCancel);
            return true;
        default:
            return dlg::SharedMessage(msg, SizeBrush);
    }
}

// The size, from the window's client size; false when the user cancelled.
bool AskSize(plat::Window window, ExportSize& size) {
    const plat::Rect client = plat::GetClientRect(window);
    // A tiny or empty client area is raised to 16 a side, so the proposal does not fall below what
    // WholeSide accepts.
    Chosen = {std::max(client.Width(), kMinExportSide), std::max(client.Height(), kMinExportSide)};
    // On a cancel the caller's `size` is left as it was.
    if (plat::DialogBox(kDlgExportSize, window, SizeProc) != plat::IdOk) return false;
    size = Chosen;
    return true;
}

// False covers both a cancel, which is silent, and a path that is too long, which is reported
// here; the caller need not say more. The chosen filter is not passed on: the ending of the name
// alone decides the format.
bool AskPath(plat::Window window, std::wstring& path) {
    plat::FileDialog dlg;
    dlg.owner = window;
    dlg.title = LoadStr(kStrExportTitle);
    dlg.filters = {{LoadStr(kStrFilterPng), LoadStr(kStrPatternPng)},
                   {LoadStr(kStrFilterSvg), LoadStr(kStrPatternSvg)}};
    dlg.fileName = LoadStr(kStrExportDefaultName);
    dlg.defaultExt = L"png";
    dlg.maxLength = plat::kMaxPathLength + 1;
    dlg.confirmReplace = true;  // a file of that name is asked about first
    if (!plat::GetSaveFileName(dlg)) {
        if (dlg.tooLong)
            plat::MessageBox(
                window, WFormat(LoadStr(kStrPathTooLong), static_cast<int>(plat::kMaxPathLength)),
                LoadStr(kStrError), plat::MbIconStop);
        return false;
    }
    path = dlg.fileName;
    return true;
}

}  // namespace

// Looks only at the ending, in either case: "Plot.PNG" is a PNG. A dot before the last slash
// belongs to a folder, so "a.b/plot" has no ending and gives None, as does "plot." with nothing
// after its dot.
PictureKind PictureKindOf(const std::wstring& path) {
    const size_t dot = path.find_last_of(L'.');
    const size_t slash = path.find_last_of(L'/');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return PictureKind::None;
    std::wstring ext = path.substr(dot + 1);
    for (wchar_t& c : ext) c = static_cast<wchar_t>(std::towlower(c));
    if (ext == L"png") return PictureKind::Png;
    if (ext == L"svg") return PictureKind::Svg;
    return PictureKind::None;
}

bool ExportPicture(const std::wstring& path, int width, int height) {
    const PictureKind kind = PictureKindOf(path);
    // Tested before a surface exists, so a refused call has nothing to release.
    if (kind == PictureKind::None || width <= 0 || height <= 0) return false;
    // The vector surface is given its path at creation, while the pixel surface learns of the file
    // only in SaveSurfacePng.
    plat::Surface picture = kind == PictureKind::Svg
                                ? plat::CreateVectorSurface(path, width, height, LoadStr(kStrTitle))
                                : plat::CreateSurface(width, height);
    if (picture == nullptr) return false;
    if (kind == PictureKind::Png) plat::SetSmooth(picture, Doc().smooth);
    ComposeOffWindow(picture, width, height);
    // For SVG, the result comes from closing the surface, so this call both releases it and tells
    // whether the file was written.
    if (kind == PictureKind::Svg) return plat::DestroySurfaceChecked(picture);
    // Kept in a variable so that the surface is released whether or not the save succeeded.
    const bool written = plat::SaveSurfacePng(picture, path);
    plat::DestroySurface(picture);
    return written;
}

void ExportPictureCommand(plat::Window window) {
    ExportSize size;
    if (!AskSize(window, size)) return;
    std::wstring path;
    if (!AskPath(window, path)) return;
    // ExportPicture would refuse such a path too, but its plain false could not tell a wrong
    // ending from a failed write; testing here gives the user the right message.
    if (PictureKindOf(path) == PictureKind::None) {
        plat::MessageBox(window, WFormat(LoadStr(kStrExportKind), path), LoadStr(kStrError),
                         plat::MbIconStop);
        return;
    }
    if (ExportPicture(path, size.width, size.height))
        plat::MessageBox(window, WFormat(LoadStr(kStrPictureSavedAs), path), LoadStr(kStrInfo),
                         plat::MbIconExclamation);
    else
        plat::MessageBox(window, WFormat(LoadStr(kStrPictureNotSaved), path), LoadStr(kStrError),
                         plat::MbIconStop);
}

void CopyPictureCommand(plat::Window window) {
    // What the window shows, at the screen's own pixels.
    plat::Surface screen = plat::WindowSurface(window);
    // A missing surface and a failed copy get the same message; success is silent. The surface is
    // the window's own, so it is not destroyed here.
    if (screen == nullptr || !plat::CopySurfaceToClipboard(screen))
        plat::MessageBox(window, LoadStr(kStrNoClipboard), LoadStr(kStrError), plat::MbIconStop);
}

// The two outcomes are independent: a picture can be saved while its counter is not, and the user
// then sees two boxes.
void TellPictureSaved(plat::Window window, const PictureSaved& picture) {
    if (!picture.counterStored) ReportSaveFailure(window, plat::MbIconStop);
    if (picture.saved)
        plat::MessageBox(window, WFormat(LoadStr(kStrPictureSavedAs), picture.path),
                         LoadStr(kStrInfo), plat::MbIconExclamation);
    else
        plat::MessageBox(window, WFormat(LoadStr(kStrPictureNotSaved), picture.path),
                         LoadStr(kStrError), plat::MbIconStop);
}

// One start gives one picture, because OnPictureTimer kills the timer before doing anything else.
void StartPictureTimer(plat::Window window) {
    plat::SetTimer(window, kPictureTimer, kPictureDelayMs);
}

// Shows no message itself; the caller gets the path and both outcomes. The picture has the
// window's current client size, taken when the timer fires and not when it was started.
PictureSaved OnPictureTimer(plat::Window window) {
    // 1.
    plat::KillTimer(window, kPictureTimer);
    // 2. to 4. The first free name from Screen on, in the user's documents folder.
    const plat::Rect client = plat::GetClientRect(window);
    plat::Surface picture = CapturePicture(window, client.Width(), client.Height());
    PictureSaved result;
    // Comes before the counter is stored, and the counter is written even if this save fails.
    result.saved = SaveNumberedPicture(picture, Doc().pictureCounter, result.path);
    plat::DestroySurface(picture);
    // 5. A counter that is not kept would number the next run's pictures over these.
    result.counterStored = WriteOptionValue(L"Screen", Doc().pictureCounter);
    // 6. is the graph window's box.
    return result;
}
