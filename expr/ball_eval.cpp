// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/ball_eval.h"

#include <arb.h>
#include <arb_hypgeom.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "expr/codes.h"
#include "expr/compiled.h"
#include "expr/evalstate.h"

namespace {

// Walk recurses once per tree level, so this caps the stack it uses. A deeper tree sets
// kEvalUnknown, Evaluate returns false, and Prove answers Undecided instead of overflowing.
constexpr int kMaxWalkDepth = 10000;
constexpr double kMeasuredAccuracy = 1e-10;

// A node's value twice: the double exactly as the walk computes it (the
// integer arguments and the program's domain checks read it) and its ball.
struct Value {
    // A default Value is 0 twice: arb_init leaves an exact zero ball, matching d.
    double d = 0;
    arb_t b;
    Value() { arb_init(b); }
    explicit Value(double v) : d(v) {
        arb_init(b);
        arb_set_d(b, v);  // exact: the inputs are the doubles the program reads
    }
    // A deep copy. An arb_t can point to limbs on the heap, so a bitwise copy would have two
    // destructors free the same memory. Returning and storing Values relies on this constructor.
    Value(const Value& o) : d(o.d) {
        arb_init(b);
        arb_set(b, o.b);
    }
    Value& operator=(const Value& o) {
        d = o.d;
        arb_set(b, o.b);
        return *this;
    }
    ~Value() { arb_clear(b); }
};

// The double's integer argument where the ball holds it: the choice of a
// degree or an order follows the double, as the program's own does.
bool IntegerArgument(const Value& v, slong* n) {
    // Written as a negated comparison so that a NaN is rejected too; the limit keeps the cast in
    // range.
    if (!(std::fabs(v.d) < 2147483647.0) || v.d - std::floor(v.d) != 0) return false;
    *n = static_cast<slong>(v.d);
    // The ball must agree with the double. For 0.1*30 the double is exactly 3, but the ball holds
    // the true product of the double 0.1 with 30, about 3.00000000000000017, so 3 is not in it and
    // the answer is false. *n has been written by then and must be ignored.
    return arb_contains_si(v.b, *n) != 0;
}

// One walk of the tree at one fixed precision. Arguments of multi-argument functions pile up in
// args_ and count_, in parallel with the global stack g_arguments, so Evaluate clears that stack
// and makes a new BallWalk for each precision.
class BallWalk {
public:
    explicit BallWalk(long prec) : prec_(prec) {}

