// SPDX-License-Identifier: GPL-3.0-or-later
// The approximation methods against independently computed values, their
// edge cases, and their diagnostics on data they cannot use.
#include "approx/methods.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "approx/curve.h"
#include "expr/eval.h"
#include "expr/progress.h"

namespace {

// One named data set, with t and y parallel. Reference rows point to it by name, so many rows can
// share the same points.
struct RefData {
    const char* name;
    std::vector<double> t, y;
};
// One expected value: the method number, its two integer settings, its two beta settings and the
// abscissa. The data member must match the name of a RefData entry.
struct RefRow {
    const char* name;
    const char* data;
    int method, ival, ival2;
    double b1, b2, tval, expected;
};
#include "reference_values.inc"

// The comparison goes through std::string because both names are char pointers, and == on those
// would compare addresses instead of text.
const RefData& FindData(const char* name) {
    for (const RefData& d : REF_DATA)
        if (std::string(d.name) == name) return d;
    // A reference has to be returned in every case, so an unknown name yields the first set. A new
    // row must therefore use a name that REF_DATA holds.
    return REF_DATA[0];
}

// Builds the slot as a File row, the type that carries measured points. What ival and ival2 mean
// depends on the method: the number of terms for LeastSquares, the two end condition flags for
// SplineCubic.
FunctionSlot MethodSlot(ApproximationMethod method, int ival = 0, int ival2 = 0, double b1 = 0,
                        double b2 = 0) {
    FunctionSlot slot;
    slot.type = File;
    slot.approx = method;
    slot.approxVal = ival;
    slot.approxVal2 = ival2;
    slot.beta1 = b1;
    slot.beta2 = b2;
    return slot;
}

// Evaluates the curve through the public entry point on a grid of one abscissa. ASSERT_TRUE needs
// a function returning void, so a failure is recorded with EXPECT_TRUE and the test goes on.
double ValueAt(const FunctionSlot& slot, const std::vector<double>& t, const std::vector<double>& y,
               double tval) {
    std::vector<double> values;
    EXPECT_TRUE(ApproximateValues(slot, t, y, {tval}, values));
    return values[0];
}

// A progress that records the fractions told and stops at poll number `stopAt`
// (counted from 1; 0: never).
struct Watch {
    std::vector<double> fractions;
    size_t stopAt = 0;
    // The lambda captures nothing and finds its Watch through the void pointer. The returned
    // Progress thus points at this object, which must outlive every call that uses it.
    Progress progress() {
        return {[](void* self, double f) {
                    Watch& w = *static_cast<Watch*>(self);
                    w.fractions.push_back(f);
                    // The fraction is stored before the test, so the size is the number of the
                    // current poll. With stopAt = 2 the first poll answers false, the second true,
                    // and >= keeps the answer true for later polls.
                    return w.stopAt != 0 && w.fractions.size() >= w.stopAt;
                },
                this};
    }
};

}  // namespace

TEST(ApproxMethods, MatchReferenceTable) {
    for (const RefRow& row : REF_ROWS) {
        const RefData& data = FindData(row.data);
        FunctionSlot slot = MethodSlot(static_cast<ApproximationMethod>(row.method), row.ival,
                                       row.ival2, row.b1, row.b2);
        double got = ValueAt(slot, data.t, data.y, row.tval);
        // The tolerance is relative for large values and absolute for small ones: 250 allows
        // 2.5e-7, while 0.001 and 0 both allow 1e-9. Without fmax an expected 0 would allow no
        // rounding at all.
        EXPECT_NEAR(got, row.expected, 1e-9 * std::fmax(1.0, std::fabs(row.expected)))
            << row.name << " on " << row.data << " at " << row.tval;
    }
}

// Indices count from 1, so four knots give left ends 1 to 3. An inner knot belongs to the piece
// that starts there (1 gives 2), but the last knot stays in the last piece (3 gives 3). Points
// outside take the nearest end piece.
TEST(ApproxMethods, BracketIntervalTakesKnotsToTheRightPiece) {
    const double t[] = {0, 1, 2, 3};
    struct Case {
        double tval;
        int left;
    } cases[] = {{-5, 1}, {0, 1}, {0.5, 1}, {1, 2}, {2, 3}, {2.5, 3}, {3, 3}, {9, 3}};
    for (const Case& c : cases) {
        // Zero is no valid index here, so a routine that left l or r unwritten would fail the
        // checks.
        int l = 0, r = 0;
        BracketInterval(4, t, c.tval, &l, &r);
        EXPECT_EQ(l, c.left) << c.tval;
        EXPECT_EQ(r, c.left + 1) << c.tval;
    }
}

