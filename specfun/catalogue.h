// SPDX-License-Identifier: GPL-3.0-or-later
// Which routine serves each special built-in. ALGLIB computes most of them; the
// routines of bessel and hyper files serve real orders and the hypergeometric ones.
// Every function may raise alglib::ap_error with the routine's message; the
// polynomials and Y of integer order refuse degrees above 10000. Next to the
// real zeros of Psi, Ei, Ci and Chi, where the double sums cancel, the value
// comes from Arb's ball arithmetic (ball.h).
#pragma once

// A routine here that cannot give a value returns NaN and leaves the reason
// ("Overflow in Gamma", ...) for this call, which hands it over once. Raising
// would cost a graph that meets the failure at every sample, on every thread.
const char* CatTakeFailure();

double CatGamma(double x);
double CatSi(double x);
double CatCi(double x);
double CatShi(double x);
double CatChi(double x);
double CatPsi(double x);
double CatDawson(double x);
double CatEi(double x);
double CatFresnelS(double x);
double CatFresnelC(double x);
double CatAiryAi(double x);
double CatAiryBi(double x);
double CatErf(double x);
double CatBeta(double a, double b);
double CatBesselYn(int n, double x);
double CatBesselKn(int n, double x);
double CatChebyshev(int kind, int n, double x);
double CatHermite(int n, double x);
double CatLaguerre(int n, double x);
double CatLegendre(int n, double x);
