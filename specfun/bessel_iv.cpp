/*                                                      BesselIV
 *
 *  Modified Bessel function of the first kind of real order
 *
 *  SYNOPSIS:
 *
 *  double v, x, y;
 *  y = BesselIV(v, x);
 *
 *  METHOD:
 *
 *  I_v(x) = (x/2)^v e^-x / Gamma(v+1) * 1F1(v + 1/2; 2v + 1; 2x)  (AMS55 13.6.3).
 *  Order -1/2 takes the closed form sqrt(2/(pi x)) cosh x, where 2v + 1 = 0.
 *  Negative integer orders are mapped to positive ones (I_-n = I_n); negative x
 *  is allowed for integer orders only.
 *
 *  ACCURACY:
 *
 *  That of Hyper1F1, which raises when its estimated error reaches 1e-12.
 */
#include <specialfunctions.h>

#include <cmath>

#include "specfun/internal.h"
#include "specfun/specfun.h"

double BesselIV(double v, double x) {
    if (std::isnan(v) || std::isnan(x)) return std::nan("");
    double t = std::floor(v);
    if (v < 0 && t == v) {
        v = -v;
        t = -t;
    }
    double sign = 1;
    if (x < 0) {
        if (t != v) throw alglib::ap_error("Domain error in BesselIV");
        if (v != 2 * std::floor(v / 2)) sign = -1;
    }
    if (x == 0) {
        if (v < 0) throw alglib::ap_error("Overflow in BesselIV");
        return v == 0 ? 1 : 0;
    }
    double ax = std::fabs(x);
    t = sign * std::exp(v * std::log(0.5 * ax) - ax) / alglib::gammafunction(v + 1);
    if (v == -0.5) return t * (std::exp(2 * ax) + 1) * 0.5;
    return t * Hyper1F1(v + 0.5, 2 * v + 1, 2 * ax);
}
