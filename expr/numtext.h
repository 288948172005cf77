// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as the read-outs and the calculator show them: within their space, with as
// many significant digits as fit, and never cut, so the text is always the value.
#pragma once
#include <cstddef>
#include <string>

// The text of `v` in at most `width` characters with the most significant digits:
// fixed notation, or exponent notation ("5.2751e8", "3.333e-7") where fixed would show
// fewer. Wider than `width` only when no exponent form fits.
std::wstring FitNumber(double v, size_t width);

// "%f" where it fits within `width` and shows at least six significant digits (or the
// value is 0), otherwise FitNumber.
std::wstring ShowNumber(double v, size_t width);

// `format` with each "%f" replaced by a number of `values`, each shown by ShowNumber
// in the space that the whole text of `width` characters leaves it; width 0: each
// number in the space of its own "%f" text, at least ten characters.
std::wstring FormatNumbers(const std::wstring& format, const double* values, size_t count,
                           size_t width = 0);

// The shortest text that reads back to the same double ("0.1", "3.3333333333333335e-07").
std::wstring ShortestNumber(double v);
