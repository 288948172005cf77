// SPDX-License-Identifier: GPL-3.0-or-later
// The operator codes of compiled trees, the error kinds of evaluation, and the two
// tables that the tree walk and the block evaluation both read: how many arguments
// each operator takes and where the inline ones have no value.
#pragma once
#include <cmath>
#include <cstdint>

// An operator's code is fixed by the text: 0 to 5 are the operator characters
// ",+-*/^" (their priority levels too), 6 + i is built-in function i of the lexicon.
// The 40 of the original list come first; the ones after them came with the names
// of other calculators and have no code of the original.
enum OpCode : int32_t {
    kOpComma = 0,  // pushes its right operand on the argument stack
    kOpAdd = 1,
    kOpSub = 2,
    kOpMul = 3,
    kOpDiv = 4,
    kOpPow = 5,
    // One argument.
    kOpSin = 6,
    kOpCos = 7,
    kOpTg = 8,
    kOpLn = 9,
    kOpLg = 10,
    kOpSh = 11,
    kOpCh = 12,
    kOpTh = 13,
    kOpExp = 14,
    kOpAcos = 15,
    kOpAsin = 16,
    kOpAtg = 17,
    kOpInt = 18,
    kOpFrac = 19,
    kOpAbs = 20,
    kOpGamma = 21,  // the special functions: routines that may raise
    kOpSi = 22,
    kOpCi = 23,
    kOpShi = 24,
    kOpChi = 25,
    kOpPsi = 26,
    kOpDawsonF = 27,
    kOpEi = 28,
    kOpSf = 29,
    kOpCf = 30,
    kOpAi = 31,
    kOpBi = 32,
    kOpErf = 33,
    kOpLi = 34,
    // Two or more arguments, the first as the right operand.
    kOpBeta = 35,
    kOpJ = 36,
    kOpY = 37,
    kOpK = 38,
    kOpI = 39,
    kOpHyper = 40,
    kOpLog = 41,
    kOpCheb = 42,
    kOpHi = 43,
    kOpLag = 44,
    kOpLeg = 45,
    // One argument again: sqrt (x^0.5 correctly rounded), the real cube root and
    // the cotangent 1/tg.
    kOpSqrt = 46,
    kOpCbrt = 47,
    kOpCot = 48,
    // A call of a name the lexicon lacks (only unchecked text has one): NaN.
    kOpUnknownFunction = 49,
    // Y1(x)..Y9(x), then Y1'..Y9' and Y1''..Y9'': the function of a row, its first
    // and second derivative, at the argument (expr/row_calls.h).
    kOpRowCall = 50,
    kOpRowCallLast = kOpRowCall + 27 - 1,
    kOpCount = kOpRowCallLast + 1,
};

inline constexpr bool IsFunction1(int op) {
    return (op >= kOpSin && op <= kOpLi) || (op >= kOpSqrt && op <= kOpCot);
}
inline constexpr bool IsRowCall(int op) { return op >= kOpRowCall && op <= kOpRowCallLast; }
inline constexpr int RowCallOp(int row, int order) { return kOpRowCall + order * 9 + row - 1; }
inline constexpr int RowOfCall(int op) { return (op - kOpRowCall) % 9 + 1; }
inline constexpr int OrderOfCall(int op) { return (op - kOpRowCall) / 9; }
inline constexpr bool IsFunctionN(int op) { return op >= kOpBeta && op <= kOpLeg; }
// The operators and elementary functions: no routine of theirs raises.
inline constexpr bool IsElementary(int op) {
    return (op >= kOpAdd && op <= kOpAbs) || (op >= kOpSqrt && op <= kOpCot);
}

