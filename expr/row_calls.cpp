// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/row_calls.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "expr/checker.h"
#include "expr/compiler.h"
#include "expr/derivative.h"
#include "expr/evalstate.h"
#include "expr/tokens.h"

namespace {

// The rows that CallRow reads, not owned. All threads share this one pointer, while the checked
// row and the call depth below are kept per thread.
RowFunctions* g_inUse = nullptr;
thread_local int g_checkingRow = 0;
// Calls inside calls: rows are acyclic, derivatives add a few levels more.
thread_local int g_callDepth = 0;
constexpr int kMaxCallDepth = 64;

// ERROR_VALUE is itself a finite double, so isfinite alone would let a failed point pass as a
// number.
bool Finite(double v) { return std::isfinite(v) && v != ERROR_VALUE; }

// The error travels in g_currentError; the 0.0 only gives the caller something to carry on with.
double Failed(EvalError kind) {
    g_currentError = kind;
    return 0.0;
}

// The length over which the differences of a row call start.
double Step(double x) { return 1e-3 * std::max(1.0, std::fabs(x)); }

// The first derivative of `tree` at x with the walk in progress left as it was.
bool FirstAt(const CompiledExpr* tree, double x, double& out) {
    // Error and arguments are put back on success and failure alike, so the caller learns of a
    // failure only from the return value. `out` is written in both cases.
    const EvalError error = g_currentError;
    const ArgumentStack stack = g_arguments;
    const DerivativeResult d = DerivativeAt(tree, x, Step(x));
    g_currentError = error;
    g_arguments = stack;
    out = d.value;
    return d.defined && Finite(d.value);
}

// Extrapolated central differences of the first derivative (Ridders' scheme).
bool SecondAt(const CompiledExpr* tree, double x, double& out) {
    constexpr int kLevels = 10;
    constexpr double kShrink = 1.4, kRatio = kShrink * kShrink;
    double table[kLevels][kLevels];
    // The widest step comes first and shrinks by 1.4 each round: at x = 2, Step is 0.002 and h
    // starts at 0.02.
    double h = 10 * Step(x), best = HUGE_VAL;
    const auto quotient = [&](double step, double& q) {
        double a, b;
        if (!FirstAt(tree, x + step, a) || !FirstAt(tree, x - step, b)) return false;
        q = (a - b) / (2 * step);
        return std::isfinite(q);
    };
    if (!quotient(h, table[0][0])) return false;
    out = table[0][0];
    for (int i = 1; i < kLevels; ++i) {
        h /= kShrink;
        // One undefined point at a smaller step rejects the whole result, even when a good
        // estimate is already in `out`.
        if (!quotient(h, table[0][i])) return false;
        double factor = kRatio;
        for (int j = 1; j <= i; ++j) {
            // The error of a central difference runs in even powers of h, and each j removes the
            // next one. For j = 1 the factor is 1.96, giving (1.96 * newer - older) / 0.96.
            table[j][i] = (table[j - 1][i] * factor - table[j - 1][i - 1]) / (factor - 1);
            factor *= kRatio;
            const double e = std::max(std::fabs(table[j][i] - table[j - 1][i]),
                                      std::fabs(table[j][i] - table[j - 1][i - 1]));
            // The error estimate is the larger change against the two entries this one was made
            // from; `out` follows the smallest estimate so far.
            if (e <= best) best = e, out = table[j][i];
        }
        // Once the diagonal moves by twice the best error, smaller steps only add rounding noise.
        if (std::fabs(table[i][i] - table[i - 1][i - 1]) >= 2 * best) break;
    }
    // The tolerance is relative with a floor of 1: a result near 500 may be off by 5e-4, one near
    // 0.01 by 1e-6.
    const double size = std::max({std::fabs(out), std::fabs(table[0][0]), 1.0});
    return std::isfinite(out) && best <= 1e-6 * size;
}

}  // namespace

