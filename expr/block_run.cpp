// SPDX-License-Identifier: GPL-3.0-or-later
// Running a flat program: every instruction in turn over a block of points, the
// failed points masked, the last value stored into the caller's row of values and
// the kinds into its row of kinds where some point failed.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "expr/block.h"
#include "expr/block_avx2.h"
#include "expr/block_jit.h"
#include "expr/block_program.h"
#include "expr/compiled.h"
#include "expr/elementary.h"
#include "expr/evalstate.h"
#include "expr/power.h"

namespace {

constexpr int kBlock = 512;
// Rows shorter than this keep the passes: compiling would cost more than it saves.
constexpr int kJitPoints = 64;

// The raise of the latest point wins, as in a walk over the points in order.
struct RaiseTrack {
    long long at = -1;
    std::string message;
};
// Never a routine's message: marks "nothing raised since the last look".
constexpr char kNoRaise = '\x01';
bool NothingRaised() { return g_lastRaised.size() == 1 && g_lastRaised[0] == kNoRaise; }
void MarkNoRaise() { g_lastRaised.assign(1, kNoRaise); }

struct BlockRun {
    const double* const* ptr;  // by source id
    double* rows;
    int32_t* kind;
    int m;            // points in this block
    long long first;  // index of the block's first point
    RaiseTrack* raise;
    double* values;  // the block's part of the caller's values
};

void NoteRaise(const BlockRun& b, int i) {
    if (NothingRaised()) return;
    if (b.first + i >= b.raise->at) {
        b.raise->at = b.first + i;
        b.raise->message = g_lastRaised;
    }
    MarkNoRaise();
}

// A built-in through the walk's own entry, for one point.
double CallBuiltin(int op, double left, double right, int32_t& kind) {
    g_currentError = 0;
    double v = 0.0;
    try {
        v = ApplyOperator(op, left, right);
    } catch (...) {
        g_currentError = kEvalUnknown;
    }
    kind = g_currentError;
    return v;
}

void Builtin(const BlockRun& b, const BlockInstr& in, double* __restrict out) {
    const double* l = b.ptr[in.src[0]];
    const double* r = in.nsrc > 1 ? b.ptr[in.src[1]] : l;
    const bool unary = IsFunction1(in.op);
    for (int i = 0; i < b.m; ++i) {
        if (b.kind[i]) continue;
        out[i] = unary ? CallBuiltin(in.op, 0.0, l[i], b.kind[i])
                       : CallBuiltin(in.op, l[i], r[i], b.kind[i]);
        NoteRaise(b, i);
    }
}

// Arguments 2 .. k go where the commas would have pushed them.
void BuiltinN(const BlockRun& b, const BlockInstr& in, double* __restrict out) {
    const int k = in.nsrc;
    for (int i = 0; i < b.m; ++i) {
        if (b.kind[i]) continue;
        for (int j = 1; j < k; ++j) g_arguments.values[k - 1 - j] = b.ptr[in.src[j]][i];
        out[i] = CallBuiltin(in.op, 0.0, b.ptr[in.src[0]][i], b.kind[i]);
        NoteRaise(b, i);
    }
}

// A function with a domain: `bad` arguments fail the point with `k`.
template <typename Bad, typename F>
void Checked(const BlockRun& b, double* __restrict out, const double* __restrict a, EvalError k,
             Bad bad, F f) {
    for (int i = 0; i < b.m; ++i) {
        if (b.kind[i]) continue;
        if (bad(a[i]))
            b.kind[i] = k;
        else
            out[i] = f(a[i]);
    }
}

// sin and cos of one source; either row may be the source's, so that one goes last.
void SinCos(const BlockRun& b, double* s, double* c, const double* a) {
    const bool sinLast = s == a;
    elem::Apply(sinLast ? elem::kCos : elem::kSin, a, sinLast ? c : s, b.m);
    elem::Apply(sinLast ? elem::kSin : elem::kCos, a, sinLast ? s : c, b.m);
}

// Two points at a time: the compiler maps these onto the vector unit of any target.
using V2 = double __attribute__((vector_size(16)));
using M2 = decltype(V2{} == V2{});  // lanes of all ones where true

inline V2 Load(const double* p) {
    V2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline V2 Splat(double v) { return V2{v, v}; }

template <int kOp, typename T>
inline T Arith(T a, T c) {
    if constexpr (kOp == kOpAdd) return a + c;
    if constexpr (kOp == kOpSub) return a - c;
    if constexpr (kOp == kOpMul) return a * c;
    return a / c;
}

// Where a chain puts its values: a row (the caller's values for the last pass).
struct RowOut {
    double* p;  // may be the row read
    void Put(int i, double v) const { p[i] = v; }
    void Put(int i, V2 v) const { std::memcpy(p + i, &v, sizeof v); }
};

// Whether any of the m values is zero (either sign).
bool AnyZero(int m, const double* __restrict c) {
    M2 zero = {0, 0};
    int i = 0;
    for (; i + 2 <= m; i += 2) zero |= Load(c + i) == V2{0.0, 0.0};
    bool any = (zero[0] | zero[1]) != 0;
    for (; i < m; ++i) any = any || c[i] == 0.0;
    return any;
}

// t op c (or c op t) over the points, two at a time; t may be the output row.
template <int kOp, bool kTRight, bool kScalar, typename Out>
void LinkPass(int m, const double* t, const double* c, Out out) {
    const double s = c[0];
    int i = 0;
    for (; i + 2 <= m; i += 2) {
        const V2 a = Load(t + i);
        const V2 v = kScalar ? Splat(s) : Load(c + i);
        out.Put(i, kTRight ? Arith<kOp>(v, a) : Arith<kOp>(a, v));
    }
    for (; i < m; ++i) {
        const double v = kScalar ? s : c[i];
        out.Put(i, kTRight ? Arith<kOp>(v, t[i]) : Arith<kOp>(t[i], v));
    }
}

// Two links in one pass, (t op1 c1) op2 c2 or c2 op2 (t op1 c1): the intermediate
// is rounded to double on its own, as the walk rounds it, and never stored.
template <int kCode1, int kCode2, typename Out>
void PairPass(int m, const double* t, const double* c1, const double* c2, Out out) {
    constexpr int kOp1 = kCode1 / 4 + 1, kOp2 = kCode2 / 4 + 1;
    constexpr bool kRight1 = kCode1 & 2, kScalar1 = kCode1 & 1;
    constexpr bool kRight2 = kCode2 & 2, kScalar2 = kCode2 & 1;
    const double s1 = c1[0], s2 = c2[0];
    int i = 0;
    for (; i + 2 <= m; i += 2) {
        const V2 a = Load(t + i);
        const V2 v1 = kScalar1 ? Splat(s1) : Load(c1 + i);
        const V2 u = kRight1 ? Arith<kOp1>(v1, a) : Arith<kOp1>(a, v1);
        const V2 v2 = kScalar2 ? Splat(s2) : Load(c2 + i);
        out.Put(i, kRight2 ? Arith<kOp2>(v2, u) : Arith<kOp2>(u, v2));
    }
    for (; i < m; ++i) {
        const double v1 = kScalar1 ? s1 : c1[i];
        const double u = kRight1 ? Arith<kOp1>(v1, t[i]) : Arith<kOp1>(t[i], v1);
        const double v2 = kScalar2 ? s2 : c2[i];
        out.Put(i, kRight2 ? Arith<kOp2>(v2, u) : Arith<kOp2>(u, v2));
    }
}

template <typename Out>
using PassFn = void (*)(int, const double*, const double*, Out);
template <typename Out>
using PairFn = void (*)(int, const double*, const double*, const double*, Out);

static_assert(kOpSub == kOpAdd + 1 && kOpMul == kOpAdd + 2 && kOpDiv == kOpAdd + 3);
// Link codes: (op - 1) * 4 + tRight * 2 + scalar. A pair whose second link divides
// by t would hide the zeros of t: it has no entry.
constexpr int kLinkCodes = 16;
constexpr bool Pairable(int code2) { return code2 / 4 != 3 || (code2 & 2) == 0; }

template <typename Out, int... kCode>
constexpr std::array<PassFn<Out>, kLinkCodes> PassTable(std::integer_sequence<int, kCode...>) {
    return {&LinkPass<kCode / 4 + 1, (kCode & 2) != 0, (kCode & 1) != 0, Out>...};
}
template <typename Out, int kCode1, int... kCode2>
constexpr std::array<PairFn<Out>, kLinkCodes> PairRow(std::integer_sequence<int, kCode2...>) {
    return {(Pairable(kCode2) ? &PairPass<kCode1, kCode2, Out> : nullptr)...};
}
template <typename Out, int... kCode1>
constexpr std::array<std::array<PairFn<Out>, kLinkCodes>, kLinkCodes> PairTable(
    std::integer_sequence<int, kCode1...>) {
    return {PairRow<Out, kCode1>(std::make_integer_sequence<int, kLinkCodes>{})...};
}
template <typename Out>
constexpr auto kPasses = PassTable<Out>(std::make_integer_sequence<int, kLinkCodes>{});
template <typename Out>
constexpr auto kPairs = PairTable<Out>(std::make_integer_sequence<int, kLinkCodes>{});

// The domain rules of the kernels that check inline, as the built-ins check them.
template <int kOp>
constexpr DomainRule kRule = DomainOf(kOp);
static_assert(HasDomainRule(kOpDiv) && HasDomainRule(kOpPow));

// A zero divisor fails its point unless it failed (every quotient is computed).
// AnyZero is the vector form of the division rule, a quick look before the points.
void FailZeroDivisors(const BlockRun& b, const double* __restrict d, bool scalar) {
    constexpr DomainRule rule = kRule<kOpDiv>;
    if (scalar ? !rule.outside(0.0, d[0]) : !AnyZero(b.m, d)) return;
    for (int i = 0; i < b.m; ++i)
        if ((scalar || rule.outside(0.0, d[i])) && b.kind[i] == 0) b.kind[i] = rule.kind;
}

// Passes over the block of one or two links each, t kept in the chain's own row
// (no source shares it); the last pass writes the row or the caller's values.
void RunChain(const BlockRun& b, const BlockProgram& p, const BlockInstr& in, double* row) {
    const ChainCode& chain = p.chains[in.chain];
    const int count = static_cast<int>(chain.links.size());
    const double* t = b.ptr[chain.first];
    // Four points at a time on the wider unit where the CPU has it.
    const bool wide = block_avx2::Available();
    const auto code = [](const ChainLink& l) {
        return (l.op - 1) * 4 + (l.tRight ? 2 : 0) + (l.scalar ? 1 : 0);
    };
    for (int k = 0; k < count;) {
        ChainLink link = chain.links[k];
        const double* c = b.ptr[link.src];
        // A scalar first operand: the row becomes t, the operands keep their sides.
        if (k == 0 && chain.firstScalar) {
            std::swap(t, c);
            link.tRight = !link.tRight;
            link.scalar = true;
        }
        if (link.op == kOpDiv)
            FailZeroDivisors(b, link.tRight ? t : c, link.scalar && !link.tRight);
        const int code1 = code(link);
        if (k + 1 < count && Pairable(code(chain.links[k + 1]))) {
            const ChainLink& second = chain.links[k + 1];
            const double* c2 = b.ptr[second.src];
            if (second.op == kOpDiv) FailZeroDivisors(b, c2, second.scalar);
            const int code2 = code(second);
            double* to = k + 2 == count && in.toOut ? b.values : row;
            if (wide)
                block_avx2::TwoPass(code1, code2)(b.m, t, c, c2, to);
            else
                kPairs<RowOut>[code1][code2](b.m, t, c, c2, RowOut{to});
            k += 2;
        } else {
            double* to = k + 1 == count && in.toOut ? b.values : row;
            if (wide)
                block_avx2::OnePass(code1)(b.m, t, c, to);
            else
                kPasses<RowOut>[code1](b.m, t, c, RowOut{to});
            k += 1;
        }
        t = row;
    }
}

// One operator on one lane (a uniform instruction).
void UniformArithmetic(const BlockRun& b, const BlockInstr& in, double* out) {
    const double a = b.ptr[in.src[0]][0], c = b.ptr[in.src[1]][0];
    switch (in.op) {
        case kOpAdd:
            out[0] = a + c;
            break;
        case kOpSub:
            out[0] = a - c;
            break;
        case kOpMul:
            out[0] = a * c;
            break;
        default:
            out[0] = a / c;
            if (kRule<kOpDiv>.outside(a, c) && b.kind[0] == 0) b.kind[0] = kRule<kOpDiv>.kind;
    }
}

bool IsInteger(double v) { return v - std::floor(v) == 0; }

// Cubes or fourth powers of a block, every point (the failed ones cost nothing
// extra, and their values are never read): first the nearest doubles without a
// branch, then the exact power where those are not surely right.
template <bool kFma>
inline void SmallPowers(int m, const double* __restrict a, int n, double* __restrict out) {
    bool sure[kBlock];
    bool all = true;
    for (int i = 0; i < m; ++i) {
        sure[i] = SmallPowerNearest<kFma>(a[i], n, out[i]);
        all &= sure[i];
    }
    if (all) return;
    for (int i = 0; i < m; ++i)
        if (!sure[i]) out[i] = ExactSmallPower(a[i], n);
}

// One path for the whole process: four at a time with the fused multiply-add where
// the CPU has it (the products are exact either way, so the bits are the same).
void SmallPowersAny(int m, const double* a, int n, double* out) {
    if (block_avx2::Available()) {
        if (block_avx2::SmallPowers(m, a, n, out)) return;
        // Some point was not sure (rare): find them again on one lane.
        for (int i = 0; i < m; ++i) {
            double c;
            if (!SmallPowerNearest<true>(a[i], n, c)) out[i] = ExactSmallPower(a[i], n);
        }
        return;
    }
    SmallPowers<false>(m, a, n, out);
}

// As the power built-in: a square is the product, cubes and fourth powers are
// SmallPower's, the rest the elementary pow over the whole row.
void Power(const BlockRun& b, double* out, const double* a, const double* c, bool scalar) {
    if (scalar && c[0] == 2) {
        for (int i = 0; i < b.m; ++i) out[i] = a[i] * a[i];
        return;
    }
    if (scalar && (c[0] == 3 || c[0] == 4)) {
        if (out != a) return SmallPowersAny(b.m, a, static_cast<int>(c[0]), out);
        double row[kBlock];
        SmallPowersAny(b.m, a, static_cast<int>(c[0]), row);
        std::copy_n(row, b.m, out);
        return;
    }
    if (scalar && IsInteger(c[0])) return elem::Chosen().pow(a, c, true, out, b.m);
    double pw[kBlock];
    elem::Chosen().pow(a, c, scalar, pw, b.m);
    for (int i = 0; i < b.m; ++i) {
        if (b.kind[i]) continue;
        const double e = scalar ? c[0] : c[i];
        if (e == 2)
            out[i] = a[i] * a[i];
        else if (e == 3 || e == 4)
            out[i] = SmallPower(a[i], static_cast<int>(e));
        else if (kRule<kOpPow>.outside(a[i], e))
            b.kind[i] = kRule<kOpPow>.kind;
        else
            out[i] = pw[i];
    }
}

void Floor(int m, double* __restrict out, const double* __restrict a) {
    for (int i = 0; i < m; ++i) out[i] = std::floor(a[i]);
}
void Frac(int m, double* __restrict out, const double* __restrict a) {
    for (int i = 0; i < m; ++i) out[i] = a[i] - std::floor(a[i]);
}
void Abs(int m, double* __restrict out, const double* __restrict a) {
    for (int i = 0; i < m; ++i) out[i] = std::fabs(a[i]);
}
void Cbrt(int m, double* out, const double* a) {
    for (int i = 0; i < m; ++i) out[i] = CubeRoot(a[i]);
}

// A one-argument function whose domain rule fails the `outside` points first.
template <int kOp, typename F>
void CheckedOp(const BlockRun& b, double* __restrict out, const double* __restrict a, F f) {
    static_assert(HasDomainRule(kOp));
    Checked(
        b, out, a, kRule<kOp>.kind, [](double x) { return kRule<kOp>.outside(0.0, x); }, f);
}

// An elementary function over the whole row; the domain rule first, since out may
// be the row read.
template <int kOp>
void ElementaryOp(const BlockRun& b, double* out, const double* a, elem::Fn f) {
    if constexpr (HasDomainRule(kOp)) {
        for (int i = 0; i < b.m; ++i)
            if (b.kind[i] == 0 && kRule<kOp>.outside(0.0, a[i])) b.kind[i] = kRule<kOp>.kind;
    }
    elem::Apply(f, a, out, b.m);
    if constexpr (kOp == kOpCot) {
        for (int i = 0; i < b.m; ++i) out[i] = 1.0 / out[i];
    }
}

// The kernels repeat the built-ins' checks and routines exactly; the rest go
// through the built-ins themselves.
// clang-format off
void Execute(const BlockRun& b, const BlockProgram& p, const BlockInstr& in) {
    double* out = b.rows + static_cast<size_t>(in.dst) * kBlock;
    if (in.op == kChain) return RunChain(b, p, in, out);
    const double* a = b.ptr[in.src[0]];
    const double* c = in.nsrc > 1 ? b.ptr[in.src[1]] : a;
    switch (in.op) {
        case kOpAdd:
        case kOpSub:
        case kOpMul:
        case kOpDiv:  return UniformArithmetic(b, in, out);
        case kOpPow:  return Power(b, out, a, c, in.scalar & 2);
        case kOpSin:  return ElementaryOp<kOpSin>(b, out, a, elem::kSin);
        case kOpCos:  return ElementaryOp<kOpCos>(b, out, a, elem::kCos);
        case kOpTg:   return ElementaryOp<kOpTg>(b, out, a, elem::kTan);
        case kOpLn:   return ElementaryOp<kOpLn>(b, out, a, elem::kLog);
        case kOpLg:   return ElementaryOp<kOpLg>(b, out, a, elem::kLog10);
        case kOpSh:   return ElementaryOp<kOpSh>(b, out, a, elem::kSinh);
        case kOpCh:   return ElementaryOp<kOpCh>(b, out, a, elem::kCosh);
        case kOpTh:   return ElementaryOp<kOpTh>(b, out, a, elem::kTanh);
        case kOpExp:  return ElementaryOp<kOpExp>(b, out, a, elem::kExp);
        case kOpAcos: return ElementaryOp<kOpAcos>(b, out, a, elem::kAcos);
        case kOpAsin: return ElementaryOp<kOpAsin>(b, out, a, elem::kAsin);
        case kOpAtg:  return ElementaryOp<kOpAtg>(b, out, a, elem::kAtan);
        case kOpInt:  return Floor(b.m, out, a);
        case kOpFrac: return Frac(b.m, out, a);
        case kOpAbs:  return Abs(b.m, out, a);
        case kOpSqrt: return CheckedOp<kOpSqrt>(b, out, a, [](double x) { return std::sqrt(x); });
        case kOpCbrt: return Cbrt(b.m, out, a);
        case kOpCot:  return ElementaryOp<kOpCot>(b, out, a, elem::kTan);
        case kSinCos:
            return SinCos(b, out, b.rows + static_cast<size_t>(in.dst2) * kBlock, a);
    }
    if (IsFunctionN(in.op)) return BuiltinN(b, in, out);
    Builtin(b, in, out);
}
// clang-format on

// The x-only rows of one program at one set of abscissas, with the kinds they
// fail their points with. Values depend on nothing else, so a call with the same
// program and the same abscissas (bit for bit) reuses them.
struct XOnlyEntry {
    uint64_t serial = 0;
    uint64_t used = 0;
    std::vector<double> xs;
    std::vector<double> values;  // by block, then x-only row
    std::vector<int32_t> kinds;
};
constexpr int kXOnlyEntries = 4;  // the scan alternates two rows of abscissas
constexpr int kMaxXOnlyPoints = 4096;

// Rows on cache lines: the wide kernels' loads and stores never straddle two.
template <typename T>
struct LineAligned {
    using value_type = T;
    static constexpr std::align_val_t kLine{64};
    LineAligned() = default;
    template <typename U>
    LineAligned(const LineAligned<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kLine)); }
    void deallocate(T* p, size_t) { ::operator delete(p, kLine); }
    bool operator==(const LineAligned&) const = default;
};

