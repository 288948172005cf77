// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/escape.h"

#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

// Builds the escaped text one character at a time; QuoteText cuts first and passes only the kept
// part through here.
std::wstring EscapeControls(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // Doubling the backslash keeps a literal backslash followed by n distinct from an escaped
        // line feed.
        if (c == L'\\')
            out += L"\\\\";
        else if (c == L'\t')
            out += L"\\t";
        else if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else if ((c >= 0 && c < 0x20) || c == 0x7F)
            out += WFormat(L"\\x%02X", static_cast<int>(c));
        else
            out += c;
    }
    return out;
}

std::wstring QuoteText(const std::wstring& text, size_t limit) {
    if (text.size() <= limit) return EscapeControls(text);
    // Cutting before escaping never splits an escape, but the result can exceed limit; 205
    // characters at limit 200 report 5 more.
    return EscapeControls(text.substr(0, limit)) +
           WFormat(LoadStr(kStrMoreCharacters), static_cast<long long>(text.size() - limit));
}
