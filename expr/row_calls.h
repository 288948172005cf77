// SPDX-License-Identifier: GPL-3.0-or-later
// Row calls: Y1(x)..Y9(x), Y1'(x) and Y1''(x) read the function of a row of the
// document being worked on. The rows' texts are bound here; each is checked and
// compiled against the others whenever one changes, and a call reads its row's
// tree when it is evaluated, so a row may call a row compiled after it. Trees
// exist only for rows whose calls form no cycle, so evaluation always ends.
#pragma once
#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct CompiledExpr;

inline constexpr int kCallableRows = 9;

// The rows of one document. The checker and the evaluator read the one in use
// (UseRowFunctions), so each document may keep its own.
class RowFunctions {
public:
    RowFunctions() = default;
    RowFunctions(const RowFunctions&) = delete;
    RowFunctions& operator=(const RowFunctions&) = delete;
    ~RowFunctions();

    // Row `row` (1..9) holds `text` as typed; only a Cartesian row has a function
    // to call. Every row is checked and compiled again when a text changes.
    void Bind(int row, std::wstring_view text, bool cartesian);
    void BindAll(const std::array<std::wstring, kCallableRows>& texts,
                 const std::array<bool, kCallableRows>& cartesian);

    // The row's compiled function, nullptr when it has no valid one.
    const CompiledExpr* Function(int row) const;
    // The row is bound as a Cartesian row, whatever its text.
    bool IsCartesian(int row) const;
    // The row has an accepted, non-empty Cartesian text (checked on first need).
    bool HasFunction(int row);
    // The rows from `from` to `to` by the calls of the bound texts (both ends
    // included); empty when `to` cannot be reached.
    std::vector<int> Path(int from, int to) const;
    // The rows that call `row`, directly or through others.
    std::vector<int> Dependants(int row) const;

private:
    enum class State { Unknown, Checking, Valid, Invalid };
    struct Row {
        std::wstring text;
        bool cartesian = false;
        unsigned calls = 0;  // bit r: calls row r
        State state = State::Unknown;
        CompiledExpr* tree = nullptr;
    };
    void Rebuild();
    std::array<Row, kCallableRows> rows_;
    // The trees of the bind before the last stay alive a while, for a picture
    // still being drawn from them.
    std::vector<CompiledExpr*> retired_;
};

// The rows calls read; nullptr (the start, and a program with no document): none,
// so a call is refused with "Rows are not available here".
void UseRowFunctions(RowFunctions* rows);
RowFunctions* RowFunctionsInUse();

// While one lives, the text being checked is that of `row` (1..9; 0: no row, as
// in the calculator): a call that leads back to it is a cycle.
class CheckingRow {
public:
    explicit CheckingRow(int row);
    ~CheckingRow();
    CheckingRow(const CheckingRow&) = delete;
    CheckingRow& operator=(const CheckingRow&) = delete;

private:
    int saved_;
};
int RowBeingChecked();

// The rows a token stream's calls name, bit r for row r.
struct TokenStream;
unsigned RowsCalledBy(const TokenStream& tokens);

// Order 0, 1 or 2 of the row's function at x, for the evaluator: the value, the
// first derivative by the rules of expr/derivative (differences where they lack
// one), the second by extrapolated differences of the first. A row without a
// function, or a point without a value, fails the point.
double CallRow(int row, int order, double x);
