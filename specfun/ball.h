// SPDX-License-Identifier: GPL-3.0-or-later
// Special functions in Arb's ball arithmetic, for the arguments where the
// double routines cannot vouch for their digits. Each evaluates at the given
// doubles exactly, at rising precision up to kBallCapBits, and returns true
// with *out within an ulp of the truth once the ball is narrow enough; false
// when even the cap leaves it too wide (or the value is not a finite real).
#pragma once

namespace specfun {

constexpr long kBallCapBits = 4096;

bool BallDigamma(double x, double* out);
bool BallEi(double x, double* out);
bool BallCi(double x, double* out);
bool BallChi(double x, double* out);
bool BallBesselJ(double v, double x, double* out);
bool BallBesselY(double v, double x, double* out);
bool BallHyp2F1(double a, double b, double c, double z, double* out);

}  // namespace specfun
