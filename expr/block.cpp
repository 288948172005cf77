// The tree walk visits every node at every point; a plot evaluates one tree at
// hundreds of thousands of points. Lowering replays the walk once, in its order,
// and records each operator call as one instruction over a block of points. The
// argument stack is resolved while lowering: its positions depend only on the
// order of the calls, which the tree fixes. Errors become a per-point kind that
// masks the later calls of that point, as the walk's short-circuit does.
#include "expr/block.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "expr/compiled.h"
#include "expr/evalstate.h"

namespace {

constexpr int kBlock = 256;
// As deep as the walk goes before it gives up; deeper trees keep the walk.
constexpr int kMaxWalkDepth = 10000;
// Scratch bound for trees of unchecked text (2 KB a register).
constexpr int kMaxRegisters = 4096;
constexpr int kStackSize = 10;

// Where an instruction reads: x, y, a scalar cell or a register.
enum class SrcKind : uint8_t { X, Y, Cell, Reg };
struct Src {
    SrcKind kind = SrcKind::Cell;
    int index = 0;
};

// Sources: one for each argument of the call; dst is a row of the scratch.
struct BlockInstr {
    int32_t op = 0;
    int32_t dst = 0;
    int32_t nsrc = 0;
    int32_t src[4] = {};   // final source ids, see SourceId
    bool uniform = false;  // the same at every point of a run: computed once
    bool xonly = false;    // reads only x and constants: kept for the same abscissas
    uint8_t scalar = 0;    // bit j: source j is read once, not as a row
    bool toOut = false;    // writes the caller's records: the last, the result
};

}  // namespace

struct BlockProgram {
    bool flat = false;
    std::vector<BlockInstr> code;
    std::vector<const double*> cells;  // read once per run and broadcast
    int uniforms = 0;                  // rows of the uniform instructions
    int xonly = 0;                     // rows of the x-only instructions
    bool keeps = false;                // some x-only rows are worth keeping
    int registers = 0;                 // rows shared by the others
    uint64_t serial = 0;               // tells programs apart in the x-only cache
    int result = 0;                    // source id of the value
    std::vector<char> filled;          // by uniform source id: some reader needs the row
    bool direct = false;               // the last instruction writes the records
    bool unfailing = false;            // no instruction fails a point
};

