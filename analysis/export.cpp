// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/export.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>

#include "expr/eval.h"
#include "platform/files.h"
#include "resources/format.h"

namespace {

// Characters of a data file line, its line feed included.
constexpr size_t kDataLineLimit = 255;

// True when "%.17f" keeps at least 13 significant digits of v, or all of them.
bool KeepsDigits(double v) {
    if (v == 0 || std::fabs(v) >= 1e-4) return true;
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string text = NFormat("%.17f", v);
    return c && strtod_l(text.c_str(), nullptr, c) == v;
}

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

bool WriteFunctionFile(const std::wstring& path, const RowSamples& row) {
    const std::vector<CurveSample>& samples = row.samples;
    const int n = row.Used();
    std::string bytes;
    for (int i = 0; i < n; ++i) {
        const double x = samples[i].x;
        if (!std::isfinite(x)) continue;  // no line can say where it is
        // Infinite and undefined values are written as the undefined mark.
        const double y = std::isfinite(samples[i].y) ? samples[i].y : ERROR_VALUE;
        std::string line = NFormat("%.17f %.17f\n", x, y);
        // Tiny values would lose their digits and huge ones make lines longer than a
        // data file line may be: those are written with an exponent, which the
        // reader takes.
        if (line.size() > kDataLineLimit || !KeepsDigits(x) || !KeepsDigits(y))
            line = NFormat("%.17e %.17e\n", x, y);
        bytes += line;
    }
    return plat::WriteFileWhole(path, bytes);
}