    // `inherited` is the left operand handed down by the parent, or null. A node's own operand
    // takes precedence over it. Once g_currentError is set, every further call returns at once
    // with a dummy 1 that Evaluate discards.
    Value Walk(const ExprNode* node, const Value* inherited, int depth) {
        if (g_currentError != 0) return Value(1.0);
        if (depth > kMaxWalkDepth) {
            g_currentError = kEvalUnknown;
            return Value(1.0);
        }
        // `own` may point at this local, so cell has to live until the function returns.
        Value cell;
        const Value* own = inherited;
        if (node->operand) {
            cell = Value(*node->operand);
            own = &cell;
        }
        // The subtree is finished first and its value becomes the left operand of the rest of the
        // chain. The order also matters for args_: a function call inside the subtree uses up its
        // own arguments before the rest pushes any.
        if (node->sub && node->next) {
            const Value t = Walk(node->sub, own, depth + 1);
            return Walk(node->next, &t, depth + 1);
        }
        if (node->sub) return Walk(node->sub, own, depth + 1);
        // An operator code from kOpSin up applies even without a left operand, which then counts
        // as 0. A lower code needs both a left operand and a right side. The right side is walked
        // with null so that it cannot pick up this node's left operand.
        if (node->op >= kOpSin || (own && node->next)) {
            Value right = node->next ? Walk(node->next, nullptr, depth + 1) : Value(0.0);
            // Apply must not run on a dummy value, since it would also change the argument stacks.
            if (g_currentError != 0) return right;
            return Apply(node->op, own ? *own : Value(0.0), right);
        }
        if (node->next) return Walk(node->next, nullptr, depth + 1);
        return own ? *own : Value(0.0);
    }

private:
    // Computes one operation in both forms: r.d through ApplyOperator, r.b through the helper for
    // the operator's kind. The ball never feeds back into the double.
    Value Apply(int op, const Value& left, const Value& right) {
        Value r;
        // The double first: ApplyOperator keeps the program's argument stack
        // in step with the one of balls below.
        r.d = ApplyOperator(op, left.d, right.d);
        // A comma saves its right side and passes on its left. As the right side is walked first,
        // f(a, b, c) pushes c, then b, and a arrives as the function's right operand.
        if (op == kOpComma) {
            // Pushes beyond the ten cells are dropped so that the array is not overrun.
            if (count_ < 10) args_[count_++] = right;
            arb_set(r.b, left.b);
        } else if (op <= kOpPow) {
            Binary(op, left.b, right, r.b);
        } else if (IsFunction1(op)) {
            Function1(op, right.b, r.b);
            if (op >= kOpGamma && op <= kOpLi) Measured(r, arb_is_exact(right.b));
        } else if (IsFunctionN(op)) {
            const int k = OpArity(op);
            // The first argument goes on top and the loop reads downwards: for f(a, b, c), args_
            // holds c, b, a and the pointers come out as a, b, c. Resetting count_ lets the next
            // call's commas start at cell 0 again; the cells stay valid while FunctionN reads
            // them.
            args_[k - 1] = right;
            count_ = 0;
            const Value* a[4];
            for (int i = 0; i < k; ++i) a[i] = &args_[k - 1 - i];
            FunctionN(op, a, r.b);
            bool exact = true;
            for (int i = 0; i < k; ++i) exact = exact && arb_is_exact(a[i]->b);
            if (op != kOpLog) Measured(r, exact);
        } else {
            // An operator with no ball routine yields a ball that is never finite, so a result
            // that depends on it stays unproven.
            arb_indeterminate(r.b);
        }
        return r;
    }

    // Where Arb's routine gives no ball as narrow as the double's measured
    // accuracy at exact arguments (J and Y of huge orders near the turning
    // point), that accuracy, 1e-10 relative in the hard regions of the sweeps,
    // joins it as a radius about the double; a ball of Arb's that excludes the
    // double's still wins.
    void Measured(Value& r, bool exactArguments) const {
        // The measured accuracy covers the function alone, not an error already in its arguments,
        // hence the demand for exact ones. At 0 a relative radius would have no width and claim an
        // exact zero.
        if (!exactArguments || !std::isfinite(r.d) || r.d == 0) return;
        // 1e-10 is about 33.2 bits, so a ball with 34 or more is already narrower than the
        // measured one.
        if (arb_is_finite(r.b) && arb_rel_accuracy_bits(r.b) >= 34) return;
        arb_t m;
        arb_init(m);
        arb_set_d(m, r.d);
        // mag_set_d rounds upwards, so the radius is not understated. For r.d = 2 the ball is 2
        // plus or minus 2e-10. That is far wider than an ulp, so as a whole result it leaves Prove
        // Undecided but with leading digits to show.
        mag_set_d(arb_radref(m), std::fabs(r.d) * kMeasuredAccuracy);
        if (!arb_is_finite(r.b))
            arb_swap(r.b, m);
        else if (arb_overlaps(r.b, m))
            arb_intersection(r.b, r.b, m, prec_);
        arb_clear(m);
    }