// Per-run buffers; evaluation is not reentrant, so one set serves every run.
struct Scratch {
    std::vector<double, LineAligned<double>> rows;
    std::vector<double> broadcast;  // y, then one row per cell
    std::vector<const double*> ptr;
    std::vector<int32_t> kind = std::vector<int32_t>(kBlock);
    std::vector<int32_t> ownKind = std::vector<int32_t>(kBlock);
    std::vector<int32_t> uniformKind;  // by instruction: the kind it fails every point with
    XOnlyEntry xonly[kXOnlyEntries];
    uint64_t tick = 0;
};

Scratch& TheScratch() {
    static thread_local Scratch s;
    return s;
}

void Prepare(const BlockProgram& p, Scratch& s, double y, int fill) {
    const size_t cells = p.cells.size();
    const size_t rows = static_cast<size_t>(p.uniforms + p.xonly + p.registers);
    if (s.rows.size() < std::max<size_t>(rows, 1) * kBlock)
        s.rows.resize(std::max<size_t>(rows, 1) * kBlock);
    if (s.broadcast.size() < (cells + 1) * kBlock) s.broadcast.resize((cells + 1) * kBlock);
    if (s.ptr.size() < kFirstCell + cells + rows) s.ptr.resize(kFirstCell + cells + rows);
    if (p.uniforms) s.uniformKind.assign(p.code.size(), 0);
    s.broadcast[0] = y;
    if (p.filled[kIdY]) std::fill_n(s.broadcast.data(), fill, y);
    s.ptr[kIdY] = s.broadcast.data();
    for (size_t c = 0; c < cells; ++c) {
        double* row = s.broadcast.data() + (c + 1) * kBlock;
        row[0] = *p.cells[c];
        if (p.filled[kFirstCell + c]) std::fill_n(row, fill, row[0]);
        s.ptr[kFirstCell + c] = row;
    }
    for (size_t r = 0; r < rows; ++r) s.ptr[kFirstCell + cells + r] = s.rows.data() + r * kBlock;
}

