// SPDX-License-Identifier: GPL-3.0-or-later
// The names and the number syntax that the checker and the compiler share.
#pragma once
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "expr/codes.h"

// The built-in functions; a function's index here fixes its operator code (kOpSin + index).
// The original 40, then the ones other calculators brought.
inline constexpr int kFunctionCount = 43;
inline constexpr const char* kFunctionNames[kFunctionCount] = {
    "sin", "cos",   "tg",   "ln",   "lg",    "sh",  "ch",  "th",   "exp",  "acos", "asin",
    "atg", "int",   "frac", "abs",  "Gamma", "Si",  "Ci",  "Shi",  "Chi",  "Psi",  "DawsonF",
    "Ei",  "Sf",    "Cf",   "Ai",   "Bi",    "erf", "Li",  "Beta", "J",    "Y",    "K",
    "I",   "Hyper", "log",  "Cheb", "Hi",    "Lag", "Leg", "sqrt", "cbrt", "cot"};

// Number of arguments a function takes, by index.
inline int FunctionArity(int index) { return OpArity(kOpSin + index); }
static_assert(kOpSin + kFunctionCount == kOpUnknownFunction);

// Names other calculators and textbooks use; each compiles to the built-in of its
// index, so "tan(x)" and "tg(x)" are one tree.
struct FunctionAlias {
    const char* name;
    int index;
};
inline constexpr FunctionAlias kFunctionAliases[] = {
    {"tan", 2},  {"atan", 11}, {"arctan", 11}, {"arcsin", 10}, {"arccos", 9},
    {"sinh", 5}, {"cosh", 6},  {"tanh", 7},    {"log10", 4},   {"ctg", 42},
};

// Index of a function name or alias, or -1.
inline int FindFunction(std::string_view name) {
    for (int i = 0; i < kFunctionCount; ++i)
        if (name == kFunctionNames[i]) return i;
    for (const FunctionAlias& a : kFunctionAliases)
        if (name == a.name) return a.index;
    return -1;
}

// Every name a call may use, built-ins first, with the index it stands for.
template <typename F>
inline void ForEachFunctionName(F&& f) {
    for (int i = 0; i < kFunctionCount; ++i) f(std::string_view(kFunctionNames[i]), i);
    for (const FunctionAlias& a : kFunctionAliases) f(std::string_view(a.name), a.index);
}

// The named constants: the doubles nearest to pi and e. They stand where a number
// may, and compile to a number cell.
struct NamedConstant {
    const char* name;
    double value;
};
inline constexpr NamedConstant kConstants[] = {
    {"pi", 3.141592653589793},
    {"e", 2.718281828459045},
};

// The constant a name stands for, or nullptr.
template <typename Ch>
inline const NamedConstant* FindConstant(const Ch* s, size_t length) {
    for (const NamedConstant& c : kConstants) {
        const std::string_view n(c.name);
        if (n.size() != length) continue;
        size_t i = 0;
        while (i < length && s[i] == Ch(n[i])) ++i;
        if (i == length) return &c;
    }
    return nullptr;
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

// Length of a decimal exponent ("e5", "E-3", "e+10") at s[pos], 0 for none: "e"
// and "e+" without a digit are no exponent.
template <typename Ch>
inline size_t ExponentLength(const Ch* s, size_t length, size_t pos) {
    if (pos >= length || (s[pos] != Ch('e') && s[pos] != Ch('E'))) return 0;
    size_t i = pos + 1;
    if (i < length && (s[i] == Ch('+') || s[i] == Ch('-'))) ++i;
    if (i >= length || !IsDigitChar(s[i])) return 0;
    while (i < length && IsDigitChar(s[i])) ++i;
    return i - pos;
}

// The number reader: leading blanks, digits with an optional "." fraction and at
// least one digit, then an optional decimal exponent. Returns how many characters
// it consumes at s[pos], 0 for none. No signs, no "inf".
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
    if (digits == 0) return 0;
    return i + ExponentLength(s, length, i) - pos;
}

// The value of a number that ReadNumberLength accepted (blanks included), correctly
// rounded and locale independent; past the largest double it is infinity, below
// the smallest 0.
inline double NumberValue(const char* s, size_t length) {
    size_t i = 0;
    while (i < length && IsBlankChar(s[i])) ++i;
    double value = 0;
    auto [ptr, ec] = std::from_chars(s + i, s + length, value);
    if (ec == std::errc::result_out_of_range) {
        // Out of range either way: the decimal order of the leading digit decides.
        long order = 0;
        bool point = false, leading = true;
        for (; i < length && s[i] != 'e' && s[i] != 'E'; ++i) {
            if (s[i] == '.') {
                point = true;
            } else if (leading && s[i] == '0') {
                if (point) --order;
            } else {
                leading = false;
                if (!point) ++order;
            }
        }
        long exponent = 0;
        if (i < length) {
            const char* e = s + i + 1;
            const bool negative = *e == '-';
            if (*e == '+' || *e == '-') ++e;
            if (std::from_chars(e, s + length, exponent).ec != std::errc())
                exponent = 1000000;  // too long for a long: beyond any order of digits
            if (negative) exponent = -exponent;
        }
        return order + exponent > 0 ? HUGE_VAL : 0.0;
    }
    return ec == std::errc() ? value : 0.0;
}
