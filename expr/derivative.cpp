// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/derivative.h"

#include <specialfunctions.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "expr/codes.h"
#include "expr/compiled.h"
#include "expr/eval.h"
#include "expr/evalstate.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kMaxWalkDepth = 10000;

// A value and its derivative with respect to x.
struct Dual {
    double v = 0;
    double d = 0;
};

// What one walk found besides its value.
struct WalkState {
    Dual args[10];
    int count = 0;
    bool missing = false;  // an operator on the way lacks a rule: use differences
    bool none = false;     // the derivative does not exist (a jump or a corner here)
};

bool Finite(double v) { return std::isfinite(v) && v != ERROR_VALUE; }

// A built-in's value at plain arguments, for a rule; false when it fails there. The
// shared cells of the walk in progress are left as they were.
bool Aux(int op, std::initializer_list<double> args, double& out) {
    const EvalError error = g_currentError;
    const ArgumentStack stack = g_arguments;
    const std::string raised = g_lastRaised;
    g_currentError = 0;
    const double* a = args.begin();
    const int k = static_cast<int>(args.size());
    for (int i = 1; i < k; ++i) g_arguments.values[k - 1 - i] = a[i];
    g_arguments.count = k - 1;
    out = ApplyOperator(op, 0.0, a[0]);
    const bool ok = g_currentError == 0 && Finite(out);
    g_currentError = error;
    g_arguments = stack;
    g_lastRaised = raised;
    return ok;
}

bool IsInteger(double v) { return v - std::floor(v) == 0; }

// f'(x) of the one-argument built-ins, with v = f(x).
// Returns false when the rule is missing; sets `none` where no derivative exists.
bool Slope1(int op, double x, double v, double& s, WalkState& w) {
    switch (op) {
        case kOpSin:
            s = std::cos(x);
            return true;  // sin
        case kOpCos:
            s = -std::sin(x);
            return true;  // cos
        case kOpTg:
            s = 1 + v * v;
            return true;  // tg
        case kOpLn:
            s = 1 / x;
            return true;  // ln
        case kOpLg:
            s = 1 / (x * std::log(10.0));
            return true;  // lg
        case kOpSh:
            s = std::cosh(x);
            return true;  // sh
        case kOpCh:
            s = std::sinh(x);
            return true;  // ch
        case kOpTh:
            s = 1 - v * v;
            return true;  // th
        case kOpExp:
            s = v;
            return true;  // exp
        case kOpAcos:
            s = -1 / std::sqrt(1 - x * x);
            return true;  // acos
        case kOpAsin:
            s = 1 / std::sqrt(1 - x * x);
            return true;  // asin
        case kOpAtg:
            s = 1 / (1 + x * x);
            return true;  // atg
        case kOpInt:      // int
        case kOpFrac:     // frac
            if (IsInteger(x)) w.none = true;
            s = op == kOpInt ? 0 : 1;
            return true;
        case kOpAbs:  // abs
            if (x == 0) w.none = true;
            s = x > 0 ? 1 : -1;
            return true;
        case kOpGamma: {  // Gamma: Gamma * Psi
            double psi;
            if (!Aux(kOpPsi, {x}, psi)) return false;
            s = v * psi;
            return true;
        }
        case kOpSi:
            s = x == 0 ? 1 : std::sin(x) / x;
            return true;  // Si
        case kOpCi:
            s = std::cos(x) / x;
            return true;  // Ci
        case kOpShi:
            s = x == 0 ? 1 : std::sinh(x) / x;
            return true;  // Shi
        case kOpChi:
            s = std::cosh(x) / x;
            return true;  // Chi
        case kOpDawsonF:
            s = 1 - 2 * x * v;
            return true;  // DawsonF
        case kOpEi:
            s = std::exp(x) / x;
            return true;  // Ei
        case kOpSf:
            s = std::sin(kPi * x * x / 2);
            return true;  // Sf
        case kOpCf:
            s = std::cos(kPi * x * x / 2);
            return true;  // Cf
        case kOpAi:       // Ai
        case kOpBi: {     // Bi
            double ai, aip, bi, bip;
            try {
                alglib::airy(x, ai, aip, bi, bip);
            } catch (const alglib::ap_error&) {
                return false;
            }
            s = op == kOpAi ? aip : bip;
            return Finite(s) && std::fabs(s) < 1e290;
        }
        case kOpErf:
            s = 2 / std::sqrt(kPi) * std::exp(-x * x);
            return true;  // erf
        case kOpLi:
            s = 1 / std::log(x);
            return true;  // Li
    }
    return false;  // Psi (trigamma) and unknown codes
}

