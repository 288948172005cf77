// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation entries leave the upper vector state clean, whatever state the
// caller (Qt, a library) left behind: otherwise every libm call of a plot pays a
// state transition. Proved by the processor's own in-use flags, not by time.
#include <cpuid.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "expr/checker.h"
#include "expr/compiled.h"
#include "expr/compiler.h"
#include "expr/eval.h"

namespace {

#if defined(__x86_64__)
// XGETBV with ECX = 1 reports which state components are in use (bit 2: AVX).
bool CanReadInUse() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d)) return false;
    return (a & (1u << 2)) != 0;
}

bool UpperStateInUse() {
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & 4u) != 0;
}

// One 256-bit instruction with a non-zero result, as a library would leave it.
void DirtyUpperState() {
    static const float one = 1.0f;
    __asm__ volatile("vbroadcastss %0, %%ymm1" ::"m"(one) : "xmm1");
}

CompiledExpr* Compile(std::wstring text, CheckMode mode) {
    if (mode == CheckMode::Implicit)
        NormalizeImplicit(text);
    else
        NormalizeExplicit(text);
    EXPECT_GE(CheckExpression(text, mode).code, 0) << std::string(text.begin(), text.end());
    return CompileExpression(text);
}

TEST(VectorState, EveryEvaluationEntryClearsIt) {
    if (!CanReadInUse()) GTEST_SKIP() << "the processor does not report its state in use";
    CompiledExpr* fx = Compile(L"sin(x)*x+exp(x/4)", CheckMode::Explicit);
    CompiledExpr* gxy = Compile(L"sin(x^2+y^2)-cos(x*y)", CheckMode::Implicit);
    const std::vector<double> xs = {0.5, 1.5, 2.5, 3.5};
    std::vector<EvalResult> row(xs.size());
    const struct {
        const char* entry;
        void (*call)(CompiledExpr*, CompiledExpr*, const std::vector<double>&,
                     std::vector<EvalResult>&);
    } entries[] = {
        {"EvaluateAt", [](CompiledExpr* f, CompiledExpr*, const std::vector<double>& x,
                          std::vector<EvalResult>&) { EvaluateAt(x.data(), 4, f); }},
        {"EvaluateAtTree", [](CompiledExpr* f, CompiledExpr*, const std::vector<double>& x,
                              std::vector<EvalResult>&) { EvaluateAtTree(x.data(), 4, f); }},
        {"EvaluateXY", [](CompiledExpr*, CompiledExpr* g, const std::vector<double>&,
                          std::vector<EvalResult>&) { EvaluateXY(0.5, 0.25, g); }},
        {"EvaluateXYTree", [](CompiledExpr*, CompiledExpr* g, const std::vector<double>&,
                              std::vector<EvalResult>&) { EvaluateXYTree(0.5, 0.25, g); }},
        {"EvaluateXYRow",
         [](CompiledExpr*, CompiledExpr* g, const std::vector<double>& x,
            std::vector<EvalResult>& out) { EvaluateXYRow(x.data(), 0.25, 4, g, out.data()); }},
    };
    for (const auto& e : entries) {
        DirtyUpperState();
        if (!UpperStateInUse()) GTEST_SKIP() << "the in-use flag does not follow the state";
        e.call(fx, gxy, xs, row);
        EXPECT_FALSE(UpperStateInUse()) << e.entry;
    }
    ReleaseExpression(fx);
    ReleaseExpression(gxy);
}
#endif

}  // namespace
