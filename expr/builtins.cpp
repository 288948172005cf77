// The operators and built-in functions with their domain checks.
#include <specialfunctions.h>

#include <climits>
#include <cmath>
#include <limits>

#include "expr/evalstate.h"
#include "expr/power.h"
#include "specfun/catalogue.h"
#include "specfun/specfun.h"

EvalError g_currentError = 0;
ArgumentStack g_arguments;
std::string g_lastRaised;

namespace {

constexpr double kPi = 3.141592653589793;

// A domain check failed: record the kind and yield 0.
double Fail(EvalError kind) {
    g_currentError = kind;
    return 0.0;
}

bool IsInteger(double v) { return v - std::floor(v) == 0; }

// An argument passed as an integer: truncated towards zero, kept in range.
int TruncInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= INT_MAX) return INT_MAX;
    if (v <= INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Runs a special routine; an error it raises fails the evaluation with `kind`.
template <typename F>
double Special(EvalError kind, F&& routine) {
    try {
        return routine();
    } catch (const alglib::ap_error& e) {
        g_lastRaised = e.msg;
        return Fail(kind);
    }
}

double Ln(double x) { return x <= 0 ? Fail(3) : std::log(x); }
double Ei(double x) {
    return x <= 0 ? Fail(10) : Special(10, [&] { return CatEi(x); });
}

// A square is the product, correctly rounded as pow(a, 2) should be and as C++
// compilers write it; the library's pow is a unit off in about one case in a thousand.
double Power(double a, double b) {
    if (b == 2) return a * a;
    if (b == 3 || b == 4) return SmallPower(a, static_cast<int>(b));
    return a < 0 && !IsInteger(b) ? Fail(2) : std::pow(a, b);
}

double BesselY(double n, double x) {
    if (x < 0 && !IsInteger(n)) return Fail(13);
    if (IsInteger(n)) return Special(13, [&] { return CatBesselYn(TruncInt(n), x); });
    return Special(13, [&] {
        return (BesselJV(n, x) * std::cos(n * kPi) - BesselJV(-n, x)) / std::sin(n * kPi);
    });
}

double BesselK(double n, double x) {
    if (n < 0 || x <= 0) return Fail(14);
    if (IsInteger(n)) return Special(14, [&] { return CatBesselKn(TruncInt(n), x); });
    return Special(14, [&] { return BesselKV(n, x); });
}

double Log(double b, double x) {
    if (b <= 0 || b == 1 || x <= 0) g_currentError = 17;
    return std::log(x) / std::log(b);
}

double Chebyshev(double k, double n, double x) {
    if ((k != 1 && k != 2) || !IsInteger(n) || n < 0 || x < -1 || x > 1) g_currentError = 18;
    return Special(18, [&] { return CatChebyshev(TruncInt(k), TruncInt(n), x); });
}

double Hermite(double n, double x) {
    if (!IsInteger(n) || n < 0) g_currentError = 19;
    return Special(19, [&] { return CatHermite(TruncInt(n), x); });
}

double Laguerre(double n, double x) {
    if (!IsInteger(n) || n < 0) g_currentError = 20;
    return Special(20, [&] { return CatLaguerre(TruncInt(n), x); });
}

double Legendre(double n, double x) {
    if (n <= 0 || !IsInteger(n) || x < -1 || x > 1) g_currentError = 21;
    return Special(21, [&] { return CatLegendre(TruncInt(n), x); });
}

// One-argument functions, codes 6 to 34.
// clang-format off
double ApplyFunction1(int op, double x) {
    switch (op) {
        case 6:  return std::sin(x);                                        // sin
        case 7:  return std::cos(x);                                        // cos
        case 8:  return std::tan(x);                                        // tg
        case 9:  return Ln(x);                                              // ln
        case 10: return x <= 0 ? Fail(4) : std::log10(x);                   // lg
        case 11: return std::sinh(x);                                       // sh
        case 12: return std::cosh(x);                                       // ch
        case 13: return std::tanh(x);                                       // th
        case 14: return std::exp(x);                                        // exp
        case 15: return std::fabs(x) > 1 ? Fail(5) : std::acos(x);          // acos
        case 16: return std::fabs(x) > 1 ? Fail(6) : std::asin(x);          // asin
        case 17: return std::atan(x);                                       // atg
        case 18: return std::floor(x);                                      // int
        case 19: return x - std::floor(x);                                  // frac
        case 20: return std::fabs(x);                                       // abs
        case 21: return Special(kEvalUnknown, [&] { return CatGamma(x); }); // Gamma
        case 22: return Special(kEvalUnknown, [&] { return CatSi(x); });    // Si
        case 23: return x == 0 ? Fail(7) : Special(7, [&] { return CatCi(x); });   // Ci
        case 24: return Special(kEvalUnknown, [&] { return CatShi(x); });   // Shi
        case 25: return x == 0 ? Fail(8) : Special(8, [&] { return CatChi(x); });  // Chi
        case 26: return x <= 0 && IsInteger(x) ? Fail(9)                    // Psi
                                               : Special(9, [&] { return CatPsi(x); });
        case 27: return Special(kEvalUnknown, [&] { return CatDawson(x); });   // DawsonF
        case 28: return Ei(x);                                                 // Ei
        case 29: return Special(kEvalUnknown, [&] { return CatFresnelS(x); }); // Sf
        case 30: return Special(kEvalUnknown, [&] { return CatFresnelC(x); }); // Cf
        case 31: return Special(kEvalUnknown, [&] { return CatAiryAi(x); });   // Ai
        case 32: return Special(kEvalUnknown, [&] { return CatAiryBi(x); });   // Bi
        case 33: return Special(kEvalUnknown, [&] { return CatErf(x); });      // erf
        case 34: return Ei(Ln(x));  // Li: the ln entry, then the Ei entry
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// Multi-argument functions, codes 35 to 45, with a[0] the first argument.
double ApplyFunctionN(int op, const double* a) {
    switch (op) {
        case 35: return a[1] <= 0 ? Fail(11)                                // Beta
                                  : Special(11, [&] { return CatBeta(a[0], a[1]); });
        case 36: return a[1] < 0 && !IsInteger(a[0]) ? Fail(12)             // J
                                  : Special(12, [&] { return BesselJV(a[0], a[1]); });
        case 37: return BesselY(a[0], a[1]);                                // Y
        case 38: return BesselK(a[0], a[1]);                                // K
        case 39: return a[0] < 0 || a[1] <= 0 ? Fail(15)                    // I
                                  : Special(15, [&] { return BesselIV(a[0], a[1]); });
        case 40: return a[3] <= -1 || a[3] >= 1 ? Fail(16)                  // Hyper
                                  : Special(16, [&] { return Hypergeometric2F1(a[0], a[1], a[2], a[3]); });
        case 41: return Log(a[0], a[1]);                                    // log
        case 42: return Chebyshev(a[0], a[1], a[2]);                        // Cheb
        case 43: return Hermite(a[0], a[1]);                                // Hi
        case 44: return Laguerre(a[0], a[1]);                               // Lag
        case 45: return Legendre(a[0], a[1]);                               // Leg
    }
    return std::numeric_limits<double>::quiet_NaN();
}
// clang-format on

int Arity(int op) {
    switch (op) {
        case 40:
            return 4;  // Hyper
        case 42:
            return 3;  // Cheb
        default:
            return 2;
    }
}

// The first argument arrives as the right operand; the commas pushed the others.
double CallWithArguments(int op, double a1) {
    const int k = Arity(op);
    g_arguments.values[k - 1] = a1;
    g_arguments.count = 0;
    double a[4];
    for (int i = 0; i < k; ++i) a[i] = g_arguments.values[k - 1 - i];
    return ApplyFunctionN(op, a);
}

}  // namespace

double ApplyOperator(int op, double left, double right) {
    switch (op) {
        case 0:
            if (g_arguments.count < 10) g_arguments.values[g_arguments.count++] = right;
            return left;
        case 1:
            return left + right;
        case 2:
            return left - right;
        case 3:
            return left * right;
        case 4:
            return right == 0 ? Fail(1) : left / right;
        case 5:
            return Power(left, right);
    }
    if (op >= 6 && op <= 34) return ApplyFunction1(op, right);
    if (op >= 35 && op <= 45) return CallWithArguments(op, right);
    return std::numeric_limits<double>::quiet_NaN();
}
