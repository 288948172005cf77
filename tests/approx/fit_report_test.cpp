// SPDX-License-Identifier: GPL-3.0-or-later
// The fits' results as values: coefficients against exact rational references
// on ill-conditioned data, residuals and R² against closed forms, the pieces
// of the splines, the fit through the origin and the CSV export.
#include "approx/fit_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "approx/curve.h"
#include "approx/methods.h"

namespace {

struct FitCase {
    const char* name;
    int terms;
    bool origin;
    double rss;  // of the exact fit
    std::vector<double> x, y, coefficients;
};
#include "fit_reference.inc"

void ExpectDigits(const std::vector<double>& got, const std::vector<double>& want, const char* name,
                  double rel = 1e-9) {
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t k = 0; k < want.size(); ++k)
        EXPECT_LE(std::fabs(got[k] - want[k]), rel * std::fabs(want[k])) << name << " x^" << k;
}

FunctionSlot Slot(ApproximationMethod method, int val = 0, int val2 = 0) {
    FunctionSlot s;
    s.type = File;
    s.approx = method;
    s.approxVal = val;
    s.approxVal2 = val2;
    return s;
}

TEST(FitCoefficients, LeastSquaresMatchExactReferences) {
    for (const FitCase& c : kFitCases) {
        ExpectDigits(LeastSquaresCoefficients(c.x, c.y, c.terms, c.origin), c.coefficients, c.name);
        // The curve drawn (Forsythe's recurrence, or the fit's own powers through
        // the origin) leaves the exact fit's residuals to six digits.
        FunctionSlot s = Slot(LeastSquares, c.terms);
        s.throughOrigin = c.origin;
        const FitReport r = MakeFitReport(s, c.x, c.y);
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_NEAR(r.rss, c.rss, 1e-6 * c.rss) << c.name;
    }
}

TEST(FitCoefficients, InterpolationMatchesExactReference) {
    const FitCase& c = kInterpolationCase;
    ExpectDigits(InterpolationCoefficients(c.x, c.y), c.coefficients, c.name);
    const FitReport r = MakeFitReport(Slot(Lagrange), c.x, c.y);
    ExpectDigits(r.coefficients, c.coefficients, c.name);
    // Two equal abscissas: no polynomial.
    EXPECT_TRUE(InterpolationCoefficients({1, 2, 1}, {0, 1, 2}).empty());
}