// The halving search of ordered data gives the walk's answer at every point: knots,
// ties, between them, outside, NaN, for every value routine that searches.
TEST(ApproxMethods, SortedSearchIsTheWalk) {
    // The repeated knots -1, 0.5 and 4 make pieces of zero width, where two searches could most
    // easily choose different neighbours.
    const std::vector<double> t = {-2, -1, -1, 0, 0.5, 0.5, 0.5, 1, 3, 4, 4, 7, 9};
    std::vector<double> y(t.size()), ypp(t.size()), d(t.size()), table(4 * t.size());
    for (size_t i = 0; i < t.size(); ++i) y[i] = std::sin(3.0 * i) + i;
    const int n = static_cast<int>(t.size());
    // Halving is valid only on ordered data. Ties pass this check, while a step down or a NaN
    // among the abscissas must fail it.
    ASSERT_TRUE(IsNondecreasing(n, t.data()));
    EXPECT_FALSE(IsNondecreasing(3, std::vector<double>{0, 2, 1}.data()));
    EXPECT_FALSE(IsNondecreasing(3, std::vector<double>{0, NAN, 1}.data()));
    // These numbers are not the derivatives of any curve through y. They only have to differ from
    // knot to knot, so that choosing another piece changes the result.
    for (size_t i = 0; i < t.size(); ++i) ypp[i] = std::cos(1.0 * i), d[i] = 0.5 * i;
    // The Hermite table has four entries a point, the value first and the slope second. The other
    // two stay zero, which is enough for comparing searches.
    for (size_t i = 0; i < t.size(); ++i) table[4 * i] = y[i], table[4 * i + 1] = d[i];
    std::vector<double> at = {NAN, -1e300, -3, 1e300, 10, 9.5};
    // Each knot is tried together with the nearest double on either side, which tells a < from a
    // <= in the search, and with a point a little further on.
    for (double v : t)
        at.insert(at.end(), {v, std::nextafter(v, -1e9), std::nextafter(v, 1e9), v + 0.25});
    // The shorter counts use only the first knots. With m = 3 these are -2, -1, -1, so the data
    // end in a tie.
    for (int m : {3, 4, 5, n}) {
        for (double tv : at) {
            int l0, r0, l1, r1;
            BracketInterval(m, t.data(), tv, &l0, &r0);
            BracketInterval(m, t.data(), tv, &l1, &r1, true);
            EXPECT_EQ(l0, l1) << m << " " << tv;
            EXPECT_EQ(r0, r1) << m << " " << tv;
            // Both searches must lead to the same arithmetic, so the results are compared without
            // tolerance. NaN needs its own branch because it never equals itself, and it does
            // occur, as one of the abscissas is NaN.
            const auto same = [&](double a, double b, const char* what) {
                if (std::isnan(a))
                    EXPECT_TRUE(std::isnan(b)) << what << " " << m << " " << tv;
                else
                    EXPECT_EQ(a, b) << what << " " << m << " " << tv;
            };
            // The call without the last argument walks through the knots, and the one with true
            // halves the range. The pairs below follow the same pattern.
            same(SPLINE_CONSTANT_VALUE(m, t.data(), y.data(), tv),
                 SPLINE_CONSTANT_VALUE(m, t.data(), y.data(), tv, true), "constant");
            // The s and q variables only take the routines' further outputs. Just the values are
            // compared.
            double v0, v1, s0, s1, q0, q1;
            SPLINE_CUBIC_VALUE(m, t.data(), y.data(), ypp.data(), tv, &v0, &s0, &q0);
            SPLINE_CUBIC_VALUE(m, t.data(), y.data(), ypp.data(), tv, &v1, &s1, &q1, true);
            same(v0, v1, "cubic");
            SPLINE_LINEAR_VALUE(m, t.data(), y.data(), tv, &v0, &s0);
            SPLINE_LINEAR_VALUE(m, t.data(), y.data(), tv, &v1, &s1, true);
            same(v0, v1, "linear");
            SPLINE_HERMITE_VALUE(m, t.data(), table.data(), tv, &v0, &s0);
            SPLINE_HERMITE_VALUE(m, t.data(), table.data(), tv, &v1, &s1, true);
            same(v0, v1, "hermite");
            same(SPLINE_B_VALUE(m, t.data(), y.data(), tv),
                 SPLINE_B_VALUE(m, t.data(), y.data(), tv, true), "B");
            same(SPLINE_BETA_VALUE(1.5, 0.5, m, t.data(), y.data(), tv),
                 SPLINE_BETA_VALUE(1.5, 0.5, m, t.data(), y.data(), tv, true), "beta");
        }
    }
    // Strictly ascending data: the Overhauser forms, checked once.
    const std::vector<double> u = {-2, -1, 0, 0.5, 1, 3, 4, 7, 9};
    // Only the first nine entries of y are used with u. The ties of t are left out because
    // SPLINE_OVERHAUSER_VAL refuses repeated abscissas.
    const int k = static_cast<int>(u.size());
    for (double tv : at) {
        double v0 = 0, v1 = 0;
        ASSERT_EQ(SPLINE_OVERHAUSER_VAL(1, k, u.data(), y.data(), tv, &v0), 0);
        ASSERT_EQ(SPLINE_OVERHAUSER_VAL(1, k, u.data(), y.data(), tv, &v1, true), 0);
        EXPECT_TRUE(v0 == v1 || (std::isnan(v0) && std::isnan(v1))) << tv;
        SPLINE_OVERHAUSER_UNI_VAL(k, u.data(), y.data(), tv, &v0);
        SPLINE_OVERHAUSER_UNI_VAL(k, u.data(), y.data(), tv, &v1, true);
        EXPECT_TRUE(v0 == v1 || (std::isnan(v0) && std::isnan(v1))) << tv;
        SPLINE_OVERHAUSER_NONUNI_VAL(k, u.data(), y.data(), tv, &v0);
        SPLINE_OVERHAUSER_NONUNI_VAL(k, u.data(), y.data(), tv, &v1, true);
        EXPECT_TRUE(v0 == v1 || (std::isnan(v0) && std::isnan(v1))) << tv;
    }
}

