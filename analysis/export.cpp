#include "analysis/export.h"

#include <algorithm>

#include "platform/files.h"
#include "resources/format.h"

namespace {

void AppendUtf16Le(std::string& out, unsigned unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

}  // namespace

bool WriteReportFile(const std::wstring& path, const std::wstring& text) {
    std::string bytes;
    bytes.reserve(2 + 2 * text.size());
    AppendUtf16Le(bytes, 0xFEFF);
    for (wchar_t ch : text) {
        const auto c = static_cast<uint32_t>(ch);
        if (c >= 0x10000 && c <= 0x10FFFF) {  // a surrogate pair
            AppendUtf16Le(bytes, 0xD800 + ((c - 0x10000) >> 10));
            AppendUtf16Le(bytes, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            AppendUtf16Le(bytes, c > 0x10FFFF ? 0xFFFD : c);
        }
    }
    return plat::WriteFileWhole(path, bytes);
}

bool WriteFunctionFile(const std::wstring& path, const FunctionSlot& slot) {
    const int n = std::clamp(slot.sampleCount, 0, static_cast<int>(slot.samples.size()));
    std::string bytes;
    for (int i = 0; i < n; ++i)
        bytes += NFormat("%.17f %.17f\n", slot.samples[i].x, slot.samples[i].y);
    return plat::WriteFileWhole(path, bytes);
}