TEST(FitCoefficients, NewtonFormExpandsToPowers) {
    // 1 + 2(x-0) + 1(x-0)(x-1) = 1 + x + x^2, the divided differences of (0,1), (1,3), (2,7).
    EXPECT_EQ(NewtonToMonomial({0, 1, 2}, {1, 2, 1}), (std::vector<double>{1, 1, 1}));
    const FitReport r = MakeFitReport(Slot(DividedDifferences), {0, 1, 2}, {1, 3, 7});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.coefficients, (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(r.rss, 0.0);
    EXPECT_EQ(r.pieces, -1);
    EXPECT_FALSE(r.hasR2);
}

TEST(FitReport, LeastSquaresResidualsAndR2OnClosedForms) {
    const std::vector<double> x{0, 1, 2, 3}, y{0, 1, 1, 3};
    struct Case {
        bool origin;
        int terms;
        std::vector<double> coefficients;
        double rss, r2;
    } cases[] = {
        // y = -0.1 + 0.9x; residuals 0.1, 0.2, -0.7, 0.4; R² about the mean 81/95.
        {false, 2, {-0.1, 0.9}, 0.7, 81.0 / 95},
        // One term through the origin, y = (6/7)x; RSS = 11 - 12²/14; R² about zero, as the model
        // has no constant.
        {true, 1, {0, 6.0 / 7}, 5.0 / 7, 72.0 / 77},
    };
    for (const Case& c : cases) {
        FunctionSlot s = Slot(LeastSquares, c.terms);
        s.throughOrigin = c.origin;
        const FitReport r = MakeFitReport(s, x, y);
        ASSERT_TRUE(r.ok);
        ExpectDigits(r.coefficients, c.coefficients, c.origin ? "origin" : "line", 1e-15);
        EXPECT_NEAR(r.rss, c.rss, 1e-14);
        ASSERT_TRUE(r.hasR2);
        EXPECT_NEAR(r.r2, c.r2, 1e-14);
        EXPECT_EQ(r.residuals.size(), x.size());
    }
}

TEST(FitReport, ThroughOriginCurvePassesThroughZero) {
    FunctionSlot s = Slot(LeastSquares, 2);
    s.throughOrigin = true;
    // y ~ x + x^2 with an offset the fit must not take up.
    const std::vector<double> x{-2, -1, 1, 2, 3}, y{3, 1, 3, 7, 13};
    const ApproxValue value = PrepareApproximation(s, x, y);
    ASSERT_TRUE(value);
    double v = 1;
    ASSERT_TRUE(value(0, v));
    EXPECT_EQ(v, 0.0);
    const FitReport r = MakeFitReport(s, x, y);
    ASSERT_EQ(r.coefficients.size(), 3u);
    EXPECT_EQ(r.coefficients[0], 0.0);
    ASSERT_TRUE(value(2, v));
    EXPECT_NEAR(v, 2 * r.coefficients[1] + 4 * r.coefficients[2], 1e-13);
    // Only the abscissa 0 and one other: too few for two terms without a constant.
    EXPECT_FALSE(PrepareApproximation(s, {0, 1, 1}, {0, 1, 2}));
}

TEST(FitReport, SplinePiecesAndTheirCoefficients) {
    struct Case {
        ApproximationMethod method;
        int val, val2;
        std::vector<double> x, y;
        std::vector<FitPiece> pieces;
    } cases[] = {
        {SplineLinear, 0, 0, {0, 1, 2}, {0, 1, 4}, {{0, 1, {0, 1}}, {1, 2, {1, 3}}}},
        // Natural spline through (0,0), (1,1), (2,0): ypp = (0, -3, 0).
        {SplineCubic,
         2,
         2,
         {0, 1, 2},
         {0, 1, 0},
         {{0, 1, {0, 1.5, 0, -0.5}}, {1, 2, {1, 0, -1.5, 0.5}}}},
        {SplineConstant,
         0,
         0,
         {0, 1, 2},
         {1, 2, 3},
         {{-HUGE_VAL, 0, {1}}, {0, 1, {2}}, {1, HUGE_VAL, {3}}}},
        // Parabolas through points 1-3 and 3-5.
        {SplineQuadratic,
         0,
         0,
         {0, 1, 2, 3, 4},
         {0, 1, 4, 9, 16},
         {{0, 2, {0, 0, 1}}, {2, 4, {4, 4, 1}}}},
        // Flat between the middle points, no overshoot.
        {CubicHermite,
         0,
         0,
         {0, 1, 2, 3},
         {0, 1, 1, 2},
         {{0, 1, {0, 1.5, 0, -0.5}}, {1, 2, {1, 0, 0, 0}}, {2, 3, {1, 0, 1.5, -0.5}}}},
        {BSpline, 0, 0, {0, 1, 2, 3}, {0, 1, 0, 1}, {{0, 1, {}}, {1, 2, {}}, {2, 3, {}}}},
    };
    for (const Case& c : cases) {
        const FitReport r = MakeFitReport(Slot(c.method, c.val, c.val2), c.x, c.y);
        ASSERT_TRUE(r.ok) << int(c.method);
        EXPECT_TRUE(r.coefficients.empty());
        EXPECT_FALSE(r.hasR2);
        ASSERT_EQ(r.pieces, static_cast<int>(c.pieces.size())) << int(c.method);
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(r.table[i].from, c.pieces[i].from) << int(c.method) << " piece " << i;
            EXPECT_EQ(r.table[i].to, c.pieces[i].to) << int(c.method) << " piece " << i;
            ExpectDigits(r.table[i].coefficients, c.pieces[i].coefficients, "piece", 1e-15);
        }
        if (c.method != BSpline) EXPECT_NEAR(r.rss, 0, 1e-28) << int(c.method);
    }
    // The B spline approximates: its residuals are not all zero.
    EXPECT_GT(MakeFitReport(Slot(BSpline), {0, 1, 2, 3}, {0, 1, 0, 1}).rss, 0.01);
}

TEST(FitReport, UnusableDataGivesNoResult) {
    // Abscissas decreasing: the cubic spline has no curve.
    const FitReport r = MakeFitReport(Slot(SplineCubic, 2, 2), {2, 1, 0}, {0, 1, 0});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(FitReportCsv(r, {2, 1, 0}, {0, 1, 0}), "method,10\nresult,none\n");
}

TEST(FitReport, CsvHoldsCoefficientsPiecesAndResiduals) {
    const std::vector<double> x{0, 1, 2, 3}, y{0, 1, 1, 3};
    FunctionSlot s = Slot(LeastSquares, 1);  // the term x alone
    s.throughOrigin = true;
    EXPECT_EQ(FitReportCsv(MakeFitReport(s, x, y), x, y),
              "method,0\n"
              "coefficient,0,0\n"
              "coefficient,1,0.8571428571428571\n"
              "rss,0.71428571428571441\n"
              "r2,0.93506493506493504\n"
              "residual,index,x,y,residual\n"
              "residual,0,0,0,0\n"
              "residual,1,1,1,0.1428571428571429\n"
              "residual,2,2,1,-0.71428571428571419\n"
              "residual,3,3,3,0.42857142857142883\n");
    const std::string spline =
        FitReportCsv(MakeFitReport(Slot(SplineLinear), {0, 1}, {1, 3}), {0, 1}, {1, 3});
    EXPECT_NE(spline.find("pieces,1\npiece,index,from,to,c0,c1,c2,c3\npiece,0,0,1,1,2,,\n"),
              std::string::npos)
        << spline;
}

}  // namespace