    void Binary(int op, const arb_t a, const Value& e, arb_t r) {
        switch (op) {
            case kOpAdd:
                return arb_add(r, a, e.b, prec_);
            case kOpSub:
                return arb_sub(r, a, e.b, prec_);
            case kOpMul:
                return arb_mul(r, a, e.b, prec_);
            case kOpDiv:
                // A divisor ball that contains 0 gives a non-finite quotient; a higher precision
                // may shrink it away from 0.
                return arb_div(r, a, e.b, prec_);
        }
        // A power: an exact integer exponent takes any base; others a positive one.
        if (arb_is_exact(e.b) && arb_is_int(e.b)) {
            fmpz_t n;
            fmpz_init(n);
            // The midpoint is an exact integer here, so the rounding mode changes nothing. This
            // branch gives (-2)^3 = -8, while (-2)^0.5 ends as indeterminate below.
            arf_get_fmpz(n, arb_midref(e.b), ARF_RND_DOWN);
            arb_pow_fmpz(r, a, n, prec_);
            fmpz_clear(n);
        } else if (arb_is_zero(a) && arb_is_positive(e.b)) {
            // Reached for a non-integer exponent such as 0^2.5, which the positive-base branch
            // would refuse.
            arb_zero(r);
        } else if (arb_is_positive(a)) {
            arb_pow(r, a, e.b, prec_);
        } else {
            arb_indeterminate(r);
        }
    }

    void Function1(int op, const arb_t x, arb_t r) {
        const long p = prec_;
        switch (op) {
            case kOpSin:
                return arb_sin(r, x, p);
            case kOpCos:
                return arb_cos(r, x, p);
            case kOpTg:
                return arb_tan(r, x, p);
            case kOpLn:
                return Log(r, x);
            case kOpLg:
                if (!arb_is_positive(x)) return arb_indeterminate(r);
                return arb_log_base_ui(r, x, 10, p);
            case kOpSh:
                return arb_sinh(r, x, p);
            case kOpCh:
                return arb_cosh(r, x, p);
            case kOpTh:
                return arb_tanh(r, x, p);
            case kOpExp:
                return arb_exp(r, x, p);
            case kOpAcos:
                return arb_acos(r, x, p);
            case kOpAsin:
                return arb_asin(r, x, p);
            case kOpAtg:
                return arb_atan(r, x, p);
            case kOpInt:
                // Rounds towards minus infinity: -2.5 gives -3. A ball straddling an integer
                // yields one that covers both floors.
                return arb_floor(r, x, p);
            case kOpFrac: {
                arb_t f;
                arb_init(f);
                arb_floor(f, x, p);
                // x minus its floor, so -0.25 gives 0.75. Near an integer the result stays wide
                // until the precision puts the whole ball of x on one side.
                arb_sub(r, x, f, p);
                return arb_clear(f);
            }
            case kOpAbs:
                return arb_abs(r, x);
            case kOpGamma:
                return arb_hypgeom_gamma(r, x, p);
            case kOpSi:
                return arb_hypgeom_si(r, x, p);
            case kOpCi:
                return Positive(r, x, arb_hypgeom_ci);
            case kOpShi:
                return arb_hypgeom_shi(r, x, p);
            case kOpChi:
                return Positive(r, x, arb_hypgeom_chi);
            case kOpPsi:
                return arb_digamma(r, x, p);
            case kOpDawsonF:
                return Dawson(r, x);
            case kOpEi:
                return arb_hypgeom_ei(r, x, p);
            case kOpSf:
                // The 1 selects the normalised integrals, with pi t^2 / 2 inside the sine and
                // cosine. A null output is skipped, here and in the Airy calls, whose outputs are
                // Ai, Ai', Bi, Bi'.
                return arb_hypgeom_fresnel(r, nullptr, x, 1, p);
            case kOpCf:
                return arb_hypgeom_fresnel(nullptr, r, x, 1, p);
            case kOpAi:
                return arb_hypgeom_airy(r, nullptr, nullptr, nullptr, x, p);
            case kOpBi:
                return arb_hypgeom_airy(nullptr, nullptr, r, nullptr, x, p);
            case kOpErf:
                return arb_hypgeom_erf(r, x, p);
            case kOpLi:  // Ei of ln x, as the built-in is defined
                Log(r, x);
                return arb_hypgeom_ei(r, r, p);
            case kOpSqrt:
                return arb_sqrt(r, x, p);
            case kOpCbrt:
                return CubeRoot(r, x);
            case kOpCot:
                return arb_cot(r, x, p);
        }
        arb_indeterminate(r);
    }

