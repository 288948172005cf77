// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the graph window as uncompressed 24-bit BMP files, numbered by the
// persistent picture counter.
#pragma once
#include <cstdint>
#include <string>

#include "platform/handles.h"

// Writes the whole surface as a bottom-up 24-bit BMP with the 40-byte information
// header. False when the file cannot be created or not completely written.
bool WriteBmp(const std::wstring& path, plat::Surface picture);
// The bytes of that file; false when the picture is empty or too large for the format.
bool BmpBytes(plat::Surface picture, std::string& bytes);

// The path of picture number `screen` in `folder` (the documents folder):
// folder/Kalvora_<screen>.bmp, the name taken from the device path format.
std::wstring PictureFileName(const std::wstring& folder, uint32_t screen);