// Partial derivatives of the built-ins of several arguments at a[],
// with v the value; `need[i]` says which ones are wanted. False when a wanted one
// has no rule or cannot be computed.
bool SlopeN(int op, const double* a, double v, const bool* need, double* s, WalkState& w) {
    for (int i = 0; i < 4; ++i) s[i] = 0;
    const auto onlyLast = [&](int k) {
        for (int i = 0; i + 1 < k; ++i)
            if (need[i]) return false;
        return true;
    };
    switch (op) {
        case kOpBeta: {  // Beta(a, b) = Gamma(a) Gamma(b) / Gamma(a + b)
            double pa, pb, pab;
            if (!Aux(kOpPsi, {a[0] + a[1]}, pab)) return false;
            if (need[0] && !Aux(kOpPsi, {a[0]}, pa)) return false;
            if (need[1] && !Aux(kOpPsi, {a[1]}, pb)) return false;
            if (need[0]) s[0] = v * (pa - pab);
            if (need[1]) s[1] = v * (pb - pab);
            return true;
        }
        case kOpJ:    // J
        case kOpY:    // Y
        case kOpK:    // K
        case kOpI: {  // I
            const double n = a[0], x = a[1];
            if (!onlyLast(2) || x == 0) return false;
            double next;
            if (!Aux(op, {n + 1, x}, next)) return false;
            const double up = op == kOpI ? next : -next;  // I' = I(n+1) + n/x I
            s[1] = n / x * v + up;
            return true;
        }
        case kOpHyper: {  // Hyper: d/dz F(a,b,c,z) = ab/c F(a+1,b+1,c+1,z)
            if (!onlyLast(4)) return false;
            if (a[0] == 0 || a[1] == 0) return true;  // a polynomial of degree 0
            double f;
            if (!Aux(kOpHyper, {a[0] + 1, a[1] + 1, a[2] + 1, a[3]}, f)) return false;
            s[3] = a[0] * a[1] / a[2] * f;
            return true;
        }
        case kOpLog: {  // log(b, x) = ln x / ln b
            const double lb = std::log(a[0]);
            s[0] = -std::log(a[1]) / (a[0] * lb * lb);
            s[1] = 1 / (a[1] * lb);
            return true;
        }
        case kOpCheb: {  // Cheb(k, n, x)
            if (!onlyLast(3)) return false;
            const int k = static_cast<int>(a[0]), n = static_cast<int>(a[1]);
            const double x = a[2];
            if (n == 0) return true;
            if (k == 1) {  // T_n' = n U_(n-1)
                double u;
                if (!Aux(kOpCheb, {2, a[1] - 1, x}, u)) return false;
                s[2] = n * u;
                return true;
            }
            if (std::fabs(x) == 1) return false;  // U_n' = ((n+1) T_(n+1) - x U_n) / (x^2 - 1)
            double t;
            if (!Aux(kOpCheb, {1, a[1] + 1, x}, t)) return false;
            s[2] = ((n + 1) * t - x * v) / (x * x - 1);
            return true;
        }
        case kOpHi: {  // Hi: H_n' = 2n H_(n-1)
            if (!onlyLast(2)) return false;
            if (a[0] == 0) return true;
            double h;
            if (!Aux(kOpHi, {a[0] - 1, a[1]}, h)) return false;
            s[1] = 2 * a[0] * h;
            return true;
        }
        case kOpLag: {  // Lag: L_n' = n (L_n - L_(n-1)) / x, and -n at 0
            if (!onlyLast(2)) return false;
            const double n = a[0], x = a[1];
            if (n == 0) return true;
            if (x == 0) {
                s[1] = -n;
                return true;
            }
            double l;
            if (!Aux(kOpLag, {n - 1, x}, l)) return false;
            s[1] = n * (v - l) / x;
            return true;
        }
        case kOpLeg: {  // Leg: P_n' = n (x P_n - P_(n-1)) / (x^2 - 1)
            if (!onlyLast(2)) return false;
            const double n = a[0], x = a[1];
            if (std::fabs(x) == 1) {
                s[1] = n * (n + 1) / 2 * (x > 0 || IsInteger((n + 1) / 2) ? 1 : -1);
                return true;
            }
            double p = 1;  // P_0, which the built-in refuses as a degree
            if (n > 1 && !Aux(kOpLeg, {n - 1, x}, p)) return false;
            s[1] = n * (x * v - p) / (x * x - 1);
            return true;
        }
    }
    (void)w;
    return false;
}

