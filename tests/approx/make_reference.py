#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes reference_values.inc: values of every approximation method on a few
data sets, computed independently of the C++ code (SciPy and NumPy where they
offer the same method, otherwise straight from the published formulas).

Run from this folder with Debian's python3-scipy: /usr/bin/python3 make_reference.py > reference_values.inc
"""
import numpy as np
from scipy.interpolate import BSpline, CubicSpline, PchipInterpolator, lagrange

DATA = {
    "uneven": ([0.0, 0.7, 1.5, 2.0, 3.2, 4.1, 5.0], [1.0, 2.1, 0.4, -0.8, 0.3, 2.7, 1.9]),
    "unit": ([0.0, 1.0, 2.0, 3.0, 4.0, 5.0], [0.5, 2.0, 1.0, -1.0, 0.5, 3.0]),
    "mono": ([0.0, 1.0, 2.0, 3.0], [0.0, 1.0, 1.0, 2.0]),
}
TVALS = {
    "uneven": [-0.5, 0.0, 0.35, 0.7, 1.1, 1.75, 2.6, 3.2, 3.9, 4.6, 5.0, 5.6],
    "unit": [-0.4, 0.0, 0.3, 1.0, 1.5, 2.25, 3.0, 3.7, 4.5, 5.0, 5.5],
    "mono": [-0.5, 0.2, 0.9, 1.0, 1.3, 1.7, 2.0, 2.4, 3.3],
}

# Method codes of the approximation menu.
LEAST, DIVDIF, BSPL, BETA, NONUNI, UNI, OVER, CONST, LIN, QUAD, CUBIC, HERM, LAGR = range(13)

rows = []


def add(name, data, method, tv, value, ival=0, ival2=0, b1=0.0, b2=0.0):
    rows.append((name, data, method, ival, ival2, b1, b2, tv, float(value)))


def bracket(t, tv):
    """First interval (0-based left index) whose right end exceeds tv; the
    first and last intervals take everything outside."""
    for i in range(1, len(t) - 1):
        if tv < t[i]:
            return i - 1
    return len(t) - 2


def parabola(t3, y3, tv):
    return np.polyval(np.polyfit(t3, y3, 2), tv)


def cubic_flag0_dense(t, y, tv):
    # Quadratic end pieces: equal second derivatives at the first two and last two
    # knots, solved as a dense system.
    n = len(t)
    a = np.zeros((n, n))
    r = np.zeros(n)
    a[0, 0], a[0, 1] = 1, -1
    a[n - 1, n - 2], a[n - 1, n - 1] = -1, 1
    for i in range(1, n - 1):
        a[i, i - 1] = (t[i] - t[i - 1]) / 6
        a[i, i] = (t[i + 1] - t[i - 1]) / 3
        a[i, i + 1] = (t[i + 1] - t[i]) / 6
        r[i] = (y[i + 1] - y[i]) / (t[i + 1] - t[i]) - (y[i] - y[i - 1]) / (t[i] - t[i - 1])
    m = np.linalg.solve(a, r)
    i = bracket(t, tv)
    h = t[i + 1] - t[i]
    # Standard second-derivative form of the cubic spline piece.
    A = (t[i + 1] - tv) / h
    B = (tv - t[i]) / h
    return A * y[i] + B * y[i + 1] + ((A**3 - A) * m[i] + (B**3 - B) * m[i + 1]) * h * h / 6


def beta_basis(b1, b2, u):
    # Barsky's uniform beta-spline basis.
    d = 2 * b1**3 + 4 * b1**2 + 4 * b1 + b2 + 2
    w0 = 2 * b1**3 * (1 - u) ** 3
    w1 = (2 * b1**3 * u * (u * u - 3 * u + 3) + 2 * b1**2 * (u**3 - 3 * u * u + 2)
          + 2 * b1 * (u**3 - 3 * u + 2) + b2 * (2 * u**3 - 3 * u * u + 1))
    w2 = (2 * b1**2 * u * u * (3 - u) + 2 * b1 * u * (3 - u * u)
          + b2 * u * u * (3 - 2 * u) + 2 * (1 - u**3))
    w3 = 2 * u**3
    return np.array([w0, w1, w2, w3]) / d


def four_points(y, i):
    n = len(y)
    left = y[i - 1] if i >= 1 else 2 * y[0] - y[1]
    right = y[i + 2] if i + 2 <= n - 1 else 2 * y[n - 1] - y[n - 2]
    return np.array([left, y[i], y[i + 1], right])


def catmull_rom(p, y4):
    w = 0.5 * np.array([-p**3 + 2 * p * p - p, 3 * p**3 - 5 * p * p + 2,
                        -3 * p**3 + 4 * p * p + p, p**3 - p * p])
    return float(w @ y4)


def fraction(t, i, tv):
    """Where tv lies in interval i: 0 at its left end, 1 at its right end."""
    return (tv - t[i]) / (t[i + 1] - t[i])


def uniform_overhauser(t, y, tv):
    # The parameter runs 0..1 over each interval whatever the spacing; the end
    # parabolas pass their three points at parameters 0, 0.5 and 1.
    n = len(t)
    i = bracket(t, tv)
    u = fraction(t, i, tv)
    if i == 0:
        return parabola([0, 0.5, 1], y[0:3], 0.5 * u)
    if i == n - 2:
        return parabola([0, 0.5, 1], y[n - 3:n], 0.5 * (1 + u))
    return catmull_rom(u, np.array(y[i - 1:i + 3]))


def nonuniform_overhauser(t, y, tv):
    n = len(t)
    ch = [np.hypot(t[k + 1] - t[k], y[k + 1] - y[k]) for k in range(n - 1)]
    i = bracket(t, tv)
    u = fraction(t, i, tv)
    # The end parabolas pass their middle point at parameter a (b), where their
    # interval ends (begins).
    if i == 0:
        a = ch[0] / (ch[0] + ch[1])
        return parabola([0, a, 1], y[0:3], a * u)
    if i == n - 2:
        b = ch[n - 3] / (ch[n - 3] + ch[n - 2])
        return parabola([0, b, 1], y[n - 3:n], b + (1 - b) * u)
    a = ch[i - 1] / (ch[i - 1] + ch[i])
    b = ch[i] / (ch[i] + ch[i + 1])
    ma, mb = 1 - a, 1 - b
    m = np.array([
        [-ma * ma / a, ma / a + b, a - 1 / mb, b * b / mb],
        [2 * ma * ma / a, (-2 * ma - a * b) / a, (2 * ma - (1 - 2 * a) * b) / mb, -b * b / mb],
        [-ma * ma / a, (1 - 2 * a) / a, a, 0],
        [0, 1, 0, 0],
    ])
    p = u
    return float(np.array([p**3, p * p, p, 1]) @ m @ np.array(y[i - 1:i + 3]))


def overhauser(t, y, tv):
    n = len(t)
    i = bracket(t, tv)
    left = parabola(t[i - 1:i + 2], y[i - 1:i + 2], tv) if i >= 1 else None
    right = parabola(t[i:i + 3], y[i:i + 3], tv) if i + 2 <= n - 1 else None
    if left is None:
        return right
    if right is None:
        return left
    return ((tv - t[i]) * right + (t[i + 1] - tv) * left) / (t[i + 1] - t[i])


def constant(t, y, tv):
    for i in range(len(t) - 1):
        if tv <= t[i]:
            return y[i]
    return y[-1]


def linear(t, y, tv):
    i = bracket(t, tv)
    return np.polyval(np.polyfit(t[i:i + 2], y[i:i + 2], 1), tv)


def quadratic(t, y, tv):
    i = bracket(t, tv)
    if i % 2 == 1:
        i -= 1
    return parabola(t[i:i + 3], y[i:i + 3], tv)


for name, (t, y) in DATA.items():
    ta, ya = np.array(t), np.array(y)
    n = len(t)
    for tv in TVALS[name]:
        for m in range(1, min(n, 5) + 1):
            add(f"least_{m}", name, LEAST, tv, np.polyval(np.polyfit(ta, ya, m - 1), tv), ival=m)
        add("least_all", name, LEAST, tv, np.polyval(np.polyfit(ta, ya, n - 1), tv), ival=n)
        poly = lagrange(ta, ya)
        add("divdif", name, DIVDIF, tv, poly(tv))
        add("lagrange", name, LAGR, tv, poly(tv))
        add("constant", name, CONST, tv, constant(t, y, tv))
        add("linear", name, LIN, tv, linear(t, y, tv))
        if n % 2 == 1:
            add("quadratic", name, QUAD, tv, quadratic(t, y, tv))
        for f1, v1, f2, v2 in [(1, 0.5, 1, -0.3), (2, 0.0, 2, 0.0), (1, -1.0, 2, 0.7),
                               (2, 1.5, 1, 0.25)]:
            cs = CubicSpline(ta, ya, bc_type=((f1, v1), (f2, v2)), extrapolate=True)
            add(f"cubic_{f1}{f2}", name, CUBIC, tv, cs(tv), ival=f1, ival2=f2, b1=v1, b2=v2)
        add("cubic_00", name, CUBIC, tv, cubic_flag0_dense(t, y, tv))
        add("hermite", name, HERM, tv, PchipInterpolator(ta, ya, extrapolate=True)(tv))
        add("overhauser", name, OVER, tv, overhauser(t, y, tv))
        add("overhauser_nonuniform", name, NONUNI, tv, nonuniform_overhauser(t, y, tv))
        add("overhauser_uniform", name, UNI, tv, uniform_overhauser(t, y, tv))
        i = bracket(t, tv)
        u = (tv - t[i]) / (t[i + 1] - t[i])
        for b1, b2 in [(1.0, 0.0), (2.0, 1.5), (0.5, 4.0)]:
            add(f"beta_{b1:g}_{b2:g}", name, BETA, tv, beta_basis(b1, b2, u) @ four_points(y, i),
                b1=b1, b2=b2)
        if name == "unit":
            # The B spline assumes unit spacing; there a standard B spline with the
            # end points continued linearly is the same curve.
            c = np.concatenate([[2 * y[0] - y[1]], y, [2 * y[-1] - y[-2]]])
            knots = np.arange(-3.0, n + 3.0)
            add("bspline", name, BSPL, tv, BSpline(knots, c, 3, extrapolate=True)(tv))

print("// SPDX-License-Identifier: GPL-3.0-or-later")

print("// Generated by make_reference.py; do not edit.")
print("static const RefData REF_DATA[] = {")
for name, (t, y) in DATA.items():
    print(f'    {{"{name}", {{{", ".join(map(repr, t))}}}, {{{", ".join(map(repr, y))}}}}},')
print("};")
print("static const RefRow REF_ROWS[] = {")
for r in rows:
    name, data, method, ival, ival2, b1, b2, tv, val = r
    print(f'    {{"{name}", "{data}", {method}, {ival}, {ival2}, {b1!r}, {b2!r}, {tv!r}, {val!r}}},')
print("};")
