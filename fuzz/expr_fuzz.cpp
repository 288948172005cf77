// SPDX-License-Identifier: GPL-3.0-or-later
// Typed text through the normalisers, the checker, the compiler and the
// evaluator, in both modes, the block evaluation against the walk bit for bit, and
// the place a rejected text names. The first byte picks the mode, the abscissa and
// the reading of the rest: as kalvora-calc decodes its UTF-8 input, or one
// character a byte, 0xFF followed by two bytes one character beyond Latin-1, so
// the dictionary's names stay byte for byte.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "expr/checker.h"
#include "expr/compiler.h"
#include "expr/eval.h"
#include "resources/utf8.h"

namespace {

std::wstring Characters(const uint8_t* data, size_t size) {
    std::wstring text;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            text += static_cast<wchar_t>(data[i + 1] << 8 | data[i + 2]);
            i += 2;
        } else {
            text += static_cast<wchar_t>(data[i]);
        }
    }
    return text;
}

const double kAbscissas[] = {0.0, 1.0, -2.5, 1e-300, 1e300, -HUGE_VAL, NAN};

bool Same(const EvalResult& a, const EvalResult& b) {
    if (a.kind != b.kind) return false;
    return (std::isnan(a.value) && std::isnan(b.value)) ||
           std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool implicit = data[0] & 1;
    const double x = kAbscissas[(data[0] >> 1) % std::size(kAbscissas)];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::wstring text = Characters(data + 1, size - 1);
    if (data[0] & 0x80) {
        text = DecodeUtf8(bytes);
        if (DecodeUtf8(EncodeUtf8(text)) != text) abort();  // what was read prints back
    }
    const std::wstring typedText = text;
    const size_t typed = text.size();
    const CheckMode mode = implicit ? CheckMode::Implicit : CheckMode::Explicit;
    if (implicit)
        NormalizeImplicit(text);
    else
        NormalizeExplicit(text);
    // The caller reserves two and a half times the typed length, plus the prefix.
    if (text.size() > typed * 5 / 2 + 5) abort();
    CheckResult check = CheckExpression(text, mode);
    if (check.message == nullptr) abort();
    if (check.code < 0) {
        // A rejected text names a place inside what was typed, unless it is empty.
        const TypedPlace place = PlaceInTyped(typedText, mode, check);
        if ((place.position < 0) != (check.code == -11)) abort();
        if (place.position >= 0 &&
            (place.length <= 0 || static_cast<size_t>(place.position + place.length) > typed))
            abort();
        return 0;
    }
    CompiledExpr* tree = CompileExpression(text);
    if (tree == nullptr || ExpressionRoot(tree) == nullptr) abort();
    EvalResult r = implicit ? EvaluateXY(x, -x, tree) : EvaluateAt(&x, 1, tree)[0];
    if (r.kind != 0 && r.value != ERROR_VALUE) abort();  // a failed point is 1e30
    DescribeEvalError(r.kind);
    // The block evaluation gives the walk's bits at every abscissa, in one call.
    constexpr int n = static_cast<int>(std::size(kAbscissas));
    EvalResult block[n];
    if (implicit) {
        EvaluateXYRow(kAbscissas, -x, n, tree, block);
        for (int i = 0; i < n; ++i)
            if (!Same(block[i], EvaluateXYTree(kAbscissas[i], -x, tree))) abort();
    } else {
        const std::vector<EvalResult> walk = EvaluateAtTree(kAbscissas, n, tree);
        const std::vector<EvalResult> got = EvaluateAt(kAbscissas, n, tree);
        for (int i = 0; i < n; ++i)
            if (!Same(got[i], walk[i])) abort();
    }
    ReleaseExpression(tree);
    return 0;
}
