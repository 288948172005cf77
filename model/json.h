// SPDX-License-Identifier: GPL-3.0-or-later
// The little JSON the document files need: a strict reader of UTF-8 text into a
// tree of values, and the writing of strings and numbers. No platform, no locale.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonMember;

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::wstring string;  // code points as read; a lone escaped surrogate stays one
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;  // in the file's order

    // The member `key` of an object; of a key given twice, the last (as most
    // readers take it). Nothing for other types.
    const JsonValue* Find(std::wstring_view key) const;
};

struct JsonMember {
    std::wstring key;
    JsonValue value;
};

// The most arrays and objects inside one another: deeper text is refused rather
// than read on the stack.
inline constexpr int kJsonMaxDepth = 64;

struct JsonParse {
    std::optional<JsonValue> value;  // empty when the text is not JSON
    size_t errorOffset = 0;          // then the byte where reading stopped, from 0
};

// One JSON value with white space around it and nothing else; a UTF-8 byte order
// mark before it is skipped. Strings must be valid UTF-8; numbers beyond the
// doubles are refused, those below the smallest read as the nearest.
JsonParse ParseJson(std::string_view text);

// `text` as a JSON string with its quotes: UTF-8, with the quote, the backslash,
// the control characters and lone surrogates escaped; a code point beyond
// Unicode is written as U+FFFD.
void AppendJsonString(std::string& out, std::wstring_view text);
// The shortest decimal form that reads back as the same double ("-0" for -0.0).
// A NaN or an infinity, which JSON has no number for, is written as the string
// "NaN", "Infinity" or "-Infinity".
void AppendJsonNumber(std::string& out, double value);
