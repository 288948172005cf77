// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/utf8.h"

namespace {

// Converts between UTF-8 bytes and wide strings, one wchar_t per code point. Malformed text stops
// neither direction: both put this character in its place and go on, so bad input does not survive
// a round trip.
constexpr wchar_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::wstring DecodeUtf8(const std::string& bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        // Unsigned, since a negative char would pass the ASCII test below.
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            out += static_cast<wchar_t>(c);
            ++i;
            continue;
        }
        // Stray continuation bytes and F8 to FF get 0, which marks an invalid lead.
        const int extra = (c & 0xE0) == 0xC0   ? 1
                          : (c & 0xF0) == 0xE0 ? 2
                          : (c & 0xF8) == 0xF0 ? 3
                                               : 0;
        if (extra == 0 || i + extra >= bytes.size()) {
            out += kReplacement;
            ++i;
            continue;
        }
        // Keeps the lead's payload bits: E2 82 AC has extra 2, mask 0x0F, and builds 0x2, 0x82,
        // 0x20AC.
        char32_t cp = c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = bytes[i + k];
            if (!IsContinuation(d)) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // The minimum rejects overlong forms: C0 80 yields 0, below 0x80.
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += kReplacement;
            // Steps past the lead only, so an ASCII byte that broke the sequence is still decoded.
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(cp);
        i += extra + 1;
    }
    return out;
}

std::string EncodeUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        char32_t cp = static_cast<char32_t>(w);
        // A negative wchar_t becomes a huge char32_t and is caught here too.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