TEST(ApproxMethods, ConstantSplineIgnoresLastAbscissa) {
    std::vector<double> t = {0, 1, 2}, y = {1, 2, 3};
    FunctionSlot slot = MethodSlot(SplineConstant);
    struct Case {
        double tval, value;
    } cases[] = {{-1, 1}, {0, 1}, {0.01, 2}, {1, 2}, {1.01, 3}, {2, 3}, {7, 3}};
    for (const Case& c : cases) EXPECT_EQ(ValueAt(slot, t, y, c.tval), c.value) << c.tval;
}

TEST(ApproxMethods, LinearSplineContinuesLastSegment) {
    std::vector<double> t = {0, 1, 2}, y = {0, 1, 4};
    // The last segment rises by 3 a unit, so at 4 the line gives 4 + 3 * (4 - 2) = 10.
    EXPECT_DOUBLE_EQ(ValueAt(MethodSlot(SplineLinear), t, y, 4.0), 10.0);
}

TEST(ApproxMethods, NaturalCubicSpline) {
    const double t[] = {0, 1, 2}, y[] = {0, 1, 0};
    std::vector<double> ypp;
    // Flag 2 with value 0 fixes the second derivative at each end to zero. With unit spacing the
    // middle equation is ypp0 + 4 * ypp1 + ypp2 = 6 * (0 - 2 + 0) = -12, hence ypp1 = -3.
    ASSERT_TRUE(SPLINE_CUBIC_SET(3, t, y, 2, 0.0, 2, 0.0, ypp));
    EXPECT_NEAR(ypp[0], 0.0, 1e-15);
    EXPECT_NEAR(ypp[1], -3.0, 1e-15);
    EXPECT_NEAR(ypp[2], 0.0, 1e-15);
    double v, s, s2;
    SPLINE_CUBIC_VALUE(3, t, y, ypp.data(), 0.5, &v, &s, &s2);
    // The first piece is 1.5x - 0.5x^3, and at 0.5 that is 0.75 - 0.0625 = 0.6875.
    EXPECT_DOUBLE_EQ(v, 0.6875);
}