    // a[0] is the first argument as written. r doubles as scratch space in several cases, so it
    // must not be one of the argument balls; Apply passes a fresh result.
    void FunctionN(int op, const Value* const* a, arb_t r) {
        const long p = prec_;
        slong n = 0, k = 0;
        arb_t t;
        arb_init(t);
        switch (op) {
            case kOpBeta:  // Gamma(a) Gamma(b) / Gamma(a + b); 1/Gamma is 0 at its poles
                // For Beta(2, 3) t becomes 1/24, then 1/24 times Gamma(2) = 1, and r ends as 2/24
                // = 1/12.
                arb_add(t, a[0]->b, a[1]->b, p);
                arb_hypgeom_rgamma(t, t, p);
                arb_hypgeom_gamma(r, a[0]->b, p);
                arb_mul(t, t, r, p);
                arb_hypgeom_gamma(r, a[1]->b, p);
                arb_mul(r, r, t, p);
                break;
            case kOpJ:
            case kOpY:
            case kOpK:
                Bessel(op, *a[0], a[1]->b, r);
                break;
            case kOpI:
                arb_hypgeom_bessel_i(r, a[0]->b, a[1]->b, p);
                break;
            case kOpHyper:
                // The arguments are a, b, c and z in that order; the 0 asks for the function
                // without regularisation.
                arb_hypgeom_2f1(r, a[0]->b, a[1]->b, a[2]->b, a[3]->b, 0, p);
                break;
            case kOpLog:  // ln x / ln b, b first
                // log(2, 8) is ln 8 / ln 2 = 3. Base 1 makes the divisor 0 and the result
                // non-finite.
                Log(t, a[0]->b);
                Log(r, a[1]->b);
                arb_div(r, r, t, p);
                break;
            case kOpCheb:
                // The first argument picks the kind, 1 for T and any other integer for U; the
                // second is the degree.
                if (!IntegerArgument(*a[0], &k) || !IntegerArgument(*a[1], &n)) {
                    arb_indeterminate(r);
                    break;
                }
                arb_set_si(t, n);
                if (k == 1)
                    arb_hypgeom_chebyshev_t(r, t, a[2]->b, p);
                else
                    arb_hypgeom_chebyshev_u(r, t, a[2]->b, p);
                break;
            case kOpHi:
            case kOpLag:
            case kOpLeg:
                if (!IntegerArgument(*a[0], &n)) {
                    arb_indeterminate(r);
                    break;
                }
                arb_set_si(t, n);
                if (op == kOpHi) {
                    arb_hypgeom_hermite_h(r, t, a[1]->b, p);
                } else if (op == kOpLag) {
                    // m stays at its initial 0, which selects the plain Laguerre polynomial; the
                    // Legendre branch does the same with its order.
                    arb_t m;
                    arb_init(m);
                    arb_hypgeom_laguerre_l(r, t, m, a[1]->b, p);
                    arb_clear(m);
                } else {
                    arb_t m;
                    arb_init(m);
                    arb_hypgeom_legendre_p(r, t, m, a[1]->b, 0, p);
                    arb_clear(m);
                }
                break;
            default:
                arb_indeterminate(r);
        }
        arb_clear(t);
    }

