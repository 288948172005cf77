// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/eval.h"

#include <algorithm>
#include <new>

#include "expr/block.h"
#include "expr/compiled.h"
#include "expr/cpu_state.h"
#include "expr/evalstate.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

// Far deeper than any checked text nests; guards trees of unchecked text.
constexpr int kMaxWalkDepth = 10000;

// One node of the walk. `inherited` is the value a parent hands down to a node
// without an operand of its own; a node with neither has no left operand.
double Walk(const ExprNode* node, const double* inherited, int depth) {
    // Once an error is set, the rest of the walk unwinds without computing. The 1.0 is only a
    // filler, because EvaluateOnce discards the number whenever an error is set.
    if (g_currentError != 0) return 1.0;
    if (depth > kMaxWalkDepth) {
        g_currentError = kEvalUnknown;
        return 1.0;
    }
    const double* own = node->operand ? node->operand : inherited;
    // The value of the sub-tree becomes the left operand of whatever follows: it is handed down as
    // `inherited`, and the operator is read from the next node, not from this one.
    if (node->sub && node->next) {
        const double t = Walk(node->sub, own, depth + 1);
        return Walk(node->next, &t, depth + 1);
    }
    if (node->sub) return Walk(node->sub, own, depth + 1);
    // The right side starts with no inherited operand, so the left value cannot leak into it.
    // Functions (kOpSin and up) are applied even without operands and then see 0.0, while a plain
    // operator needs both a left value and a next node.
    if (node->op >= kOpSin || (own && node->next)) {
        const double right = node->next ? Walk(node->next, nullptr, depth + 1) : 0.0;
        // Leaving here keeps the first error kind and spares the operator the filler value.
        if (g_currentError != 0) return right;
        return ApplyOperator(node->op, own ? *own : 0.0, right);
    }
    if (node->next) return Walk(node->next, nullptr, depth + 1);
    return own ? *own : 0.0;
}

// One point: the variables are already bound.
EvalResult EvaluateOnce(const CompiledExpr* tree) {
    // Both cells outlive a point. An error left over from the previous one would make Walk return
    // at once, and a broken-off point could leave arguments on the stack.
    g_currentError = 0;
    g_arguments.count = 0;
    double value = ERROR_VALUE;
    try {
        value = Walk(tree->root, nullptr, 0);
    } catch (...) {
        // Built-ins catch what the special routines raise; this is a last guard.
        g_currentError = kEvalUnknown;
    }
    if (g_currentError != 0) return {ERROR_VALUE, g_currentError};
    return {value, 0};
}

}  // namespace

EvalResult EvaluateNested(const CompiledExpr* tree, double x) {
    const ArgumentStack stack = g_arguments;
    const EvalError error = g_currentError;
    double& cell = Variables().entries[0].value;
    const double bound = cell;
    cell = x;
    const EvalResult r = EvaluateOnce(tree);
    cell = bound;
    g_arguments = stack;
    g_currentError = error;
    return r;
}

namespace {

struct KindText {
    const wchar_t* name;
    int explanationId;
};

const KindText kKindTexts[] = {
    {L"Devide", 57}, {L"Pow", 61}, {L"ln", 58},  {L"lg", 58},    {L"acos", 59}, {L"asin", 60},
    {L"Ci", 62},     {L"Chi", 63}, {L"Psi", 64}, {L"Ei", 65},    {L"Beta", 66}, {L"J", 67},
    {L"Y", 67},      {L"K", 68},   {L"I", 68},   {L"Hyper", 69}, {L"log", 58},  {L"Cheb", 70},
    {L"Hi", 71},     {L"Lag", 72}, {L"Leg", 73},
};
// The kinds past the built-ins' have a title of their own, not "%s error".
static_assert(sizeof(kKindTexts) / sizeof(kKindTexts[0]) == kEvalOutsideDomain - 1);

}  // namespace