// Clearing g_inUse first keeps CallRow from reaching rows that are gone. Both the current and the
// retired trees are owned here.
RowFunctions::~RowFunctions() {
    if (g_inUse == this) g_inUse = nullptr;
    for (Row& r : rows_) ReleaseExpression(r.tree);
    for (CompiledExpr* t : retired_) ReleaseExpression(t);
}

void RowFunctions::Bind(int row, std::wstring_view text, bool cartesian) {
    if (row < 1 || row > kCallableRows) return;
    Row& r = rows_[row - 1];
    // Rows count from 1, the array from 0. Binding the same text again returns early, so trees
    // handed out by Function stay current.
    if (r.text == text && r.cartesian == cartesian) return;
    r.text.assign(text);
    r.cartesian = cartesian;
    Rebuild();
}

void RowFunctions::BindAll(const std::array<std::wstring, kCallableRows>& texts,
                           const std::array<bool, kCallableRows>& cartesian) {
    bool same = true;
    for (int i = 0; i < kCallableRows; ++i)
        same = same && rows_[i].text == texts[i] && rows_[i].cartesian == cartesian[i];
    // Comparing every row first means that any number of changed rows costs a single Rebuild.
    if (same) return;
    for (int i = 0; i < kCallableRows; ++i)
        rows_[i].text = texts[i], rows_[i].cartesian = cartesian[i];
    Rebuild();
}

// A replaced tree is not freed at once but kept in retired_ until the next Rebuild, so a pointer
// obtained from Function outlives one rebuild, not two.
void RowFunctions::Rebuild() {
    for (CompiledExpr* t : retired_) ReleaseExpression(t);
    retired_.clear();
    for (Row& r : rows_) {
        std::wstring normalized = r.text;
        std::vector<int> origin;
        Normalize(normalized, CheckMode::Explicit, origin);
        r.calls = r.cartesian ? RowsCalledBy(Tokenize(normalized)) : 0;
        r.state = State::Unknown;
        if (r.tree) retired_.push_back(r.tree);
        r.tree = nullptr;
    }
    // Checking starts only after the loop above has reset every row, so no verdict or call mask of
    // the old texts is read. A row that fails keeps a null tree, which CallRow reports as an
    // error.
    for (int row = 1; row <= kCallableRows; ++row) {
        if (!HasFunction(row)) continue;
        std::wstring normalized = rows_[row - 1].text;
        std::vector<int> origin;
        Normalize(normalized, CheckMode::Explicit, origin);
        rows_[row - 1].tree = CompileTokens(Tokenize(normalized));
    }
}

const CompiledExpr* RowFunctions::Function(int row) const {
    return row >= 1 && row <= kCallableRows ? rows_[row - 1].tree : nullptr;
}

bool RowFunctions::IsCartesian(int row) const {
    return row >= 1 && row <= kCallableRows && rows_[row - 1].cartesian;
}

bool RowFunctions::HasFunction(int row) {
    if (row < 1 || row > kCallableRows) return false;
    Row& r = rows_[row - 1];
    if (r.state == State::Unknown) {
        // The verdict is cached until the next Rebuild. Asking about this row again while its own
        // check runs finds Checking and gets false, which ends the recursion.
        r.state = State::Checking;
        bool valid = r.cartesian && !r.text.empty();
        if (valid) {
            std::wstring normalized = r.text;
            std::vector<int> origin;
            Normalize(normalized, CheckMode::Explicit, origin);
            // Checked against these rows, whichever are in use.
            RowFunctions* const inUse = std::exchange(g_inUse, this);
            const CheckingRow checking(row);
            // A negative code is a rejection.
            valid = CheckTokens(normalized, Tokenize(normalized), CheckMode::Explicit).code >= 0;
            g_inUse = inUse;
        }
        r.state = valid ? State::Valid : State::Invalid;
    }
    return r.state == State::Valid;
}

