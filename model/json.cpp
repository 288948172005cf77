// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/json.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <utility>

// Reads UTF-8 text into a tree of JsonValue nodes by recursive descent, and appends strings and
// numbers to a byte string as JSON. ParseJson builds a Reader, whose methods share one cursor,
// `at`: each consumes what it accepts, and on refusal leaves the cursor where the error is to be
// reported. Value picks the reading method from the first character, while Object and Array call
// Value again for what they hold. Nodes are filled in place, so a refused parse leaves a partial
// tree, which ParseJson drops. Lookup runs over the members from the back, so a repeated key
// yields its last value.
const JsonValue* JsonValue::Find(std::wstring_view key) const {
    if (type != Type::Object) return nullptr;
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->key == key) return &it->value;
    return nullptr;
}

namespace {

// Created on the first call and kept for the life of the program, so it must not be freed by a
// caller. It fixes the decimal point as "." for strtod_l, whatever locale the process has set.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

struct Reader {
    std::string_view text;
    size_t at = 0;
    bool failed = false;

    bool Fail() {
        failed = true;
        return false;
    }
    bool AtEnd() const { return at >= text.size(); }
    // Gives NUL at the end so that callers can compare without a bounds check. A real NUL byte
    // looks the same here, which does no harm because no grammar rule accepts one; code that must
    // tell them apart asks AtEnd.
    char Peek() const { return AtEnd() ? '\0' : text[at]; }
    void SkipSpace() {
        while (!AtEnd() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    bool Literal(std::string_view word) {
        // substr cuts short near the end of the text, so a truncated word such as "tru" compares
        // unequal instead of reading past it. The cursor stays on the first letter.
        if (text.substr(at, word.size()) != word) return Fail();
        at += word.size();
        return true;
    }

    // Expects `out` freshly built, because strings, items and members are appended and not cleared
    // first. Only containers raise the depth; a scalar inside 64 brackets is still read.
    bool Value(JsonValue& out, int depth) {
        SkipSpace();
        switch (Peek()) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"':
                out.type = JsonValue::Type::String;
                return String(out.string);
            case 't':
                out.type = JsonValue::Type::Bool;
                out.boolean = true;
                return Literal("true");
            case 'f':
                out.type = JsonValue::Type::Bool;
                out.boolean = false;
                return Literal("false");
            case 'n':
                out.type = JsonValue::Type::Null;
                return Literal("null");
            // Anything else, the end of the text included, is tried as a number. Number then
            // refuses it without moving, so empty text is reported at offset 0.
            default:
                out.type = JsonValue::Type::Number;
                return Number(out.number);
        }
    }

    bool Object(JsonValue& out, int depth) {
        // Checked before the bracket is consumed, so the 65th nested bracket is refused and the
        // error offset points at that bracket.
        if (depth > kJsonMaxDepth) return Fail();
        out.type = JsonValue::Type::Object;
        ++at;
        SkipSpace();
        if (Peek() == '}') {
            ++at;
            return true;
        }
        for (;;) {
            SkipSpace();
            // Also what refuses a trailing comma: after "," the loop comes back here, and in
            // {"a":1,} it finds "}" where a quote must be.
            if (Peek() != '"') return Fail();
            std::wstring key;
            if (!String(key)) return false;
            SkipSpace();
            if (Peek() != ':') return Fail();
            ++at;
            // The member is added first and its value parsed in place, which avoids copying a
            // subtree. The reference from back() stays good because the nested call appends only
            // to the child's own vectors, not to this one.
            out.members.push_back({std::move(key), JsonValue{}});
            if (!Value(out.members.back().value, depth)) return false;
            SkipSpace();
            if (Peek() == ',') {
                ++at;
                continue;
            }
            if (Peek() != '}') return Fail();
            ++at;
            return true;
        }
    }

    bool Array(JsonValue& out, int depth) {
        if (depth > kJsonMaxDepth) return Fail();
        out.type = JsonValue::Type::Array;
        ++at;
        SkipSpace();
        if (Peek() == ']') {
            ++at;
            return true;
        }
        for (;;) {
            // The element exists before it is read. In [1,] the second Value call meets "]" and
            // fails as a number, so a trailing comma is refused here too.
            out.items.emplace_back();
            if (!Value(out.items.back(), depth)) return false;
            SkipSpace();
            if (Peek() == ',') {
                ++at;
                continue;
            }
            if (Peek() != ']') return Fail();
            ++at;
            return true;
        }
    }

    // Consumes a run of ASCII digits and tells whether there was at least one, which is how "1."
    // and "1e" come to be refused.
    bool Digits() {
        const size_t start = at;
        while (!AtEnd() && text[at] >= '0' && text[at] <= '9') ++at;
        return at > start;
    }

    // Walks the JSON grammar by hand first and converts afterwards, since from_chars alone would
    // take forms JSON forbids, such as "1." or "inf".
    bool Number(double& out) {
        const size_t start = at;
        if (Peek() == '-') ++at;
        // A leading zero stands alone. For "01" the zero is read as the whole number and the "1"
        // is left over, which the caller then refuses as neither a separator nor the end.
        if (Peek() == '0') {
            ++at;
        } else if (!Digits()) {
            return Fail();
        }
        if (Peek() == '.') {
            ++at;
            if (!Digits()) return Fail();
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++at;
            if (Peek() == '+' || Peek() == '-') ++at;
            if (!Digits()) return Fail();
        }
        const char* first = text.data() + start;
        const char* last = text.data() + at;
        const std::from_chars_result r = std::from_chars(first, last, out);
        // from_chars gives this one error for both too large and too small, and leaves `out`
        // unset. strtod_l tells them apart: 1e400 becomes an infinity and is refused, 1e-400
        // becomes 0 and is kept. The copy is needed because strtod_l wants a terminating NUL,
        // which a view does not promise.
        if (r.ec == std::errc::result_out_of_range) {
            // Below the smallest double it is the nearest (a zero of its sign);
            // beyond the largest it is no number the document can hold.
            const std::string copy(first, last);
            out = strtod_l(copy.c_str(), nullptr, CLocale());
            if (std::isinf(out)) {
                at = start;
                return Fail();
            }
            return true;
        }
        if (r.ec != std::errc() || r.ptr != last) {
            at = start;
            return Fail();
        }
        return true;
    }

    // Reads exactly four hex digits, shifting in four bits for each: "00e9" gives 0xE9. With fewer
    // than four bytes left the cursor stays put; at a bad digit it steps back onto that digit.
    bool Hex4(uint32_t& out) {
        if (at + 4 > text.size()) return Fail();
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text[at++];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<uint32_t>(c - 'A' + 10);
            else {
                --at;
                return Fail();
            }
        }
        return true;
    }