namespace {

const double kZero = 0.0;

// Source ids at run time: 0 x, 1 y, 2 .. 2+cells-1 the cells, then the rows: the
// uniform ones, the x-only ones, then the registers.
constexpr int kIdX = 0;
constexpr int kIdY = 1;
constexpr int kFirstCell = 2;

struct VInstr {
    int op = 0;
    int dst = 0;  // virtual register
    int nsrc = 0;
    Src src[4];
    bool uniform = false;
    bool xonly = false;
};

struct Lowering {
    std::vector<VInstr> code;
    std::vector<const double*> cells;
    std::unordered_map<const double*, int> cellIndex;
    int vregs = 0;
    std::vector<char> uniformReg;  // by virtual register
    std::vector<char> xonlyReg;
    std::vector<char> constantReg;   // uniform and of constants alone
    std::vector<char> variableCell;  // by cell: a variable's cell, not a constant
    // The argument stack of one point: which source each position holds.
    Src slots[kStackSize];
    bool written[kStackSize] = {};
    int count = 0;
    bool ok = true;
    std::map<std::array<int, 9>, int> computed;              // operator and sources: register
    std::unordered_map<uint64_t, const double*> numberCell;  // by the bits of the number
};

struct Own {
    bool present = false;
    Src src;
};

Src CellSource(Lowering& L, const double* cell, bool variable = false) {
    auto [it, added] = L.cellIndex.try_emplace(cell, static_cast<int>(L.cells.size()));
    if (added) L.cells.push_back(cell), L.variableCell.push_back(variable);
    return {SrcKind::Cell, it->second};
}

Src Zero(Lowering& L) { return CellSource(L, &kZero); }

Src OperandSource(Lowering& L, const double* cell) {
    VariableTable& vars = Variables();
    if (cell == &vars.entries[0].value) return {SrcKind::X, 0};
    if (cell == &vars.entries[1].value) return {SrcKind::Y, 0};
    for (const VariableEntry& e : vars.entries)
        if (cell == &e.value) return CellSource(L, cell, true);
    // Number cells are written once by the compiler: equal numbers are one source,
    // so that repeated operators on them are found.
    uint64_t bits;
    std::memcpy(&bits, cell, sizeof bits);
    const auto [it, added] = L.numberCell.try_emplace(bits, cell);
    return CellSource(L, it->second);
}

bool IsUniform(const Lowering& L, const Src& s) {
    return s.kind == SrcKind::Y || s.kind == SrcKind::Cell ||
           (s.kind == SrcKind::Reg && L.uniformReg[s.index]);
}

bool IsXOnly(const Lowering& L, const Src& s) {
    return s.kind == SrcKind::X || (s.kind == SrcKind::Cell && !L.variableCell[s.index]) ||
           (s.kind == SrcKind::Reg && (L.xonlyReg[s.index] || L.constantReg[s.index]));
}

bool IsConstant(const Lowering& L, const Src& s) {
    return (s.kind == SrcKind::Cell && !L.variableCell[s.index]) ||
           (s.kind == SrcKind::Reg && L.constantReg[s.index]);
}

// An earlier instruction of the same operator on the same sources ("x^2" twice): the
// operators that cannot raise give it the same bits, and a point it failed never
// reaches the repeat. The earlier one's register, or -1 (this one's is the next).
int Repeat(Lowering& L, const VInstr& in) {
    if (in.op < 1 || in.op > 20) return -1;
    std::array<int, 9> key{in.op};
    for (int j = 0; j < in.nsrc; ++j)
        key[1 + 2 * j] = static_cast<int>(in.src[j].kind), key[2 + 2 * j] = in.src[j].index;
    const auto [it, added] = L.computed.try_emplace(key, L.vregs);
    return added ? -1 : it->second;
}

// y and the cells do not change during a run, so an operator that reads nothing
// else gives one value for all points. Only the ones that cannot raise qualify.
Src Emit(Lowering& L, VInstr in) {
    if (const int earlier = Repeat(L, in); earlier >= 0) return {SrcKind::Reg, earlier};
    in.uniform = in.op >= 1 && in.op <= 20;
    for (int j = 0; j < in.nsrc; ++j) in.uniform = in.uniform && IsUniform(L, in.src[j]);
    // The implicit scan evaluates every row at the same abscissas.
    in.xonly = !in.uniform && in.op >= 1 && in.op <= 20;
    for (int j = 0; j < in.nsrc; ++j) in.xonly = in.xonly && IsXOnly(L, in.src[j]);
    bool constant = in.uniform;
    for (int j = 0; j < in.nsrc; ++j) constant = constant && IsConstant(L, in.src[j]);
    in.dst = L.vregs++;
    L.uniformReg.push_back(in.uniform);
    L.xonlyReg.push_back(in.xonly);
    L.constantReg.push_back(constant);
    L.code.push_back(in);
    return {SrcKind::Reg, in.dst};
}

int CallArity(int op) { return op == 40 ? 4 : op == 42 ? 3 : 2; }

// One operator call of the walk: the comma only moves a source onto the stack.
Src Apply(Lowering& L, int op, Src left, Src right) {
    if (op == 0) {
        if (L.count < kStackSize) {
            L.slots[L.count] = right;
            L.written[L.count] = true;
            ++L.count;
        }
        return left;
    }
    if (op >= 35 && op <= 45) {
        const int k = CallArity(op);
        L.slots[k - 1] = right;
        L.written[k - 1] = true;
        L.count = 0;
        VInstr in{op, 0, k, {}};
        for (int j = 0; j < k; ++j) {
            // A position no comma of this point wrote holds a value of an earlier
            // evaluation: only the walk can give that.
            if (!L.written[k - 1 - j]) L.ok = false;
            in.src[j] = L.slots[k - 1 - j];
        }
        return Emit(L, in);
    }
    if (op >= 6 && op <= 34) return Emit(L, VInstr{op, 0, 1, {right}});
    return Emit(L, VInstr{op, 0, 2, {left, right}});
}

// Mirrors the walk node by node; see Walk in eval.cpp.
Src Lower(Lowering& L, const ExprNode* node, Own inherited, int depth) {
    if (!L.ok) return Zero(L);
    if (depth > kMaxWalkDepth) {
        L.ok = false;
        return Zero(L);
    }
    const Own own = node->operand ? Own{true, OperandSource(L, node->operand)} : inherited;
    if (node->sub && node->next) {
        const Src t = Lower(L, node->sub, own, depth + 1);
        return Lower(L, node->next, Own{true, t}, depth + 1);
    }
    if (node->sub) return Lower(L, node->sub, own, depth + 1);
    if (node->op >= 6 || (own.present && node->next)) {
        const Src right = node->next ? Lower(L, node->next, Own{}, depth + 1) : Zero(L);
        return Apply(L, node->op, own.present ? own.src : Zero(L), right);
    }
    if (node->next) return Lower(L, node->next, Own{}, depth + 1);
    return own.present ? own.src : Zero(L);
}

// Operators cheap enough that keeping their rows costs more than computing them.
bool Cheap(int op) { return op <= 4 || op >= 18; }

int SourceId(const Src& s, int cells, const std::vector<int>& row) {
    switch (s.kind) {
        case SrcKind::X:
            return kIdX;
        case SrcKind::Y:
            return kIdY;
        case SrcKind::Cell:
            return kFirstCell + s.index;
        case SrcKind::Reg:
            break;
    }
    return kFirstCell + cells + row[s.index];
}

// Linear scan: a register is free after its last reader. A destination is taken
// before the sources are freed, so no kernel writes over its own input.
void AllocateRegisters(const Lowering& L, Src result, BlockProgram& p) {
    const int n = static_cast<int>(L.code.size());
    std::vector<int> lastUse(L.vregs, -1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < L.code[i].nsrc; ++j)
            if (L.code[i].src[j].kind == SrcKind::Reg) lastUse[L.code[i].src[j].index] = i;
    if (result.kind == SrcKind::Reg) lastUse[result.index] = INT_MAX;
    std::vector<int> phys(L.vregs, -1), freeList;
    int count = 0, uniforms = 0, xonly = 0;
    for (int i = 0; i < n; ++i) {
        const VInstr& in = L.code[i];
        if (in.uniform || in.xonly) {
            phys[in.dst] = in.uniform ? uniforms++ : xonly++;
            continue;
        }
        int r = count;
        if (freeList.empty())
            ++count;
        else
            r = freeList.back(), freeList.pop_back();
        phys[in.dst] = r;
        for (int j = 0; j < in.nsrc; ++j) {
            const Src& s = in.src[j];
            bool seen = false;
            for (int k = 0; k < j; ++k)
                seen |= in.src[k].kind == SrcKind::Reg && in.src[k].index == s.index;
            const bool pooled =
                s.kind == SrcKind::Reg && !L.uniformReg[s.index] && !L.xonlyReg[s.index];
            if (pooled && lastUse[s.index] == i && !seen) freeList.push_back(phys[s.index]);
        }
        if (lastUse[in.dst] < 0) freeList.push_back(r);  // a value nothing reads
    }
    // Rows: the uniform ones, the x-only ones, then the registers.
    std::vector<int> row(L.vregs);
    for (int v = 0; v < L.vregs; ++v)
        row[v] = L.uniformReg[v] ? phys[v]
                 : L.xonlyReg[v] ? uniforms + phys[v]
                                 : uniforms + xonly + phys[v];
    const int cells = static_cast<int>(L.cells.size());
    p.cells = L.cells;
    p.uniforms = uniforms;
    p.xonly = xonly;
    p.registers = count;
    p.code.resize(n);
    for (int i = 0; i < n; ++i) {
        const VInstr& in = L.code[i];
        BlockInstr& out = p.code[i];
        out.op = in.op;
        out.dst = row[in.dst];
        out.nsrc = in.nsrc;
        out.uniform = in.uniform;
        out.xonly = in.xonly;
        p.keeps = p.keeps || (in.xonly && !Cheap(in.op));
        for (int j = 0; j < in.nsrc; ++j) out.src[j] = SourceId(in.src[j], cells, row);
    }
    p.result = SourceId(result, cells, row);
}

}  // namespace