// Error kinds of evaluation, 0 for none. Each names the built-in whose domain the
// point left; the kind's position fixes its title and explanation.
enum EvalErrorKind : int32_t {
    // A raise inside a built-in without a kind of its own, or a tree too deep to
    // walk. Described as "Unknown".
    kEvalUnknown = -1,
    kEvalNone = 0,
    kEvalDivide = 1,
    kEvalPow = 2,
    kEvalLn = 3,
    kEvalLg = 4,
    kEvalAcos = 5,
    kEvalAsin = 6,
    kEvalCi = 7,
    kEvalChi = 8,
    kEvalPsi = 9,
    kEvalEi = 10,
    kEvalBeta = 11,
    kEvalJ = 12,
    kEvalY = 13,
    kEvalK = 14,
    kEvalI = 15,
    kEvalHyper = 16,
    kEvalLog = 17,
    kEvalCheb = 18,
    kEvalHi = 19,
    kEvalLag = 20,
    kEvalLeg = 21,
    // A point where a restriction or the pieces of a piecewise function do not hold.
    kEvalOutsideDomain = 22,
    kEvalLastKind = kEvalOutsideDomain,
};

// Arguments of each operator, by code.
inline constexpr int8_t kOpArity[kOpCount] = {
    2, 2, 2, 2, 2, 2,                             // , + - * / ^
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // sin .. abs
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,     // Gamma .. Li
    2, 2, 2, 2, 2, 4, 2, 3, 2, 2, 2,              // Beta .. Leg
    1, 1, 1,                                      // sqrt cbrt cot
    1,                                            // unknown name: NaN, its operand unread
    1, 1, 1, 1, 1, 1, 1, 1, 1,                    // Y1 .. Y9
    1, 1, 1, 1, 1, 1, 1, 1, 1,                    // Y1' .. Y9'
    1, 1, 1, 1, 1, 1, 1, 1, 1,                    // Y1'' .. Y9''
};
static_assert(kOpArity[kOpHyper] == 4 && kOpArity[kOpCheb] == 3 && kOpArity[kOpLeg] == 2 &&
              kOpArity[kOpCot] == 1);

inline constexpr int OpArity(int op) { return op >= 0 && op < kOpCount ? kOpArity[op] : 0; }

namespace domain_detail {
inline bool IsInteger(double v) { return v - std::floor(v) == 0; }
}  // namespace domain_detail

// Where an operator or a one-argument built-in has no value: `outside(left, right)`
// true fails the point with `kind` before anything is computed. One-argument
// functions read their argument as `right`. Operators without a row here either
// have no domain or check theirs inside the built-in (the special functions of
// several arguments).
struct DomainRule {
    int32_t op;
    EvalErrorKind kind;
    bool (*outside)(double left, double right);
};

inline constexpr DomainRule kDomainRules[] = {
    {kOpDiv, kEvalDivide, [](double, double d) { return d == 0; }},
    {kOpPow, kEvalPow, [](double a, double e) { return a < 0 && !domain_detail::IsInteger(e); }},
    {kOpLn, kEvalLn, [](double, double x) { return x <= 0; }},
    {kOpLg, kEvalLg, [](double, double x) { return x <= 0; }},
    {kOpAcos, kEvalAcos, [](double, double x) { return std::fabs(x) > 1; }},
    {kOpAsin, kEvalAsin, [](double, double x) { return std::fabs(x) > 1; }},
    {kOpCi, kEvalCi, [](double, double x) { return x == 0; }},
    {kOpChi, kEvalChi, [](double, double x) { return x == 0; }},
    {kOpPsi, kEvalPsi, [](double, double x) { return x <= 0 && domain_detail::IsInteger(x); }},
    {kOpEi, kEvalEi, [](double, double x) { return x <= 0; }},
    // sqrt fails where x^0.5 does, cot where 1/tg divides by 0: tg is 0 only at 0,
    // no other double lies that close to a multiple of pi.
    {kOpSqrt, kEvalPow, [](double, double x) { return x < 0; }},
    {kOpCot, kEvalDivide, [](double, double x) { return x == 0; }},
};

// The rule of `op`; its `outside` is null when the operator has none.
inline constexpr DomainRule DomainOf(int op) {
    for (const DomainRule& r : kDomainRules)
        if (r.op == op) return r;
    return {op, kEvalNone, nullptr};
}
inline constexpr bool HasDomainRule(int op) { return DomainOf(op).kind != kEvalNone; }
