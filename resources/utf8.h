// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 independent of the locale: the calculator's input and output, file paths.
#pragma once
#include <string>

// Invalid bytes decode as U+FFFD, one per byte.
std::wstring DecodeUtf8(const std::string& bytes);
// Characters outside Unicode (and lone surrogates) encode as U+FFFD.
std::string EncodeUtf8(const std::wstring& text);