// Codes of two arithmetic operators run as one loop: t = a op1 b, then t op2 c
// (t on the left) or c op2 t. Each result is still rounded to double on its own.
// A divisor is always a source, never t, so that its zeros are found after the loop.
constexpr int kFused = 64;
int FusedCode(int op1, int op2, bool tLeft) {
    return kFused + (op1 - 1) * 8 + (op2 - 1) * 2 + (tLeft ? 0 : 1);
}
bool Fusable(const VInstr& in) { return in.op >= 1 && in.op <= 4 && !in.uniform; }

// Joins an arithmetic instruction to the next one when that is its only reader: the
// intermediate row is never stored, which halves the stores of an arithmetic chain.
void FuseArithmetic(Lowering& L, const Src& result) {
    std::vector<int> uses(L.vregs, 0);
    for (const VInstr& in : L.code)
        for (int j = 0; j < in.nsrc; ++j)
            if (in.src[j].kind == SrcKind::Reg) ++uses[in.src[j].index];
    if (result.kind == SrcKind::Reg) ++uses[result.index];
    std::vector<VInstr> out;
    for (size_t i = 0; i < L.code.size(); ++i) {
        const VInstr& first = L.code[i];
        if (i + 1 < L.code.size() && Fusable(first) && Fusable(L.code[i + 1]) &&
            uses[first.dst] == 1 && first.xonly == L.code[i + 1].xonly) {
            const VInstr& second = L.code[i + 1];
            const auto reads = [&](int j) {
                return second.src[j].kind == SrcKind::Reg && second.src[j].index == first.dst;
            };
            if (reads(0) || (reads(1) && second.op != 4)) {
                VInstr fused = second;
                fused.op = FusedCode(first.op, second.op, reads(0));
                fused.nsrc = 3;
                fused.src[0] = first.src[0];
                fused.src[1] = first.src[1];
                fused.src[2] = reads(0) ? second.src[1] : second.src[0];
                out.push_back(fused);
                ++i;
                continue;
            }
        }
        out.push_back(first);
    }
    L.code.swap(out);
}

