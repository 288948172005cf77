// SPDX-License-Identifier: GPL-3.0-or-later
#include "specfun/ball.h"

#include <arb.h>
#include <arb_hypgeom.h>

#include <cmath>
#include <initializer_list>

namespace specfun {

namespace {

// Two bits beyond a double's: the midpoint then rounds to within an ulp.
constexpr long kWantedBits = 55;

// One argument list held as exact balls for the life of a call.
class Args {
public:
    Args(std::initializer_list<double> values) : n_(static_cast<int>(values.size())) {
        int i = 0;
        for (double v : values) {
            arb_init(a_[i]);
            arb_set_d(a_[i++], v);
        }
    }
    ~Args() {
        for (int i = 0; i < n_; i++) arb_clear(a_[i]);
    }
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;
    const arb_struct* operator[](int i) const { return a_[i]; }

private:
    int n_;
    arb_t a_[4];
};

template <typename F>
bool Evaluate(F f, double* out) {
    arb_t r;
    arb_init(r);
    bool ok = false;
    for (long prec = 64; prec <= kBallCapBits; prec *= 2) {
        f(r, prec);
        // An indeterminate ball (a pole, a complex value, or too little
        // precision for the method) is tried again higher up, like a wide one.
        if (arb_is_finite(r) && arb_rel_accuracy_bits(r) >= kWantedBits) {
            *out = arf_get_d(arb_midref(r), ARF_RND_NEAR);
            ok = std::isfinite(*out);
            break;
        }
    }
    arb_clear(r);
    return ok;
}

}  // namespace

bool BallDigamma(double x, double* out) {
    Args a{x};
    return Evaluate([&](arb_t r, long prec) { arb_digamma(r, a[0], prec); }, out);
}

bool BallEi(double x, double* out) {
    Args a{x};
    return Evaluate([&](arb_t r, long prec) { arb_hypgeom_ei(r, a[0], prec); }, out);
}

bool BallCi(double x, double* out) {
    Args a{x};
    return Evaluate([&](arb_t r, long prec) { arb_hypgeom_ci(r, a[0], prec); }, out);
}

bool BallChi(double x, double* out) {
    Args a{x};
    return Evaluate([&](arb_t r, long prec) { arb_hypgeom_chi(r, a[0], prec); }, out);
}

bool BallBesselJ(double v, double x, double* out) {
    Args a{v, x};
    return Evaluate([&](arb_t r, long prec) { arb_hypgeom_bessel_j(r, a[0], a[1], prec); }, out);
}

bool BallBesselY(double v, double x, double* out) {
    Args a{v, x};
    return Evaluate([&](arb_t r, long prec) { arb_hypgeom_bessel_y(r, a[0], a[1], prec); }, out);
}

bool BallHyp2F1(double a, double b, double c, double z, double* out) {
    Args p{a, b, c, z};
    return Evaluate(
        [&](arb_t r, long prec) { arb_hypgeom_2f1(r, p[0], p[1], p[2], p[3], 0, prec); }, out);
}

}  // namespace specfun
