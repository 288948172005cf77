// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the data files and their methods that the string table does not
// number. Kept here, each once, exactly as the program shows them.
#pragma once

inline constexpr const wchar_t* ERROR_IN_FILE_TEXT = L"Error in file!";
inline constexpr const wchar_t* LEAST_TERMS_TEXT =
    L"In function %d:\nThe number of terms to use in the approximating polynomial, must be at "
    L"least 1 and it must less than the number of input points.";
inline constexpr const wchar_t* MANY_LINES_TEXT =
    L"The file %s has very many lines, the construction schedule can take a very long time. "
    L"Continue?";
inline constexpr const wchar_t* LEAST_SET_FAILED_TEXT = L"LEAST_SET - Fatal error!";
inline constexpr const wchar_t* LEAST_SET_FAILED_CAPTION = L"error";

// The warning of "Draw" for data its method cannot use: the row, then the problem.
inline constexpr const wchar_t* METHOD_DATA_TEXT = L"In function %d:\n%s";
inline constexpr const wchar_t* TOO_FEW_POINTS_TEXT =
    L"The method needs at least %d data points, but the file has %d.";
inline constexpr const wchar_t* NOT_INCREASING_TEXT =
    L"The abscissas must be strictly increasing for this method (data point %d).";
inline constexpr const wchar_t* EQUAL_ABSCISSAS_TEXT =
    L"Data points %d and %d have the same abscissa.";
inline constexpr const wchar_t* FEW_DISTINCT_TEXT =
    L"The number of distinct X values must be at least the number of terms (%d), but the data "
    L"has only %d.";
inline constexpr const wchar_t* EVEN_POINTS_TEXT =
    L"The quadratic spline needs an odd number of data points; the file has %d.";
inline constexpr const wchar_t* BOUNDARY_FLAG_TEXT =
    L"The boundary conditions of the cubic spline must be 0, 1 or 2.";