TEST(ApproxMethods, CubicSplineQuadraticEndsOnTwoPointsIsTheLine) {
    std::vector<double> t = {1, 3}, y = {2, 6};
    // Two points leave a quadratic end condition no curvature to work with, so the result must be
    // the line y = 2x, outside the points too.
    FunctionSlot slot = MethodSlot(SplineCubic, 0, 0);
    for (double tv : {0.0, 1.0, 2.0, 3.5}) EXPECT_DOUBLE_EQ(ValueAt(slot, t, y, tv), 2 * tv);
}

TEST(ApproxMethods, HermiteKeepsFlatStretchFlat) {
    const double t[] = {0, 1, 2, 3}, y[] = {0, 1, 1, 2};
    double d[4], table[16];
    // The segments have slopes 1, 0 and 1. Both inner points touch the flat segment, so their
    // derivatives must be exactly zero for the curve to stay level between them.
    ASSERT_EQ(SPLINE_PCHIP_SET(4, t, y, d), 0);
    EXPECT_EQ(d[1], 0.0);
    EXPECT_EQ(d[2], 0.0);
    SPLINE_HERMITE_COEFFS(4, t, y, d, table);
    for (double tv = 0.0; tv <= 3.0; tv += 0.05) {
        double v, s;
        SPLINE_HERMITE_VALUE(4, t, table, tv, &v, &s);
        if (tv >= 1.0 && tv <= 2.0) {
            EXPECT_EQ(v, 1.0) << tv;
        }
        // The data run from 0 to 2 and the curve may not overshoot them. The 1e-15 only leaves
        // room for rounding.
        EXPECT_GE(v, 0.0 - 1e-15);
        EXPECT_LE(v, 2.0 + 1e-15);
    }
}

TEST(ApproxMethods, HermiteOnTwoPointsIsTheLine) {
    const double t[] = {0, 2}, y[] = {1, 5};
    double d[2];
    // With two points both derivatives are the slope of the chord, (5 - 1) / 2 = 2.
    ASSERT_EQ(SPLINE_PCHIP_SET(2, t, y, d), 0);
    EXPECT_EQ(d[0], 2.0);
    EXPECT_EQ(d[1], 2.0);
}

TEST(ApproxMethods, BetaWithoutBiasOrTensionIsTheBSpline) {
    const RefData& data = FindData("uneven");
    const int n = static_cast<int>(data.t.size());
    for (double tv = -1.0; tv <= 6.0; tv += 0.1) {
        // Bias 1 and tension 0 are the neutral settings, at which the beta weights become those of
        // the B spline.
        EXPECT_NEAR(SPLINE_BETA_VALUE(1.0, 0.0, n, data.t.data(), data.y.data(), tv),
                    SPLINE_B_VALUE(n, data.t.data(), data.y.data(), tv), 1e-13)
            << tv;
    }
}

// A B spline does not pass through its points in general, but on an equally spaced line its
// weights 1/6, 4/6, 1/6 give the point back: at t = 1, (1 + 4 * 3 + 5) / 6 = 3. The points -2 and
// 5.5 check that the line also continues past both ends.
TEST(ApproxMethods, BSplineReproducesEquallySpacedLine) {
    const double t[] = {0, 1, 2, 3, 4}, y[] = {1, 3, 5, 7, 9};
    for (double tv : {-2.0, 0.0, 0.4, 2.7, 4.0, 5.5})
        EXPECT_NEAR(SPLINE_B_VALUE(5, t, y, tv), 1 + 2 * tv, 1e-13) << tv;
}

