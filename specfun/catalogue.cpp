#include "specfun/catalogue.h"

#include <specialfunctions.h>

#include <cstdlib>

namespace {

// The recurrences of these routines run once per degree: a degree typed in the
// millions would stall every sample. Larger degrees are refused like other
// arguments a routine cannot serve.
constexpr int kMaxDegree = 10000;

void CheckDegree(int n, const char* message) {
    if (std::abs(static_cast<long>(n)) > kMaxDegree) throw alglib::ap_error(message);
}

}  // namespace

double CatGamma(double x) { return alglib::gammafunction(x); }

double CatSi(double x) {
    double si, ci;
    alglib::sinecosineintegrals(x, si, ci);
    return si;
}

double CatCi(double x) {
    double si, ci;
    alglib::sinecosineintegrals(x, si, ci);
    return ci;
}

double CatShi(double x) {
    double shi, chi;
    alglib::hyperbolicsinecosineintegrals(x, shi, chi);
    return shi;
}

double CatChi(double x) {
    double shi, chi;
    alglib::hyperbolicsinecosineintegrals(x, shi, chi);
    return chi;
}

double CatPsi(double x) { return alglib::psi(x); }
double CatDawson(double x) { return alglib::dawsonintegral(x); }
double CatEi(double x) { return alglib::exponentialintegralei(x); }

double CatFresnelS(double x) {
    double c, s;
    alglib::fresnelintegral(x, c, s);
    return s;
}

double CatFresnelC(double x) {
    double c, s;
    alglib::fresnelintegral(x, c, s);
    return c;
}

double CatAiryAi(double x) {
    double ai, aip, bi, bip;
    alglib::airy(x, ai, aip, bi, bip);
    return ai;
}

double CatAiryBi(double x) {
    double ai, aip, bi, bip;
    alglib::airy(x, ai, aip, bi, bip);
    return bi;
}

double CatErf(double x) { return alglib::errorfunction(x); }
double CatBeta(double a, double b) { return alglib::beta(a, b); }
double CatBesselYn(int n, double x) {
    CheckDegree(n, "Order too large in BesselYN");
    return alglib::besselyn(n, x);
}
double CatBesselKn(int n, double x) { return alglib::besselkn(n, x); }
double CatChebyshev(int kind, int n, double x) {
    CheckDegree(n, "Degree too large in ChebyshevCalculate");
    return alglib::chebyshevcalculate(kind, n, x);
}
double CatHermite(int n, double x) {
    CheckDegree(n, "Degree too large in HermiteCalculate");
    return alglib::hermitecalculate(n, x);
}
double CatLaguerre(int n, double x) {
    CheckDegree(n, "Degree too large in LaguerreCalculate");
    return alglib::laguerrecalculate(n, x);
}
double CatLegendre(int n, double x) {
    CheckDegree(n, "Degree too large in LegendreCalculate");
    return alglib::legendrecalculate(n, x);
}