bool CannotFail(int op) {
    const int code = op - kFused;
    return (op >= 1 && op <= 3) || (op >= kFused && code / 8 != 3 && code % 8 / 2 != 3);
}

bool IsArithmetic(int op) { return (op >= 1 && op <= 4) || op >= kFused; }

// y, the cells and the uniform rows: the same at every point.
bool UniformId(const BlockProgram& p, int id) {
    return id != kIdX && id < kFirstCell + static_cast<int>(p.cells.size()) + p.uniforms;
}

// Arithmetic reads the uniform sources as scalars, so only the rows that other
// readers take are filled at run time. The last instruction, when it is arithmetic
// of the points, writes the records itself instead of a row that is then copied.
void PlanRows(BlockProgram& p) {
    p.filled.assign(kFirstCell + p.cells.size() + p.uniforms, 0);
    for (BlockInstr& in : p.code) {
        if (in.uniform) continue;  // on one lane
        for (int j = 0; j < in.nsrc; ++j) {
            if (!UniformId(p, in.src[j])) continue;
            if (IsArithmetic(in.op))
                in.scalar |= 1 << j;
            else
                p.filled[in.src[j]] = 1;
        }
    }
    if (UniformId(p, p.result)) p.filled[p.result] = 1;
    if (p.code.empty()) return;
    BlockInstr& last = p.code.back();
    const int row = kFirstCell + static_cast<int>(p.cells.size()) + last.dst;
    last.toOut = !last.uniform && !last.xonly && IsArithmetic(last.op) && p.result == row;
    p.direct = last.toOut;
    p.unfailing = true;
    for (const BlockInstr& in : p.code) p.unfailing = p.unfailing && CannotFail(in.op);
}

