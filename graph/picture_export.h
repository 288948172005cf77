// SPDX-License-Identifier: GPL-3.0-or-later
// "Picture": the graph window's client area saved as a numbered 24-bit BMP in
// the documents folder, once the menu has gone.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window.h"

// The one-shot timer that delays the capture until the menu has closed.
constexpr int kPictureTimer = 2;
constexpr int kPictureDelayMs = 200;

void StartPictureTimer(plat::Window window);
// "\My Documents\Kalvora_N.bmp" for the counter value N, counted unsigned.
std::wstring PictureDevicePath(uint32_t counter);
// The counter after one picture: past the largest value it starts again at 1.
uint32_t NextPictureCounter(uint32_t counter);
// Names the file by the counter Screen, advances and stores the counter, saves
// the picture and tells the user.
void OnPictureTimer(plat::Window window);
// Captures the client area as shown and writes it; false when it was not written.
bool SavePicture(plat::Window window, const std::wstring& path);