// The uniform instructions on one lane, in program order, then spread over the
// block. Each is computed even after one failed (they cannot raise): the x-only
// rows kept for later calls read the constant ones. Only the first failure fails
// the points; after it every point has failed.
void RunUniforms(const BlockProgram& p, Scratch& s, int fill, RaiseTrack* raise) {
    bool failed = false;
    for (size_t i = 0; i < p.code.size(); ++i) {
        const BlockInstr& in = p.code[i];
        if (!in.uniform) continue;
        int32_t kind = 0;
        Execute(BlockRun{s.ptr.data(), s.rows.data(), &kind, 1, 0, raise, nullptr}, p, in);
        if (!failed) s.uniformKind[i] = kind;
        failed = failed || kind != 0;
        double* row = s.rows.data() + static_cast<size_t>(in.dst) * kBlock;
        if (p.filled[kFirstCell + p.cells.size() + in.dst]) std::fill_n(row + 1, fill - 1, row[0]);
    }
}

// The entry of this program and these abscissas; a new one (hit false) replaces the
// least recently used. None when there is too much to keep.
XOnlyEntry* FindXOnly(const BlockProgram& p, Scratch& s, const double* xs, int n, bool& hit) {
    hit = false;
    if (n > kMaxXOnlyPoints) return nullptr;
    XOnlyEntry* oldest = &s.xonly[0];
    for (XOnlyEntry& e : s.xonly) {
        if (e.serial == p.serial && e.xs.size() == static_cast<size_t>(n) &&
            std::memcmp(e.xs.data(), xs, n * sizeof(double)) == 0) {
            e.used = ++s.tick;
            hit = true;
            return &e;
        }
        if (e.used < oldest->used) oldest = &e;
    }
    const size_t size = static_cast<size_t>((n + kBlock - 1) / kBlock) * p.xonly * kBlock;
    oldest->serial = p.serial;
    oldest->used = ++s.tick;
    oldest->xs.assign(xs, xs + n);
    oldest->values.resize(size);
    oldest->kinds.resize(size);
    return oldest;
}