BlockProgram* LowerToBlock(const CompiledExpr* tree) {
    auto* program = new BlockProgram;
    if (!tree || !tree->root) return program;
    Lowering L;
    const Src result = Lower(L, tree->root, Own{}, 0);
    if (!L.ok) return program;
    FuseArithmetic(L, result);
    AllocateRegisters(L, result, *program);
    PlanRows(*program);
    program->flat = program->registers + program->uniforms + program->xonly <= kMaxRegisters;
    static uint64_t serial = 0;
    program->serial = ++serial;
    return program;
}

void ReleaseBlockProgram(BlockProgram* program) { delete program; }

bool BlockProgramIsFlat(const BlockProgram* program) { return program && program->flat; }

namespace {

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
    EvalResult* out;  // the block's records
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
    const bool unary = in.op >= 6 && in.op <= 34;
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

template <typename F>
void Each(const BlockRun& b, double* __restrict out, const double* __restrict a, F f) {
    for (int i = 0; i < b.m; ++i)
        if (b.kind[i] == 0) out[i] = f(a[i]);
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

// Whether any of the m values is zero (either sign).
bool AnyZero(int m, const double* __restrict c) {
    int i = 0;
    bool zero = false;
#ifdef __SSE2__
    int mask = 0;
    const __m128d z = _mm_setzero_pd();
    for (; i + 2 <= m; i += 2) mask |= _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(c + i), z));
    zero = mask != 0;
#endif
    for (; i < m; ++i) zero = zero || c[i] == 0.0;
    return zero;
}

using Word [[gnu::may_alias]] = uint64_t;
static_assert(sizeof(EvalResult) == 16 && offsetof(EvalResult, kind) == 8);

// Where arithmetic puts its values: a row, or the records (the value's bits and a
// zero kind, padding too; failed points are written over afterwards).
struct RowOut {
    double* __restrict p;
    void Put(int i, double v) const { p[i] = v; }
};
struct RecordOut {
    Word* __restrict p;
    void Put(int i, double v) const {
        Word bits;
        std::memcpy(&bits, &v, sizeof bits);
        p[2 * i] = bits;
        p[2 * i + 1] = 0;
    }
};

template <int kOp>
inline double Arith(double a, double c) {
    if constexpr (kOp == 1) return a + c;
    if constexpr (kOp == 2) return a - c;
    if constexpr (kOp == 3) return a * c;
    return a / c;
}

// t = a op1 b, then with kOp2 t op2 c (t on the left) or c op2 t; bit j of kScalar
// reads source j once. Each result is rounded to double on its own.
template <int kOp1, int kOp2, bool kTLeft, int kScalar, typename Out>
void Chain(int m, Out out, const double* __restrict a, const double* __restrict b,
           const double* __restrict c) {
    const double sa = a[0], sb = b[0], sc = c[0];
    for (int i = 0; i < m; ++i) {
        const double t = Arith<kOp1>(kScalar & 1 ? sa : a[i], kScalar & 2 ? sb : b[i]);
        if constexpr (kOp2 == 0) {
            out.Put(i, t);
        } else {
            const double cv = kScalar & 4 ? sc : c[i];
            out.Put(i, kTLeft ? Arith<kOp2>(t, cv) : Arith<kOp2>(cv, t));
        }
    }
}

// Both operands of the first operator scalar would make it uniform: never met.
template <int kOp1, int kOp2, bool kTLeft, typename Out, int kS = 0>
void ChainScalars(int scalar, int m, Out out, const double* a, const double* b, const double* c) {
    if constexpr (kS < (kOp2 ? 8 : 4)) {
        if constexpr ((kS & 3) != 3)
            if (scalar == kS) return Chain<kOp1, kOp2, kTLeft, kS>(m, out, a, b, c);
        return ChainScalars<kOp1, kOp2, kTLeft, Out, kS + 1>(scalar, m, out, a, b, c);
    }
}

