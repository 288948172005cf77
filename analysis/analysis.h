// Interval analysis of the traced function on its stored samples: roots,
// local extrema, greatest and least value, mean value and integral. Nothing is
// evaluated again; roots and extrema are reported at sample abscissas.
#pragma once
#include <vector>

#include "state/graph_records.h"

struct AnalysisResultRec {
    double low = 0;   // left end of the analysed interval
    double high = 0;  // right end
    std::vector<double> roots;
    int rootCount = 0;
    std::vector<CurveSample> minima;
    int minimumCount = 0;
    std::vector<CurveSample> maxima;
    int maximumCount = 0;
    double maxValue = 0;
    double minValue = 0;
    double mean = 0;
    double integral = 0;
    bool integralUndefined = false;
};

// The one result, from "Analyze" until its report closes.
extern AnalysisResultRec AnalysisResult;

// Analyses n samples of a curve drawn in a graph area H pixels high over the
// view Xmin..Xmax. n <= 0 gives an empty result whose integral is not defined.
void AnalyzeSamples(const CurveSample* samples, int n, int H, double Xmin, double Xmax,
                    AnalysisResultRec& result);

// Frees the arrays of AnalysisResult.
void ReleaseAnalysis();