// A point that has not failed takes the kind of `own` (written so that it vectorises).
void JoinKinds(int m, int32_t* __restrict kind, const int32_t* __restrict own) {
    for (int i = 0; i < m; ++i) kind[i] |= own[i] & -static_cast<int32_t>(kind[i] == 0);
}

// An x-only instruction whose row is kept. Its values must be right at every
// point, failed or not, for later calls: it is computed regardless of the mask (it
// cannot raise) or taken from the entry; then its kinds join the mask.
void RunKept(const BlockRun& b, const BlockInstr& in, const BlockProgram& p, XOnlyEntry* entry,
             bool hit, int block) {
    double* row = b.rows + static_cast<size_t>(in.dst) * kBlock;
    const size_t at = (static_cast<size_t>(block) * p.xonly + (in.dst - p.uniforms)) * kBlock;
    int32_t* own = entry->kinds.data() + at;
    // Integer powers and the functions without a domain fail no point: no kinds.
    const bool fails = !PureOperator(in.op) &&
                       !(in.op == kOpPow && (in.scalar & 2) && IsInteger(b.ptr[in.src[1]][0]));
    if (hit) {
        std::copy_n(entry->values.data() + at, b.m, row);
    } else {
        if (fails) std::memset(own, 0, b.m * sizeof(int32_t));
        Execute(BlockRun{b.ptr, b.rows, own, b.m, b.first, b.raise, b.values}, p, in);
        std::copy_n(row, b.m, entry->values.data() + at);
    }
    if (fails) JoinKinds(b.m, b.kind, own);
}

