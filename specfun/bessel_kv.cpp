#include <cmath>

#include "specfun/internal.h"
#include "specfun/specfun.h"

double BesselKV(double v, double x) {
    return specfun::kPi / 2 * (BesselIV(-v, x) - BesselIV(v, x)) / std::sin(v * specfun::kPi);
}
