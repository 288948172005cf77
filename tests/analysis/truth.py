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

# The expression table (truth_test.cpp). Closed forms where there are; mpmath's
# quadrature (tanh-sinh, with the singular points as its breaks) checks each to 1e-15.
print("root of ln x + sqrt x:", lit(mp.findroot(lambda t: mp.log(t) + mp.sqrt(t), 0.5)))
improper = [
    ("1/x^0.5 on 0..1", lambda t: 1 / mp.sqrt(t), [0, 1], mp.mpf(2)),
    ("ln x on 0..2", mp.log, [0, 2], 2 * mp.log(2) - 2),
    ("ln x + sqrt x on 0..1", lambda t: mp.log(t) + mp.sqrt(t), [0, 1], mp.mpf(-1) / 3),
    # x = u^10 takes the singularity away, which mpmath's rule alone does not reach.
    ("x^-0.9 on 0..1", lambda u: 10 * u**9 * (u**10) ** mp.mpf("-0.9"), [0, 1], mp.mpf(10)),
    ("1/sqrt|x-0.3| on -1..1", lambda t: 1 / mp.sqrt(abs(t - mp.mpf("0.3"))),
     [-1, mp.mpf("0.3"), 1], 2 * mp.sqrt(mp.mpf("1.3")) + 2 * mp.sqrt(mp.mpf("0.7"))),
    ("ln|x| on -10..10", lambda t: mp.log(abs(t)), [-10, 0, 10], 20 * mp.log(10) - 20),
]
for name, f, points, closed in improper:
    q = mp.quad(f, points)
    assert abs(q - closed) < mp.mpf(10) ** -15, (name, q)
    print("integral of %s:" % name, lit(closed))
# The roots of x sin(1/x) are the 1/(k pi); the flat minimum of (x-0.3)^6+1 is 0.3,
# and it is 1 to the last bit wherever |x-0.3|^6 < 2^-53, some 0.0023 around it.
print("flat half-width:", lit(mp.mpf(2) ** (mp.mpf(-53) / 6)))

# The enclosed roots and intersections (enclosure_test.cpp): each closed form against
# mpmath's own root finding of the curve as typed.
mp.mp.dps = 50
enclosed = [
    ("x^2-2", lambda t: t**2 - 2, [-1.4, 1.4], [-mp.sqrt(2), mp.sqrt(2)]),
    ("sin x", mp.sin, [-3.1, 3.1], [-mp.pi, mp.pi]),
    ("1/(x-1)-1000", lambda t: 1 / (t - 1) - 1000, [(1.0009, 1.0011)], [mp.mpf(1001) / 1000]),
    ("sin x - cos x", lambda t: mp.sin(t) - mp.cos(t), [-5.5, -2.4, 0.8, 3.9],
     [-7 * mp.pi / 4, -3 * mp.pi / 4, mp.pi / 4, 5 * mp.pi / 4]),
]
for name, f, starts, closed in enclosed:
    for s, c in zip(starts, closed):
        assert abs(mp.findroot(f, s) - c) < mp.mpf(10) ** -40, (name, s)
    print("roots of %s:" % name, ", ".join(lit(c) for c in closed))