std::vector<int> RowFunctions::Path(int from, int to) const {
    if (from < 1 || from > kCallableRows || to < 1 || to > kCallableRows) return {};
    // Breadth first, so the cycle named is a shortest one.
    int before[kCallableRows + 1] = {};
    std::vector<int> queue{from};
    // `before` holds each row's predecessor and doubles as the visited mark, 0 meaning not
    // reached. The start is its own predecessor, so Path(r, r) is {r} even when r does not call
    // itself.
    before[from] = from;
    for (size_t i = 0; i < queue.size(); ++i) {
        const int at = queue[i];
        if (at == to) break;
        for (int next = 1; next <= kCallableRows; ++next)
            if ((rows_[at - 1].calls >> next & 1u) && before[next] == 0) {
                before[next] = at;
                queue.push_back(next);
            }
    }
    if (before[to] == 0) return {};
    // The predecessors lead from the end back to the start, hence the reverse. If row 1 calls 2
    // and 2 calls 3, Path(1, 3) collects 3, 2, 1 and returns {1, 2, 3}.
    std::vector<int> path{to};
    while (path.back() != from) path.push_back(before[path.back()]);
    std::reverse(path.begin(), path.end());
    return path;
}

// Lists the rows that call `row` directly or through others, in ascending order and without `row`
// itself. If 3 calls 2 and 2 calls 1, Dependants(1) is {2, 3}.
std::vector<int> RowFunctions::Dependants(int row) const {
    std::vector<int> out;
    for (int r = 1; r <= kCallableRows; ++r)
        if (r != row && rows_[r - 1].calls != 0) {
            for (int c = 1; c <= kCallableRows; ++c)
                if ((rows_[r - 1].calls >> c & 1u) && (c == row || !Path(c, row).empty())) {
                    out.push_back(r);
                    // One callee that leads to `row` is enough; going on could list r twice.
                    break;
                }
        }
    return out;
}

// The caller keeps ownership; null makes every row call fail.
void UseRowFunctions(RowFunctions* rows) { g_inUse = rows; }
RowFunctions* RowFunctionsInUse() { return g_inUse; }

// The previous row is saved so that checks can nest, the inner one ending first.
CheckingRow::CheckingRow(int row) : saved_(g_checkingRow) { g_checkingRow = row; }
CheckingRow::~CheckingRow() { g_checkingRow = saved_; }
int RowBeingChecked() { return g_checkingRow; }

// Bit n stands for row n and bit 0 stays unused: calls to rows 1 and 3 give 2 + 8 = 10.
unsigned RowsCalledBy(const TokenStream& tokens) {
    unsigned calls = 0;
    for (const Token& t : tokens.tokens)
        if (t.row > 0) calls |= 1u << t.row;
    return calls;
}

// Order 0 is the value, 1 the first derivative and anything else the second, which is tried by
// rules first and by differences only when those leave it undefined.
double CallRow(int row, int order, double x) {
    const CompiledExpr* tree = g_inUse ? g_inUse->Function(row) : nullptr;
    // This return comes before the depth is raised, so the count stays balanced.
    if (!tree || g_callDepth >= kMaxCallDepth) return Failed(kEvalUnknown);
    ++g_callDepth;
    double value = 0;
    EvalError kind = 0;
    if (order == 0) {
        const EvalResult r = EvaluateNested(tree, x);
        value = r.value, kind = r.kind;
    } else if (order == 1) {
        if (!FirstAt(tree, x, value)) kind = kEvalUnknown;
    } else if (const DerivativeResult d = SecondDerivativeByRules(tree, x); d.defined) {
        value = d.value;
    } else if (!SecondAt(tree, x, value)) {
        kind = kEvalUnknown;
    }
    // Every branch above must reach this line; a return before it would use up one of the 64
    // levels for good on this thread.
    --g_callDepth;
    // On success g_currentError is left alone, so an error raised earlier in the walk survives
    // this call.
    return kind != 0 ? Failed(kind) : value;
}