    // J, Y and K: an integer order as the double has it; J of a negative
    // argument by its parity, the ball routine wanting x > 0.
    void Bessel(int op, const Value& order, const arb_t x, arb_t r) {
        const long p = prec_;
        arb_t nu, ax;
        arb_init(nu);
        arb_init(ax);
        slong n = 0;
        const bool integer = IntegerArgument(order, &n);
        if (integer)
            arb_set_si(nu, n);
        else
            arb_set(nu, order.b);
        if (op == kOpJ) {
            // J_n(-x) = (-1)^n J_n(x), so J_3(-2) is -J_3(2). Only a ball wholly below 0
            // qualifies; one that straddles 0 goes to the routine as it is. The test n % 2 != 0
            // also catches negative odd orders, where the remainder is -1.
            if (integer && arb_is_negative(x)) {
                arb_neg(ax, x);
                arb_hypgeom_bessel_j(r, nu, ax, p);
                if (n % 2 != 0) arb_neg(r, r);
            } else {
                arb_hypgeom_bessel_j(r, nu, x, p);
            }
        } else if (op == kOpY) {
            arb_hypgeom_bessel_y(r, nu, x, p);
        } else {
            arb_hypgeom_bessel_k(r, nu, x, p);
        }
        arb_clear(nu);
        arb_clear(ax);
    }

    // A ball that touches 0 or lies below it has no finite logarithm. Indeterminate lets the
    // caller retry, as more bits may lift the ball off 0.
    void Log(arb_t r, const arb_t x) {
        if (!arb_is_positive(x)) return arb_indeterminate(r);
        arb_log(r, x, prec_);
    }

    // The same guard for routines wanted only for x > 0, passed in as f.
    void Positive(arb_t r, const arb_t x, void (*f)(arb_t, const arb_t, slong)) {
        if (!arb_is_positive(x)) return arb_indeterminate(r);
        f(r, x, prec_);
    }

    // F(x) = sqrt(pi)/2 exp(-x^2) erfi(x).
    void Dawson(arb_t r, const arb_t x) {
        const long p = prec_;
        arb_t t;
        arb_init(t);
        // r is overwritten before x is read again, so the two must be different balls.
        arb_hypgeom_erfi(r, x, p);
        arb_sqr(t, x, p);
        arb_neg(t, t);
        arb_exp(t, t, p);
        arb_mul(r, r, t, p);
        arb_const_sqrt_pi(t, p);
        arb_mul(r, r, t, p);
        arb_mul_2exp_si(r, r, -1);
        arb_clear(t);
    }

    // The root is taken of the magnitude and the sign put back: -27 becomes 27, 3, then -3. A ball
    // with 0 inside but not exactly 0 has no settled sign and is indeterminate.
    void CubeRoot(arb_t r, const arb_t x) {
        if (arb_is_zero(x)) return arb_zero(r);
        if (arb_is_positive(x)) return arb_root_ui(r, x, 3, prec_);
        if (!arb_is_negative(x)) return arb_indeterminate(r);
        arb_neg(r, x);
        arb_root_ui(r, r, 3, prec_);
        arb_neg(r, r);
    }