Dual Apply(int op, Dual left, Dual right, WalkState& w) {
    Dual r;
    if (op == kOpComma) {  // a comma: the argument waits for its call
        if (w.count < 10) w.args[w.count++] = right;
        r.v = ApplyOperator(kOpComma, left.v, right.v);
        r.d = left.d;
        return r;
    }
    if (IsFunctionN(op)) {
        const int k = OpArity(op);
        w.args[k - 1] = right;
        w.count = 0;
        Dual a[4];
        for (int i = 0; i < k; ++i) a[i] = w.args[k - 1 - i];
        r.v = ApplyOperator(op, left.v, right.v);  // the shared stack holds the same values
        if (g_currentError != 0) return r;
        bool need[4] = {};
        bool any = false;
        double vals[4] = {}, s[4];
        for (int i = 0; i < k; ++i) {
            need[i] = a[i].d != 0;
            any = any || need[i];
            vals[i] = a[i].v;
        }
        if (!any) return r;
        if (!SlopeN(op, vals, r.v, need, s, w)) {
            w.missing = true;
            return r;
        }
        for (int i = 0; i < k; ++i)
            if (need[i]) r.d += s[i] * a[i].d;
        return r;
    }
    r.v = ApplyOperator(op, left.v, right.v);
    if (g_currentError != 0) return r;
    switch (op) {
        case kOpAdd:
            r.d = left.d + right.d;
            return r;
        case kOpSub:
            r.d = left.d - right.d;
            return r;
        case kOpMul:
            r.d = left.d * right.v + left.v * right.d;
            return r;
        case kOpDiv:
            r.d = (left.d * right.v - left.v * right.d) / (right.v * right.v);
            return r;
        case kOpPow: {
            const double a = left.v, b = right.v;
            if (right.d == 0) {
                if (left.d == 0 || b == 0) return r;
                r.d = b == 2 ? 2 * a * left.d : b * std::pow(a, b - 1) * left.d;
                return r;
            }
            if (a <= 0) {
                w.missing = true;
                return r;
            }
            r.d = r.v * (right.d * std::log(a) + (left.d == 0 ? 0 : b * left.d / a));
            return r;
        }
    }
    if (IsRowCall(op)) {  // the chain rule over the called row's own derivative
        if (right.d == 0) return r;
        if (OrderOfCall(op) == 2) {
            w.missing = true;
            return r;
        }
        const double s = ApplyOperator(RowCallOp(RowOfCall(op), OrderOfCall(op) + 1), 0.0, right.v);
        if (g_currentError != 0 || !Finite(s)) {
            g_currentError = 0;
            w.missing = true;
            return r;
        }
        r.d = s * right.d;
        return r;
    }
    if (IsFunction1(op)) {
        if (right.d == 0) return r;
        double s;
        if (!Slope1(op, right.v, r.v, s, w)) {
            w.missing = true;
            return r;
        }
        r.d = s * right.d;
        return r;
    }
    w.missing = true;
    return r;
}

Dual Operand(const double* cell) {
    return {*cell, cell == &Variables().entries[0].value ? 1.0 : 0.0};
}

