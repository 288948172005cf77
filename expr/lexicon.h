// The names and the number syntax that the checker and the compiler share.
#pragma once
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "expr/codes.h"

// The built-in functions; a function's index here fixes its operator code (kOpSin + index).
inline constexpr int kFunctionCount = 40;
inline constexpr const char* kFunctionNames[kFunctionCount] = {
    "sin",  "cos",     "tg",  "ln",   "lg",    "sh",    "ch",   "th",  "exp", "acos",
    "asin", "atg",     "int", "frac", "abs",   "Gamma", "Si",   "Ci",  "Shi", "Chi",
    "Psi",  "DawsonF", "Ei",  "Sf",   "Cf",    "Ai",    "Bi",   "erf", "Li",  "Beta",
    "J",    "Y",       "K",   "I",    "Hyper", "log",   "Cheb", "Hi",  "Lag", "Leg"};

// Number of arguments a function takes, by index.
inline int FunctionArity(int index) { return OpArity(kOpSin + index); }
static_assert(kOpSin + kFunctionCount == kOpUnknownFunction);

// Index of a function name, or -1.
inline int FindFunction(std::string_view name) {
    for (int i = 0; i < kFunctionCount; ++i)
        if (name == kFunctionNames[i]) return i;
    return -1;
}

template <typename Ch>
inline bool IsDigitChar(Ch c) {
    return c >= Ch('0') && c <= Ch('9');
}

template <typename Ch>
inline bool IsLetterChar(Ch c) {
    return (c >= Ch('A') && c <= Ch('Z')) || (c >= Ch('a') && c <= Ch('z'));
}

template <typename Ch>
inline bool IsBlankChar(Ch c) {
    return c == Ch(' ') || (c >= Ch('\t') && c <= Ch('\r'));
}

// The number reader: leading blanks, digits with an optional "." fraction and at
// least one digit. Returns how many characters it consumes at s[pos], 0 for none.
// No signs, no exponents, no "inf": such forms never reach it as numbers.
template <typename Ch>
inline size_t ReadNumberLength(const Ch* s, size_t length, size_t pos) {
    size_t i = pos;
    while (i < length && IsBlankChar(s[i])) ++i;
    size_t digits = 0;
    while (i < length && IsDigitChar(s[i])) ++i, ++digits;
    if (i < length && s[i] == Ch('.')) {
        ++i;
        while (i < length && IsDigitChar(s[i])) ++i, ++digits;
    }
    return digits == 0 ? 0 : i - pos;
}

// The value of a number that ReadNumberLength accepted (blanks included).
// Locale independent; too many digits give infinity, too small a fraction 0.
inline double NumberValue(const char* s, size_t length) {
    size_t i = 0;
    while (i < length && IsBlankChar(s[i])) ++i;
    double value = 0;
    auto [ptr, ec] = std::from_chars(s + i, s + length, value);
    if (ec == std::errc::result_out_of_range) {
        for (; i < length && s[i] != '.'; ++i)
            if (s[i] != '0') return HUGE_VAL;
        return 0.0;
    }
    return ec == std::errc() ? value : 0.0;
}
