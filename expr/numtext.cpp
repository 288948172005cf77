// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/numtext.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Locale-independent, so numbers keep "." under a decimal-comma locale.
std::string Fixed(int precision, double v) { return fmt::format("{:.{}f}", v, precision); }
std::string Exponent(int digits, double v) { return fmt::format("{:.{}e}", v, digits); }

// "1.5e+08" -> "1.5e8", "3.2e-07" -> "3.2e-7".
std::string CompactExponent(std::string s) {
    const size_t e = s.find('e');
    if (e == std::string::npos) return s;
    std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
    std::string sign;
    // A plus sign is dropped and a minus kept. Leading zeros go, but the last digit stays, so
    // "e+00" becomes "e0".
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
        if (exponent[0] == '-') sign = "-";
        exponent.erase(0, 1);
    }
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    return mantissa + "e" + sign + exponent;
}

// Digits from the first non-zero one to the end of the mantissa.
int SignificantDigits(const std::string& s) {
    // Trailing zeros count: "0.00120" gives 3. A text of zeros alone gives 0, which FitNumber uses
    // to spot a value rounded away.
    int count = 0;
    bool started = false;
    for (char c : s) {
        if (c == 'e') break;
        if (c < '0' || c > '9') continue;
        if (c != '0') started = true;
        if (started) ++count;
    }
    return count;
}

// Widens byte by byte, which is right only for ASCII, as the number texts here are.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

std::wstring FitNumber(double v, size_t width) {
    if (std::isnan(v)) return L"nan";
    if (std::isinf(v)) return v > 0 ? L"inf" : L"-inf";
    std::string fixed;
    // Starts from the most decimals, so the first text that fits is the most precise. `fixed`
    // stays empty when even the whole part is too wide.
    for (int p = 17; p >= 0; --p) {
        const std::string s = Fixed(p, v);
        if (s.size() <= width) {
            fixed = s;
            break;
        }
    }
    std::string exponent;
    // Digit 0 is stored even when too wide, so `exponent` is never empty.
    for (int d = 16; d >= 0; --d) {
        const std::string s = CompactExponent(Exponent(d, v));
        if (s.size() <= width || d == 0) {
            exponent = s;
            if (s.size() <= width) break;
        }
    }
    // Rejects a fixed text that shows a non-zero value as zero: 3.333e-7 in 8 characters would be
    // "0.000000", so "3.333e-7" is used. On equal digits fixed notation wins.
    const bool fixedFits = !fixed.empty() && (SignificantDigits(fixed) > 0 || v == 0);
    if (fixedFits && SignificantDigits(fixed) >= SignificantDigits(exponent)) return Widen(fixed);
    if (exponent.size() <= width || fixed.empty()) return Widen(exponent);
    return Widen(fixed);
}

std::wstring ShowNumber(double v, size_t width) {
    const std::string f = Fixed(6, v);
    // 0.5 gives "0.500000", six digits, and passes; 0.05 gives "0.050000", only five, and goes to
    // FitNumber.
    if (std::isfinite(v) && f.size() <= width && (v == 0 || SignificantDigits(f) >= 6))
        return Widen(f);
    return FitNumber(v, width);
}

std::wstring FormatNumbers(const std::wstring& format, const double* values, size_t count,
                           size_t width) {
    // The characters of the format that stay.
    size_t fixedChars = 0, slots = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // Near the end compare sees just the characters left, so a lone final "%" counts as
        // ordinary text.
        if (format.compare(i, 2, L"%f") == 0) {
            ++slots;
            ++i;
        } else {
            ++fixedChars;
        }
    }
    std::wstring out;
    size_t k = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, L"%f") != 0) {
            out += format[i];
            continue;
        }
        ++i;
        // Slots beyond `count` show 0.
        const double v = k < count ? values[k] : 0.0;
        ++k;
        // For "x=%f y=%f" and width 30, five characters stay and each number gets (30 - 5) / 2 =
        // 12.
        size_t space;
        if (width == 0)
            space = std::max<size_t>(10, Fixed(6, v).size());
        else
            space = width > fixedChars ? (width - fixedChars) / std::max<size_t>(slots, 1) : 1;
        out += ShowNumber(v, space);
    }
    return out;
}

std::wstring ShortestNumber(double v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars writes no terminating zero, so r.ptr marks the end.
    return Widen(std::string(buffer, r.ptr));
}