// A uniform instruction fails the points that reach it.
void FailUniform(const BlockRun& b, int32_t k) {
    for (int i = 0; i < b.m; ++i) b.kind[i] |= k & -static_cast<int32_t>(b.kind[i] == 0);
}

bool AnyFailed(const int32_t* __restrict kind, int m) {
    int32_t failed = 0;
    for (int i = 0; i < m; ++i) failed |= kind[i];
    return failed != 0;
}

// The values into the caller's row, ERROR_VALUE at the failed points.
void Store(const double* __restrict v, const int32_t* kind, int m, double* __restrict out) {
    if (!kind) {
        std::memcpy(out, v, m * sizeof(double));
        return;
    }
    for (int i = 0; i < m; ++i) out[i] = kind[i] ? ERROR_VALUE : v[i];
}

// After the last instruction wrote the caller's values: its failed points.
void MarkFailed(const int32_t* __restrict kind, int m, double* __restrict out) {
    for (int i = 0; i < m; ++i)
        if (kind[i]) out[i] = ERROR_VALUE;
}

// The state a walk over the same points leaves.
void Finish(const double* xs, double y, bool bindY, int n, EvalError last) {
    g_currentError = last;
    g_arguments.count = 0;
    if (!g_bindsSharedCells) return;
    VariableTable& vars = Variables();
    vars.entries[0].value = xs[n - 1];
    if (bindY) vars.entries[1].value = y;
}

