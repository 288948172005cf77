// SPDX-License-Identifier: GPL-3.0-or-later
// Typed text through the parse (normaliser, tokens, checker, compiler) and the
// evaluator, as Cartesian, polar and implicit rows, the block evaluation against
// the walk bit for bit, and the place a rejected text names. The first byte picks
// the kind, the abscissa and the reading of the rest: as kalvora-calc decodes its
// UTF-8 input, or one character a byte, 0xFF followed by two bytes one character
// beyond Latin-1, so the dictionary's names stay byte for byte.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "expr/compiler.h"
#include "expr/eval.h"
#include "model/parse.h"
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
    const size_t typed = text.size();
    size_t typedUnits = 0;  // the rejection's place counts UTF-16 units
    for (wchar_t c : text) typedUnits += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
    const RowKind kind = implicit                ? RowKind::Implicit
                         : (data[0] & 0x40) != 0 ? RowKind::Polar
                                                 : RowKind::Cartesian;
    ParsedText parsed = Parse(text, kind);
    // The caller reserves two and a half times the typed length, plus the prefix.
    if (parsed.normalized.size() > typed * 5 / 2 + 5) abort();
    if (!parsed.accepted()) {
        // A rejected text names a place inside what was typed, unless it is empty.
        const Rejection& place = parsed.rejection;
        if ((place.position < 0) != (place.problem == ParseProblem::EmptyText)) abort();
        if (place.position >= 0 &&
            (place.length <= 0 || static_cast<size_t>(place.position + place.length) > typedUnits))
            abort();
        if (parsed.compiled) abort();
        return 0;
    }
    const CompiledExpr* tree = parsed.compiled.get();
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
    return 0;
}
