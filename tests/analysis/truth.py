#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reference figures of the analysis table (analysis_test.cpp) that have no closed
form: Gamma's extrema (zeros of the digamma function) and Bessel J0's roots,
extrema and integral. Prints them as C++ literals with 17 significant digits."""
import mpmath as mp

mp.mp.dps = 40


def lit(v):
    return mp.nstr(v, 17, min_fixed=-mp.inf, max_fixed=mp.inf)


# Gamma on -5..5: one extremum between neighbouring poles and the minimum at 1.4616.
starts = [-4.65, -3.63, -2.61, -1.57, -0.50, 1.46]
ext = [mp.findroot(mp.digamma, s) for s in starts]
print("gamma extrema:", ", ".join("{%s, %s}" % (lit(x), lit(mp.gamma(x))) for x in ext))

# J0 on 0..20: roots j(0,k), extrema at the roots of J1 (J0' = -J1), the integral.
roots = [mp.besseljzero(0, k) for k in range(1, 7)]
extrema = [mp.besseljzero(1, k) for k in range(1, 7)]
print("j0 roots:", ", ".join(lit(r) for r in roots))
print("j0 extrema:", ", ".join("{%s, %s}" % (lit(x), lit(mp.besselj(0, x))) for x in extrema))
print("j0 integral:", lit(mp.quad(lambda t: mp.besselj(0, t), [0] + roots + [20])))
print("j0 least:", lit(mp.besselj(0, extrema[0])))