template <int kOp1, typename Out>
void ChainSecond(int op2, bool tLeft, int scalar, int m, Out out, const double* a, const double* b,
                 const double* c) {
    switch (op2 * 2 + (tLeft ? 0 : 1)) {
        case 2:
            return ChainScalars<kOp1, 1, true>(scalar, m, out, a, b, c);
        case 3:
            return ChainScalars<kOp1, 1, false>(scalar, m, out, a, b, c);
        case 4:
            return ChainScalars<kOp1, 2, true>(scalar, m, out, a, b, c);
        case 5:
            return ChainScalars<kOp1, 2, false>(scalar, m, out, a, b, c);
        case 6:
            return ChainScalars<kOp1, 3, true>(scalar, m, out, a, b, c);
        case 7:
            return ChainScalars<kOp1, 3, false>(scalar, m, out, a, b, c);
        case 8:
            return ChainScalars<kOp1, 4, true>(scalar, m, out, a, b, c);
        default:
            return ChainScalars<kOp1, 0, true>(scalar, m, out, a, b, c);
    }
}

template <typename Out>
void RunChain(const BlockRun& b, const BlockInstr& in, Out out) {
    int op1 = in.op, op2 = 0;
    bool tLeft = true;
    if (in.op >= kFused) {
        const int code = in.op - kFused;
        op1 = code / 8 + 1, op2 = code % 8 / 2 + 1, tLeft = code % 2 == 0;
    }
    const double* a = b.ptr[in.src[0]];
    const double* x = b.ptr[in.src[1]];
    const double* c = in.nsrc > 2 ? b.ptr[in.src[2]] : a;
    if (op1 == 1) return ChainSecond<1>(op2, tLeft, in.scalar, b.m, out, a, x, c);
    if (op1 == 2) return ChainSecond<2>(op2, tLeft, in.scalar, b.m, out, a, x, c);
    if (op1 == 3) return ChainSecond<3>(op2, tLeft, in.scalar, b.m, out, a, x, c);
    ChainSecond<4>(op2, tLeft, in.scalar, b.m, out, a, x, c);
}

// A zero divisor fails its point unless it failed (every quotient is computed).
void FailZeroDivisors(const BlockRun& b, const double* __restrict c, bool scalar) {
    if (scalar ? c[0] != 0.0 : !AnyZero(b.m, c)) return;
    for (int i = 0; i < b.m; ++i)
        if ((scalar || c[i] == 0.0) && b.kind[i] == 0) b.kind[i] = 1;
}

void Arithmetic(const BlockRun& b, const BlockInstr& in, double* row) {
    if (in.toOut)
        RunChain(b, in, RecordOut{reinterpret_cast<Word*>(b.out)});
    else
        RunChain(b, in, RowOut{row});
    const int code = in.op - kFused;
    if (in.op == 4 || (in.op >= kFused && code / 8 == 3))
        FailZeroDivisors(b, b.ptr[in.src[1]], in.scalar & 2);
    if (in.op >= kFused && code % 8 / 2 == 3) FailZeroDivisors(b, b.ptr[in.src[2]], in.scalar & 4);
}

bool IsInteger(double v) { return v - std::floor(v) == 0; }

