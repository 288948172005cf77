// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/picture_export.h"

#include <string>

#include "graph/picture.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/surface.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

std::wstring PictureDevicePath(uint32_t counter) {
    // "%d" of a wider signed type: the counter never prints negative.
    return WFormat(LoadStr(kStrPictureName), static_cast<long long>(counter));
}

uint32_t NextPictureCounter(uint32_t counter) { return counter == UINT32_MAX ? 1 : counter + 1; }

plat::Surface CapturePicture(plat::Window window, int W, int H) {
    if (W <= 0 || H <= 0) return nullptr;
    plat::Surface screen = plat::WindowSurface(window);
    plat::Surface copy = plat::CreateSurface(W, H);
    if (screen == nullptr || copy == nullptr) {
        plat::DestroySurface(copy);
        return nullptr;
    }
    plat::BitBlt(copy, 0, 0, W, H, screen, 0, 0);
    return copy;
}

bool SaveNumberedPicture(plat::Surface picture, uint32_t& counter, std::wstring& path) {
    const uint32_t first = counter;
    path = plat::MapDevicePath(PictureDevicePath(first));
    std::string bytes;
    bool written = false;
    if (picture != nullptr && BmpBytes(picture, bytes)) {
        // Pictures of earlier stores, or of another instance just now, keep their
        // names: the next number is tried until one is free (or all were).
        for (uint32_t n = first;;) {
            const plat::NewFileResult r = plat::WriteNewFile(path, bytes);
            written = r == plat::NewFileResult::Written;
            if (r != plat::NewFileResult::Taken) break;
            const uint32_t next = NextPictureCounter(n);
            if (next == first) break;
            n = next;
            counter = n;
            path = plat::MapDevicePath(PictureDevicePath(n));
        }
    }
    // The number is used up whether or not the file could be written.
    counter = NextPictureCounter(counter);
    return written;
}
