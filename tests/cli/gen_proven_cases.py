#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes proven_cases.tsv: expressions for kalvora-calc --raw with the truth at
the doubles the program reads, by exact rational arithmetic (fractions) or
mpmath at 80 digits, rounded once to the nearest double.

Columns: expression, x, the correctly rounded value (%.17g, or "-"), what the
program must print, and the truth to 30 digits:
  exact      the correctly rounded value itself (the double alone is wrong here)
  faithful   a value within the bound it prints of the truth, that bound within 2 ulps
  zero       0 with a bound of 0 (a zero the balls prove exactly)
  undecided  "undecided" in the ninth field
  error      "-" in the ninth field (an overflow or a domain error stays one)
Run: python3 gen_proven_cases.py > proven_cases.tsv
"""
from fractions import Fraction as Q

import mpmath as mp

mp.mp.dps = 80
F = mp.mpf  # an mpf of a float is that double exactly
PI = F(3.141592653589793)


def rational(f):
    return lambda x: f(Q(x))


CASES = [
    # Cancellation: the double loses every digit or most of them.
    ("1/(1-x)-2/(1-x^2)", 0.999999999, rational(lambda x: 1 / (1 - x) - 2 / (1 - x * x)), "exact"),
    ("(x+1)^2-x^2-2*x", 1e16, rational(lambda x: (x + 1) ** 2 - x * x - 2 * x), "exact"),
    ("int(x*3)", 0.3333333333333333, rational(lambda x: Q((x * 3).__floor__())), "exact"),
    ("(1-cos(x))/x^2", 1e-8, lambda x: (1 - mp.cos(F(x))) / F(x) ** 2, "exact"),
    ("sqrt(x+1)-sqrt(x)", 1e15, lambda x: mp.sqrt(F(x) + 1) - mp.sqrt(F(x)), "exact"),
    ("exp(x)-1", 1e-10, lambda x: mp.exp(F(x)) - 1, "exact"),
    ("J(0,x)-1", 1e-9, lambda x: mp.besselj(0, F(x)) - 1, "exact"),
    ("Ei(x)-Ei(x+1e-9)", 1.0, lambda x: mp.ei(F(x)) - mp.ei(F(x) + F(1e-9)), "faithful"),
    # Zeros: x-x is one; sin of the double pi is not.
    ("x-x", 0.3, rational(lambda x: x - x), "zero"),
    ("sin(pi)", 1.0, lambda x: mp.sin(PI), "faithful"),
    ("sin(x)^2+cos(x)^2-1", 0.7, lambda x: F(0), "exact"),
    # On the jump of int the balls cannot tell 1 from 2.
    ("int(sqrt(2)^2)", 1.0, None, "undecided"),
    ("frac(sqrt(2)^2)", 1.0, None, "undecided"),
    # Overflows and domain errors stay what they are.
    ("10^400", 1.0, None, "error"),
    ("1/(x-x)", 2.0, None, "error"),
    ("ln(0-x)", 2.0, None, "error"),
    # The special functions through the balls.
    ("Si(0-1e12)", 1.0, lambda x: mp.si(F(-1e12)), "faithful"),
    ("Ci(1e10)", 1.0, lambda x: mp.ci(F(1e10)), "faithful"),
    ("Ei(x)", 0.37250741078136663, lambda x: mp.ei(F(x)), "faithful"),
    ("Psi(x)", 1.4616321449683622, lambda x: mp.digamma(F(x)), "faithful"),
    ("Ci(x)", 0.6165054856207162, lambda x: mp.ci(F(x)), "faithful"),
    ("Chi(x)", 0.5238225713898644, lambda x: mp.chi(F(x)), "faithful"),
    ("J(0,1e4)", 1.0, lambda x: mp.besselj(0, F(1e4)), "faithful"),
    ("Y(1,1e4)", 1.0, lambda x: mp.bessely(1, F(1e4)), "faithful"),
    ("Hyper(0-100,0.5,1.5,0.99)", 1.0, lambda x: mp.hyp2f1(-100, 0.5, 1.5, F(0.99)), "faithful"),
    ("Gamma(x)", 0.5, lambda x: mp.gamma(F(x)), "faithful"),
    ("K(2.5,x)", 3.0, lambda x: mp.besselk(F(2.5), F(x)), "faithful"),
    ("I(0.5,x)", 3.0, lambda x: mp.besseli(F(0.5), F(x)), "faithful"),
    ("Ai(x)", -5.0, lambda x: mp.airyai(F(x)), "faithful"),
    ("Bi(x)", 2.0, lambda x: mp.airybi(F(x)), "faithful"),
    ("erf(x)", 0.1, lambda x: mp.erf(F(x)), "faithful"),
    ("Sf(x)", 2.0, lambda x: mp.fresnels(F(x)), "faithful"),
    ("Cf(x)", 2.0, lambda x: mp.fresnelc(F(x)), "faithful"),
    ("DawsonF(x)", 3.0, lambda x: mp.sqrt(mp.pi) / 2 * mp.exp(-F(x) ** 2) * mp.erfi(F(x)), "faithful"),
    ("Shi(x)", 2.0, lambda x: mp.shi(F(x)), "faithful"),
    ("Li(x)", 3.0, lambda x: mp.li(F(x)), "faithful"),
    ("Beta(x,3)", 2.5, lambda x: mp.beta(F(x), 3), "faithful"),
    ("Leg(5,x)", 0.3, lambda x: mp.legendre(5, F(x)), "faithful"),
    ("Hi(7,x)", 0.3, lambda x: mp.hermite(7, F(x)), "faithful"),
    ("Lag(4,x)", 0.3, lambda x: mp.laguerre(4, 0, F(x)), "faithful"),
    ("Cheb(2,6,x)", 0.3, lambda x: mp.chebyu(6, F(x)), "faithful"),
    ("log(3,x)", 10.0, lambda x: mp.log(F(x)) / mp.log(3), "faithful"),
    ("J(3,0-x)", 2.0, lambda x: mp.besselj(3, -F(x)), "faithful"),
    # Arb gives no narrow ball here: the double's measured accuracy proves ten digits.
    ("J(1e6,1e6)", 1.0, None, "undecided"),
]


def exact(v):
    return mp.mpf(v.numerator) / v.denominator if isinstance(v, Q) else v


def value(v):
    return "%.17g" % float(exact(v))


def digits(v):
    return mp.nstr(exact(v), 30, min_fixed=-mp.inf, max_fixed=mp.inf) if v != 0 else "0"


if __name__ == "__main__":
    for text, x, truth, mode in CASES:
        t = truth(x) if truth else None
        print("\t".join([text, repr(x), value(t) if truth else "-", mode, digits(t) if truth else "-"]))
