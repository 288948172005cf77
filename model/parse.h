// SPDX-License-Identifier: GPL-3.0-or-later
// From a row's text as typed to something drawable: normalised, tokenised once,
// checked and compiled, or refused with what is wrong and where.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct CompiledExpr;

// What a text is parsed as. Cartesian rows and the calculator take x; polar rows
// and each half of a parametric row take x, also written t; an implicit row takes
// x and y, and may be an equation "left=right", whose value is left - right.
enum class RowKind : uint8_t { Cartesian, Polar, ParametricHalf, Implicit };

// Why a text is refused: one value per rule of the checker, and the parametric
// row without its ";".
enum class ParseProblem : uint8_t {
    None,
    EmptyText,
    TooManyClosingBrackets,
    UnclosedBracket,
    ForbiddenFirstCharacter,
    TwoSignsInARow,
    UnknownLexeme,
    SignBeforeClosingBracket,
    SignOrCloseAfterOpeningBracket,
    FunctionWithoutBracket,
    TooManySymbols,
    WrongNumberOfCommas,
    MisplacedSymbol,
    ParametricWithoutSemicolon,
    SecondEquals,        // an equation with a second "=" at its top level
    RowsUnavailable,     // a row call where there are no rows (kalvora-calc)
    RowCycle,            // a row call that leads back to the row
    RowWithoutFunction,  // a call of an empty, refused or not Cartesian row
};

// The string-table number of the words the screens show for a problem ("Sucsses!"
// for None).
int ProblemMessageId(ParseProblem problem);
// The checker's number of a problem (0 for None), as kalvora-calc prints it.
int ProblemCheckerCode(ParseProblem problem);

// The offending part of the text as typed, in UTF-16 code units from 0, as the
// text fields count; -1 and 0 when there is none (an empty text).
struct Rejection {
    ParseProblem problem = ParseProblem::None;
    int position = -1;
    int length = 0;
    // An unknown name that could become a parameter (letters, not reserved, no
    // "(" after it), so that a screen can offer it; empty otherwise.
    std::wstring name;
    // The words where they name rows ("Row 2 has no valid function"); empty when
    // the problem's words say it all.
    std::wstring message;
};

// The words the screens show for a rejection: its own message, or its problem's.
std::wstring RejectionWords(const Rejection& rejection);

// Owns a compiled expression and releases it.
class CompiledRow {
public:
    CompiledRow() = default;
    explicit CompiledRow(CompiledExpr* tree) : tree_(tree) {}
    CompiledRow(CompiledRow&& other) noexcept : tree_(other.release()) {}
    CompiledRow& operator=(CompiledRow&& other) noexcept;
    CompiledRow(const CompiledRow&) = delete;
    CompiledRow& operator=(const CompiledRow&) = delete;
    ~CompiledRow();

    CompiledExpr* get() const { return tree_; }
    // Hands the expression over; the caller releases it (ReleaseExpression).
    CompiledExpr* release();
    explicit operator bool() const { return tree_ != nullptr; }

private:
    CompiledExpr* tree_ = nullptr;
};

struct ParsedText {
    CompiledRow compiled;     // empty when refused
    Rejection rejection;      // problem None when accepted
    std::wstring normalized;  // the text the checker read, refused or not
    bool accepted() const { return rejection.problem == ParseProblem::None; }
};

ParsedText Parse(std::wstring_view typed, RowKind kind);

// A parametric row "X;Y", split at the first ";". The Y half is parsed first and
// a refused Y half leaves X unparsed, so the message names the same half as ever.
// The rejection's place is in the whole row's text.
struct ParsedParametric {
    ParsedText x, y;
    size_t semicolon = std::wstring::npos;  // in the typed text
    Rejection rejection;
    bool accepted() const { return rejection.problem == ParseProblem::None; }
};

ParsedParametric ParseParametric(std::wstring_view typed);

// A position in UTF-16 units of `text` as an index of its characters (code
// points), for outputs that count those, such as a terminal's.
int CodePointIndex(std::wstring_view text, int utf16Position);
