// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/pole_break.h"

#include <algorithm>
#include <cmath>

#include "expr/eval.h"

namespace {

// |f| this many times the larger end: no continuous piece between the ends
// reaches it, while a pole passes it within a few halvings.
constexpr double kPoleGrowth = 100;
// Halvings per segment; 2^-40 of a pixel column is well below any pole's width.
constexpr int kMaxHalvings = 40;
// A segment this short against `steep` (a hundredth of the view) draws no
// visible line, whatever lies between its ends.
constexpr double kNegligible = 0.01;
// Ends this small against the bound have closed in on a root.
constexpr double kRootShrink = 1e-5;

bool Defined(double v) { return std::isfinite(v) && v != ERROR_VALUE; }

// One segment being bisected: the bracket [a, b] with its values.
struct Bracket {
    size_t segment;
    double a, fa, b, fb;
    double bound;  // kPoleGrowth times the larger |f| of the segment's ends
};

}  // namespace

std::vector<char> FindPoleSegments(const std::vector<double>& x, std::span<const double> f,
                                   double steep, const PoleEvaluator& evaluate) {
    const size_t n = std::min(x.size(), f.size());
    std::vector<char> pole(n > 0 ? n - 1 : 0, 0);
    std::vector<Bracket> active;
    for (size_t i = 0; i + 1 < n; ++i) {
        const double fa = f[i], fb = f[i + 1];
        if (!Defined(fa) || !Defined(fb)) continue;
        const bool signChange = (fa < 0 && fb > 0) || (fa > 0 && fb < 0);
        const double span = std::fabs(fb - fa);
        if (!(span > kNegligible * steep) || (!signChange && !(span > steep))) continue;
        const double bound = kPoleGrowth * std::max(std::fabs(fa), std::fabs(fb));
        active.push_back({i, x[i], fa, x[i + 1], fb, bound});
    }
    std::vector<double> at, values;
    for (int step = 0; step < kMaxHalvings && !active.empty(); ++step) {
        at.resize(active.size());
        for (size_t k = 0; k < active.size(); ++k) at[k] = 0.5 * (active[k].a + active[k].b);
        values.assign(at.size(), ERROR_VALUE);
        evaluate(at, values);
        std::vector<Bracket> next;
        for (size_t k = 0; k < active.size(); ++k) {
            Bracket br = active[k];
            const double m = at[k], fm = values[k];
            if (!Defined(fm) || std::fabs(fm) > br.bound) {
                pole[br.segment] = 1;  // no value, or growing without bound
                continue;
            }
            const bool signChange = (br.fa < 0) != (br.fb < 0);
            if (m == br.a || m == br.b || (signChange && fm == 0)) continue;  // joined
            // Follow the sign change; without one, the larger end: a pole lies
            // between them where the values rise towards it.
            const bool left =
                signChange ? (br.fa < 0) != (fm < 0) : std::fabs(br.fa) > std::fabs(br.fb);
            if (left) {
                br.b = m;
                br.fb = fm;
            } else {
                br.a = m;
                br.fa = fm;
            }
            // Both ends of a sign change closing in on 0: a root, not a pole.
            if (signChange && std::max(std::fabs(br.fa), std::fabs(br.fb)) < kRootShrink * br.bound)
                continue;
            next.push_back(br);
        }
        active.swap(next);
    }
    return pole;
}

PoleEvaluator ExpressionEvaluator(const CompiledExpr* tree) {
    return [tree](const std::vector<double>& at, std::vector<double>& values) {
        const std::vector<EvalResult> r = EvaluateAt(at.data(), static_cast<int>(at.size()), tree);
        for (size_t k = 0; k < values.size() && k < r.size(); ++k) values[k] = r[k].value;
    };
}
