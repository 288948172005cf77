#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the reference values that eval_test.cpp compares with (mpmath, 30 digits)."""
import mpmath as mp

mp.mp.dps = 30
rows = {
    "Psi(0-2.5)": mp.digamma(-2.5),
    "K(1,1)": mp.besselk(1, 1),
    "K(0.3,1)": mp.besselk(0.3, 1),
    "Y(0.5,2)": mp.bessely(0.5, 2),
    "Y(2,3)": mp.bessely(2, 3),
    "I(0.5,1)": mp.besseli(0.5, 1),
    "J(1,J(0,x)) at x=1": mp.besselj(1, mp.besselj(0, 1)),
    "Hyper(1,2,J(0,x),x) at x=0.5": mp.hyp2f1(1, 2, mp.besselj(0, 0.5), 0.5),
    "Hyper(1,1,2,0.5)": mp.hyp2f1(1, 1, 2, 0.5),
    "Ai(0)": mp.airyai(0),
    "Bi(0)": mp.airybi(0),
    "Beta(2,3)": mp.beta(2, 3),
    "Li(2)": mp.li(2),
}
for name, value in rows.items():
    print(f"{name}: {mp.nstr(value, 17)}")
