// Whole pictures at 480 x 640: the implicit scan and the nine-curve repaint.
#pragma once
#include <vector>

#include "expr/eval.h"

constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 640;

// Evaluates one row of the scan into out.
using RowEvaluator = void (*)(const CompiledExpr* tree, const std::vector<double>& xs, double y,
                              std::vector<EvalResult>& out);
void RowByTree(const CompiledExpr* tree, const std::vector<double>& xs, double y,
               std::vector<EvalResult>& out);
void RowByBlock(const CompiledExpr* tree, const std::vector<double>& xs, double y,
                std::vector<EvalResult>& out);

// The sign-change scan of an implicit curve over the frame, as the plot runs it
// (2WH + H + W evaluations), without drawing; returns the pixels it would set. The
// frame is moved right by `pan` pixel columns (a drag resamples every picture).
int ScanImplicit(const CompiledExpr* tree, RowEvaluator row, int pan);

// Compiles implicit text as "Draw" does; nullptr when it is refused.
CompiledExpr* CompileImplicit(const wchar_t* text);

// The picture composition of the graph window off screen: grid, axes, labels, the
// selected curves, names. PrepareRepaint selects nine Cartesian curves.
bool PrepareRepaint();
void ComposeRepaint();
void DrawImplicitFrame(const CompiledExpr* tree, int pan);