std::vector<EvalResult> EvaluateAtTree(const double* xs, int n, const CompiledExpr* tree) {
    cpu::ClearUpperVectorState();
    g_lastRaised.clear();
    if (n <= 0 || !xs) return {};
    if (!tree) return std::vector<EvalResult>(n, EvalResult{ERROR_VALUE, kEvalUnknown});
    std::vector<EvalResult> results(n);
    for (int i = 0; i < n; ++i) {
        Variables().entries[0].value = xs[i];
        results[i] = EvaluateOnce(tree);
    }
    return results;
}

EvalResult EvaluateXYTree(double x, double y, const CompiledExpr* tree) {
    cpu::ClearUpperVectorState();
    g_lastRaised.clear();
    if (!tree) return {ERROR_VALUE, kEvalUnknown};
    Variables().entries[0].value = x;
    Variables().entries[1].value = y;
    return EvaluateOnce(tree);
}

namespace {

// A few blocks a thread, none larger than a long row: a plot's rows, the scan's three.
constexpr std::align_val_t kRowAlign{64};
constexpr int kKeptRows = 4;
constexpr size_t kKeptBytes = size_t{1} << 20;

// Plain data, so that the thread reaches it without a guard; the first block kept
// makes the thread's Release, which frees the blocks when the thread ends.
struct KeptRows {
    void* p[kKeptRows];
    size_t bytes[kKeptRows];
    bool releases;  // Release is made for this thread
    bool gone;      // the thread's Release ran: rows that outlive it (statics) free their own
};
thread_local KeptRows t_kept{};

struct Release {
    bool armed = false;
    ~Release() {
        for (void*& q : t_kept.p) {
            if (q) ::operator delete(q, kRowAlign);
            q = nullptr;
        }
        t_kept.gone = true;
    }
};
thread_local Release t_release;

}  // namespace

void* TakeRowStorage(size_t bytes, size_t& got) {
    KeptRows& k = t_kept;
    int best = -1;
    for (int i = 0; i < kKeptRows; ++i)
        if (k.p[i] && k.bytes[i] >= bytes && (best < 0 || k.bytes[i] < k.bytes[best])) best = i;
    if (best >= 0) {
        void* p = k.p[best];
        got = k.bytes[best];
        k.p[best] = nullptr;
        return p;
    }
    got = (bytes + 63) & ~size_t{63};
    return ::operator new(got, kRowAlign);
}

void KeepRowStorage(void* p, size_t bytes) {
    KeptRows& k = t_kept;
    if (!k.gone && bytes <= kKeptBytes) {
        if (!k.releases) {
            t_release.armed = true;  // its first use makes its destructor run at the thread's end
            k.releases = true;
        }
        int slot = 0;
        for (int i = 0; i < kKeptRows; ++i) {
            if (!k.p[i]) {
                slot = i;
                break;
            }
            if (k.bytes[i] < k.bytes[slot]) slot = i;
        }
        if (!k.p[slot] || k.bytes[slot] < bytes) {
            std::swap(p, k.p[slot]);
            std::swap(bytes, k.bytes[slot]);
        }
    }
    if (p) ::operator delete(p, kRowAlign);
}

namespace {

// Walk results into a row.
void Split(const EvalResult* r, int n, EvalRow& out) {
    out.failed = false;
    for (int i = 0; i < n; ++i) {
        out.values[i] = r[i].value;
        out.kinds[i] = r[i].kind;
        out.failed = out.failed || r[i].kind != 0;
    }
}

void Size(EvalRow& out, int n) {
    out.failed = false;
    out.values.resize(std::max(n, 0));
    out.kinds.resize(std::max(n, 0));
}

}  // namespace

void EvaluateAtRow(const double* xs, int n, const CompiledExpr* tree, EvalRow& out) {
    cpu::ClearUpperVectorState();
    Size(out, xs ? n : 0);
    if (!tree || !BlockProgramIsFlat(tree->block)) {
        const std::vector<EvalResult> r = EvaluateAtTree(xs, n, tree);
        return Split(r.data(), static_cast<int>(r.size()), out);
    }
    g_lastRaised.clear();
    if (n <= 0 || !xs) return;
    out.failed =
        RunBlockProgram(tree->block, xs, 0.0, false, n, out.values.data(), out.kinds.data());
}

