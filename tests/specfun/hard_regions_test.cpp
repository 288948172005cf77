// SPDX-License-Identifier: GPL-3.0-or-later
// Where doubles alone lose digits (Si and Ci beyond 1e9, the real zeros of Psi,
// Ei, Ci and Chi, J and Y at large x, 2F1 where its series cancel), against
// mpmath references (hard_regions.inc, written by gen_hard_regions.py).
#include <gtest/gtest.h>
#include <specialfunctions.h>

#include <cmath>
#include <map>
#include <string>

#include "specfun/catalogue.h"
#include "specfun/specfun.h"

namespace {

struct HardRow {
    const char* fn;
    const char* region;
    double arg[4];
    double value;
    double scale;  // a thousandth of the envelope for J and Y, else 0
};

const HardRow kHardRows[] = {
#include "hard_regions.inc"
};

// Relative error bound of each region, against max(|value|, scale).
const std::map<std::string, double> kBound = {
    {"sicilarge", 1e-12}, {"zero", 1e-10},    {"nearzero", 1e-12},
    {"elsewhere", 1e-12}, {"jylarge", 1e-10}, {"hypercancel", 1e-12},
};

double Evaluate(const HardRow& r) {
    const double* a = r.arg;
    const std::string fn = r.fn;
    if (fn == "Si") return CatSi(a[0]);
    if (fn == "Ci") return CatCi(a[0]);
    if (fn == "Chi") return CatChi(a[0]);
    if (fn == "Ei") return CatEi(a[0]);
    if (fn == "Psi") return CatPsi(a[0]);
    if (fn == "J") return BesselJV(a[0], a[1]);
    if (fn == "Y") return BesselYV(a[0], a[1]);
    if (fn == "Yn") return CatBesselYn(static_cast<int>(a[0]), a[1]);
    if (fn == "F") return Hypergeometric2F1(a[0], a[1], a[2], a[3]);
    ADD_FAILURE() << "no function " << fn;
    return 0;
}

TEST(HardRegions, AgreeWithMpmath) {
    std::map<std::string, double> worst;
    for (const HardRow& r : kHardRows) {
        std::string where = std::string(r.fn) + "(" + std::to_string(r.arg[0]) + ", " +
                            std::to_string(r.arg[1]) + ", " + std::to_string(r.arg[2]) + ", " +
                            std::to_string(r.arg[3]) + ") [" + r.region + "]";
        double got = 0;
        try {
            got = Evaluate(r);
        } catch (const alglib::ap_error& e) {
            ADD_FAILURE() << where << " raised " << e.msg;
            continue;
        }
        const char* failure = CatTakeFailure();
        if (failure) {
            ADD_FAILURE() << where << " failed: " << failure;
            continue;
        }
        double err = std::fabs(got - r.value) / std::fmax(std::fabs(r.value), r.scale);
        double& w = worst[std::string(r.fn) + " " + r.region];
        w = std::fmax(w, err);
        EXPECT_LE(err, kBound.at(r.region)) << where << " gave " << got << ", truth " << r.value;
    }
    for (const auto& [region, err] : worst) RecordProperty(region, std::to_string(err));
}

// The cases as the user types them: the sign of Si far out, Ci's second term,
// a long polynomial of 2F1 at z near 1.
TEST(HardRegions, NamedCases) {
    EXPECT_DOUBLE_EQ(CatSi(-1e12), -1.5707963267941052);
    EXPECT_DOUBLE_EQ(CatSi(1e12), 1.5707963267941052);
    // sin(x)/x alone is -6.1123870237688944e-13
    EXPECT_NEAR(CatCi(1e12), -6.1123870237768094e-13, 1e-27);
    EXPECT_NEAR(Hypergeometric2F1(-100, 0.5, 1.5, 0.99), 0.0887368785020193, 1e-16);
    // The double next to the zero of Ei: the truth is -5.1e-17, not 0.
    EXPECT_NEAR(CatEi(0.3725074107813666), -5.1196989365556847e-17, 1e-31);
}

// Where even the ball at its precision cap cannot vouch for a digit, the value
// stays refused with the routine's message.
TEST(HardRegions, BeyondTheBallStaysRefused) {
    struct Args {
        double a, b, c, z;
    };
    for (const Args& p : {Args{-3000.5, 3000.25, 2.5, -0.9}, Args{1e9, -1e9, 0.5, 0.5}}) {
        try {
            double v = Hypergeometric2F1(p.a, p.b, p.c, p.z);
            ADD_FAILURE() << "gave " << v;
        } catch (const alglib::ap_error& e) {
            EXPECT_EQ(e.msg, "Precision loss in Hypergeometric2F1");
        }
    }
}

}  // namespace
