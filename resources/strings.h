// SPDX-License-Identifier: GPL-3.0-or-later
// The program's string table: every user-visible text, addressed by its number.
// Pure C++ so that the math engine and the command-line tools can use it too.
#pragma once
#include <string>

// The text of string `id`; an empty string when the table has no such entry.
const std::wstring& LoadStr(int id);

// True when the table holds string `id`.
bool HasStr(int id);