    // One UTF-8 character of a string, strictly: no overlong forms, no encoded
    // surrogates, nothing beyond U+10FFFF.
    bool Utf8(uint32_t& out) {
        const auto lead = static_cast<unsigned char>(text[at]);
        int more = 0;
        uint32_t least = 0;
        if (lead < 0x80) {
            out = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            out = lead & 0x1F;
            more = 1;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            out = lead & 0x0F;
            more = 2;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            out = lead & 0x07;
            more = 3;
            least = 0x10000;
        } else {
            return Fail();
        }
        // From here a failure puts the cursor back on the lead byte, so the error offset names the
        // start of the bad character and not its middle.
        const size_t start = at++;
        for (int i = 0; i < more; ++i, ++at) {
            if (AtEnd() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
                at = start;
                return Fail();
            }
            // Each following byte adds six bits. For E2 82 AC the lead leaves 2, then 0x82, then
            // 0x20AC, which is above the least value of 0x800 for three bytes.
            out = (out << 6) | (static_cast<unsigned char>(text[at]) & 0x3F);
        }
        // `least` catches overlong forms: E0 80 80 decodes to 0, below 0x800. The upper bound
        // catches F4 90 80 80, which would be 0x110000.
        if (out < least || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) {
            at = start;
            return Fail();
        }
        return true;
    }

    bool String(std::wstring& out) {
        ++at;  // the opening quote
        for (;;) {
            if (AtEnd()) return Fail();
            const auto c = static_cast<unsigned char>(text[at]);
            if (c == '"') {
                ++at;
                return true;
            }
            // Control characters must be escaped in JSON, so a raw line break or tab inside a
            // string ends the parse.
            if (c < 0x20) return Fail();
            if (c != '\\') {
                uint32_t code = 0;
                if (!Utf8(code)) return false;
                out.push_back(static_cast<wchar_t>(code));
                continue;
            }
            ++at;
            if (AtEnd()) return Fail();
            const char e = text[at++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(static_cast<wchar_t>(e));
                    break;
                case 'b':
                    out.push_back(L'\b');
                    break;
                case 'f':
                    out.push_back(L'\f');
                    break;
                case 'n':
                    out.push_back(L'\n');
                    break;
                case 'r':
                    out.push_back(L'\r');
                    break;
                case 't':
                    out.push_back(L'\t');
                    break;
                case 'u': {
                    uint32_t code = 0;
                    if (!Hex4(code)) return false;
                    // A pair of escaped surrogates is one character; a lone one stays.
                    if (code >= 0xD800 && code <= 0xDBFF && text.substr(at, 2) == "\\u") {
                        const size_t back = at;
                        at += 2;
                        uint32_t low = 0;
                        if (!Hex4(low)) return false;
                        if (low >= 0xDC00 && low <= 0xDFFF)
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        else
                            at = back;
                    }
                    out.push_back(static_cast<wchar_t>(code));
                    break;
                }
                default:
                    // Steps back onto the unknown escape letter, so that the error offset points
                    // at it.
                    --at;
                    return Fail();
            }
        }
    }
};

// Expects a code point up to 0x10FFFF that is no surrogate; AppendJsonString sorts out the others
// first. Example: 0xE9 is below 0x800, so it becomes 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendEscape(std::string& out, uint32_t c) {
    static const char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(c >> shift) & 0xF]);
}

}  // namespace

JsonParse ParseJson(std::string_view text) {
    Reader r{text};
    // The cursor is moved past the mark instead of cutting the text, so error offsets still count
    // from the first byte of the input.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") r.at = 3;
    JsonValue value;
    if (r.Value(value, 0)) {
        // One value must fill the text. In "1 2" the value ends after "1", the blank is skipped
        // and the parse is refused with offset 2.
        r.SkipSpace();
        if (r.AtEnd()) return {std::move(value), 0};
    }
    return {std::nullopt, r.at};
}

void AppendJsonString(std::string& out, std::wstring_view text) {
    out.push_back('"');
    for (wchar_t wc : text) {
        // Made unsigned so that a negative wchar_t turns into a large number and lands in the
        // branch beyond Unicode, not among the control characters.
        const auto c = static_cast<uint32_t>(wc);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0x7F)
                    AppendEscape(out, c);
                else if (c > 0x10FFFF)
                    AppendEscape(out, 0xFFFD);
                else
                    AppendUtf8(out, c);
        }
    }
    out.push_back('"');
}

void AppendJsonNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "\"-Infinity\"" : "\"Infinity\"";
        return;
    }
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so the buffer cannot run out and the error code needs no look.
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}