// The program's machine code when this run is long enough to use it.
const block_jit::Kernel* JitKernel(const BlockProgram& p, int n) {
    if (n < kJitPoints) return nullptr;
    // Once decided, a plain load: the once costs as much as a short row's code.
    if (!p.jitDecided.load(std::memory_order_acquire)) {
        if (!block_jit::Available()) return nullptr;
        std::call_once(p.jitOnce, [&p] {
            p.jit.reset(block_jit::Compile(p));
            p.jitDecided.store(true, std::memory_order_release);
        });
    }
    return p.jit.get();
}

bool UniformFailed(const BlockProgram& p, const Scratch& s) {
    return p.uniforms && std::any_of(s.uniformKind.begin(), s.uniformKind.end(),
                                     [](int32_t k) { return k != 0; });
}

// Points 0 .. n-1 by the machine code; the scalars read by id through ptr. False
// when the values are to be made again by the passes.
bool RunJit(const block_jit::Kernel* k, const double* const* ptr, const double* xs, int n,
            double* out, EvalError* kinds, bool& failed) {
    alignas(32) double slots[block_jit::kMaxSlots][4];
    const std::vector<int>& ids = block_jit::Slots(k);
    for (size_t i = 0; i < ids.size(); ++i) std::fill_n(slots[i], 4, ptr[ids[i]][0]);
    return block_jit::Run(k, n, xs, slots, out, kinds, failed);
}

}  // namespace