std::vector<EvalResult> EvaluateAt(const double* xs, int n, const CompiledExpr* tree) {
    cpu::ClearUpperVectorState();
    if (!tree || !BlockProgramIsFlat(tree->block)) return EvaluateAtTree(xs, n, tree);
    g_lastRaised.clear();
    if (n <= 0 || !xs) return {};
    // Filled in a buffer and copied at once: cheaper than zeroing the result first.
    static thread_local std::vector<EvalResult> buffer;
    if (buffer.size() < static_cast<size_t>(n)) buffer.resize(n);
    RunBlockProgramRecords(tree->block, xs, 0.0, false, n, buffer.data());
    return std::vector<EvalResult>(buffer.begin(), buffer.begin() + n);
}

EvalResult EvaluateXY(double x, double y, const CompiledExpr* tree) {
    cpu::ClearUpperVectorState();
    if (!tree || !BlockProgramIsFlat(tree->block)) return EvaluateXYTree(x, y, tree);
    g_lastRaised.clear();
    EvalResult result;
    EvalError kind = 0;
    const bool failed = RunBlockProgram(tree->block, &x, y, true, 1, &result.value, &kind);
    result.kind = failed ? kind : 0;
    return result;
}

void EvaluateXYRow(const double* xs, double y, int n, const CompiledExpr* tree, EvalRow& out) {
    cpu::ClearUpperVectorState();
    g_lastRaised.clear();
    Size(out, xs ? n : 0);
    if (n <= 0 || !xs) return;
    if (tree && BlockProgramIsFlat(tree->block)) {
        out.failed =
            RunBlockProgram(tree->block, xs, y, true, n, out.values.data(), out.kinds.data());
        return;
    }
    std::string raised;
    for (int i = 0; i < n; ++i) {
        const EvalResult r = EvaluateXYTree(xs[i], y, tree);
        out.values[i] = r.value;
        out.kinds[i] = r.kind;
        out.failed = out.failed || r.kind != 0;
        if (!g_lastRaised.empty()) raised = g_lastRaised;
    }
    g_lastRaised = raised;
}

void EvaluateXYRow(const double* xs, double y, int n, const CompiledExpr* tree, EvalResult* out) {
    if (n <= 0 || !xs || !out) {
        cpu::ClearUpperVectorState();
        g_lastRaised.clear();
        return;
    }
    if (tree && BlockProgramIsFlat(tree->block)) {
        cpu::ClearUpperVectorState();
        g_lastRaised.clear();
        return RunBlockProgramRecords(tree->block, xs, y, true, n, out);
    }
    EvalRow row;
    EvaluateXYRow(xs, y, n, tree, row);
    for (int i = 0; i < n; ++i) out[i] = EvalResult{row.values[i], row.Kind(i)};
}

EvalErrorText DescribeEvalError(EvalError kind) {
    constexpr int count = sizeof(kKindTexts) / sizeof(kKindTexts[0]);
    if (kind == kEvalOutsideDomain)
        return {LoadStr(kStrOutsideDomain), LoadStr(kStrOutsideDomainExplanation)};
    if (kind < 1 || kind > count) return {WFormat(LoadStr(56), L"Unknown"), L""};
    const KindText& text = kKindTexts[kind - 1];
    return {WFormat(LoadStr(56), text.name), LoadStr(text.explanationId)};
}

const std::string& LastRaisedMessage() { return g_lastRaised; }

bool EvaluationIsReentrant(const CompiledExpr* tree) {
    return tree && BlockProgramIsFlat(tree->block) && !BlockProgramCallsRows(tree->block);
}

// The flag belongs to the thread, so the object must be destroyed on the thread that made it. The
// destructor sets true, not the earlier value, so two must not overlap on one thread.
WorkerEvaluation::WorkerEvaluation() { g_bindsSharedCells = false; }
WorkerEvaluation::~WorkerEvaluation() { g_bindsSharedCells = true; }