// Both Overhauser forms pass through every point and their pieces meet there,
// whatever the spacing of the abscissas.
TEST(ApproxMethods, OverhauserFormsAreContinuousThroughEveryPoint) {
    const double y[] = {0.5, 2, 1, -1, 0.5, 3, 2.5};
    using Value = int (*)(int, const double[], const double[], double, double*, bool);
    // A function pointer carries no default arguments, so the calls through it must pass the final
    // bool themselves.
    const struct {
        const char* name;
        Value value;
    } methods[] = {{"uniform", SPLINE_OVERHAUSER_UNI_VAL},
                   {"nonuniform", SPLINE_OVERHAUSER_NONUNI_VAL}};
    for (const auto& m : methods) {
        // Spacing 1 alone would hide a missing division by the interval width, so a narrower and a
        // wider spacing are tried too.
        for (double h : {0.1, 1.0, 2.0}) {
            for (int n : {3, 4, 7}) {
                SCOPED_TRACE(testing::Message() << m.name << " spacing " << h << " n " << n);
                std::vector<double> t(n);
                for (int k = 0; k < n; ++k) t[k] = 3 + k * h;
                // The step shrinks with the spacing, so it moves the value by far less than the
                // 1e-6 allowed on either side. A jump between two pieces would exceed that.
                const double eps = 1e-9 * h;
                for (int k = 0; k < n; ++k) {
                    double at, before, after;
                    ASSERT_EQ(m.value(n, t.data(), y, t[k], &at, false), 0);
                    ASSERT_EQ(m.value(n, t.data(), y, t[k] - eps, &before, false), 0);
                    ASSERT_EQ(m.value(n, t.data(), y, t[k] + eps, &after, false), 0);
                    EXPECT_NEAR(at, y[k], 1e-12) << k;
                    EXPECT_NEAR(before, y[k], 1e-6) << k;
                    EXPECT_NEAR(after, y[k], 1e-6) << k;
                }
            }
        }
    }
}

TEST(ApproxMethods, OverhauserPassesThroughEveryPoint) {
    const RefData& data = FindData("uneven");
    const int n = static_cast<int>(data.t.size());
    for (int k = 0; k < n; ++k) {
        double v;
        // The return code must be 0 before v is read, because v starts uninitialised.
        ASSERT_EQ(SPLINE_OVERHAUSER_VAL(1, n, data.t.data(), data.y.data(), data.t[k], &v), 0);
        EXPECT_NEAR(v, data.y[k], 1e-13) << k;
    }
}

// The points lie on 1 + x + x^2. Their first differences are 2 and 4, the second is (4 - 2) / 2 =
// 1, and at 3 the Newton form gives 1 + 2 * 3 + 1 * 3 * 2 = 13.
TEST(ApproxMethods, PolynomialsThroughThreePoints) {
    const double t[] = {0, 1, 2}, y[] = {1, 3, 7};
    double dif[3];
    ASSERT_TRUE(DATA_TO_DIF(3, t, y, dif));
    EXPECT_EQ(dif[0], 1.0);
    EXPECT_EQ(dif[1], 2.0);
    EXPECT_EQ(dif[2], 1.0);
    EXPECT_EQ(DIF_VALUE(3, t, dif, 3.0), 13.0);
    EXPECT_EQ(LAGRANGE_VALUE(t, y, 3, 3.0), 13.0);
    const double one[] = {2.5}, oneY[] = {-4};
    // One point gives a constant, whatever the abscissa, and no points give the empty sum 0.
    EXPECT_EQ(LAGRANGE_VALUE(one, oneY, 1, 100.0), -4.0);
    EXPECT_EQ(LAGRANGE_VALUE(t, y, 0, 1.0), 0.0);
}

TEST(ApproxMethods, LeastSquaresWithOneTermIsTheMean) {
    std::vector<double> t = {0, 1, 1, 5}, y = {2, 4, 4, 10};
    // One term is a constant, so the abscissa 3.3 does not matter: (2 + 4 + 4 + 10) / 4 = 5. The
    // repeated abscissa 1 counts with both its points.
    EXPECT_DOUBLE_EQ(ValueAt(MethodSlot(LeastSquares, 1), t, y, 3.3), 5.0);
    EXPECT_EQ(CountDistinct(4, t.data(), 0.0), 3);
}

