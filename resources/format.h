// SPDX-License-Identifier: GPL-3.0-or-later
// The one formatting helper: printf meanings of "%f", "%d", "%s" for wide and
// narrow strings, independent of the user's locale ("." is the decimal point).
#pragma once
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <string>

template <typename... Args>
std::wstring WFormat(const std::wstring& format, const Args&... args) {
    return fmt::sprintf(format, args...);
}

template <typename... Args>
std::string NFormat(const std::string& format, const Args&... args) {
    return fmt::sprintf(format, args...);
}
