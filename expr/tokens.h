// SPDX-License-Identifier: GPL-3.0-or-later
// The one tokeniser of the expression language: normalised text becomes a token
// stream once, the checker checks that stream and the compiler builds from it.
// New syntax gets its token kinds here.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

enum class TokenKind : uint8_t {
    Number,    // digits with fraction and exponent, leading blanks included
    Constant,  // "pi", "e"
    Variable,  // "x", "y", "t" (another name of x)
    Call,      // a function name with its "(", or a row call with its "("
    Operator,  // + - * / ^
    Comma,
    Open,
    Close,
    Equals,     // "=": an implicit row's equation, at its top level
    Parameter,  // a defined parameter's name (expr/parameters.h), no "(" after it
    Unknown,    // characters no token fits, up to the next operator or bracket
};

struct Token {
    TokenKind kind = TokenKind::Number;
    wchar_t symbol = 0;  // the character of an operator, comma, bracket or variable
    uint32_t start = 0;  // where it stands in the text
    uint32_t length = 0;
    double value = 0;        // a number's or constant's value
    int function = -1;       // a call's function index (expr/lexicon.h); -1: an unknown name
    int arity = 0;           // a call's number of arguments
    double* cell = nullptr;  // a parameter's cell
    int row = 0;             // a row call's row, 1 to 9 ("Y2(", "Y2'(", "Y2''(")
};

// A run of characters between the delimiters "*^()+-/.,=": the names and numbers
// as the checker's naming rules read them. A number with an exponent is one run,
// so that the "." of "1.5e5" and the "-" of "2E-3" do not cut it. Each "=" is a
// run of its own, so that a misplaced one is the unknown lexeme, not its neighbours.
struct Lexeme {
    uint32_t start = 0;
    uint32_t length = 0;
};

// The whole text as tokens. Where no token fits, an Unknown token (or a Call of
// an unknown name when "(" follows) covers the characters up to the next operator
// or bracket, so that unchecked text still compiles into some tree.
struct TokenStream {
    std::vector<Token> tokens;
    bool complete = true;  // false: the character at `stop` fits no token
    size_t stop = 0;
    size_t known = 0;             // the tokens before `stop`
    std::vector<Lexeme> lexemes;  // every run of the whole text
};

TokenStream Tokenize(std::wstring_view text);

inline bool IsOperand(TokenKind k) {
    return k == TokenKind::Number || k == TokenKind::Constant || k == TokenKind::Variable ||
           k == TokenKind::Parameter;
}