// The walk of the evaluator, node for node, carrying derivatives along.
Dual Walk(const ExprNode* node, const Dual* inherited, int depth, WalkState& w) {
    if (g_currentError != 0) return {1.0, 0};
    if (depth > kMaxWalkDepth) {
        g_currentError = kEvalUnknown;
        return {1.0, 0};
    }
    Dual mine;
    const Dual* own = inherited;
    if (node->operand) {
        mine = Operand(node->operand);
        own = &mine;
    }
    if (node->sub && node->next) {
        const Dual t = Walk(node->sub, own, depth + 1, w);
        return Walk(node->next, &t, depth + 1, w);
    }
    if (node->sub) return Walk(node->sub, own, depth + 1, w);
    if (node->op >= kOpSin || (own && node->next)) {
        const Dual right = node->next ? Walk(node->next, nullptr, depth + 1, w) : Dual{};
        if (g_currentError != 0) return right;
        return Apply(node->op, own ? *own : Dual{}, right, w);
    }
    if (node->next) return Walk(node->next, nullptr, depth + 1, w);
    return own ? *own : Dual{};
}

// The value at t, or false when the expression is undefined there.
bool ValueAt(const CompiledExpr* tree, double t, double& out) {
    const EvalResult r = EvaluateXYTree(t, 0.0, tree);
    out = r.value;
    return r.kind == 0 && Finite(out);
}

// Extrapolated difference quotients from step h down (Ridders' scheme): central when
// `side` is 0, one-sided towards `side` (+1 or -1) otherwise. False when a point on
// the way is undefined or the extrapolation does not settle.
bool Extrapolate(const CompiledExpr* tree, double x, double fx, double h, int side, double& out) {
    constexpr int kLevels = 12;
    constexpr double kShrink = 1.4;
    const double ratio = side == 0 ? kShrink * kShrink : kShrink;
    double table[kLevels][kLevels];
    double best = HUGE_VAL;
    const auto quotient = [&](double step, double& q) {
        double a, b;
        if (side == 0) {
            if (!ValueAt(tree, x + step, a) || !ValueAt(tree, x - step, b)) return false;
            q = (a - b) / (2 * step);
        } else {
            if (!ValueAt(tree, x + side * step, a)) return false;
            q = (a - fx) / (side * step);
        }
        return std::isfinite(q);
    };
    if (!quotient(h, table[0][0])) return false;
    for (int i = 1; i < kLevels; ++i) {
        h /= kShrink;
        if (!quotient(h, table[0][i])) return false;
        double factor = ratio;
        for (int j = 1; j <= i; ++j) {
            table[j][i] = (table[j - 1][i] * factor - table[j - 1][i - 1]) / (factor - 1);
            factor *= ratio;
            const double e = std::max(std::fabs(table[j][i] - table[j - 1][i]),
                                      std::fabs(table[j][i] - table[j - 1][i - 1]));
            if (e <= best) {
                best = e;
                out = table[j][i];
            }
        }
        if (std::fabs(table[i][i] - table[i - 1][i - 1]) >= 2 * best) break;
    }
    // Settled relative to the slopes seen on the way, so a derivative of 0 is found too.
    const double size = std::max(
        {std::fabs(out), std::fabs(table[0][0]), std::fabs(fx) / std::max(std::fabs(x), h)});
    return std::isfinite(out) && best <= 1e-6 * size + 1e-300;
}

DerivativeResult Differences(const CompiledExpr* tree, double x, double fx, double scale) {
    DerivativeResult r;
    const double h = std::max(scale, 1e-9 * std::max(std::fabs(x), 1.0));
    double d;
    if (Extrapolate(tree, x, fx, h, 0, d)) {
        r.defined = true;
        r.value = d;
        return r;
    }
    // At an edge of the domain the side that is defined gives the one-sided limit.
    double left = 0, right = 0;
    const bool hasLeft = Extrapolate(tree, x, fx, h, -1, left);
    const bool hasRight = Extrapolate(tree, x, fx, h, +1, right);
    if (hasLeft != hasRight) {
        r.defined = true;
        r.value = hasLeft ? left : right;
    }
    return r;
}