    long prec_;
    // Pending arguments, the last one written in cell 0; count_ is how many commas have pushed so
    // far.
    Value args_[10];
    int count_ = 0;
};

// The tree in balls at `prec`, the variables already bound; false where the
// walk fails as the double walk would.
bool Evaluate(const CompiledExpr* tree, long prec, arb_t out) {
    // A failed walk leaves its error and half-filled argument stack behind, so both are cleared
    // before each attempt. `out` is written only on success.
    g_currentError = 0;
    g_arguments.count = 0;
    BallWalk walk(prec);
    try {
        const Value v = walk.Walk(tree->root, nullptr, 0);
        if (g_currentError != 0) return false;
        arb_set(out, v.b);
        return true;
    } catch (...) {
        return false;
    }
}

// Proven bound on |c - ball| / |ball|, or on |ball| when c is 0.
double Bound(double c, const arb_t ball) {
    // Each rounding goes the safe way: the error's magnitude is taken from above, the ball's from
    // below, and the quotient is rounded up, so the bound can be too large but not too small.
    arf_t e, l;
    arf_init(e);
    arf_init(l);
    double bound;
    if (c == 0) {
        arb_get_abs_ubound_arf(e, ball, 64);
        bound = arf_get_d(e, ARF_RND_UP);
    } else {
        arb_t diff;
        arb_init(diff);
        arb_set_d(diff, c);
        arb_sub(diff, diff, ball, 2 * kProofCapBits);
        arb_get_abs_ubound_arf(e, diff, 64);
        arb_get_abs_lbound_arf(l, ball, 64);
        if (arf_is_zero(l)) {
            // The ball reaches 0, so no finite relative bound exists.
            bound = std::numeric_limits<double>::infinity();
        } else {
            arf_div(e, e, l, 64, ARF_RND_UP);
            bound = arf_get_d(e, ARF_RND_UP);
        }
        arb_clear(diff);
    }
    arf_clear(e);
    arf_clear(l);
    return bound;
}

// The leading decimal digits that every point of [lo, hi] shares, then "...";
// empty when not even the first digit is proven.
std::string ProvenPrefix(double lo, double hi) {
    // The interval must lie strictly on one side of 0, or not even the sign is proven.
    if (!(lo > 0 || hi < 0) || !std::isfinite(lo) || !std::isfinite(hi)) return "";
    const bool negative = hi < 0;
    char a[64], b[64];
    // a gets the end of smaller magnitude and b the larger, so a negative interval is handled as
    // its mirror image.
    std::snprintf(a, sizeof a, "%.30e", std::fabs(negative ? hi : lo));
    std::snprintf(b, sizeof b, "%.30e", std::fabs(negative ? lo : hi));
    const char* ea = std::strchr(a, 'e');
    const char* eb = std::strchr(b, 'e');
    // Different exponents share no leading digit position: 9.99 and 10.01 prove nothing here,
    // close as they are.
    if (std::strcmp(ea, eb) != 0) return "";
    std::string digits;
    // From 3.14159 and 3.14162 this keeps 3141, which prints as 3.141... below.
    for (const char *p = a, *q = b; p < ea && *p == *q; ++p, ++q)
        if (*p != '.') digits += *p;
    if (digits.empty()) return "";
    const int e = std::atoi(ea + 1);
    const int k = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    // The decimal point falls within or right after the known digits: 12345 with e = 2 gives
    // 123.45...
    if (e >= 0 && e < k) {
        out += digits.substr(0, e + 1);
        if (e + 1 < k) out += "." + digits.substr(e + 1);
    } else if (e < 0 && e >= -5) {
        // Digits 12 with e = -3 give 0.0012...
        out += "0." + std::string(-e - 1, '0') + digits;
    } else {
        // Also taken when e reaches past the known digits, as plain notation would need digits not
        // proven: 12 with e = 4 gives 1.2...e+04.
        out += digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += "...";
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%+03d", e);
        return out + exp;
    }
    return out + "...";
}

// Raises the precision until the ball either lies strictly between the double's two neighbours
// (Kept) or rounds to a single double (Replaced if that differs). The variables must be bound
// already. An error or a non-finite value comes back untouched with status None.
ProvenResult Prove(const CompiledExpr* tree, const EvalResult& computed) {
    ProvenResult proof;
    proof.result = computed;
    const double d = computed.value;
    if (!tree || computed.kind != 0 || !std::isfinite(d)) return proof;
    // The double walk again inside: its raise messages are the first run's.
    const std::string raised = g_lastRaised;
    arb_t ball;
    arf_t lo, hi, pred, succ;
    arb_init(ball);
    arf_init(lo);
    arf_init(hi);
    arf_init(pred);
    arf_init(succ);
    arf_set_d(pred, std::nextafter(d, -INFINITY));
    arf_set_d(succ, std::nextafter(d, INFINITY));
    bool haveBall = false;
    // Doubles from 64 to 4096 bits, seven attempts at most.
    for (long prec = kProofFirstBits; prec <= kProofCapBits; prec *= 2) {
        proof.bits = prec;
        if (!Evaluate(tree, prec, ball)) break;
        if (!arb_is_finite(ball)) continue;  // indeterminate: a pole, a domain edge, too few bits
        haveBall = true;
        // Endpoints are taken at twice the cap so that rounding them outwards hardly widens the
        // ball.
        arb_get_lbound_arf(lo, ball, 2 * kProofCapBits);
        arb_get_ubound_arf(hi, ball, 2 * kProofCapBits);
        if (arf_cmp(lo, pred) > 0 && arf_cmp(hi, succ) < 0) {
            proof.status = ProofStatus::Kept;
            proof.bound = Bound(d, ball);
            break;
        }
        const double a = arf_get_d(lo, ARF_RND_NEAR), b = arf_get_d(hi, ARF_RND_NEAR);
        if (a == b) {
            // Rounding to nearest is monotonic: every point of the ball rounds
            // to this double. A zero proven by its absolute bound shows as 0.
            const double c = a == 0 ? 0.0 : a;
            proof.status = c == d ? ProofStatus::Kept : ProofStatus::Replaced;
            // For (1e16 + 1) - 1e16 the double is 0, but the 64-bit ball is exactly 1; both ends
            // round to 1, which replaces the 0 with a bound of 0.
            proof.result.value = c;
            proof.bound = Bound(c, ball);
            break;
        }
    }
    if (proof.status == ProofStatus::None) {
        proof.status = ProofStatus::Undecided;
        // lo and hi still hold the last finite ball. Rounding them outwards keeps the whole ball
        // between the two doubles, so the shared digits are proven.
        if (haveBall)
            proof.digits = ProvenPrefix(arf_get_d(lo, ARF_RND_FLOOR), arf_get_d(hi, ARF_RND_CEIL));
    }
    arf_clear(lo);
    arf_clear(hi);
    arf_clear(pred);
    arf_clear(succ);
    arb_clear(ball);
    // Puts back what the repeated walks disturbed, so the caller sees the messages of its own
    // evaluation.
    g_currentError = 0;
    g_arguments.count = 0;
    g_lastRaised = raised;
    return proof;
}

}  // namespace

