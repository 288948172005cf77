// SPDX-License-Identifier: GPL-3.0-or-later
// Real-order Bessel and hypergeometric functions against mpmath references
// (reference.inc, written by make_reference.py), their raised messages, and
// inputs that must neither hang nor crash.
#include "specfun/specfun.h"

#include <gtest/gtest.h>
#include <specialfunctions.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "specfun/catalogue.h"

namespace {

// Compares special functions with a table of reference values, then tries chosen inputs where they
// cancel, underflow, raise errors or get extreme arguments. A table row goes through Evaluate,
// which picks the function by its short name, and is judged by the tolerance of its region. A new
// name therefore needs a branch in Evaluate, and a new region an entry in kTolerance. Errors
// arrive as alglib::ap_error, which a row may raise only if its region is in kMayRaise.
struct RefRow {
    const char* fn;
    const char* region;
    // Functions with fewer than four parameters ignore the rest.
    double arg[4];
    double value;
    double scale;  // envelope where J and Y oscillate, else 0
};

// The included text becomes the initialisers, so its rows must follow the field order of RefRow.
const RefRow kRows[] = {
#include "reference.inc"
};

// Relative tolerance of each region (against max(|value|, scale)).
const std::map<std::string, double> kTolerance = {
    {"exact", 1e-14},      {"small", 1e-13},  {"recur", 1e-13},    {"negative", 1e-10},
    {"hankel", 1e-13},     {"largex", 1e-11}, {"moderate", 1e-11}, {"uniform", 1e-10},
    {"transition", 1e-10}, {"y", 1e-12},      {"i", 1e-13},        {"ilarge", 1e-10},
    {"k", 1e-12},          {"m", 1e-12},      {"f", 1e-12},        {"issue", 1e-12},
    {"khalf", 1e-12},      {"ynear", 1e-12},  {"jfar", 1e-10},     {"fnegc", 1e-12},
};

// Regions where a raised error is an acceptable outcome ("within tolerance or
// flagged"): the value may be beyond what the routine can vouch for.
const std::set<std::string> kMayRaise = {"jfar", "fnegc"};

constexpr double kPi = 3.141592653589793;

double Evaluate(const RefRow& r) {
    const double* a = r.arg;
    const std::string fn = r.fn;
    if (fn == "J") return BesselJV(a[0], a[1]);
    if (fn == "Y") return BesselYV(a[0], a[1]);
    if (fn == "I") return BesselIV(a[0], a[1]);
    if (fn == "K") return BesselKV(a[0], a[1]);
    if (fn == "M") return Hyper1F1(a[0], a[1], a[2]);
    if (fn == "F") return Hypergeometric2F1(a[0], a[1], a[2], a[3]);
    // Integer orders are stored as doubles and the cast truncates: 2.9 would run as order 2.
    if (fn == "Kn") return CatBesselKn(static_cast<int>(a[0]), a[1]);
    if (fn == "Ai") return CatAiryAi(a[0]);
    if (fn == "Bi") return CatAiryBi(a[0]);
    if (fn == "Shi") return CatShi(a[0]);
    if (fn == "Chi") return CatChi(a[0]);
    if (fn == "Sf") return CatFresnelS(a[0]);
    if (fn == "Hi") return CatHermite(static_cast<int>(a[0]), a[1]);
    if (fn == "Lag") return CatLaguerre(static_cast<int>(a[0]), a[1]);
    if (fn == "Daw") return CatDawson(a[0]);
    // Not fatal: the 0 returned below is still compared with the reference, so an unknown name may
    // be reported twice.
    ADD_FAILURE() << "no function " << fn;
    return 0;
}

// Prints all four arguments, used or not. std::to_string gives six decimals, so 1e-17 shows as
// 0.000000.
std::string Describe(const RefRow& r) {
    return std::string(r.fn) + "(" + std::to_string(r.arg[0]) + ", " + std::to_string(r.arg[1]) +
           ", " + std::to_string(r.arg[2]) + ", " + std::to_string(r.arg[3]) + ") [" + r.region +
           "]";
}

TEST(SpecialFunctions, AgreeWithReferenceValues) {
    for (const RefRow& r : kRows) {
        // at() throws for a region without a tolerance. It stands outside the try block, so the
        // exception fails the test instead of passing as a raised error.
        double tol = kTolerance.at(r.region);
        double got = 0;
        try {
            got = Evaluate(r);
        } catch (const alglib::ap_error& e) {
            if (!kMayRaise.count(r.region)) ADD_FAILURE() << Describe(r) << " raised " << e.msg;
            // Nothing was computed, so the comparison is skipped whether or not raising was
            // allowed.
            continue;
        }
        // Near a zero of J or Y the value alone would demand too much. With value 1e-5, scale 0.2
        // and tolerance 1e-11, the allowed error is 2e-12 instead of 1e-16.
        double scale = std::max(std::fabs(r.value), r.scale);
        if (scale == 0) {
            // With no size to measure against, the result must be exactly zero.
            EXPECT_EQ(got, 0.0) << Describe(r);
        } else {
            // A NaN result fails here as well, since comparing with NaN is false.
            EXPECT_LE(std::fabs(got - r.value), tol * scale)
                << Describe(r) << " got " << got << " want " << r.value;
        }
    }
}

// The classic formula cancels for larger x: about 1e-8 at x = 10 and every
// digit from x = 18; the routine must not.
TEST(SpecialFunctions, KOfNonIntegerOrderHoldsWhereTheClassicFormulaCancels) {
    // K_1/2(20) is about 5.8e-10, so the bound amounts to a relative error of 1e-15.
    EXPECT_NEAR(BesselKV(0.5, 20), std::sqrt(kPi / 40) * std::exp(-20.0), 1e-15 * 5.8e-10);
    for (double x : {10.0, 15.0, 18.0, 30.0, 100.0, 600.0}) {
        double want = std::sqrt(kPi / (2 * x)) * std::exp(-x);  // K_1/2
        // The ratio is tested because the values fall from about 1.8e-5 at x = 10 to about 1e-262
        // at x = 600, where no single absolute bound would fit.
        EXPECT_NEAR(BesselKV(0.5, x) / want, 1.0, 1e-13) << x;
        // K_3/2 = K_1/2 (1 + 1/x) and K_-v = K_v
        EXPECT_NEAR(BesselKV(-1.5, x) / (want * (1 + 1 / x)), 1.0, 1e-13) << x;
    }
    // exp(-800) is about 1e-347, below the smallest double of about 4.9e-324.
    EXPECT_EQ(BesselKV(0.5, 800), 0.0);  // underflow
}

// Below the machine epsilon the leading series term is the value: it is not 0
// for small orders, and underflows to 0 for large ones.
TEST(SpecialFunctions, JAtTinyArgumentsIsTheLeadingTerm) {
    // The leading term is (x/2)^v / Gamma(v+1), which for v = 0.5 is sqrt(2x/pi), here about
    // 2.5e-9.
    EXPECT_NEAR(BesselJV(0.5, 1e-17), std::sqrt(2e-17 / kPi), 1e-24);
    // For order -0.5 the same term grows as x shrinks, to about 2.5e8, hence the wider absolute
    // bound.
    EXPECT_NEAR(BesselJV(-0.5, 1e-17), std::sqrt(2 / (kPi * 1e-17)), 1e-6);
    // (5e-18)^45 is about 1e-779, far below the double range. Both an integer and a non-integer
    // order are tried.
    EXPECT_EQ(BesselJV(45, 1e-17), 0.0);
    EXPECT_EQ(BesselJV(45.5, 1e-17), 0.0);
}

struct Raise {
    const char* fn;
    // Arguments the function does not take are 0 in the table and never passed on.
    double a, b, c, d;
    const char* message;
};

TEST(SpecialFunctions, RaiseTheirMessages) {
    const Raise cases[] = {
        {"J", 0.5, -1, 0, 0, "Domain error in BesselJV"},
        {"J", -600.5, 100, 0, 0, "Overflow in BesselJV"},  // by J_-v = -sin(v pi) Y_v
        {"J", -HUGE_VAL, 10, 0, 0, "Precision loss in BesselJV"},
        {"J", -200.5, 1e-300, 0, 0, "Overflow in BesselJV"},
        {"I", 0.5, -1, 0, 0, "Domain error in BesselIV"},
        {"I", -0.5, 0, 0, 0, "Overflow in BesselIV"},
        {"I", 10, 720, 0, 0, "Overflow in BesselIV"},
        {"Y", 0.5, 0, 0, 0, "Domain error in BesselYV"},
        {"Y", 600.5, 1, 0, 0, "Overflow in BesselYV"},
        {"K", 0.5, 0, 0, 0, "Domain error in BesselKV"},
        {"K", 0.5, -2, 0, 0, "Domain error in BesselKV"},
        {"K", 40.5, 1e-10, 0, 0, "Overflow in BesselKV"},
        {"K", 5000.5, 1, 0, 0, "Overflow in BesselKV"},
        {"K", 20.5, 1e-30, 0, 0, "Overflow in BesselKV"},  // classic formula
        {"M", 0, 0, 1, 0, "Singularity in Hyper1F1"},
        {"M", 2.25, 4.25, -16.5, 0, "Precision loss in Hyper1F1"},
        {"F", 1, 1, -1, 0.5, "Overflow in Hypergeometric2F1"},
        {"F", 1, 1, 2, 1, "Overflow in Hypergeometric2F1"},
        {"F", 1, 1, 2, 1.5, "Overflow in Hypergeometric2F1"},
    };
    for (const Raise& r : cases) {
        // Stays in place when a call returns normally, so the failure text shows that no error was
        // raised.
        std::string got = "nothing";
        try {
            // Only the first letter selects the function, and anything but J, I, K, Y or M runs
            // Hypergeometric2F1.
            switch (r.fn[0]) {
                case 'J':
                    BesselJV(r.a, r.b);
                    break;
                case 'I':
                    BesselIV(r.a, r.b);
                    break;
                case 'K':
                    BesselKV(r.a, r.b);
                    break;
                case 'Y':
                    BesselYV(r.a, r.b);
                    break;
                case 'M':
                    Hyper1F1(r.a, r.b, r.c);
                    break;
                default:
                    Hypergeometric2F1(r.a, r.b, r.c, r.d);
                    break;
            }
        } catch (const alglib::ap_error& e) {
            got = e.msg;
        }
        EXPECT_EQ(got, r.message) << r.fn << "(" << r.a << ", " << r.b << ", " << r.c << ")";
    }
}

// Every double input ends, with a number, NaN or a raised message.
TEST(SpecialFunctions, HostileInputsEnd) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double denorm = std::numeric_limits<double>::denorm_min();
    // 18 values, paired with each other and given to eight calls per pair, make 18 * 18 * 8 = 2592
    // calls.
    const double values[] = {nan,    inf, -inf, 0.0, -0.0, denorm,    -denorm,    1e300, -1e300,
                             1e-300, 0.5, -0.5, 3,   -3,   1e6 + 0.5, -1e6 - 0.5, 499.9, 700};
    int calls = 0;
    for (double a : values) {
        for (double b : values) {
            // Drops the result and swallows only ap_error; another exception type would escape and
            // fail the test.
            auto guard = [&](auto f) {
                try {
                    f();
                } catch (const alglib::ap_error&) {
                }
                calls++;
            };
            guard([&] { BesselJV(a, b); });
            guard([&] { BesselIV(a, b); });
            guard([&] { BesselKV(a, b); });
            guard([&] { BesselYV(a, b); });
            guard([&] { Hyper1F1(a, b, 0.5); });
            // Together with the line above, this puts the extreme values in all three parameters
            // of Hyper1F1. The next two lines do the same for the four of Hypergeometric2F1.
            guard([&] { Hyper1F1(0.5, a, b); });
            guard([&] { Hypergeometric2F1(a, b, 1.5, 0.5); });
            guard([&] { Hypergeometric2F1(0.5, 0.25, a, b); });
        }
    }
    // Getting this far is the real check: no call hung or crashed.
    EXPECT_GT(calls, 0);
    // NaN in either argument must come back as NaN. These calls are unguarded, so a raised error
    // would fail the test.
    EXPECT_TRUE(std::isnan(BesselJV(nan, 1)));
    EXPECT_TRUE(std::isnan(BesselKV(0.5, nan)));
    // Both functions tend to 0 as x grows, so infinity must give exactly 0 and not NaN.
    EXPECT_EQ(BesselJV(2.5, inf), 0.0);
    EXPECT_EQ(BesselKV(2.5, inf), 0.0);
}

}  // namespace