// Where a built-in has a corner or a jump at x: a derivative only when the two
// one-sided limits exist and agree (abs(x)^2 at 0 has one, abs(x) has none).
DerivativeResult BothSides(const CompiledExpr* tree, double x, double fx, double scale) {
    DerivativeResult r;
    const double h = std::max(scale, 1e-9 * std::max(std::fabs(x), 1.0));
    double left, right;
    if (!Extrapolate(tree, x, fx, h, -1, left) || !Extrapolate(tree, x, fx, h, +1, right)) return r;
    const double size = std::max({std::fabs(left), std::fabs(right), 1e-300});
    if (std::fabs(left - right) > 1e-6 * size + 1e-12) return r;
    r.defined = true;
    r.value = (left + right) / 2;
    return r;
}

// A value with its first and second derivative with respect to x.
struct Dual2 {
    double v = 0, d = 0, dd = 0;
};

// g'(u) and g''(u) of the elementary one-argument functions, v = g(u); false
// where there is no rule or no second derivative.
bool Slopes2(int op, double u, double v, double& s1, double& s2) {
    switch (op) {
        case kOpSin:
            s1 = std::cos(u), s2 = -v;
            return true;
        case kOpCos:
            s1 = -std::sin(u), s2 = -v;
            return true;
        case kOpTg:
            s1 = 1 + v * v, s2 = 2 * v * s1;
            return true;
        case kOpCot:
            s1 = -(1 + v * v), s2 = -2 * v * s1;
            return true;
        case kOpLn:
            s1 = 1 / u, s2 = -1 / (u * u);
            return true;
        case kOpLg:
            s1 = 1 / (u * std::log(10.0)), s2 = -s1 / u;
            return true;
        case kOpSh:
            s1 = std::cosh(u), s2 = v;
            return true;
        case kOpCh:
            s1 = std::sinh(u), s2 = v;
            return true;
        case kOpTh:
            s1 = 1 - v * v, s2 = -2 * v * s1;
            return true;
        case kOpExp:
            s1 = v, s2 = v;
            return true;
        case kOpAsin:
        case kOpAcos: {
            const double w = 1 - u * u;
            s1 = 1 / std::sqrt(w), s2 = u / (w * std::sqrt(w));
            if (op == kOpAcos) s1 = -s1, s2 = -s2;
            return w > 0;
        }
        case kOpAtg: {
            const double w = 1 + u * u;
            s1 = 1 / w, s2 = -2 * u / (w * w);
            return true;
        }
        case kOpSqrt:
            s1 = 0.5 / v, s2 = -0.25 / (v * v * v);
            return u > 0;
        case kOpCbrt:
            s1 = 1 / (3 * v * v), s2 = -2 / (9 * v * v * v * v * v);
            return u != 0;
        case kOpAbs:
            s1 = u > 0 ? 1 : -1, s2 = 0;
            return u != 0;
        case kOpInt:
        case kOpFrac:
            s1 = op == kOpInt ? 0 : 1, s2 = 0;
            return !IsInteger(u);
    }
    return false;
}

Dual2 Apply2(int op, Dual2 a, Dual2 b, bool& missing) {
    Dual2 r;
    r.v = ApplyOperator(op, a.v, b.v);
    if (g_currentError != 0) return r;
    switch (op) {
        case kOpAdd:
            return {r.v, a.d + b.d, a.dd + b.dd};
        case kOpSub:
            return {r.v, a.d - b.d, a.dd - b.dd};
        case kOpMul:
            return {r.v, a.d * b.v + a.v * b.d, a.dd * b.v + 2 * a.d * b.d + a.v * b.dd};
        case kOpDiv: {
            const double q1 = (a.d - r.v * b.d) / b.v;
            return {r.v, q1, (a.dd - 2 * q1 * b.d - r.v * b.dd) / b.v};
        }
        case kOpPow: {
            if (b.d == 0 && b.dd == 0) {
                const double e = b.v;
                if (e == 0 || (a.d == 0 && a.dd == 0)) return {r.v, 0, 0};
                if (e == 2) return {r.v, 2 * a.v * a.d, 2 * a.d * a.d + 2 * a.v * a.dd};
                if (a.v == 0 && e < 2) break;
                const double p1 = e * std::pow(a.v, e - 1);
                const double p2 = e * (e - 1) * std::pow(a.v, e - 2);
                return {r.v, p1 * a.d, p2 * a.d * a.d + p1 * a.dd};
            }
            if (a.v <= 0) break;
            const double la = std::log(a.v);
            const double l1 = b.d * la + b.v * a.d / a.v;
            const double l2 =
                b.dd * la + 2 * b.d * a.d / a.v + b.v * (a.dd / a.v - a.d * a.d / (a.v * a.v));
            return {r.v, r.v * l1, r.v * (l1 * l1 + l2)};
        }
        default:
            if (!IsElementary(op)) break;  // commas, special functions, row calls
            if (b.d == 0 && b.dd == 0) return r;
            double s1, s2;
            if (!Slopes2(op, b.v, r.v, s1, s2)) break;
            return {r.v, s1 * b.d, s2 * b.d * b.d + s1 * b.dd};
    }
    missing = true;
    return r;
}