// entries[0] is x and keeps this value after the call, unlike in BoundsAt.
ProvenResult ProveAt(const CompiledExpr* tree, double x, const EvalResult& computed) {
    Variables().entries[0].value = x;
    return Prove(tree, computed);
}

// entries[1] is y; both stay bound after the call.
ProvenResult ProveXY(const CompiledExpr* tree, double x, double y, const EvalResult& computed) {
    Variables().entries[0].value = x;
    Variables().entries[1].value = y;
    return Prove(tree, computed);
}

// *lo and *hi are written only when a finite ball was found, so read them only after true. True
// does not mean the sign is settled: at the cap the bounds may still have 0 between them.
bool BoundsAt(const CompiledExpr* tree, double x, double* lo, double* hi, long capBits) {
    if (!tree || !std::isfinite(x)) return false;
    const std::string raised = g_lastRaised;
    const double saved = Variables().entries[0].value;
    Variables().entries[0].value = x;
    arb_t ball;
    arb_init(ball);
    arf_t a, b;
    arf_init(a);
    arf_init(b);
    bool found = false;
    for (long prec = kProofFirstBits; prec <= capBits; prec *= 2) {
        // Bounds from an earlier precision remain valid, so a failure here does not reset `found`.
        if (!Evaluate(tree, prec, ball)) break;
        if (!arb_is_finite(ball)) continue;
        arb_get_lbound_arf(a, ball, 2 * kProofCapBits);
        arb_get_ubound_arf(b, ball, 2 * kProofCapBits);
        *lo = arf_get_d(a, ARF_RND_FLOOR);
        *hi = arf_get_d(b, ARF_RND_CEIL);
        found = true;
        // Stops as soon as the ball is wholly positive, wholly negative or exactly 0.
        if (arb_is_positive(ball) || arb_is_negative(ball) || arb_is_zero(ball)) break;
    }
    arf_clear(a);
    arf_clear(b);
    arb_clear(ball);
    // The caller's x comes back on every path that changed it, as Evaluate turns exceptions into
    // false.
    Variables().entries[0].value = saved;
    g_currentError = 0;
    g_arguments.count = 0;
    g_lastRaised = raised;
    return found;
}
