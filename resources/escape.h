// SPDX-License-Identifier: GPL-3.0-or-later
// Text from a file or a command line shown on one line of a terminal: its control
// characters written as escapes, so that they neither break the line nor reach
// the terminal as commands.
#pragma once
#include <cstddef>
#include <string>

// \ as \\, tab, line feed and carriage return as \t, \n, \r, every other control
// character (below U+0020, and DEL) as \xHH; the rest unchanged.
std::wstring EscapeControls(const std::wstring& text);

// EscapeControls of the first `limit` characters of `text`; a longer text ends
// with "... (N more characters)", N counting the characters of `text` left out.
std::wstring QuoteText(const std::wstring& text, size_t limit = 200);
