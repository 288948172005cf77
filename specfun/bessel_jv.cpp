#include <specialfunctions.h>

#include <cmath>

#include "specfun/internal.h"
#include "specfun/specfun.h"

double BesselJV(double v, double x) {
    if (v == 0) return alglib::besselj0(x);
    if (v == 1) return alglib::besselj1(x);
    return std::nan("");
}
