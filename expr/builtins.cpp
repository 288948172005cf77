// SPDX-License-Identifier: GPL-3.0-or-later
// The operators and built-in functions with their domain checks.
#include <specialfunctions.h>

#include <climits>
#include <cmath>
#include <limits>

#include "expr/codes.h"
#include "expr/elementary.h"
#include "expr/evalstate.h"
#include "expr/power.h"
#include "expr/row_calls.h"
#include "specfun/catalogue.h"
#include "specfun/specfun.h"

// Evaluates one operator or built-in function at a time. ApplyOperator computes arithmetic
// directly and passes function codes on to helpers, which test the domain before calling the
// elementary or special routines. Failures travel through thread-local state rather than the
// return value: g_currentError takes the kind, while the number returned alongside it carries no
// warning. Nothing here sets the error back to 0, so it has to be cleared before an evaluation and
// read after it. Calls with several arguments also depend on g_arguments, which comma operators
// fill before the call runs.
thread_local EvalError g_currentError = 0;
thread_local ArgumentStack g_arguments;
thread_local std::string g_lastRaised;
thread_local bool g_bindsSharedCells = true;

namespace {

// A domain check failed: record the kind and yield 0.
double Fail(EvalError kind) {
    // A later failure overwrites an earlier one, so the kind left at the end is that of the last
    // check that failed.
    g_currentError = kind;
    return 0.0;
}

// Infinities and NaN count as non-integers, because subtracting their floor gives NaN, which never
// equals 0.
bool IsInteger(double v) { return v - std::floor(v) == 0; }

// The domain rule of kOp: true where its arguments leave the domain.
template <int kOp>
bool Outside(double left, double right) {
    // The rule is looked up at compile time, so an operator without one is rejected by the
    // assertion below instead of passing unchecked at run time.
    static constexpr DomainRule rule = DomainOf(kOp);
    static_assert(HasDomainRule(kOp));
    return rule.outside(left, right);
}
template <int kOp>
bool Outside(double x) {
    // A function's only argument takes the right operand's place, as it does in ApplyOperator; the
    // 0.0 just fills the left.
    return Outside<kOp>(0.0, x);
}

// An argument passed as an integer: truncated towards zero, kept in range.
int TruncInt(double v) {
    // NaN and out-of-range values must be caught before the cast, since converting them to int is
    // undefined behaviour. An order of 1e12 becomes INT_MAX, and -2.7 becomes -2.
    if (std::isnan(v)) return 0;
    if (v >= INT_MAX) return INT_MAX;
    if (v <= INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Runs a special routine; an error it raises or reports (CatTakeFailure) fails
// the evaluation with `kind`.
template <typename F>
double Special(EvalError kind, F&& routine) {
    try {
        const double r = routine();
        // The failure text is asked for only when the result is NaN. A NaN with no failure
        // reported is returned as an ordinary value, with no error recorded.
        if (std::isnan(r)) {
            if (const char* failure = CatTakeFailure()) {
                g_lastRaised = failure;
                return Fail(kind);
            }
        }
        return r;
    } catch (const alglib::ap_error& e) {
        g_lastRaised = e.msg;
        return Fail(kind);
    }
}

double Ln(double x) { return Outside<kOpLn>(x) ? Fail(kEvalLn) : elem::One(elem::kLog, x); }
double Ei(double x) {
    return Outside<kOpEi>(x) ? Fail(kEvalEi) : Special(kEvalEi, [&] { return CatEi(x); });
}

// Squares, cubes and fourth powers correctly rounded; other powers by the
// elementary routine, within a unit.
double Power(double a, double b) {
    // Exponents 2, 3 and 4 skip the domain rule, as they are defined for every base: (-3)^2 gives
    // 9 here.
    if (b == 2) return a * a;
    if (b == 3 || b == 4) return SmallPower(a, static_cast<int>(b));
    return Outside<kOpPow>(a, b) ? Fail(kEvalPow) : elem::Pow(a, b);
}

double BesselY(double n, double x) {
    // A negative x is accepted only with a whole order: n = 2.5, x = -1 fails, while n = 2, x = -1
    // goes on to the integer-order routine.
    if (x < 0 && !IsInteger(n)) return Fail(kEvalY);
    if (IsInteger(n)) return Special(kEvalY, [&] { return CatBesselYn(TruncInt(n), x); });
    return Special(kEvalY, [&] { return BesselYV(n, x); });
}

double BesselK(double n, double x) {
    if (n < 0 || x <= 0) return Fail(kEvalK);
    if (IsInteger(n)) return Special(kEvalK, [&] { return CatBesselKn(TruncInt(n), x); });
    return Special(kEvalK, [&] { return BesselKV(n, x); });
}

double Log(double b, double x) {
    // The error is recorded without returning, so the quotient is still computed. For b = 1 it
    // divides by ln 1 = 0, and only g_currentError marks the result as invalid.
    if (b <= 0 || b == 1 || x <= 0) g_currentError = kEvalLog;
    return elem::One(elem::kLog, x) / elem::One(elem::kLog, b);
}

double Chebyshev(double k, double n, double x) {
    if ((k != 1 && k != 2) || !IsInteger(n) || n < 0 || x < -1 || x > 1) g_currentError = kEvalCheb;
    // Runs even after a failed check: n = 2.5 is truncated to 2 and yields a plausible number next
    // to kEvalCheb. Hermite, Laguerre and Legendre work the same way.
    return Special(kEvalCheb, [&] { return CatChebyshev(TruncInt(k), TruncInt(n), x); });
}

double Hermite(double n, double x) {
    if (!IsInteger(n) || n < 0) g_currentError = kEvalHi;
    return Special(kEvalHi, [&] { return CatHermite(TruncInt(n), x); });
}

double Laguerre(double n, double x) {
    if (!IsInteger(n) || n < 0) g_currentError = kEvalLag;
    return Special(kEvalLag, [&] { return CatLaguerre(TruncInt(n), x); });
}

double Legendre(double n, double x) {
    if (n <= 0 || !IsInteger(n) || x < -1 || x > 1) g_currentError = kEvalLeg;
    return Special(kEvalLeg, [&] { return CatLegendre(TruncInt(n), x); });
}

// One-argument functions, kOpSin to kOpLi and kOpSqrt to kOpCot.
// clang-format off
double ApplyFunction1(int op, double x) {
    switch (op) {
        case kOpSin:   return elem::One(elem::kSin, x);
        case kOpCos:   return elem::One(elem::kCos, x);
        case kOpTg:    return elem::One(elem::kTan, x);
        case kOpLn:    return Ln(x);
        case kOpLg:    return Outside<kOpLg>(x) ? Fail(kEvalLg) : elem::One(elem::kLog10, x);
        case kOpSh:    return elem::One(elem::kSinh, x);
        case kOpCh:    return elem::One(elem::kCosh, x);
        case kOpTh:    return elem::One(elem::kTanh, x);
        case kOpExp:   return elem::One(elem::kExp, x);
        case kOpAcos:  return Outside<kOpAcos>(x) ? Fail(kEvalAcos) : elem::One(elem::kAcos, x);
        case kOpAsin:  return Outside<kOpAsin>(x) ? Fail(kEvalAsin) : elem::One(elem::kAsin, x);
        case kOpAtg:   return elem::One(elem::kAtan, x);
        // Rounds down, not towards zero: -1.25 gives -2, and the fraction below gives 0.75, so the
        // two parts always add up to x.
        case kOpInt:   return std::floor(x);
        case kOpFrac:  return x - std::floor(x);
        case kOpAbs:   return std::fabs(x);
        // Functions without a domain check of their own report a failed routine as kEvalUnknown.
        case kOpGamma: return Special(kEvalUnknown, [&] { return CatGamma(x); });
        case kOpSi:    return Special(kEvalUnknown, [&] { return CatSi(x); });
        case kOpCi:    return Outside<kOpCi>(x) ? Fail(kEvalCi)
                                                : Special(kEvalCi, [&] { return CatCi(x); });
        case kOpShi:   return Special(kEvalUnknown, [&] { return CatShi(x); });
        case kOpChi:   return Outside<kOpChi>(x) ? Fail(kEvalChi)
                                                 : Special(kEvalChi, [&] { return CatChi(x); });
        case kOpPsi:   return Outside<kOpPsi>(x) ? Fail(kEvalPsi)
                                                 : Special(kEvalPsi, [&] { return CatPsi(x); });
        case kOpDawsonF: return Special(kEvalUnknown, [&] { return CatDawson(x); });
        case kOpEi:    return Ei(x);
        case kOpSf:    return Special(kEvalUnknown, [&] { return CatFresnelS(x); });
        case kOpCf:    return Special(kEvalUnknown, [&] { return CatFresnelC(x); });
        case kOpAi:    return Special(kEvalUnknown, [&] { return CatAiryAi(x); });
        case kOpBi:    return Special(kEvalUnknown, [&] { return CatAiryBi(x); });
        case kOpErf:   return Special(kEvalUnknown, [&] { return CatErf(x); });
        // When Ln fails, Ei still runs on the 0 it returned, and a failure there replaces kEvalLn.
        case kOpLi:    return Ei(Ln(x));  // the ln entry, then the Ei entry
        // Shares its error kind with the power operator, as the cotangent below does with
        // division.
        case kOpSqrt:  return Outside<kOpSqrt>(x) ? Fail(kEvalPow) : std::sqrt(x);
        case kOpCbrt:  return CubeRoot(x);
        case kOpCot:   return Outside<kOpCot>(x) ? Fail(kEvalDivide) : 1.0 / elem::One(elem::kTan, x);
    }
    // A code with no case gives NaN and leaves g_currentError untouched.
    return std::numeric_limits<double>::quiet_NaN();
}

// Functions of several arguments, kOpBeta to kOpLeg, with a[0] the first argument.
double ApplyFunctionN(int op, const double* a) {
    switch (op) {
        case kOpBeta:  return a[1] <= 0 ? Fail(kEvalBeta)
                                        : Special(kEvalBeta, [&] { return CatBeta(a[0], a[1]); });
        case kOpJ:     return a[1] < 0 && !IsInteger(a[0]) ? Fail(kEvalJ)
                                        : Special(kEvalJ, [&] { return BesselJV(a[0], a[1]); });
        case kOpY:     return BesselY(a[0], a[1]);
        case kOpK:     return BesselK(a[0], a[1]);
        case kOpI:     return a[0] < 0 || a[1] <= 0 ? Fail(kEvalI)
                                        : Special(kEvalI, [&] { return BesselIV(a[0], a[1]); });
        // The fourth argument must lie strictly between -1 and 1; both ends are refused.
        case kOpHyper: return a[3] <= -1 || a[3] >= 1 ? Fail(kEvalHyper)
                                        : Special(kEvalHyper, [&] { return Hypergeometric2F1(a[0], a[1], a[2], a[3]); });
        case kOpLog:   return Log(a[0], a[1]);
        case kOpCheb:  return Chebyshev(a[0], a[1], a[2]);
        case kOpHi:    return Hermite(a[0], a[1]);
        case kOpLag:   return Laguerre(a[0], a[1]);
        case kOpLeg:   return Legendre(a[0], a[1]);
    }
    return std::numeric_limits<double>::quiet_NaN();
}
// clang-format on

// The first argument arrives as the right operand; the commas pushed the others.
double CallWithArguments(int op, double a1) {
    const int k = OpArity(op);
    // The commas must have run from right to left, leaving the last argument at index 0. For
    // log(2,8) the comma stored 8 in values[0] and returned 2, which goes to values[1]; reading
    // backwards gives a = {2, 8}, hence ln 8 / ln 2 = 3.
    g_arguments.values[k - 1] = a1;
    // Empties the whole stack, so an enclosing call's arguments may be pushed only after this call
    // has finished.
    g_arguments.count = 0;
    double a[4];
    for (int i = 0; i < k; ++i) a[i] = g_arguments.values[k - 1 - i];
    return ApplyFunctionN(op, a);
}

}  // namespace

double ApplyOperator(int op, double left, double right) {
    switch (op) {
        case kOpComma:
            // Pushes the right value and hands the left one on, to the next comma or to the call
            // itself. Once ten values are stored, further ones are dropped without an error.
            if (g_arguments.count < 10) g_arguments.values[g_arguments.count++] = right;
            return left;
        case kOpAdd:
            return left + right;
        case kOpSub:
            return left - right;
        case kOpMul:
            return left * right;
        case kOpDiv:
            return Outside<kOpDiv>(left, right) ? Fail(kEvalDivide) : left / right;
        case kOpPow:
            return Power(left, right);
    }
    // From here on only the right operand is used; the left one is ignored.
    if (IsFunction1(op)) return ApplyFunction1(op, right);
    if (IsFunctionN(op)) return CallWithArguments(op, right);
    if (IsRowCall(op)) return CallRow(RowOfCall(op), OrderOfCall(op), right);
    return std::numeric_limits<double>::quiet_NaN();
}