void Power(const BlockRun& b, double* __restrict out, const double* __restrict a,
           const double* __restrict c) {
    for (int i = 0; i < b.m; ++i) {
        if (b.kind[i]) continue;
        if (a[i] < 0 && !IsInteger(c[i]))
            b.kind[i] = 2;
        else
            out[i] = std::pow(a[i], c[i]);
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

bool NotPositive(double x) { return x <= 0; }
bool OutsideUnit(double x) { return std::fabs(x) > 1; }

// The kernels repeat the built-ins' checks and routines exactly; the rest go
// through the built-ins themselves.
// clang-format off
void Execute(const BlockRun& b, const BlockInstr& in) {
    double* out = b.rows + static_cast<size_t>(in.dst) * kBlock;
    const double* a = b.ptr[in.src[0]];
    const double* c = in.nsrc > 1 ? b.ptr[in.src[1]] : a;
    switch (in.op) {
        case 1:
        case 2:
        case 3:  return Arithmetic(b, in, out);
        case 4:  return Arithmetic(b, in, out);
        case 5:  return Power(b, out, a, c);
        case 6:  return Each(b, out, a, [](double x) { return std::sin(x); });
        case 7:  return Each(b, out, a, [](double x) { return std::cos(x); });
        case 8:  return Each(b, out, a, [](double x) { return std::tan(x); });
        case 9:  return Checked(b, out, a, 3, NotPositive, [](double x) { return std::log(x); });
        case 10: return Checked(b, out, a, 4, NotPositive, [](double x) { return std::log10(x); });
        case 11: return Each(b, out, a, [](double x) { return std::sinh(x); });
        case 12: return Each(b, out, a, [](double x) { return std::cosh(x); });
        case 13: return Each(b, out, a, [](double x) { return std::tanh(x); });
        case 14: return Each(b, out, a, [](double x) { return std::exp(x); });
        case 15: return Checked(b, out, a, 5, OutsideUnit, [](double x) { return std::acos(x); });
        case 16: return Checked(b, out, a, 6, OutsideUnit, [](double x) { return std::asin(x); });
        case 17: return Each(b, out, a, [](double x) { return std::atan(x); });
        case 18: return Floor(b.m, out, a);
        case 19: return Frac(b.m, out, a);
        case 20: return Abs(b.m, out, a);
    }
    if (in.op >= 35 && in.op <= 45) return BuiltinN(b, in, out);
    if (in.op >= kFused) return Arithmetic(b, in, out);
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

// Per-run buffers; evaluation is not reentrant, so one set serves every run.
struct Scratch {
    std::vector<double> rows;
    std::vector<double> broadcast;  // y, then one row per cell
    std::vector<const double*> ptr;
    std::vector<int32_t> kind = std::vector<int32_t>(kBlock);
    std::vector<int32_t> ownKind = std::vector<int32_t>(kBlock);
    std::vector<int32_t> uniformKind;  // by instruction: the kind it fails every point with
    XOnlyEntry xonly[kXOnlyEntries];
    uint64_t tick = 0;
};

Scratch& TheScratch() {
    static Scratch s;
    return s;
}

void Prepare(const BlockProgram& p, Scratch& s, double y, int fill) {
    const size_t cells = p.cells.size();
    const size_t rows = static_cast<size_t>(p.uniforms + p.xonly + p.registers);
    s.rows.resize(std::max<size_t>(rows, 1) * kBlock);
    s.broadcast.resize((cells + 1) * kBlock);
    s.ptr.resize(kFirstCell + cells + rows);
    s.uniformKind.assign(p.code.size(), 0);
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
        Execute(BlockRun{s.ptr.data(), s.rows.data(), &kind, 1, 0, raise, nullptr}, in);
        if (!failed) s.uniformKind[i] = kind;
        failed = failed || kind != 0;
        double* row = s.rows.data() + static_cast<size_t>(in.dst) * kBlock;
        if (p.filled[kFirstCell + p.cells.size() + in.dst]) std::fill_n(row + 1, fill - 1, row[0]);
    }
}

// The entry of this program and these abscissas; a new one (hit false) replaces the
// least recently used. None when there is nothing to keep or too much.
XOnlyEntry* FindXOnly(const BlockProgram& p, Scratch& s, const double* xs, int n, bool& hit) {
    hit = false;
    if (!p.keeps || n > kMaxXOnlyPoints) return nullptr;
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

// An x-only instruction. Its values must be right at every point, failed or not,
// for the rows kept for later calls: it is computed regardless of the mask (it
// cannot raise) or taken from the entry; then its kinds join the mask. The
// operators that cannot fail ignore the mask anyway.
void RunXOnly(const BlockRun& b, const BlockInstr& in, const BlockProgram& p, Scratch& s,
              XOnlyEntry* entry, bool hit, int block) {
    if (in.op != 4 && Cheap(in.op)) return Execute(b, in);
    double* row = b.rows + static_cast<size_t>(in.dst) * kBlock;
    const size_t at = (static_cast<size_t>(block) * p.xonly + (in.dst - p.uniforms)) * kBlock;
    const bool kept = entry && !Cheap(in.op);
    int32_t* own = kept ? entry->kinds.data() + at : s.ownKind.data();
    if (kept && hit) {
        std::copy_n(entry->values.data() + at, b.m, row);
    } else {
        std::fill_n(own, b.m, 0);
        Execute(BlockRun{b.ptr, b.rows, own, b.m, b.first, b.raise, b.out}, in);
        if (kept) std::copy_n(row, b.m, entry->values.data() + at);
    }
    JoinKinds(b.m, b.kind, own);
}

// A uniform instruction fails the points that reach it.
void FailUniform(const BlockRun& b, int32_t k) {
    for (int i = 0; i < b.m; ++i) b.kind[i] |= k & -static_cast<int32_t>(b.kind[i] == 0);
}

// One 16-byte store per point: the value's bits and a zero kind (the padding too).

void Store(const double* __restrict v, const int32_t* __restrict kind, int m,
           EvalResult* __restrict out) {
    int32_t failed = 0;
    for (int i = 0; i < m; ++i) failed |= kind[i];
    if (!failed) {
        Word* __restrict words = reinterpret_cast<Word*>(out);
        for (int i = 0; i < m; ++i) {
            Word bits;
            std::memcpy(&bits, &v[i], sizeof bits);
            words[2 * i] = bits;
            words[2 * i + 1] = 0;
        }
        return;
    }
    for (int i = 0; i < m; ++i)
        out[i] = kind[i] ? EvalResult{ERROR_VALUE, kind[i]} : EvalResult{v[i], 0};
}

// After the last instruction wrote the records: its failed points.
void MarkFailed(const int32_t* __restrict kind, int m, EvalResult* __restrict out) {
    int32_t failed = 0;
    for (int i = 0; i < m; ++i) failed |= kind[i];
    if (!failed) return;
    for (int i = 0; i < m; ++i)
        if (kind[i]) out[i] = EvalResult{ERROR_VALUE, kind[i]};
}

}  // namespace

void RunBlockProgram(const BlockProgram* program, const double* xs, double y, bool bindY, int n,
                     EvalResult* out) {
    if (n <= 0) return;
    const BlockProgram& p = *program;
    Scratch& s = TheScratch();
    VariableTable& vars = Variables();
    const int fill = std::min(n, kBlock);
    Prepare(p, s, bindY ? y : vars.entries[1].value, fill);
    RaiseTrack raise;
    const std::string before = g_lastRaised;
    MarkNoRaise();
    RunUniforms(p, s, fill, &raise);
    bool hit = false;
    XOnlyEntry* entry = FindXOnly(p, s, xs, n, hit);
    for (int first = 0; first < n; first += kBlock) {
        const int m = std::min(kBlock, n - first);
        s.ptr[kIdX] = xs + first;
        // Nothing reads the kinds of a program whose points cannot fail.
        const bool kinds = !p.unfailing || !p.direct;
        if (kinds) std::fill_n(s.kind.data(), m, 0);
        const BlockRun b{s.ptr.data(), s.rows.data(), s.kind.data(), m, first, &raise, out + first};
        for (size_t i = 0; i < p.code.size(); ++i) {
            const BlockInstr& in = p.code[i];
            if (in.xonly)
                RunXOnly(b, in, p, s, entry, hit, first / kBlock);
            else if (!in.uniform)
                Execute(b, in);
            else if (s.uniformKind[i])
                FailUniform(b, s.uniformKind[i]);
        }
        if (!p.direct)
            Store(s.ptr[p.result], s.kind.data(), m, out + first);
        else if (kinds)
            MarkFailed(s.kind.data(), m, out + first);
    }
    g_lastRaised = raise.at >= 0 ? raise.message : before;
    g_currentError = out[n - 1].kind;
    g_arguments.count = 0;
    vars.entries[0].value = xs[n - 1];
    if (bindY) vars.entries[1].value = y;
}
