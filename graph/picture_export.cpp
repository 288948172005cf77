// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/picture_export.h"

#include "graph/picture.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/surface.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"
#include "state/settings.h"

void StartPictureTimer(plat::Window window) {
    plat::SetTimer(window, kPictureTimer, kPictureDelayMs);
}

std::wstring PictureDevicePath(uint32_t counter) {
    // "%d" of a wider signed type: the counter never prints negative.
    return WFormat(LoadStr(kStrPictureName), static_cast<long long>(counter));
}

uint32_t NextPictureCounter(uint32_t counter) { return counter == UINT32_MAX ? 1 : counter + 1; }

void OnPictureTimer(plat::Window window) {
    // 1.
    plat::KillTimer(window, kPictureTimer);
    // 2. The device path, in the user's documents folder.
    const std::wstring path = plat::MapDevicePath(PictureDevicePath(AppState.Screen));
    // 3. The number is used up whether or not the file can be written.
    AppState.Screen = NextPictureCounter(AppState.Screen);
    // 4.
    const bool saved = SavePicture(window, path);
    // 5. A counter that is not kept would number the next run's pictures over these.
    if (!WriteOptionValue(L"Screen", AppState.Screen)) ReportSaveFailure(window, plat::MbIconStop);
    // 6. The box names the file; a picture that was not written is not reported as saved.
    if (saved)
        plat::MessageBox(window, WFormat(LoadStr(kStrPictureSavedAs), path), LoadStr(kStrInfo),
                         plat::MbIconExclamation);
    else
        plat::MessageBox(window, WFormat(LoadStr(kStrPictureNotSaved), path), LoadStr(kStrError),
                         plat::MbIconStop);
}

bool SavePicture(plat::Window window, const std::wstring& path) {
    const plat::Rect client = plat::GetClientRect(window);
    const int W = client.Width(), H = client.Height();
    if (W <= 0 || H <= 0) return false;
    plat::Surface screen = plat::WindowSurface(window);
    plat::Surface copy = plat::CreateSurface(W, H);
    if (screen == nullptr || copy == nullptr) {
        plat::DestroySurface(copy);
        return false;
    }
    plat::BitBlt(copy, 0, 0, W, H, screen, 0, 0);
    const bool written = WriteBmp(path, copy);
    plat::DestroySurface(copy);
    return written;
}
