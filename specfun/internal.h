// SPDX-License-Identifier: GPL-3.0-or-later
// Shared constants and helpers of the real-order Bessel and hypergeometric routines.
#pragma once
#include <cmath>

namespace specfun {

constexpr double kMachEp = 5e-16;               // convergence tolerance of every series
constexpr double kMaxNum = 1e300;               // overflow bound
constexpr double kMinNum = 1e-300;              // smallest number
constexpr double kMaxLog = 690.77552789821371;  // ln(kMaxNum)
constexpr double kPi = 3.141592653589793;

double CubeRoot(double x);

// sin(pi v) and cos(pi v) with v reduced exactly: 0 at the integers and the
// half-integers where pi v in doubles would give 1e-16 instead.
double SinPi(double v);
double CosPi(double v);

// e^a * m * 2^exp2 for m of moderate size, accurate where e^a alone leaves the
// range of doubles; a product beyond the largest double raises `overflow`, one
// below the smallest gives 0 or a denormal. Without `overflow`, overflow gives
// infinity.
double ScaledExp(double a, double m, const char* overflow, int exp2 = 0);

// A polynomial with coefficients highest power first.
template <int N>
double Horner(double x, const double (&c)[N]) {
    double y = c[0];
    for (int i = 1; i < N; i++) y = y * x + c[i];
    return y;
}

// 1/Gamma(1+z) = sum g_k z^k (AMS55 6.1.34), for Temme's series of K and Y:
// Gamma1 = (1/Gamma(1-mu) - 1/Gamma(1+mu))/(2 mu) and Gamma2 = (1/Gamma(1-mu) +
// 1/Gamma(1+mu))/2 as polynomials in mu^2, highest power first.
extern const double kTemmeGamma1[11];
extern const double kTemmeGamma2[11];

// Debye polynomials u_k(t) = t^k P_k(t^2) as P_k in w = 1/(1 - z^2) (AMS55 9.3.9,
// 9.3.10), highest power first.
extern const double kDebyeP1[2];
extern const double kDebyeP2[3];
extern const double kDebyeP3[4];
extern const double kDebyeP4[5];
extern const double kDebyeP5[6];
extern const double kDebyeP6[7];
extern const double kDebyeP7[8];

// From this x on, J and Y of orders below 3.6 sqrt(x) come from Hankel's
// expansion with its phase reduced in double-double.
constexpr double kReducedPhaseX = 1e3;

// sin and cos of Hankel's phase x - (v/2 + 1/4) pi, reduced in double-double:
// in doubles x - (v/2 + 1/4) pi is off by half an ulp of x, 1e-12 at 1e4,
// which next to a zero of J or Y is all of the value.
void HankelPhase(double v, double x, double* sn, double* cs);
// Hankel's sums P and Q (AMS55 9.2.9, 9.2.10) to their smallest term.
void HankelSums(double v, double x, double* p, double* q);
// sin and cos of r + k*pi/2, from s = sin(r) and c = cos(r): the quadrant of a
// reduced argument.
inline void RotateQuarterTurns(double k, double s, double c, double* sn, double* cs) {
    switch (static_cast<int>(std::fmod(k, 4.0) + 4) % 4) {
        case 0:
            *sn = s, *cs = c;
            break;
        case 1:
            *sn = c, *cs = -s;
            break;
        case 2:
            *sn = -s, *cs = -c;
            break;
        default:
            *sn = -c, *cs = s;
            break;
    }
}

}  // namespace specfun

// I_v(x) for v >= 0, x > 0 by 1F1 (AMS55 13.6.3), and Debye's expansion of I_v.
double BesselIVHyper(double v, double x);
double BesselIVDebye(double v, double x);

// Y_v for v > 0 non-integer in its limit form (Temme's series or CF2 with the
// forward recurrence), which never calls J of a negative order.
double BesselYVLimit(double v, double x);

// Helpers of BesselJV.
double BesselJVSeries(double v, double x, double factor = 1, double logFactor = 0);
double BesselJVHankel(double v, double x);
double BesselYVHankel(double v, double x);
double BesselJVRecur(double* v, double x, double* k, bool cancel, int* exp2 = nullptr);
double BesselJVUniform(double v, double x);
double BesselJVTransition(double v, double x);
double BesselJVDebye(double v, double z, double sz, const double (&u)[8]);
double BesselJVDebyeAt(double v, double x);

// Helpers of Hyper1F1 and Hypergeometric2F1; each returns the sum and stores the
// estimated relative error in *err (1 or 1e300 mean a complete loss).
double Hyper1F1Series(double a, double b, double x, double* err);
double Hyper1F1Asymptotic(double a, double b, double x, double* err);
double Hyper2F0(double a, double b, double x, int type, double* err);
double Hyper2F1Series(double a, double b, double c, double x, double* err);
double Hyper2F1Transformed(double a, double b, double c, double x, double* err);
