// SPDX-License-Identifier: GPL-3.0-or-later
// Special functions of real order and hypergeometric functions, in ALGLIB's
// conventions: argument failures raise alglib::ap_error with a message.
#pragma once

double BesselJV(double v, double x);
double BesselIV(double v, double x);
// Modified Bessel K of non-integer order, stable for every x > 0.
double BesselKV(double v, double x);
// Bessel Y of non-integer order, also next to the integers, for x > 0.
double BesselYV(double v, double x);
double Hyper1F1(double a, double b, double x);
double Hypergeometric2F1(double a, double b, double c, double x);
