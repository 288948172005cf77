// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/picture.h"

#include <string>

#include "platform/files.h"
#include "platform/surface.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

// File header of 14 bytes plus the 40-byte information header; also the offset at which the pixels
// start, so PutHeaders must append exactly this many bytes.
constexpr int BMP_HEADERS_SIZE = 54;
constexpr int BMP_INFO_SIZE = 40;
constexpr int BMP_PIXELS_PER_METRE = 3780;

// Low byte first, as BMP requires, whatever the byte order of the machine: 0x1234 becomes 34 12.
void Put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutHeaders(std::string& out, int width, int height, uint32_t imageSize) {
    out += "BM";
    Put32(out, BMP_HEADERS_SIZE + imageSize);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, BMP_HEADERS_SIZE);
    Put32(out, BMP_INFO_SIZE);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));  // positive: bottom row first
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, BMP_PIXELS_PER_METRE);
    Put32(out, BMP_PIXELS_PER_METRE);
    // No palette: 24-bit pixels carry their colours themselves.
    Put32(out, 0);
    Put32(out, 0);
}

}  // namespace

bool BmpBytes(plat::Surface picture, std::string& bytes) {
    // 1. The size of the picture.
    const int width = plat::SurfaceWidth(picture);
    const int height = plat::SurfaceHeight(picture);
    if (width <= 0 || height <= 0) return false;
    // Rows are rounded up to a multiple of 4 bytes: width 5 needs 15 and takes 16. The 3ull keeps
    // the product in 64 bits, so the size check below sees the true value.
    const uint64_t rowSize = (3ull * width + 3) / 4 * 4;
    const uint64_t imageSize = rowSize * height;
    // The header's file size field has 32 bits. Up to here `bytes` is untouched, so a refused
    // picture leaves the caller's contents as they were.
    if (BMP_HEADERS_SIZE + imageSize > UINT32_MAX) return false;

    // 2. The 24-bit image, bottom row first, rows padded with zeros.
    bytes.clear();
    bytes.reserve(BMP_HEADERS_SIZE + imageSize);
    PutHeaders(bytes, width, height, static_cast<uint32_t>(imageSize));
    for (int row = height - 1; row >= 0; --row) {
        const size_t rowStart = bytes.size();
        for (int col = 0; col < width; ++col) {
            // BMP stores each pixel as blue, green, red.
            const plat::Color c = plat::GetPixel(picture, col, row);
            bytes.push_back(static_cast<char>(plat::BlueOf(c)));
            bytes.push_back(static_cast<char>(plat::GreenOf(c)));
            bytes.push_back(static_cast<char>(plat::RedOf(c)));
        }
        // Adds the 0 to 3 padding bytes that bring the row to rowSize.
        bytes.resize(rowStart + rowSize, '\0');
    }
    return true;
}

bool WriteBmp(const std::wstring& path, plat::Surface picture) {
    std::string bytes;
    // 3. and 4. Only a complete, closed file under its name counts as written.
    return BmpBytes(picture, bytes) && plat::WriteFileWhole(path, bytes);
}

std::wstring PictureFileName(const std::wstring& folder, uint32_t screen) {
    const std::wstring devicePath = WFormat(LoadStr(kStrPictureName), screen);
    // Only the part after the last backslash is kept; a format without one is used whole.
    const size_t slash = devicePath.find_last_of(L'\\');
    const std::wstring name =
        slash == std::wstring::npos ? devicePath : devicePath.substr(slash + 1);
    // Without this, an empty folder would turn the name into a path at the root.
    if (folder.empty()) return name;
    return folder.back() == L'/' ? folder + name : folder + L'/' + name;
}
