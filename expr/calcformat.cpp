// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/calcformat.h"

#include <cmath>
#include <cstdint>

#include "expr/numtext.h"
#include "resources/format.h"

std::wstring FormatCalculatorValue(const EvalResult& result) {
    if (result.kind != 0) return DescribeEvalError(result.kind).title;
    const double v = result.value;
    if (std::isnan(v)) return L"nan";
    if (std::isinf(v)) return v > 0 ? L"inf" : L"-inf";
    // A whole value outside the 32-bit range keeps "%f" rather than wrapping.
    if (v - std::floor(v) == 0 && v >= INT32_MIN && v <= INT32_MAX)
        return WFormat(L"%d", static_cast<int32_t>(v));
    // "%f" where it fits and shows six significant digits; tiny and huge values keep
    // every digit they have.
    const std::wstring fixed = ShowNumber(v, kCalculatorChars);
    return fixed.find(L'e') == std::wstring::npos ? fixed : ShortestNumber(v);
}

std::wstring FormatExactValue(const EvalResult& result) {
    if (result.kind != 0) return DescribeEvalError(result.kind).title;
    if (std::isnan(result.value)) return L"nan";
    return ShortestNumber(result.value);
}