TEST(ApproxMethods, CountDistinctCountsEqualAbscissasOnce) {
    struct Case {
        std::vector<double> t;
        // Values no further apart than the tolerance count as one: with 0.1, 1 and 1.05 merge, as
        // do 3 and 2.96. With 0 only equal values merge, so 0.0 and -0.0 are one but 1e-300 is
        // another.
        double tol;
        int distinct;
    } cases[] = {
        {{}, 0, 0},
        {{2}, 0, 1},
        {{3, 1, 3, 2, 1, 3}, 0, 3},
        {{0.0, -0.0, 1e-300, 5, 5}, 0, 3},
        {{NAN, NAN, 1}, 0, 3},  // no number equals another
        {{1, 1.05, 3, 2.96}, 0.1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountDistinct(static_cast<int>(c.t.size()), c.t.data(), c.tol), c.distinct)
            << c.t.size();
    // A long file with every value twice, in shuffled order.
    std::vector<double> t;
    // 7919 shares no factor with 75000, so each run of 75000 steps visits every remainder once,
    // and two runs give every value twice. The largest product, 149999 * 7919, is about 1.19e9 and
    // still fits an int.
    for (int i = 0; i < 150000; ++i) t.push_back((i * 7919) % 75000 * 0.5);
    // Comparing every pair would take about 1.1e10 comparisons here, so this case also shows
    // whether the count copes with long files.
    EXPECT_EQ(CountDistinct(static_cast<int>(t.size()), t.data(), 0.0), 75000);
}

TEST(ApproxMethods, AbscissaOrder) {
    struct Case {
        std::vector<double> t;
        // The codes are 0 for all equal (a single point included), 1 for ascending with ties, 2
        // for strictly ascending, 3 for descending with ties, 4 for strictly descending and -1 for
        // no order.
        int order;
    } cases[] = {
        {{1}, 0},          {{2, 2, 2}, 0},  {{0, 1, 2}, 2},     {{0, 1, 1, 2}, 1},
        {{0, 0, 1, 2}, 1}, {{3, 2, 1}, 4},  {{3, 2, 2, 1}, 3},  {{3, 3, 1}, 3},
        {{0, 2, 1}, -1},   {{3, 1, 2}, -1}, {{0, 1, 1, 0}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbscissaOrder(static_cast<int>(c.t.size()), c.t.data()), c.order)
            << c.t.size() << " points";
}

TEST(ApproxMethods, TridiagonalSolveRefusesZeroDiagonal) {
    TridiagonalSystem s{{0, 1}, {1, 0}, {1, 0}, {1, 1}};
    std::vector<double> x;
    EXPECT_FALSE(TridiagonalSolve(2, s, x));
}

// Data that used to end the program: each method writes its diagnostic and
// returns without a curve.
TEST(ApproxMethods, BadDataGivesDiagnosticAndNoCurve) {
    // The output is the exact text expected on standard output. An empty string means that the
    // method must fail without printing anything.
    struct Case {
        const char* name;
        ApproximationMethod method;
        int ival, ival2;
        std::vector<double> t, y;
        std::string output;
    } cases[] = {
        {"dif equal",
         DividedDifferences,
         0,
         0,
         {0, 1, 1},
         {1, 2, 3},
         "\nDATA_TO_DIF - Fatal error!\n  Two entries of XTAB are equal!\n  XTAB[%d] = 1\n"
         "  XTAB[%d] = 1\n"},
        {"quad even",
         SplineQuadratic,
         0,
         0,
         {0, 1, 2, 3},
         {0, 1, 0, 1},
         "\nSPLINE_QUADRATIC_VAL - Fatal error!\n  NDATA must be odd.\n"},
        {"quad few",
         SplineQuadratic,
         0,
         0,
         {0, 1},
         {0, 1},
         "\nSPLINE_QUADRATIC_VAL - Fatal error!\n  NDATA < 3.\n"},
        {"linear one point", SplineLinear, 0, 0, {1}, {1}, ""},
        {"dif no points", DividedDifferences, 0, 0, {}, {}, ""},
        {"quad order",
         SplineQuadratic,
         0,
         0,
         {0, 2, 1},
         {0, 1, 0},
         "\nSPLINE_QUADRATIC_VAL - Fatal error!\n  T2 <= T1 or T3 <= T2.\n"},
        {"cubic decreasing",
         SplineCubic,
         2,
         2,
         {2, 1, 0},
         {0, 1, 0},
         "\nSPLINE_CUBIC_SET - Fatal error!\n  The knots must be strictly increasing, but\n"
         "  T(0) = 2\n  T(1) = 1\n"},
        {"cubic left flag",
         SplineCubic,
         3,
         2,
         {0, 1, 2},
         {0, 1, 0},
         "\nSPLINE_CUBIC_SET - Fatal error!\n  IBCBEG must be 0, 1 or 2.\n"
         "  The input value is 3.\n"},
        {"cubic right flag",
         SplineCubic,
         1,
         -1,
         {0, 1, 2},
         {0, 1, 0},
         "\nSPLINE_CUBIC_SET - Fatal error!\n  IBCEND must be 0, 1 or 2.\n"
         "  The input value is -1.\n"},
        {"pchip order",
         CubicHermite,
         0,
         0,
         {0, 1, 1},
         {0, 1, 2},
         "\nSPLINE_PCHIP_SET - Fatal error!\n  X array not strictly increasing.\n"},
        {"uniform few",
         OverhauserUniform,
         0,
         0,
         {0, 1},
         {0, 1},
         "\nSPLINE_OVERHAUSER_UNI_VAL - Fatal error!\n  NDATA < 3.\n"},
        {"nonuniform few",
         OverhauserNonuniform,
         0,
         0,
         {0, 1},
         {0, 1},
         "\nSPLINE_OVERHAUSER_NONUNI_VAL - Fatal error!\n  NDATA < 3.\n"},
        {"overhauser repeat",
         Overhauser,
         0,
         0,
         {0, 1, 1, 2},
         {0, 1, 2, 3},
         "\nSPLINE_OVERHAUSER_VAL - Fatal error!\n"
         "  The data abscissas are not strictly ascending.\n"},
    };
    for (const Case& c : cases) {
        FunctionSlot slot = MethodSlot(c.method, c.ival, c.ival2);
        std::vector<double> values;
        // Only one capture of standard output can be active at a time, so each case has to end its
        // own before the next begins.
        testing::internal::CaptureStdout();
        bool ok = ApproximateValues(slot, c.t, c.y, {0.5, 1.5, 2.5}, values);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(out, c.output) << c.name;
        // A failed call may leave no usable number behind: whatever entries the vector holds must
        // be the error value.
        for (double v : values) EXPECT_EQ(v, ERROR_VALUE) << c.name;
    }
}

// The routines below the method minimum of the curve are reached directly.
TEST(ApproxMethods, RoutineGuardsBelowMinimum) {
    // The quadratic and Overhauser routines need three points and get these two. The cubic and
    // pchip routines need two and are told there is only one.
    const double t[] = {0, 1}, y[] = {0, 1};
    double v, s;
    std::vector<double> ypp;
    double d[2];
    // One capture spans all four calls, so the expected text also fixes the order of the messages.
    testing::internal::CaptureStdout();
    EXPECT_EQ(SPLINE_QUADRATIC_VAL(2, t, y, 0.5, &v, &s), -1);
    EXPECT_FALSE(SPLINE_CUBIC_SET(1, t, y, 2, 0, 2, 0, ypp));
    EXPECT_EQ(SPLINE_PCHIP_SET(1, t, y, d), -1);
    EXPECT_EQ(SPLINE_OVERHAUSER_VAL(1, 2, t, y, 0.5, &v), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nSPLINE_QUADRATIC_VAL - Fatal error!\n  NDATA < 3.\n"
              "\nSPLINE_CUBIC_SET - Fatal error!\n"
              "  The number of data points N must be at least 2.\n  The input value is 1.\n"
              "\nSPLINE_PCHIP_SET - Fatal error!\n  Number of data points less than 2.\n"
              "\nSPLINE_OVERHAUSER_VAL - Fatal error!\n  NDATA < 3.\n");
}

// The failure is returned at every repaint; the screens show its box once.
TEST(ApproxMethods, LeastSetWithRepeatedAbscissasSaysSo) {
    std::vector<double> t = {1, 1, 2}, y = {1, 2, 3}, values;
    // Three terms need three distinct abscissas, but 1, 1, 2 holds only two.
    FunctionSlot slot = MethodSlot(LeastSquares, 3);
    testing::internal::CaptureStdout();
    for (int repaint = 0; repaint < 2; ++repaint) {
        // The variable starts afresh in each pass, so the second call has to report the failure
        // itself.
        ApproxFailure failure = ApproxFailure::None;
        EXPECT_FALSE(ApproximateValues(slot, t, y, {0.0}, values, kNoProgress, &failure));
        EXPECT_EQ(failure, ApproxFailure::FewDistinct);
        EXPECT_EQ(values[0], ERROR_VALUE);
    }
    std::string out = testing::internal::GetCapturedStdout();
    const std::string lines =
        "\nLEAST_SET - Fatal error!\n  The number of distinct X values must be\n"
        "  at least NTERMS = 3\n  but the input data has only 2\n  distinct entries.\n";
    // The text must appear twice: the routine keeps no memory of having printed it.
    EXPECT_EQ(out, lines + lines);
    // Data the method cannot use otherwise is no such failure.
    ApproxFailure failure = ApproxFailure::None;
    EXPECT_FALSE(ApproximateValues(MethodSlot(SplineLinear, 0), {1}, {1}, {0.0}, values,
                                   kNoProgress, &failure));
    EXPECT_EQ(failure, ApproxFailure::Unusable);
    // At this point failure still holds Unusable from the call above, so a successful call has to
    // reset it to None.
    EXPECT_TRUE(
        ApproximateValues(slot, {0, 1, 2}, {1, 2, 3}, {0.0}, values, kNoProgress, &failure));
    EXPECT_EQ(failure, ApproxFailure::None);
}

// The progress handed in is told how far the grid is and stops the setup, the
// values and Lagrange's inner sum alike; a stopped curve has no values.
TEST(ApproxMethods, ProgressWatchesAndStopsTheWork) {
    const std::vector<double> t = {0, 1, 2, 3}, y = {1, 2, 0, 5}, grid = {0.5, 1.5, 2.5, 3.5};
    // Polls of a whole run: the setup's passes (least squares a term each, divided
    // differences a point each in two passes), Lagrange a point each inside every
    // value, and one a grid abscissa.
    const struct {
        ApproximationMethod method;
        // The totals are 7, 11, 20 and 4. They depend on the four points, the four grid abscissas
        // and the three terms, so changing any of these changes the counts.
        size_t polls;
    } cases[] = {{LeastSquares, 3 + 4},
                 {DividedDifferences, 4 + 3 + 4},
                 {Lagrange, 4 * 4 + 4},
                 {SplineLinear, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        const FunctionSlot slot = MethodSlot(c.method, 3);
        std::vector<double> values, expected;
        // This run without a progress gives the reference. Being watched must not change a single
        // value.
        ASSERT_TRUE(ApproximateValues(slot, t, y, grid, expected));
        Watch all;
        ASSERT_TRUE(ApproximateValues(slot, t, y, grid, values, all.progress()));
        EXPECT_EQ(values, expected);
        ASSERT_EQ(all.fractions.size(), c.polls);
        EXPECT_EQ(all.fractions.back(), 1.0);
        // Stopped at each poll in turn: never a curve.
        for (size_t stop = 1; stop <= all.fractions.size(); ++stop) {
            // A fresh Watch is needed for each stop, since the number of stored fractions is the
            // poll counter.
            Watch w;
            w.stopAt = stop;
            ApproxFailure failure = ApproxFailure::None;
            EXPECT_FALSE(ApproximateValues(slot, t, y, grid, values, w.progress(), &failure))
                << stop;
            // A stop has no failure code of its own and is reported as Unusable, not as
            // FewDistinct.
            EXPECT_EQ(failure, ApproxFailure::Unusable);
            // After Lagrange's inner sum stops, the grid loop polls once more and is told to stop
            // again, so a stop at poll 1 may store two fractions.
            EXPECT_LE(w.fractions.size(), stop + 1);  // Lagrange's sum, then its grid
            // The vector still holds the full curve when the first stopped run begins, so this
            // shows that old values are overwritten.
            for (double v : values) EXPECT_EQ(v, ERROR_VALUE);
        }
    }
    Watch w;
    w.stopAt = 1;
    double b[3], g[3], d[3];
    // Called directly, the routine reports a stop as -2, which keeps it apart from the -1 that
    // other routines here return for data they refuse. The weights are all 1.
    EXPECT_EQ(LEAST_SET(4, t.data(), y.data(), std::vector<double>(4, 1.0).data(), 3, b, g, d, -1,
                        w.progress()),
              -2);
}
