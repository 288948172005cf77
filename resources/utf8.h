// UTF-8 for the calculator's input and output, independent of the locale.
#pragma once
#include <string>

// Invalid bytes decode as U+FFFD, one per byte.
std::wstring DecodeUtf8(const std::string& bytes);
// Characters outside Unicode (and lone surrogates) encode as U+FFFD.
std::string EncodeUtf8(const std::wstring& text);