// The walk of the evaluator once more, carrying two derivatives.
Dual2 Walk2(const ExprNode* node, const Dual2* inherited, int depth, bool& missing) {
    if (g_currentError != 0 || missing) return {1.0, 0, 0};
    if (depth > kMaxWalkDepth) {
        g_currentError = kEvalUnknown;
        return {1.0, 0, 0};
    }
    Dual2 mine;
    const Dual2* own = inherited;
    if (node->operand) {
        mine = {*node->operand, node->operand == &Variables().entries[0].value ? 1.0 : 0.0, 0};
        own = &mine;
    }
    if (node->sub && node->next) {
        const Dual2 t = Walk2(node->sub, own, depth + 1, missing);
        return Walk2(node->next, &t, depth + 1, missing);
    }
    if (node->sub) return Walk2(node->sub, own, depth + 1, missing);
    if (node->op >= kOpSin || (own && node->next)) {
        const Dual2 right = node->next ? Walk2(node->next, nullptr, depth + 1, missing) : Dual2{};
        if (g_currentError != 0 || missing) return right;
        return Apply2(node->op, own ? *own : Dual2{}, right, missing);
    }
    if (node->next) return Walk2(node->next, nullptr, depth + 1, missing);
    return own ? *own : Dual2{};
}

}  // namespace

DerivativeResult SecondDerivativeByRules(const CompiledExpr* tree, double x) {
    DerivativeResult r;
    if (!tree || !tree->root || !std::isfinite(x)) return r;
    VariableEntry& cell = Variables().entries[0];
    const double bound = cell.value;
    const EvalError error = g_currentError;
    const ArgumentStack stack = g_arguments;
    const std::string raised = g_lastRaised;
    bool missing = false;
    try {
        cell.value = x;
        g_currentError = 0;
        g_arguments.count = 0;
        const Dual2 d = Walk2(tree->root, nullptr, 0, missing);
        if (g_currentError == 0 && !missing && Finite(d.v) && std::isfinite(d.dd))
            r = {true, d.dd, true, d.v};
    } catch (...) {
        r = {};
    }
    cell.value = bound;
    g_currentError = error;
    g_arguments = stack;
    g_lastRaised = raised;
    return r;
}

DerivativeResult DerivativeAt(const CompiledExpr* tree, double x, double scale) {
    DerivativeResult r;
    if (!tree || !tree->root || !std::isfinite(x)) return r;
    const std::string raised = g_lastRaised;
    VariableEntry& cell = Variables().entries[0];
    const double bound = cell.value, boundY = Variables().entries[1].value;
    try {
        double fx;
        if (ValueAt(tree, x, fx)) {
            r.function = fx;
            WalkState w;
            cell.value = x;
            g_currentError = 0;
            g_arguments.count = 0;
            const Dual d = Walk(tree->root, nullptr, 0, w);
            const bool walked = g_currentError == 0;
            g_currentError = 0;
            if (walked && !w.none && !w.missing && std::isfinite(d.d)) {
                r = {true, d.d, true, fx};
            } else if (walked && !w.none) {
                r = Differences(tree, x, fx, scale);
            } else if (walked) {
                r = BothSides(tree, x, fx, scale);
            }
            r.function = fx;
        }
    } catch (...) {
        r = {};
    }
    g_currentError = 0;
    cell.value = bound;
    Variables().entries[1].value = boundY;
    g_lastRaised = raised;
    return r;
}