bool RunBlockProgram(const BlockProgram* program, const double* xs, double y, bool bindY, int n,
                     double* values, EvalError* kinds) {
    if (n <= 0) return false;
    const BlockProgram& p = *program;
    // A program of chains over whole turns of its code: only the scalars to bind.
    bool jit = true;
    if (const block_jit::Kernel* k = JitKernel(p, n); k && !p.uniforms &&
                                                      p.cells.size() <= block_jit::kMaxSlots &&
                                                      (n & (block_jit::Step(k) - 1)) == 0) {
        const double yv = bindY ? y : Variables().entries[1].value;
        const double* ptr[kFirstCell + block_jit::kMaxSlots];
        ptr[kIdY] = &yv;
        for (size_t c = 0; c < p.cells.size(); ++c) ptr[kFirstCell + c] = p.cells[c];
        bool failed = false;
        if (RunJit(k, ptr, xs, n, values, kinds, failed)) {
            Finish(xs, y, bindY, n, failed ? kinds[n - 1] : 0);
            return failed;
        }
        jit = false;
    }
    Scratch& s = TheScratch();
    VariableTable& vars = Variables();
    const int fill = std::min(n, kBlock);
    Prepare(p, s, bindY ? y : vars.entries[1].value, fill);
    RaiseTrack raise;
    std::string before;
    if (p.raises) {
        before = g_lastRaised;
        MarkNoRaise();
    }
    if (p.uniforms) RunUniforms(p, s, fill, &raise);
    bool hit = false;
    XOnlyEntry* entry = p.keeps ? FindXOnly(p, s, xs, n, hit) : nullptr;
    // Chains alone, unfailing, read no kinds.
    const bool masks = !p.unfailing || p.masked;
    // The caller's kinds are written from the first block where some point failed on,
    // the points before it then all 0.
    bool failed = false;
    int start = 0;
    if (const block_jit::Kernel* k = jit ? JitKernel(p, n) : nullptr; k && !UniformFailed(p, s)) {
        start = n & -block_jit::Step(k);
        if (!RunJit(k, s.ptr.data(), xs, start, values, kinds, failed)) start = 0, failed = false;
    }
    for (int first = start; first < n; first += kBlock) {
        const int m = std::min(kBlock, n - first);
        s.ptr[kIdX] = xs + first;
        if (masks) std::memset(s.kind.data(), 0, m * sizeof(int32_t));
        const BlockRun b{s.ptr.data(), s.rows.data(), s.kind.data(), m,
                         first,        &raise,        values + first};
        for (size_t i = 0; i < p.code.size(); ++i) {
            const BlockInstr& in = p.code[i];
            if (in.uniform) {
                if (s.uniformKind[i]) FailUniform(b, s.uniformKind[i]);
            } else if (entry && in.kept) {
                RunKept(b, in, p, entry, hit, first / kBlock);
            } else {
                Execute(b, p, in);
            }
        }
        const bool any = !p.unfailing && AnyFailed(s.kind.data(), m);
        if (!p.direct)
            Store(s.ptr[p.result], any ? s.kind.data() : nullptr, m, values + first);
        else if (any)
            MarkFailed(s.kind.data(), m, values + first);
        if (any && !failed) {
            std::memset(kinds, 0, first * sizeof(EvalError));
            failed = true;
        }
        if (any)
            std::memcpy(kinds + first, s.kind.data(), m * sizeof(EvalError));
        else if (failed)
            std::memset(kinds + first, 0, m * sizeof(EvalError));
    }
    if (p.raises) g_lastRaised = raise.at >= 0 ? raise.message : before;
    Finish(xs, y, bindY, n, failed ? kinds[n - 1] : 0);
    return failed;
}

