// SPDX-License-Identifier: GPL-3.0-or-later
// "Picture": the graph window's client area saved as a numbered 24-bit BMP in
// the documents folder, once the menu has gone.
#pragma once
#include <cstdint>
#include <string>

#include "platform/handles.h"

// "\My Documents\Kalvora_N.bmp" for the counter value N, counted unsigned.
std::wstring PictureDevicePath(uint32_t counter);
// The counter after one picture: past the largest value it starts again at 1.
uint32_t NextPictureCounter(uint32_t counter);
// What the user is told of a picture: its file's name and whether it was written.
struct PictureSaved {
    bool saved = false;
    std::wstring path;
    bool counterStored = true;  // false: the store did not take the counter
};
// The window's client area of width x height as shown; nullptr when there is
// none. The caller destroys it.
plat::Surface CapturePicture(plat::Window window, int width, int height);
// Writes `picture` as a new file named by the first number from the picture counter on whose
// name is free (an existing file of that name is never replaced, also when
// another writer takes it meanwhile) and moves the counter past the number used, also
// when the file could not be written. `path` receives that file's name; false
// when it was not written. A null picture uses up the number unwritten.
bool SaveNumberedPicture(plat::Surface picture, uint32_t& counter, std::wstring& path);