namespace {

// A row of values and (when not null) kinds as records.
void JoinRecords(const double* __restrict values, const EvalError* __restrict kinds, int n,
                 EvalResult* __restrict out) {
    static_assert(sizeof(EvalResult) == 16 && offsetof(EvalResult, kind) == 8);
    double* __restrict words = reinterpret_cast<double*>(out);
    if (!kinds && block_avx2::Available())
        return block_avx2::StoreRecords(n, values, reinterpret_cast<uint64_t*>(out));
    if (!kinds) {
        // (value, 0.0): the kind's bytes and the padding zero, two records a step.
        int i = 0;
        for (; i + 2 <= n; i += 2) {
            const V2 v = Load(values + i);
            const V2 lo = {v[0], 0.0}, hi = {v[1], 0.0};
            std::memcpy(words + 2 * i, &lo, sizeof lo);
            std::memcpy(words + 2 * i + 2, &hi, sizeof hi);
        }
        for (; i < n; ++i) out[i] = EvalResult{values[i], 0};
        return;
    }
    for (int i = 0; i < n; ++i) out[i] = EvalResult{values[i], kinds[i]};
}

}  // namespace

void RunBlockProgramRecords(const BlockProgram* program, const double* xs, double y, bool bindY,
                            int n, EvalResult* out) {
    if (n <= 0) return;
    const BlockProgram& p = *program;
    if (const block_jit::Kernel* k = JitKernel(p, n);
        k && block_jit::WritesRecords(k) && !p.uniforms && p.cells.size() <= block_jit::kMaxSlots &&
        (n & (block_jit::Step(k) - 1)) == 0) {
        const double yv = bindY ? y : Variables().entries[1].value;
        const double* ptr[kFirstCell + block_jit::kMaxSlots];
        ptr[kIdY] = &yv;
        for (size_t c = 0; c < p.cells.size(); ++c) ptr[kFirstCell + c] = p.cells[c];
        alignas(32) double slots[block_jit::kMaxSlots][4];
        const std::vector<int>& ids = block_jit::Slots(k);
        for (size_t i = 0; i < ids.size(); ++i) std::fill_n(slots[i], 4, ptr[ids[i]][0]);
        bool failed = false;
        if (block_jit::RunRecords(k, n, xs, slots, out, failed))
            return Finish(xs, y, bindY, n, failed ? out[n - 1].kind : 0);
    }
    static thread_local std::vector<double> values;
    static thread_local std::vector<EvalError> kinds;
    if (values.size() < static_cast<size_t>(n)) values.resize(n), kinds.resize(n);
    const bool failed = RunBlockProgram(program, xs, y, bindY, n, values.data(), kinds.data());
    JoinRecords(values.data(), failed ? kinds.data() : nullptr, n, out);
}

bool BlockProgramIsCompiled(const BlockProgram* program) { return program && program->jit; }
